/*
 * Edits one remembered-value list in a single window that is made once and then reopened. Open
 * copies the texts and the hidden codes from the frmPopupList window into two parallel lists, with
 * row i of one matching row i of the other. The buttons change the visible list, and removals and
 * moves keep the codes aligned with it. OK collects the rows into PopupListEntries and passes them
 * to WritePopupList; Cancel only hides the window. Form_Activate runs on every activation and sets
 * FlagAddAllowed from the served field; the Add and Replace paths check that flag.
 */
#include "vocabularies/frmEditPopupList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>

#include "common/LanguageTexts.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "vocabularies/NewsCodes.h"
#include "vocabularies/PopupLists.h"
#include "vocabularies/VocabularyEditor.h"
#include "vocabularies/frmPopupList.h"
#include "widgets/DialogKit.h"
#include "widgets/WindowKit.h"

namespace {
// Design size of the window in twips, passed to StartFixedDialog.
constexpr int FormWidth = 7575, FormHeight = 5300;
} // namespace

// With create false this only returns what OneWindow holds, so the caller must handle a window
// that does not exist. Otherwise the window is made with the vocabulary editor window as owner,
// and Form_Load is handed to openOrMake as its load step.
frmEditPopupList* frmEditPopupList::instance(bool create)
{
    if (!create)
        return OneWindow<frmEditPopupList>::open();
    return OneWindow<frmEditPopupList>::openOrMake([] { return new frmEditPopupList(VocabularyEditorWindow()); },
                                                   &frmEditPopupList::Form_Load);
}

