/*
 * Shows a frameless tool window with a field's value list just below that field's list button, and
 * routes a clicked entry into the editor. PopupListButtonClick records the field and toggles the
 * single window. Otherwise it fills the window from the field's popup list and places it, or
 * offers the edit-list menu on a right click. While the window is open, the current row follows
 * the mouse, and a click hands the chosen text on according to the field the list was filled for.
 * A hidden second list holds subject codes row for row beside the visible texts. Unload hides the
 * window and empties both lists, so each opening fills them again.
 */
#include "vocabularies/frmPopupList.h"

#include <QAction>
#include <QEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "platform/UiServices.h"
#include "vocabularies/NewsCodes.h"
#include "vocabularies/PopupLists.h"
#include "vocabularies/VocabularyEditor.h"
#include "vocabularies/frmEditPopupList.h"
#include "widgets/ClickLabel.h"
#include "widgets/WindowKit.h"

namespace {
// Sizes in twips: the window is 1935 by 4245, and the link strip at its foot is 285 high, which
// leaves 3960 for the list.
constexpr int ListWidth = 1935, ListHeight = 4245, LinkStrip = 285;
} // namespace

// With create false no window is made; HidePopupList tests the result for null. Otherwise the
// window is opened or made with the editor window as owner, and Form_Load is passed as its load
// step.
frmPopupList* frmPopupList::instance(bool create)
{
    if (!create)
        return OneWindow<frmPopupList>::open();
    return OneWindow<frmPopupList>::openOrMake([] { return new frmPopupList(VocabularyEditorWindow()); },
                                               &frmPopupList::Form_Load);
}

frmPopupList::frmPopupList(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmPopupList"));
    // Hiding or closing does not delete the window, so instance() keeps handing back the same
    // object.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The 15-twip button takes no focus; Enter and Esc reach it through the event filter instead.
    PlaceTwips(cmdCancel, 0, 0, 15, 15);
    cmdCancel->setFocusPolicy(Qt::NoFocus);
    PopupList = new QListWidget(this);
    PopupList->setObjectName(QStringLiteral("PopupList"));
    // A long entry is read in its tooltip, not by scrolling sideways.
    PopupList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tracking is set on the list and on its viewport, so moves arrive with no button pressed. The
    // viewport filter receives the moves, and both filters receive key presses.
    PopupList->setMouseTracking(true);
    PopupList->viewport()->setMouseTracking(true);
    PopupList->viewport()->installEventFilter(this);
    PopupList->installEventFilter(this);
    PopupListSubjectCodes = new QListWidget(this);
    PopupListSubjectCodes->setObjectName(QStringLiteral("PopupListSubjectCodes"));
    PopupListSubjectCodes->hide();
    lblEditPopupList = new ClickLabel(this);
    lblEditPopupList->setObjectName(QStringLiteral("lblEditPopupList"));
    lblEditPopupList->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline; background: palette(window);"));
    lblEditPopupList->setCursor(Qt::PointingHandCursor);
    lblEditPopupList->setAlignment(Qt::AlignCenter);
    connect(PopupList, &QListWidget::itemClicked, this, [this] { PopupList_Click(); });
    connect(lblEditPopupList, &ClickLabel::clicked, this, &frmPopupList::lblEditPopupList_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPopupList::cmdCancel_Click);
}

// Lays out the list and the link strip from the twip constants. It starts with no row current and
// the flag open, so the first click counts as a choice.
void frmPopupList::Form_Load()
{
    resize(Twips(ListWidth), Twips(ListHeight));
    PlaceTwips(PopupList, 0, 0, ListWidth, ListHeight - LinkStrip);
    PlaceTwips(lblEditPopupList, 0, ListHeight - LinkStrip, ListWidth, LinkStrip);
    PopupList->clearSelection();
    PopupList->setCurrentRow(-1);
    FlagSelectItem = true;
    lblEditPopupList->setText(Txt(QStringLiteral("Interface/EditPopupList")));
}

// The field is fixed here and later decides where PopupList_Click writes. No row is current after
// filling, and an old tooltip is dropped.
void frmPopupList::Fill(qint16 fieldIndex)
{
    servedField_ = fieldIndex;
    PopupList->clear();
    PopupListSubjectCodes->clear();
    const PopupListEntries entries = ReadPopupList(PopupListIndex(fieldIndex));
    PopupList->addItems(entries.texts);
    PopupListSubjectCodes->addItems(entries.codes);
    PopupList->setCurrentRow(-1);
    PopupList->setToolTip(QString());
}

// The hovered row becomes current while the flag is false; PopupList_Click returns at once only
// while the flag is false.
void frmPopupList::PopupList_MouseMove(const QPoint& pos)
{
    QListWidgetItem* item = PopupList->itemAt(pos);
    if (!item)
        return;
    FlagSelectItem = false;
    PopupList->setCurrentItem(item);
    const QString text = item->text();
    // Only entries longer than 25 characters get a tip, capped at 150. For example, a 40-character
    // entry shows in full, and a 200-character one shows its first 150.
    const QString tip = text.size() > 25 ? text.left(150) : QString();
    if (PopupList->toolTip() != tip)
        PopupList->setToolTip(tip);
    FlagSelectItem = true;
}

