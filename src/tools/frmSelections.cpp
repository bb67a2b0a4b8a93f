// The named selections window: its controls, the list, and its seven commands.
#include "tools/frmSelections.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "common/BusyGuard.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "search/SearchCatalogue.h"
#include "tools/NamedSelections.h"
#include "tools/ResultToolsHost.h"
#include "tools/frmSlideshow.h"
#include "widgets/DialogKit.h"
#include "widgets/WindowKit.h"

namespace {

// Manages a modeless window over the catalogue's saved selections. Form_Load fills a two-column
// list of names and counts from ReadSavedSelections, and each button handler works on that list
// and on the catalogue through SaveSelection, RestoreSelection, RenameSelection and
// DeleteSelection. Handlers first refuse while BusyGuard reports a long operation, then clear the
// error and count labels; refusals go through refuse, which beeps and shows a message. While a
// catalogue call runs, a Working object disables the buttons until it goes out of scope. Save,
// Rename and Remove add, rename or delete rows themselves rather than reading the list again.
constexpr int WindowWidth = 5550;
constexpr int WindowHeight = 5730;
// Shared by the name field, the list, the current-selection button and the error label. Form_Load
// also uses it to size the name column.
constexpr int ListWidth = 3600;
// The name column gets ListWidth less this width, less 50 twips, less the list frame.
constexpr int CountColumnWidth = 800;


} // namespace

// Scope guard for a catalogue call. The constructor turns the buttons off and the destructor turns
// them back on, so every return path of the calling handler leaves them enabled, early returns
// included.
class frmSelections::Working {
public:
    explicit Working(frmSelections* w) : w_(w) { enable(false); }
    ~Working() { enable(true); }

private:
    void enable(bool on)
    {
        for (QPushButton* b : {w_->cmdSaveSelection, w_->cmdRemoveSelection, w_->cmdRenameSelection,
                               w_->cmdCurrentSelection, w_->cmdDisplaySelection, w_->cmdCancel})
            b->setEnabled(on);
    }
    frmSelections* w_;
    WaitCursor cursor_;
};

// The controls are built before Form_Load because Form_Load sets texts on every control pointer
// and fills the list.
frmSelections::frmSelections(QWidget* owner) : QDialog(owner)
{
    StartFixedDialog(this, {.name = "frmSelections", .widthTwips = WindowWidth, .heightTwips = WindowHeight,
                            .caption = QStringLiteral("Save selections")});
    setModal(false);
    createControls();
    Form_Load();
}

frmSelections::~frmSelections() = default;