frmEditPopupList::frmEditPopupList(QWidget* owner) : QWidget(owner)
{
    // Centred as each opening shows it, captioned with the field; kept once closed.
    StartFixedDialog(this, {.name = "frmEditPopupList", .widthTwips = FormWidth, .heightTwips = FormHeight,
                            .centred = false, .flags = DialogFlags});
    // Every button is a child of the window and gets an object name.
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    rtfItem = new QLineEdit(this);
    rtfItem->setObjectName(QStringLiteral("rtfItem"));
    PopupList = new QListWidget(this);
    PopupList->setObjectName(QStringLiteral("PopupList"));
    PopupListSubjectCodes = new QListWidget(this);
    PopupListSubjectCodes->setObjectName(QStringLiteral("PopupListSubjectCodes"));
    // Holds the code of each row of PopupList at the same index. It is never shown, and it is read
    // back on OK only for the subject-code list.
    PopupListSubjectCodes->hide();
    cmdAddItem = button("cmdAddItem");
    cmdReplaceItem = button("cmdReplaceItem");
    cmdRemoveItem = button("cmdRemoveItem");
    cmdRemoveAll = button("cmdRemoveAll");
    cmdUp = button("cmdUp");
    cmdDown = button("cmdDown");
    cmdOK = button("cmdOK");
    cmdCancel = button("cmdCancel");
    cmdUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    cmdDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    lblNbItems = new QLabel(this);
    lblNbItems->setObjectName(QStringLiteral("lblNbItems"));
    lblMaxPopupItems = new QLabel(this);
    lblMaxPopupItems->setObjectName(QStringLiteral("lblMaxPopupItems"));
    lblMaxPopupItems->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblStatus = new QTextEdit(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setReadOnly(true);
    lblStatus->setFrameShape(QFrame::NoFrame);
    lblStatus->setStyleSheet(QStringLiteral("background: palette(window);"));

    // All positions are in twips of the design: left, top, width, height.
    PlaceTwips(rtfItem, 120, 120, 4935, 315);
    PlaceTwips(PopupList, 120, 525, 4935, 3735);
    PlaceTwips(lblNbItems, 120, 4305, 1800, 255);
    PlaceTwips(lblMaxPopupItems, 1980, 4305, 3075, 255);
    PlaceTwips(lblStatus, 120, 4620, 4935, 555);
    const int col = 5220, w = 2235;
    PlaceTwips(cmdAddItem, col, 105, w, 375);
    PlaceTwips(cmdReplaceItem, col, 540, w, 375);
    PlaceTwips(cmdRemoveItem, col, 975, w, 375);
    PlaceTwips(cmdRemoveAll, col, 1410, w, 375);
    PlaceTwips(cmdUp, col, 1995, 1080, 375);
    // Right-aligned with the column: 5220 + 2235 - 1080 = 6375, so its right edge is at 7455, like
    // the wide buttons.
    PlaceTwips(cmdDown, col + w - 1080, 1995, 1080, 375);
    PlaceTwips(cmdOK, col, 4200, w, 432);
    PlaceTwips(cmdCancel, col, 4740, w, 432);
    // These need a selected row; PopupList_Click enables them once a row is clicked.
    for (QPushButton* b : {cmdReplaceItem, cmdRemoveItem, cmdUp, cmdDown})
        b->setEnabled(false);

    connect(cmdAddItem, &QPushButton::clicked, this, &frmEditPopupList::cmdAddItem_Click);
    connect(cmdReplaceItem, &QPushButton::clicked, this, &frmEditPopupList::cmdReplaceItem_Click);
    connect(cmdRemoveItem, &QPushButton::clicked, this, &frmEditPopupList::cmdRemoveItem_Click);
    connect(cmdRemoveAll, &QPushButton::clicked, this, &frmEditPopupList::cmdRemoveAll_Click);
    connect(cmdUp, &QPushButton::clicked, this, &frmEditPopupList::cmdUp_Click);
    connect(cmdDown, &QPushButton::clicked, this, &frmEditPopupList::cmdDown_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmEditPopupList::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditPopupList::cmdCancel_Click);
    // Only a mouse click on an item refreshes the entry box and buttons; moving the selection with
    // the keyboard does not.
    connect(PopupList, &QListWidget::itemClicked, this, [this] { PopupList_Click(); });
    // Enter adds under the same condition that SetAddEnabled uses for the button, so Enter cannot
    // add past MaxPopupItems or to a list that refuses additions.
    connect(rtfItem, &QLineEdit::returnPressed, this, [this] {
        if (FlagAddAllowed && PopupList->count() < MaxPopupItems)
            cmdAddItem_Click();
    });
    // Lets the Delete key on the list act as Remove; see eventFilter.
    PopupList->installEventFilter(this);
}

void frmEditPopupList::Form_Load()
{
    cmdAddItem->setText(Txt(QStringLiteral("Interface/Add")));
    cmdReplaceItem->setText(Txt(QStringLiteral("Interface/Replace")));
    cmdRemoveItem->setText(Txt(QStringLiteral("Interface/Remove")));
    cmdRemoveAll->setText(Txt(QStringLiteral("Interface/RemoveAll")));
    cmdCancel->setText(Txt(QStringLiteral("Interface/Cancel")));
    cmdOK->setText(QStringLiteral("OK"));
    // Each '#' in the translated caption becomes the limit, e.g. "max # items" with a limit of 30
    // becomes "max 30 items".
    lblMaxPopupItems->setText(Txt(QStringLiteral("Interface/MaxPopupItems")).replace(QLatin1Char('#'), QString::number(MaxPopupItems)));
    for (QPushButton* b : {cmdOK, cmdCancel, cmdAddItem, cmdReplaceItem, cmdRemoveItem, cmdRemoveAll, cmdUp, cmdDown})
        ApplyRoundedWindow(b);
}

// Each Open discards the previous edits: both lists are cleared and refilled from frmPopupList if
// that window exists, and otherwise they stay empty.
void frmEditPopupList::Open(qint16 fieldIndex)
{
    servedField_ = fieldIndex;
    VocabularyEditor* editor = VocabularyEditorSide();
    // Field 166 takes the caption of field 6. With no editor the title is empty.
    setWindowTitle(editor ? editor->fieldLabel(fieldIndex == 166 ? 6 : fieldIndex) : QString());
    PopupList->clear();
    PopupListSubjectCodes->clear();
    if (frmPopupList* list = frmPopupList::instance(false)) {
        for (int i = 0; i < list->PopupList->count(); ++i)
            PopupList->addItem(list->PopupList->item(i)->text());
        for (int i = 0; i < list->PopupListSubjectCodes->count(); ++i)
            PopupListSubjectCodes->addItem(list->PopupListSubjectCodes->item(i)->text());
    }
    // With no primary screen the rectangle is empty and the window keeps its position.
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect();
    if (!screen.isEmpty())
        move(screen.center() - rect().center());
    // Read before show(), because afterwards the window is always visible.
    const bool wasVisible = isVisible();
    show();
    raise();
    activateWindow();
    // Shown offscreen or already active, the window gets no activation event: run it here.
    if (wasVisible || !isActiveWindow())
        Form_Activate();
    // Runs after the entries have been copied out of frmPopupList's lists.
    HidePopupList();
}

// Form_Activate runs on every activation, so it clears the entry box each time the user returns to
// the window. Escape acts as Cancel and is consumed.
bool frmEditPopupList::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return true;
    }
    return QWidget::event(e);
}