// Without a current row, a selection or an editor, the list just closes. Otherwise the editor's
// status is cleared and the text is routed by the served field. Field 4 adds a supplemental
// category. Fields 6 and 166 append a keyword. Fields 47 and 77 write a subject code into field
// 47. Fields 51 and 52 set the text and redisplay their news codes. Any other field just gets the
// text. A refused duplicate beeps, shows a red status and returns before Unload, so the list stays
// open.
void frmPopupList::PopupList_Click()
{
    if (!FlagSelectItem)
        return;
    const int row = PopupList->currentRow();
    if (row < 0 || PopupList->selectedItems().isEmpty()) {
        Unload();
        return;
    }
    VocabularyEditor* editor = VocabularyEditorSide();
    if (!editor) {
        Unload();
        return;
    }
    const QString chosen = PopupList->item(row)->text();
    editor->setStatus(QString(), CodeRed);
    auto refuse = [editor] {
        Beep();
        editor->setStatus(Txt(QStringLiteral("Messages/AlreadyInList")), CodeRed);
    };
    switch (servedField_) {
    case 4:
        // An exact, case-sensitive match counts as already present.
        if (editor->supplementalCategories().contains(chosen))
            return refuse();
        editor->addSupplementalCategory(chosen);
        break;
    case 6:
    case 166: {
        QStringList keywords = editor->keywords();
        // When subject terms are also shown among keywords, a term already among them is refused
        // as well.
        if (keywords.contains(chosen) || (AddSubjectTermsInKeywords && editor->subjectTerms().contains(chosen)))
            return refuse();
        keywords << chosen;
        editor->setKeywords(keywords);
        editor->updateKeywordsField();
        break;
    }
    case 47:
    case 77: {
        // The code comes from the hidden list's row of the same number. When that row is missing,
        // the visible text is written instead.
        QListWidgetItem* code = PopupListSubjectCodes->item(row);
        editor->setFieldText(47, code ? code->text() : chosen);
        DisplayNewsCodes(47);
        editor->updateKeywordsField();
        break;
    }
    case 51:
    case 52:
        editor->setFieldText(servedField_, chosen);
        DisplayNewsCodes(servedField_);
        break;
    default:
        editor->setFieldText(servedField_, chosen);
        break;
    }
    Unload();
}

void frmPopupList::lblEditPopupList_Click() { OpenPopupListEditor(); }

void frmPopupList::cmdCancel_Click() { Unload(); }

// Emptying both lists keeps old codes from pairing with a new list's rows.
void frmPopupList::Unload()
{
    hide();
    PopupList->clear();
    PopupListSubjectCodes->clear();
}

// Mouse moves count only from the viewport, and key presses from either watched object. Escape,
// Return and Enter all close the list without choosing a row. The key is consumed, so the list
// never handles it itself.
bool frmPopupList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PopupList->viewport() && event->type() == QEvent::MouseMove)
        PopupList_MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdCancel_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString EditListMenuCaption(qint16 fieldIndex)
{
    VocabularyEditor* editor = VocabularyEditorSide();
    // Field 166 borrows the label of field 6. Without an editor the caption ends with ": ".
    const QString label = editor ? editor->fieldLabel(fieldIndex == 166 ? 6 : fieldIndex) : QString();
    return Txt(QStringLiteral("Interface/EditPopupList")) + QStringLiteral(": ") + label;
}

// CurrentField is set even when the click only hides an open list. That holds whichever field's
// list is open.
void PopupListButtonClick(qint16 fieldIndex, bool rightButton)
{
    CurrentField = fieldIndex;
    frmPopupList* list = frmPopupList::instance();
    if (list->isVisible()) {
        list->hide();
        return;
    }
    list->Fill(fieldIndex);
    if (VocabularyEditor* editor = VocabularyEditorSide()) {
        const ListButtonPlace p = editor->listButtonPlace(fieldIndex);
        // The x position is the sum of the three lefts. The y position is the sum of the three
        // tops plus the button height plus a 400-twip gap; for example, tops 1000, 120 and 3000
        // with a height of 300 give y = 4820.
        list->move(Twips(p.editorLeft + p.frameLeft + p.buttonLeft),
                   Twips(p.editorTop + p.frameTop + p.buttonTop + p.buttonHeight + 400));
    }
    // With the right button the list is filled and moved but not shown. Only the menu appears, at
    // the list's position, and its item opens the list editor.
    if (rightButton) {
        QMenu menu;
        QAction* item = menu.addAction(EditListMenuCaption(fieldIndex));
        if (UiServices::instance().popupMenu(&menu, list->pos()) == item)
            OpenPopupListEditor();
        return;
    }
    list->show();
    list->raise();
}

void HidePopupList()
{
    // Passing false means hiding never makes a window.
    if (frmPopupList* list = frmPopupList::instance(false))
        list->hide();
}