// The factory runs only when no window is open. WA_DeleteOnClose destroys the window when it
// closes, so the list is read afresh each time a window is made.
frmSelections* frmSelections::Open(QWidget* owner)
{
    return OneWindow<frmSelections>::show([owner] {
        auto* window = new frmSelections(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
}

frmSelections* frmSelections::instance() { return OneWindow<frmSelections>::open(); }

// Places every control in twips on the fixed window: the name field and Save at the top, the list
// with Remove, Rename, Display and Slideshow beside it, then the current-selection button with its
// count label, the error label and Exit. Form_Load replaces the texts set here.
void frmSelections::createControls()
{
    lblSaveSelection = MakeLabel(this, "lblSaveSelection", QStringLiteral("Name of the selection"), 120, 120, ListWidth);
    txtSaveSelection = new QLineEdit(this);
    txtSaveSelection->setObjectName(QStringLiteral("txtSaveSelection"));
    PlaceTwips(txtSaveSelection, 120, 400, ListWidth, 330);
    cmdSaveSelection = MakeButton(this, "cmdSaveSelection", QStringLiteral("Save"), 3840, 365, 1590, 400);

    lvSelections = MakeReportList(this, "lvSelections", 2);
    lvSelections->header()->setSectionsClickable(false);
    PlaceTwips(lvSelections, 120, 900, ListWidth, 3300);

    cmdRemoveSelection = MakeButton(this, "cmdRemoveSelection", QStringLiteral("Remove"), 3840, 900, 1590, 400);
    cmdRenameSelection = MakeButton(this, "cmdRenameSelection", QStringLiteral("Rename"), 3840, 1380, 1590, 400);
    cmdDisplaySelection = MakeButton(this, "cmdDisplaySelection", QStringLiteral("Display"), 3840, 1980, 1590, 400);
    cmdSlideshow = MakeButton(this, "cmdSlideshow", QStringLiteral("Slideshow"), 3840, 2460, 1590, 400);
    cmdCurrentSelection =
        MakeButton(this, "cmdCurrentSelection", QStringLiteral("Display selected images"), 120, 4320, ListWidth, 400);
    lblNbCurrentSelection = MakeLabel(this, "lblNbCurrentSelection", QString(), 3840, 4390, 1590);
    lblNbCurrentSelection->setAlignment(Qt::AlignCenter);
    SetTextColour(lblNbCurrentSelection, palette().color(QPalette::Active, QPalette::Highlight));
    // Hidden until showCount fills it. Most handlers hide it again when they start.
    lblNbCurrentSelection->hide();
    lblError = MakeLabel(this, "lblError", QString(), 120, 4860, ListWidth, 720);
    SetRefusalLook(lblError, false);
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Exit"), 3840, 5040, 1590, 400);

    connect(cmdSaveSelection, &QPushButton::clicked, this, &frmSelections::cmdSaveSelection_Click);
    connect(cmdRemoveSelection, &QPushButton::clicked, this, &frmSelections::cmdRemoveSelection_Click);
    connect(cmdRenameSelection, &QPushButton::clicked, this, &frmSelections::cmdRenameSelection_Click);
    connect(cmdCurrentSelection, &QPushButton::clicked, this, &frmSelections::cmdCurrentSelection_Click);
    connect(cmdDisplaySelection, &QPushButton::clicked, this, &frmSelections::cmdDisplaySelection_Click);
    connect(cmdSlideshow, &QPushButton::clicked, this, &frmSelections::cmdSlideshow_Click);
    connect(lvSelections, &QTreeWidget::itemDoubleClicked, this, &frmSelections::lvSelections_DblClick);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelections::cmdCancel_Click);
}

// Swaps the placeholder captions for language texts, then sizes the columns and fills the list.
void frmSelections::Form_Load()
{
    SetWindowCaption(this, "Interface/SaveDisplaySelections");
    SetCaptionText(lblSaveSelection, "Interface/SaveSelection");
    SetCaptionText(cmdSaveSelection, "Interface/Save");
    SetCaptionText(cmdRemoveSelection, "Interface/Remove");
    SetCaptionText(cmdRenameSelection, "Interface/Rename");
    SetCaptionText(cmdCurrentSelection, "Interface/CurrentSelection");
    SetCaptionText(cmdDisplaySelection, "Interface/DisplaySelection");
    SetCaptionText(cmdSlideshow, "Interface/Slideshow");
    SetCaptionText(cmdCancel, "Interface/Exit");
    for (QPushButton* b : {cmdSaveSelection, cmdRemoveSelection, cmdRenameSelection, cmdCurrentSelection,
                           cmdDisplaySelection, cmdSlideshow, cmdCancel})
        ApplyRoundedWindow(b);

    lvSelections->setHeaderLabels({Txt(QStringLiteral("Interface/SelectionName")), Txt(QStringLiteral("Interface/CountImages"))});
    lvSelections->setColumnWidth(ColCount, Twips(CountColumnWidth));
    // With the constants above, the name column gets 3600 − 800 − 50 = 2750 twips, converted to
    // pixels, less the frame on both sides. Both columns then fit within the list's width.
    lvSelections->setColumnWidth(ColName, Twips(ListWidth - CountColumnWidth - 50) - lvSelections->frameWidth() * 2);

    // Rows keep the order ReadSavedSelections returns. The stored count is shown as text,
    // right-aligned.
    for (const SavedSelection& s : ReadSavedSelections(CatalogueDbPath)) {
        auto* item = new QTreeWidgetItem(lvSelections, {s.name, s.count});
        item->setTextAlignment(ColCount, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Preselecting the first row lets Display, Rename and Remove work without a click. With an
    // empty list nothing is selected, and chosenEntry then returns null without a message.
    if (lvSelections->topLevelItemCount() > 0)
        lvSelections->setCurrentItem(lvSelections->topLevelItem(0));
}

// The key is appended to Messages/: refuse("NameSelection") shows the text of
// Messages/NameSelection. The message stays until a later handler clears lblError.
void frmSelections::refuse(const char* key)
{
    Beep();
    lblError->setText(Txt(QStringLiteral("Messages/") + QLatin1String(key)));
}

// Callers must stop on null. Null covers the busy case, the empty list and the missing selection
// alike.
QTreeWidgetItem* frmSelections::startEntryCommand()
{
    if (BusyGuard::refuseIfBusy())
        return nullptr;
    lblError->clear();
    lblNbCurrentSelection->hide();
    return chosenEntry();
}

// When more than one row is selected, the first in selectedItems is taken.
QTreeWidgetItem* frmSelections::chosenEntry()
{
    if (lvSelections->topLevelItemCount() == 0)
        return nullptr;
    const QList<QTreeWidgetItem*> selected = lvSelections->selectedItems();
    if (selected.isEmpty()) {
        refuse("ChooseSelectionName");
        return nullptr;
    }
    return selected.first();
}

// Checks the rows, not the catalogue, using exact case-sensitive equality, so "Beach" and "beach"
// count as different names.
bool frmSelections::isListed(const QString& name) const
{
    for (int i = 0; i < lvSelections->topLevelItemCount(); ++i)
        if (lvSelections->topLevelItem(i)->text(ColName) == name)
            return true;
    return false;
}

// For a count of 12, shows the CountImages text followed by "=12", and makes the label visible.
void frmSelections::showCount(qint32 count)
{
    lblNbCurrentSelection->setText(Txt(QStringLiteral("Interface/CountImages")) + QLatin1Char('=')
                                   + QString::number(count));
    lblNbCurrentSelection->show();
}

void frmSelections::cmdSaveSelection_Click()
{
    if (BusyGuard::refuseIfBusy())
        return;
    lblError->clear();
    lblNbCurrentSelection->hide();
    // A line break would only make a name that no list shows whole.
    const QString name = TrimBlanks(RemoveLineBreaks(txtSaveSelection->text()));
    // Writing the cleaned name back shows the user exactly the name that was checked and saved.
    txtSaveSelection->setText(name);
    if (name.isEmpty()) {
        refuse("NameSelection");
        return;
    }
    if (isListed(name)) {
        refuse("DuplicateSelectionName");
        return;
    }
    Working working(this);
    // An empty optional means nothing was saved: no count is shown and no row is added.
    const std::optional<qint32> saved = SaveSelection(CatalogueDbPath, name);
    if (!saved)
        return;
    showCount(*saved);
    // A count of 0 is shown to the user but gets no row in the list.
    if (*saved == 0)
        return;
    auto* item = new QTreeWidgetItem(lvSelections, {name, QString::number(*saved)});
    item->setTextAlignment(ColCount, Qt::AlignRight | Qt::AlignVCenter);
}

// Unlike the other handlers, this one leaves lblError as it is. The count is ResultCount read
// after the hook has run, and it is shown even when no showMarkedImages hook is set.
void frmSelections::cmdCurrentSelection_Click()
{
    if (BusyGuard::refuseIfBusy())
        return;
    lblNbCurrentSelection->hide();
    // The host hooks may be unset, so each is tested before it is called, here and in the other
    // handlers.
    if (ResultTools().showMarkedImages)
        ResultTools().showMarkedImages();
    showCount(CurrentSearch().results.ResultCount);
}

void frmSelections::cmdDisplaySelection_Click()
{
    QTreeWidgetItem* entry = startEntryCommand();
    if (!entry)
        return;
    Working working(this);
    // RestoreSelection is handed the updateSelectionCount hook. The marked images are shown only
    // when it reports success and the display hook is set.
    if (RestoreSelection(CatalogueDbPath, entry->text(ColName), ResultTools().updateSelectionCount)
        && ResultTools().showMarkedImages)
        ResultTools().showMarkedImages();
}

// frmSlideshow::Show is static, so nothing after close() touches this window's members.
void frmSelections::cmdSlideshow_Click()
{
    if (BusyGuard::refuseIfBusy())
        return;
    cmdDisplaySelection_Click();
    close();
    // Over whatever the result is now, even after a refusal; without owner.
    frmSlideshow::Show(nullptr);
}

// The double-clicked item is not passed on. The show restores whatever row chosenEntry picks.
void frmSelections::lvSelections_DblClick() { cmdSlideshow_Click(); }

// The input box starts with the current name. A cancelled box and a name that is empty after
// cleaning both end without a message. Keeping the old name is refused as a duplicate, because
// isListed finds it in the list.
void frmSelections::cmdRenameSelection_Click()
{
    QTreeWidgetItem* entry = startEntryCommand();
    if (!entry)
        return;
    const QString prompt = Txt(QStringLiteral("Messages/NewSelectionName"));
    const std::optional<QString> answer = UiServices::instance().inputBox(prompt, prompt, entry->text(ColName));
    const QString newName = answer ? TrimBlanks(RemoveLineBreaks(*answer)) : QString();
    if (newName.isEmpty())
        return;
    if (isListed(newName)) {
        refuse("DuplicateSelectionName");
        return;
    }
    Working working(this);
    // The catalogue is renamed before the row, which keeps its count.
    RenameSelection(CatalogueDbPath, entry->text(ColName), newName);
    entry->setText(ColName, newName);
}

// Asks Yes/No with the name in single quotes. Any answer other than Yes leaves the catalogue and
// the list untouched.
void frmSelections::cmdRemoveSelection_Click()
{
    QTreeWidgetItem* entry = startEntryCommand();
    if (!entry)
        return;
    const QString name = entry->text(ColName);
    if (ShowMessage(Txt(QStringLiteral("Messages/RemoveSelection")) + QStringLiteral(" '") + name + QLatin1Char('\''),
                    MsgIcon::Question, MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    Working working(this);
    DeleteSelection(CatalogueDbPath, name);
    // Deleting the item removes it from the tree widget, so entry must not be used after this
    // line.
    delete entry;
}

void frmSelections::cmdCancel_Click() { close(); }