// Only Delete on the list is taken; every other key goes on as usual.
bool frmEditPopupList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PopupList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        cmdRemoveItem_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmEditPopupList::Form_Activate()
{
    // Fields 47, 51, 52 and 77 allow no new or replaced texts; the list can still be reordered and
    // shortened.
    FlagAddAllowed = !(servedField_ == 47 || servedField_ == 51 || servedField_ == 52 || servedField_ == 77);
    // Only disables. When adding is allowed, SetAddEnabled sets Add, and Replace keeps the state
    // PopupList_Click gave it.
    if (!FlagAddAllowed) {
        cmdAddItem->setEnabled(false);
        cmdReplaceItem->setEnabled(false);
    }
    rtfItem->clear();
    SetAddEnabled();
    UpdateCount();
}

// An empty key only clears the message; every handler calls it first to wipe the previous one. Any
// other key beeps and shows the translated text in red, centred.
void frmEditPopupList::ShowStatus(const QString& messageKey)
{
    lblStatus->clear();
    if (messageKey.isEmpty())
        return;
    Beep();
    lblStatus->setTextColor(CodeRed);
    lblStatus->setPlainText(Txt(messageKey));
    lblStatus->setAlignment(Qt::AlignCenter);
}

// For example, "#12" for twelve rows.
void frmEditPopupList::UpdateCount() { lblNbItems->setText(QLatin1Char('#') + QString::number(PopupList->count())); }

void frmEditPopupList::SetAddEnabled() { cmdAddItem->setEnabled(FlagAddAllowed && PopupList->count() < MaxPopupItems); }

