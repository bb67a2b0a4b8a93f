// The stop-word window: its controls, reading and writing the list, and the refusals.
#include "tools/frmEmptyWordsList.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/LanguageTexts.h"
#include "common/ListOrder.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "platform/Clock.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "widgets/DialogKit.h"
#include "widgets/WindowKit.h"

namespace {
// The window's size in twips, the unit StartFixedDialog and PlaceTwips take.
constexpr int WindowWidth = 6330;
constexpr int WindowHeight = 6525;

} // namespace

frmEmptyWordsList::frmEmptyWordsList(QWidget* owner) : QDialog(owner)
{
    StartFixedDialog(this, {.name = "frmEmptyWordsList", .widthTwips = WindowWidth, .heightTwips = WindowHeight,
                            .caption = QStringLiteral("Empty words list")});
    createControls();
    // Form_Load runs only after createControls, because it captions, fills and counts controls
    // that must already exist.
    Form_Load();
}

frmEmptyWordsList::~frmEmptyWordsList() = default;

void frmEmptyWordsList::Show(QWidget* owner) { RunModal<frmEmptyWordsList>(owner); }

void frmEmptyWordsList::createControls()
{
    lblEmptyWord = MakeLabel(this, "lblEmptyWord", QStringLiteral("Empty word"), 120, 180, 1500);
    lblEmptyWord->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rtfEmptyWord = new QLineEdit(this);
    rtfEmptyWord->setObjectName(QStringLiteral("rtfEmptyWord"));
    PlaceTwips(rtfEmptyWord, 1740, 140, 2640, 330);
    // The filter lets Return or Enter in the word box add the word (see eventFilter) instead of
    // reaching the dialog's default button.
    rtfEmptyWord->installEventFilter(this);
    lstEmptyWords = new QListWidget(this);
    lstEmptyWords->setObjectName(QStringLiteral("lstEmptyWords"));
    PlaceTwips(lstEmptyWords, 1740, 600, 2640, 4680);
    // The filter lets the Delete key in the list remove the selected word.
    lstEmptyWords->installEventFilter(this);
    lblNbEmptyWords = MakeLabel(this, "lblNbEmptyWords", QStringLiteral("0"), 120, 600, 1500);
    lblNbEmptyWords->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetTextColour(lblNbEmptyWords, QColor(128, 128, 128));
    cmdAddEmptyWord = MakeButton(this, "cmdAddEmptyWord", QStringLiteral("Add"), 4500, 120, 1680, 400);
    cmdReplaceEmptyWord = MakeButton(this, "cmdReplaceEmptyWord", QStringLiteral("Replace"), 4500, 600, 1680, 400);
    cmdRemoveEmptyWord = MakeButton(this, "cmdRemoveEmptyWord", QStringLiteral("Remove"), 4500, 1080, 1680, 400);
    // Both stay disabled until lstEmptyWords_Click enables them on the first selection; nothing
    // disables them again, so their handlers still check for a selection.
    cmdReplaceEmptyWord->setEnabled(false);
    cmdRemoveEmptyWord->setEnabled(false);
    // Holds the text of the last refusal; each button handler clears it before it runs.
    lblStatus = MakeLabel(this, "lblStatus", QString(), 120, 5460, 4260, 900);
    SetRefusalLook(lblStatus, true);
    cmdOK = MakeButton(this, "cmdOK", QStringLiteral("OK"), 4500, 5460, 1680, 400);
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Cancel"), 4500, 5940, 1680, 400);

    connect(cmdAddEmptyWord, &QPushButton::clicked, this, &frmEmptyWordsList::cmdAddEmptyWord_Click);
    connect(cmdReplaceEmptyWord, &QPushButton::clicked, this, &frmEmptyWordsList::cmdReplaceEmptyWord_Click);
    connect(cmdRemoveEmptyWord, &QPushButton::clicked, this, &frmEmptyWordsList::cmdRemoveEmptyWord_Click);
    // A selection by the mouse or the keyboard alike.
    connect(lstEmptyWords, &QListWidget::itemSelectionChanged, this, [this] {
        // itemSelectionChanged also fires when the selection is cleared, for example by takeItem;
        // the test keeps that case from filling the box or enabling the buttons.
        if (!lstEmptyWords->selectedItems().isEmpty())
            lstEmptyWords_Click();
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmEmptyWordsList::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEmptyWordsList::cmdCancel_Click);
}

void frmEmptyWordsList::Form_Load()
{
    SetWindowCaption(this, "Interface/EmptyWordsList");
    SetCaptionText(lblEmptyWord, "Interface/EmptyWord");
    SetCaptionText(cmdAddEmptyWord, "Interface/Add");
    SetCaptionText(cmdReplaceEmptyWord, "Interface/Replace");
    SetCaptionText(cmdRemoveEmptyWord, "Interface/Remove");
    SetCaptionText(cmdCancel, "Interface/Cancel");
    for (QPushButton* b : {cmdAddEmptyWord, cmdReplaceEmptyWord, cmdRemoveEmptyWord, cmdOK, cmdCancel})
        ApplyRoundedWindow(b);
    if (StayOnTop)
        SetTopmost(true, this);
    // Each word goes through addSorted, so the list takes ListInsertPosition's order whatever
    // order ReadEmptyWords returns.
    for (const QString& word : ReadEmptyWords())
        addSorted(word);
    showCount();
}

QListWidgetItem* frmEmptyWordsList::selectedItem() const
{
    const QList<QListWidgetItem*> selected = lstEmptyWords->selectedItems();
    // Null when nothing is selected; every caller refuses in that case.
    return selected.isEmpty() ? nullptr : selected.first();
}

QStringList frmEmptyWordsList::Words() const
{
    // The widget is the only store of the list, so each call copies every row; isListed and
    // addSorted pay this on each word.
    QStringList words;
    for (int i = 0; i < lstEmptyWords->count(); ++i)
        words << lstEmptyWords->item(i)->text();
    return words;
}

void frmEmptyWordsList::refuse(const char* key)
{
    // The key is looked up under Messages, so "AlreadyInList" shows the text of
    // "Messages/AlreadyInList".
    Beep();
    lblStatus->setText(Txt(QStringLiteral("Messages/") + QLatin1String(key)));
}

bool frmEmptyWordsList::isListed(const QString& word) const
{
    // Words are compared by their upper-case forms in the Clock's locale: "the" and "THE" both
    // become "THE" and count as the same word.
    const QLocale locale = Clock::instance().locale();
    const QString upper = locale.toUpper(word);
    for (const QString& listed : Words())
        if (locale.toUpper(listed) == upper)
            return true;
    return false;
}

void frmEmptyWordsList::addSorted(const QString& word)
{
    // The index is ListInsertPosition's place for the word among the rows as they stand now.
    lstEmptyWords->insertItem(int(ListInsertPosition(Words(), word)), word);
}

void frmEmptyWordsList::showCount() { lblNbEmptyWords->setText(QString::number(lstEmptyWords->count())); }

void frmEmptyWordsList::cmdAddEmptyWord_Click()
{
    lblStatus->clear();
    // The trimmed text is written back so the box shows exactly what was checked; a blank entry
    // adds nothing and only refreshes the count.
    const QString word = TrimBlanks(rtfEmptyWord->text());
    rtfEmptyWord->setText(word);
    if (!word.isEmpty()) {
        // On refusal the trimmed word stays in the box so it can be edited.
        if (isListed(word)) {
            refuse("AlreadyInList");
            return;
        }
        addSorted(word);
        // The box is cleared only after a word is added.
        rtfEmptyWord->clear();
    }
    showCount();
}

void frmEmptyWordsList::cmdReplaceEmptyWord_Click()
{
    lblStatus->clear();
    QListWidgetItem* selected = selectedItem();
    if (!selected) {
        refuse("SelectItem");
        return;
    }
    // The word is taken as typed; only the emptiness test below trims it.
    const QString word = rtfEmptyWord->text();
    // An empty word would end every later reading of the list at its key.
    if (TrimBlanks(word).isEmpty()) {
        Beep();
        return;
    }
    // The selected row is part of the search, so replacing "the" by "The" is refused as a word
    // already listed.
    if (isListed(word)) {
        refuse("AlreadyInList");
        return;
    }
    const QString replaced = selected->text();
    // The words swap places: the old one goes into the box, so a second Replace with nothing
    // retyped puts it back.
    selected->setText(word);
    rtfEmptyWord->setText(replaced);
    showCount();
}

void frmEmptyWordsList::cmdRemoveEmptyWord_Click()
{
    lblStatus->clear();
    QListWidgetItem* selected = selectedItem();
    if (!selected) {
        refuse("SelectItem");
        return;
    }
    const int row = lstEmptyWords->row(selected);
    // takeItem only detaches the row from the list; delete frees it.
    delete lstEmptyWords->takeItem(row);
    if (lstEmptyWords->count() > 0) {
        // Selects the row that moved into the removed one's place, or the new last row: removing
        // row 4 of 5 leaves 4 rows, and min(4, 3) selects row 3.
        const int next = qMin(row, lstEmptyWords->count() - 1);
        lstEmptyWords->setCurrentRow(next, QItemSelectionModel::ClearAndSelect);
        // Puts the newly selected word into the box, ready for the next Replace or Remove.
        lstEmptyWords_Click();
    } else {
        // An empty list is left with no current row.
        lstEmptyWords->setCurrentRow(-1);
    }
    showCount();
}

void frmEmptyWordsList::rtfEmptyWord_KeyDown(int KeyCode)
{
    if (KeyCode == Qt::Key_Return || KeyCode == Qt::Key_Enter)
        cmdAddEmptyWord_Click();
}

void frmEmptyWordsList::lstEmptyWords_KeyDown(int KeyCode)
{
    if (KeyCode == Qt::Key_Delete)
        cmdRemoveEmptyWord_Click();
}

void frmEmptyWordsList::lstEmptyWords_Click()
{
    const QList<QListWidgetItem*> selected = lstEmptyWords->selectedItems();
    if (!selected.isEmpty())
        rtfEmptyWord->setText(selected.first()->text());
    cmdReplaceEmptyWord->setEnabled(true);
    cmdRemoveEmptyWord->setEnabled(true);
}

void frmEmptyWordsList::cmdOK_Click()
{
    // The whole list as shown replaces the stored one; nothing is written before OK.
    WriteEmptyWords(Words());
    accept();
}

// Cancel writes nothing, so every change made in the window is dropped.
void frmEmptyWordsList::cmdCancel_Click() { reject(); }

bool frmEmptyWordsList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        // Every KeyPress event is delivered as a QKeyEvent, so the cast reads its key.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == rtfEmptyWord && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            rtfEmptyWord_KeyDown(key);
            return true; // the dialog's default button must not take it
        }
        if (watched == lstEmptyWords && key == Qt::Key_Delete) {
            lstEmptyWords_KeyDown(key);
            // Consumed so that the list does nothing else with Delete.
            return true;
        }
    }
    // Every other key and event goes on to the normal handling.
    return QDialog::eventFilter(watched, event);
}