// Compares whole texts without regard to case, so "Paris" matches "PARIS". The caller trims
// beforehand if needed.
bool frmEditPopupList::InList(const QString& text) const
{
    for (int i = 0; i < PopupList->count(); ++i)
        if (PopupList->item(i)->text().compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// setCurrentRow emits no itemClicked, so PopupList_Click is called here to refresh the entry box
// and the buttons.
void frmEditPopupList::Select(int row)
{
    PopupList->setCurrentRow(row);
    PopupList_Click();
}

// The entry is trimmed and the trimmed text is written back to the box. A blank entry adds
// nothing. A duplicate shows a message and leaves the text in the box for correction.
void frmEditPopupList::cmdAddItem_Click()
{
    ShowStatus(QString());
    if (!FlagAddAllowed)
        return;
    const QString text = rtfItem->text().trimmed();
    rtfItem->setText(text);
    if (!text.isEmpty()) {
        if (InList(text))
            return ShowStatus(QStringLiteral("Messages/AlreadyInList"));
        // New texts go to the top, row 0.
        PopupList->insertItem(0, text);
        UpdateCount();
        rtfItem->clear();
    }
    SetAddEnabled();
}

// The text is not trimmed here. Because the duplicate test covers the whole list, including the
// selected row, replacing a row with its own text is refused as well.
void frmEditPopupList::cmdReplaceItem_Click()
{
    ShowStatus(QString());
    const int row = PopupList->currentRow();
    if (row < 0 || PopupList->selectedItems().isEmpty())
        return ShowStatus(QStringLiteral("Messages/SelectItem"));
    const QString text = rtfItem->text();
    // An empty entry would end the list when it is read back, losing those behind it.
    if (!FlagAddAllowed || text.trimmed().isEmpty())
        return Beep();
    if (InList(text))
        return ShowStatus(QStringLiteral("Messages/AlreadyInList"));
    QListWidgetItem* item = PopupList->item(row);
    const QString old = item->text();
    item->setText(text);
    // The replaced text goes into the entry box, so it can be added back.
    rtfItem->setText(old);
    UpdateCount();
    SetAddEnabled();
}

// The code row at the same index goes too, when the codes list is long enough. The row that moves
// into the gap becomes the selection; removing row 4 of 5 selects row 3 (qMin(4, 3)).
void frmEditPopupList::cmdRemoveItem_Click()
{
    ShowStatus(QString());
    const int row = PopupList->currentRow();
    if (row < 0 || PopupList->selectedItems().isEmpty())
        return ShowStatus(QStringLiteral("Messages/SelectItem"));
    // takeItem only detaches the item from the list; delete frees it.
    delete PopupList->takeItem(row);
    if (row < PopupListSubjectCodes->count())
        delete PopupListSubjectCodes->takeItem(row);
    if (PopupList->count() > 0)
        Select(qMin(row, PopupList->count() - 1));
    else
        PopupList->setCurrentRow(-1);
    UpdateCount();
    SetAddEnabled();
}

// No confirmation; both lists are emptied together, so they stay aligned.
void frmEditPopupList::cmdRemoveAll_Click()
{
    PopupList->clear();
    PopupListSubjectCodes->clear();
    UpdateCount();
    SetAddEnabled();
}

namespace {
// Swaps texts only, and does nothing if either index is out of range. A codes list shorter than
// the visible list is therefore left unchanged.
void SwapRows(QListWidget* list, int a, int b)
{
    if (a < 0 || b < 0 || a >= list->count() || b >= list->count())
        return;
    const QString ta = list->item(a)->text();
    list->item(a)->setText(list->item(b)->text());
    list->item(b)->setText(ta);
}
} // namespace

// The first row cannot move up. Both lists are swapped, so each code stays with its text, and the
// selection follows the moved row.
void frmEditPopupList::cmdUp_Click()
{
    const int p = PopupList->currentRow(), n = PopupList->count();
    if (!(p > 0 && p < n))
        return;
    SwapRows(PopupList, p, p - 1);
    SwapRows(PopupListSubjectCodes, p, p - 1);
    Select(p - 1);
}

// The last row cannot move down (p < n - 1).
void frmEditPopupList::cmdDown_Click()
{
    const int p = PopupList->currentRow(), n = PopupList->count();
    if (!(p >= 0 && p < n - 1))
        return;
    SwapRows(PopupList, p, p + 1);
    SwapRows(PopupListSubjectCodes, p, p + 1);
    Select(p + 1);
}

// In a list that refuses new texts, the entry box is not filled. Up is enabled for every row
// except the first, Down for every row except the last.
void frmEditPopupList::PopupList_Click()
{
    const int row = PopupList->currentRow();
    if (row < 0)
        return;
    if (FlagAddAllowed) {
        rtfItem->setText(PopupList->item(row)->text());
        cmdReplaceItem->setEnabled(true);
    } else {
        cmdReplaceItem->setEnabled(false);
    }
    cmdRemoveItem->setEnabled(true);
    cmdUp->setEnabled(row > 0);
    cmdDown->setEnabled(row < PopupList->count() - 1);
}

// Row order is written as shown. Codes are collected only for the subject-code list; a row with no
// matching code gets an empty string, so texts and codes keep the same count.
void frmEditPopupList::cmdOK_Click()
{
    const int list = PopupListIndex(servedField_);
    PopupListEntries entries;
    for (int i = 0; i < PopupList->count(); ++i) {
        entries.texts << PopupList->item(i)->text();
        if (list == SubjectCodeList)
            entries.codes << (i < PopupListSubjectCodes->count() ? PopupListSubjectCodes->item(i)->text() : QString());
    }
    WritePopupList(list, entries);
    if (VocabularyEditor* editor = VocabularyEditorSide())
        editor->focusEditor();
    // The window is hidden, not destroyed; the next Open refills it.
    hide();
}

// Nothing is written. The edits stay in the hidden window until the next Open clears them.
void frmEditPopupList::cmdCancel_Click()
{
    if (VocabularyEditor* editor = VocabularyEditorSide())
        editor->focusEditor();
    hide();
}

// Makes the window if needed and opens it on the current field.
void OpenPopupListEditor()
{
    frmEditPopupList::instance()->Open(CurrentField);
}
