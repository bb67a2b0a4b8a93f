// The word-analysis window: its controls, the settings it keeps, the analysis run, the sorting
// of its lists and the search of a clicked word.
#include "tools/frmStatistics.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "catalogue/SqliteAccess.h"
#include "common/BusyGuard.h"
#include "common/LanguageTexts.h"
#include "common/ListOrder.h"
#include "common/Settings.h"
#include "platform/UiServices.h"
#include "platform/WindowServices.h"
#include "search/SearchCatalogue.h"
#include "tools/ResultRun.h"
#include "tools/ResultToolsHost.h"
#include "widgets/ClickLabel.h"
#include "widgets/DialogKit.h"
#include "widgets/WindowKit.h"

// Set true only at the end of Form_Load; Open, Cancel, unload, the destructor and the catalogue
// builder all set it false.
bool StatisticsOpen = false;
// Set by Open and Form_Load; Form_Activate reads it and clears it at once, so one request starts
// at most one run.
bool AnalyseOnActivate = false;

namespace {

// Sizes in twips, turned into pixels by Twips and PlaceTwips; the word column gets the list width
// less the count column and 300 more, 5400 - 1500 - 300 = 3600.
constexpr int WindowWidth = 5400;
constexpr int WindowHeight = 8220;
constexpr int ListWidth = 5400;
constexpr int ListHeight = 3675;
constexpr int CountWidth = 1500;
// Red marks a run in progress and failures; DarkBlue marks the status of a finished run.
const QColor Red(255, 0, 0);
const QColor DarkBlue(0, 0, 128);

// An entry of a word list: the count columns compare as numbers, the words as the program's
// lists compare texts (case ignored).
class WordItem final : public QTreeWidgetItem {
public:
    // The hidden column's text is the count padded to at least three digits, so 7 gives "007" and
    // 1234 stays "1234"; sorting on that column still compares count_ through operator<.
    WordItem(const QString& word, qint32 count) : count_(count)
    {
        setText(frmStatistics::ColWord, word);
        setText(frmStatistics::ColCount, QString::number(count));
        setText(frmStatistics::ColSortKey, QString::number(count).rightJustified(3, u'0'));
        setTextAlignment(frmStatistics::ColCount, Qt::AlignCenter);
    }
    // Read by ListedCounts, which reads the number without parsing the column text.
    qint32 count() const { return count_; }
    // The unknown-words list holds copies, which must compare as this item does.
    QTreeWidgetItem* clone() const override { return new WordItem(*this); }
    // The column is taken from the tree's current sort column, and an item outside a tree compares
    // by word. Both count columns compare count_ as numbers, so 10 sorts after 9, which a text
    // comparison of "10" and "9" would not do. The cast relies on both lists holding only WordItem
    // entries, which fillList and clone produce.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : frmStatistics::ColWord;
        if (column == frmStatistics::ColCount || column == frmStatistics::ColSortKey)
            return count_ < static_cast<const WordItem&>(other).count_;
        return CompareListTexts(text(column), other.text(column)) < 0;
    }

private:
    // The count as a number, kept apart from the column texts.
    qint32 count_;
};

} // namespace

// Every '#' and every '%' is replaced, not only the first of each. The digits put in for '#' hold
// no '%', so the second replacement reaches only the marks of the template itself.
QString AnalysisStatusText(qsizetype words, qint32 images, qint64 seconds)
{
    QString text = Txt(QStringLiteral("Interface/CountWords"));
    text.replace(u'#', QString::number(words));
    text.replace(u'%', QString::number(images));
    return text + QStringLiteral(" - ") + Txt(QStringLiteral("Messages/ElapsedTime")) + u' ' +
           QString::number(seconds) + QStringLiteral(" s");
}

// counter_ is built from the stored empty words before the controls exist. createControls must run
// before Form_Load, which sets texts on those controls and asks the counter whether it has empty
// words.
frmStatistics::frmStatistics(QWidget* owner) : QDialog(owner), counter_(ReadEmptyWords())
{
    StartFixedDialog(this, {.name = "frmStatistics", .widthTwips = WindowWidth, .heightTwips = WindowHeight,
                            .caption = QStringLiteral("Analysis on results")});
    setModal(false);
    createControls();
    Form_Load();
}

// When closeEvent has already run unloadOnce, unloaded_ keeps the settings from being written a
// second time. Unlike Form_Unload, this path leaves the owner's analysis commands as they are.
frmStatistics::~frmStatistics()
{
    // Destroyed without a close: with its owner, whose commands are going too.
    if (!unloaded_) {
        unloaded_ = true;
        writeSettings();
        StatisticsOpen = false;
    }
}

frmStatistics* frmStatistics::Open(QWidget* owner)
{
    AnalyseOnActivate = true;
    StatisticsOpen = false;
    // The owner's analysis commands stay off until Form_Unload turns them on again.
    if (const ResultToolsHost& host = ResultTools(); host.enableAnalysisCommands)
        host.enableAnalysisCommands(false);
    // A window closed a moment ago waits for its deletion: a new one takes its place.
    if (frmStatistics* closed = instance(); closed && closed->unloaded_)
        OneWindow<frmStatistics>::release(closed);
    // WA_DeleteOnClose makes an accepted close delete the window. closeEvent refuses the close
    // while a run is going on, and the run then deletes the window itself.
    frmStatistics* window = OneWindow<frmStatistics>::openOrMake([owner] {
        auto* made = new frmStatistics(owner);
        made->setAttribute(Qt::WA_DeleteOnClose);
        return made;
    });
    // Read before ShowInFront changes it. A window that was not active runs Form_Activate through
    // event() once it becomes active.
    const bool wasActive = window->isVisible() && window->isActiveWindow();
    ShowInFront(window);
    // An active window gets no new activation, so it analyses here.
    if (wasActive)
        window->Form_Activate();
    return window;
}

// Null when no window is open, and callers test for that.
frmStatistics* frmStatistics::instance() { return OneWindow<frmStatistics>::open(); }

// Index 0 is the full word list and index 1 the unknown words. Both lists share one place, object
// name and column layout, and only one is shown at a time. The lambdas capture Index so that one
// set of handlers serves both lists.
void frmStatistics::makeList(int Index)
{
    QTreeWidget* list = MakeReportList(this, "lvWords", 3);
    list->setHeaderLabels({QStringLiteral("Words"), QStringLiteral("Occurrences"), QStringLiteral("Occurrences")});
    list->headerItem()->setTextAlignment(ColCount, Qt::AlignCenter);
    QHeaderView* header = list->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSectionResizeMode(QHeaderView::Fixed);
    PlaceTwips(list, 0, 0, ListWidth, ListHeight);
    list->setColumnWidth(ColWord, Twips(ListWidth - CountWidth - 300));
    list->setColumnWidth(ColCount, Twips(CountWidth));
    list->setColumnHidden(ColSortKey, true);
    lvWords.add(Index, list);
    // Sorting happens only through this handler calling sortItems. The header's mark is set
    // separately by applySortMark.
    connect(header, &QHeaderView::sectionClicked, this, [this, Index](int column) { lvWords_ColumnClick(Index, column); });
    connect(list, &QTreeWidget::itemClicked, this, [this, Index] { lvWords_Click(Index); });
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this, Index] { lvWords_DblClick(Index); });
}

// Some controls are stacked in one place and shown one at a time: the two lists (swapped by
// chkDisplayUnknownOnly_Click) and cmdAnalyse with cmdStop (swapped by cmdAnalyse_Click and
// showIdle).
void frmStatistics::createControls()
{
    makeList(0);
    makeList(1);
    lvWords[1]->hide();

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    // The range 0..1 holds until a result count is known; Form_Load and each run set the maximum
    // to that count.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    PlaceTwips(ProgressBar1, 60, 3750, 5280, 225);
    lblMin = MakeLabel(this, "lblMin", QStringLiteral("0"), 60, 4005, 900);
    // Shown only while a run is going on, with the number of the image being read.
    lblCurrent = MakeLabel(this, "lblCurrent", QString(), 2640, 4005, 1500);
    lblCurrent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblCurrent->hide();
    lblMax = MakeLabel(this, "lblMax", QStringLiteral("0"), 4200, 4005, 1140);
    lblMax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblStatus = MakeLabel(this, "lblStatus", QString(), 60, 4290, 5280, 270);
    lblStatus->setAlignment(Qt::AlignCenter);
    SetTextColour(lblStatus, palette().color(QPalette::Active, QPalette::Highlight));

    FrameAnalyseOptions = MakeFrame(this, "FrameAnalyseOptions", QStringLiteral("Analysis options"), 60, 4620, 5280, 1080);
    // Each option button is placed inside its own frame 150 twips from the left. Both buttons of a
    // group share one object name, and the group tells them apart by the index given to add.
    optAnalyse = new OptionGroup(this);
    auto option = [](QWidget* frame, const char* name, const QString& caption, int top) {
        auto* button = new QRadioButton(caption, frame);
        button->setObjectName(QLatin1String(name));
        PlaceTwips(button, 150, top, 5000, 255);
        return button;
    };
    optAnalyse->add(0, option(FrameAnalyseOptions, "optAnalyse", QStringLiteral("Keywords only"), 270));
    optAnalyse->add(1, option(FrameAnalyseOptions, "optAnalyse", QStringLiteral("All fields"), 525));
    optAnalyse->setValue(0);
    // Form_Load enables this box only when the counter holds empty words.
    chkIgnoreEmptyWords = MakeCheckBox(FrameAnalyseOptions, "chkIgnoreEmptyWords", QStringLiteral("Ignore empty words"), 150, 780, 5000);

    FrameSearchWord = MakeFrame(this, "FrameSearchWord", QStringLiteral("Search a word"), 60, 5760, 5280, 1080);
    optSearchWord = new OptionGroup(this);
    optSearchWord->add(0, option(FrameSearchWord, "optSearchWord", QStringLiteral("Double-click a word to search it"), 270));
    optSearchWord->add(1, option(FrameSearchWord, "optSearchWord", QStringLiteral("Click a word to search it"), 525));
    optSearchWord->setValue(0);
    chkAnalyseAutomatically = MakeCheckBox(FrameSearchWord, "chkAnalyseAutomatically",
                                           QStringLiteral("Analyse the new result automatically"), 150, 780, 5000);

    lblUnknownWords = MakeLink(this, "lblUnknownWords", QStringLiteral("Check unknown words"), 120, 6930, 5160);
    chkDisplayUnknownOnly = MakeCheckBox(this, "chkDisplayUnknownOnly", QStringLiteral("Show only unknown words"), 120, 7200, 5160);
    // Enabled only after lblUnknownWords_Click has filled list 1, and disabled again by each run.
    chkDisplayUnknownOnly->setEnabled(false);
    lblBuildKeywordCatalog =
        MakeLink(this, "lblBuildKeywordCatalog", QStringLiteral("Build a keyword catalog from these words"), 60, 7470, 5280);
    lblBuildKeywordCatalog->setAlignment(Qt::AlignCenter);
    cmdAnalyse = MakeButton(this, "cmdAnalyse", QStringLiteral("Analyse"), 600, 7740, 1800, 400);
    cmdStop = MakeButton(this, "cmdStop", QStringLiteral("Stop"), 600, 7740, 1800, 400);
    cmdStop->hide();
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Cancel"), 3000, 7740, 1800, 400);
    // Both links stay off until a run lists at least one word, as showIdle decides.
    lblUnknownWords->setEnabled(false);
    lblBuildKeywordCatalog->setEnabled(false);

    connect(cmdAnalyse, &QPushButton::clicked, this, &frmStatistics::cmdAnalyse_Click);
    connect(cmdStop, &QPushButton::clicked, this, &frmStatistics::cmdStop_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmStatistics::cmdCancel_Click);
    connect(lblUnknownWords, &ClickLabel::clicked, this, &frmStatistics::lblUnknownWords_Click);
    connect(chkDisplayUnknownOnly, &QCheckBox::clicked, this, &frmStatistics::chkDisplayUnknownOnly_Click);
    connect(lblBuildKeywordCatalog, &ClickLabel::clicked, this, &frmStatistics::lblBuildKeywordCatalog_Click);
}

// The English captions set in createControls are replaced by the texts of the language file; a
// list header is replaced only when its text is not empty. The four Statistics settings written by
// writeSettings are read back here.
void frmStatistics::Form_Load()
{
    SetWindowCaption(this, "Interface/LexicographicAnalysis");
    for (auto [frame, key] : {std::pair{FrameAnalyseOptions, "Interface/AnalyseOptions"},
                              std::pair{FrameSearchWord, "Interface/FindWord"}})
        SetFrameTitle(frame, key);
    SetCaptionText(optAnalyse->button(0), "Interface/AnalyseKeywords");
    SetCaptionText(optAnalyse->button(1), "Interface/AnalyseAll");
    SetCaptionText(chkIgnoreEmptyWords, "Interface/IgnoreEmptyWords");
    SetCaptionText(optSearchWord->button(0), "Interface/DoubleClickWord");
    SetCaptionText(optSearchWord->button(1), "Interface/SimpleClickWord");
    SetCaptionText(chkAnalyseAutomatically, "Interface/AnalyseAutomatically");
    SetCaptionText(lblUnknownWords, "Interface/CheckUnknownWords");
    SetCaptionText(chkDisplayUnknownOnly, "Interface/OnlyUnknownWords");
    SetCaptionText(cmdAnalyse, "Interface/Analyse");
    SetCaptionText(cmdStop, "Interface/Stop");
    SetCaptionText(lblBuildKeywordCatalog, "Interface/BuildKeywordCatalog");
    SetCaptionText(cmdCancel, "Interface/Cancel");
    for (QPushButton* b : {cmdAnalyse, cmdStop, cmdCancel})
        ApplyRoundedWindow(b);
    lblBuildKeywordCatalog->setVisible(UseKeywordCatalog);
    const QString words = Txt(QStringLiteral("Interface/Words"));
    const QString instances = Txt(QStringLiteral("Interface/Instances"));
    for (int i : {0, 1}) {
        QTreeWidget* list = lvWords[i];
        if (!words.isEmpty())
            list->headerItem()->setText(ColWord, words);
        if (!instances.isEmpty()) {
            list->headerItem()->setText(ColCount, instances);
            list->headerItem()->setText(ColSortKey, instances);
        }
        applySortMark(i);
    }
    // With no result the Analyse button is disabled, so Form_Activate never starts a run, and
    // lblMax stays "0".
    const qint32 count = CurrentSearch().results.ResultCount;
    if (count < 1) {
        cmdAnalyse->setEnabled(false);
    } else {
        lblMax->setText(QString::number(count));
        ProgressBar1->setMaximum(count);
    }
    StatisticsOpen = true;
    chkIgnoreEmptyWords->setEnabled(counter_.hasEmptyWords());
    // A missing setting keeps Keywords only; any stored value other than "0" selects All fields.
    const QString allFields = ReadTextSetting(QStringLiteral("Statistics"), QStringLiteral("AllFields"));
    if (!allFields.isEmpty())
        optAnalyse->setValue(allFields == QLatin1String("0") ? 0 : 1);
    // The box is checked only when the setting is "1" and the counter has empty words, which
    // matches the state in which the box is enabled.
    chkIgnoreEmptyWords->setChecked(ReadTextSetting(QStringLiteral("Statistics"), QStringLiteral("IgnoreEmptyWords")) ==
                                        QLatin1String("1") &&
                                    counter_.hasEmptyWords());
    // "1" searches on a single click; any other value, or none, searches on a double click.
    optSearchWord->setValue(
        ReadTextSetting(QStringLiteral("Statistics"), QStringLiteral("SearchWord")) == QLatin1String("1") ? 1 : 0);
    chkAnalyseAutomatically->setChecked(
        ReadTextSetting(QStringLiteral("Statistics"), QStringLiteral("AnalyseAutomatically")) == QLatin1String("1"));
    // Set again so that the first activation after loading starts a run.
    AnalyseOnActivate = true;
    if (StayOnTop)
        SetTopmost(true, this);
}

// The base class handles the event first and its result is returned unchanged; activation only
// adds the analysis check.
bool frmStatistics::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return handled;
}

// The flag is cleared even when no run starts, because Analyse is disabled or a run is going on. A
// request that comes in during a run is dropped, not put off.
void frmStatistics::Form_Activate()
{
    const bool wanted = AnalyseOnActivate;
    AnalyseOnActivate = false;
    if (wanted && cmdAnalyse->isEnabled() && !running_)
        cmdAnalyse_Click();
}

void frmStatistics::setStatus(const QString& text, const QColor& colour)
{
    SetTextColour(lblStatus, colour);
    lblStatus->setText(text);
}

// A run is refused when one is going on, when the result is empty, or when another operation holds
// the BusyGuard. The guard is held until return, and running_ is set before the first
// processEvents. A search or activation handled inside the loop that reaches this method again
// therefore returns at the first test. Each image of the result is read in turn and its rows are
// added to counter_. The counted words are listed only when the loop ends and the window is not
// closing.
void frmStatistics::cmdAnalyse_Click()
{
    const qint32 count = CurrentSearch().results.ResultCount;
    if (running_ || count < 1)
        return;
    // Another long operation holds the catalogue.
    if (BusyGuard::refuseIfBusy())
        return;
    BusyGuard busy;
    running_ = true;
    lblMax->setText(QString::number(count));
    ProgressBar1->setMaximum(count);
    cmdStop->show();
    cmdAnalyse->hide();
    // Cleared here so that a Stop pressed before this run has no effect on it; cmdStop_Click and
    // closeEvent set it.
    AnalysisStopped = false;
    QElapsedTimer started;
    started.start();

    // The counter is emptied and its empty-word choice set before any row is added.
    counter_.clear();
    counter_.setIgnoreEmptyWords(chkIgnoreEmptyWords->isChecked() && counter_.hasEmptyWords());
    const bool allFields = optAnalyse->value() == 1;
    lvWords[0]->clear();
    lvWords[1]->clear();
    lvWords[0]->show();
    lvWords[1]->hide();
    lblUnknownWords->setEnabled(false);
    chkDisplayUnknownOnly->setChecked(false);
    chkDisplayUnknownOnly->setEnabled(false);
    FrameAnalyseOptions->setEnabled(false);
    FrameSearchWord->setEnabled(false);
    lblBuildKeywordCatalog->setEnabled(false);

    // One result object, the main one, is reused for every statement of the run.
    SqlResult& result = MainSqlResult();
    DbHandle db = OpenDatabaseReporting(CatalogueDbPath, result);
    // The open reports its own failure. The window goes back to idle with both lists empty, so the
    // links stay off; if closeEvent marked the window for deletion, it is deleted here.
    if (!db) {
        running_ = false;
        showIdle();
        lblUnknownWords->setEnabled(false);
        lblBuildKeywordCatalog->setEnabled(false);
        if (deleteAfterRun_)
            deleteLater();
        return;
    }
    lblCurrent->show();
    setStatus(Txt(QStringLiteral("Interface/Analysing")), Red);
    // The repaint draws the red status before the loop, which handles events only after each
    // image.
    lblStatus->repaint();

    // The copy keeps the run on the result it started with, whatever a search does meanwhile.
    const ResultSet results = CurrentSearch().results;
    ProgressRepaintPace pace;
    // i counts from 1 so that the bar and lblCurrent show 1..count, while the result lists are
    // indexed from 0. value() returns an empty text for an index out of range.
    for (qint32 i = 1; i <= count; ++i) {
        ProgressBar1->setValue(i);
        lblCurrent->setText(QString::number(i));
        // Only some iterations force a repaint, as the pace decides; the others leave painting to
        // the next handled events.
        if (pace.due()) {
            ProgressBar1->repaint();
            lblCurrent->repaint();
        }
        const QString sql = ImageRowStatement(results.ResultFolders.value(i - 1), results.ResultFiles.value(i - 1));
        // full is true only when the statement ran and addRows refused the rows. A statement that
        // fails is reported by ExecuteReporting and its image is skipped: false && ... makes full
        // false and the loop goes on with the next image.
        const bool full = ExecuteReporting(db.get(), sql, result, QStringLiteral("Cannot get data")) &&
                          !counter_.addRows(result, allFields);
        if (full) {
            QString text = Txt(QStringLiteral("Messages/TooMuchResults"));
            text.replace(u'#', QString::number(WordCounter::BucketLimit));
            ShowMessage(text, MsgIcon::Error);
            break;
        }
        // Stop, Cancel, the lists' clicks and other windows' commands run here, between images.
        QCoreApplication::processEvents();
        // A stop keeps the words counted so far; they are listed below like those of a complete
        // run.
        if (AnalysisStopped || BusyGuard::stopRequested())
            break;
    }

    lblCurrent->hide();
    SQLITE_CloseDB(db);
    // Skipped when the window is closing, since its lists are about to go.
    if (!deleteAfterRun_)
        fillList(counter_.words());
    ProgressBar1->setValue(0);
    running_ = false;
    showIdle();
    // The image count shown is the bar's maximum, the full result count, even after an early stop.
    // The elapsed milliseconds are truncated to whole seconds, so 2999 ms shows as 2 s.
    setStatus(AnalysisStatusText(counter_.size(), ProgressBar1->maximum(), started.elapsed() / 1000), DarkBlue);
    // The window was closed during the run: nothing of the run remains.
    if (deleteAfterRun_) {
        counter_.clear();
        deleteLater();
    }
}

// Progress bar and lblCurrent are left to the caller. The links depend only on list 0, the full
// list, having entries.
void frmStatistics::showIdle()
{
    cmdAnalyse->show();
    cmdStop->hide();
    FrameAnalyseOptions->setEnabled(true);
    FrameSearchWord->setEnabled(true);
    const bool listed = lvWords[0]->topLevelItemCount() > 0;
    lblUnknownWords->setEnabled(listed);
    lblBuildKeywordCatalog->setEnabled(listed);
}

// The items are built into one list and added together, then sorted by the column and order last
// chosen for list 0. By default that is the count, largest first.
void frmStatistics::fillList(const QList<CountedWord>& words)
{
    QTreeWidget* list = lvWords[0];
    QList<QTreeWidgetItem*> items;
    items.reserve(words.size());
    for (const CountedWord& w : words)
        items << new WordItem(w.word, w.count);
    list->addTopLevelItems(items);
    list->sortItems(sortColumn_[0], sortOrder_[0]);
    applySortMark(0);
}

// The mark goes on markedHeader_, which can differ from the sort column: a sort by count uses the
// hidden key column, but the mark is shown on the visible count header.
void frmStatistics::applySortMark(int Index)
{
    lvWords[Index]->header()->setSortIndicator(markedHeader_[Index], sortOrder_[Index]);
}

// Each click reverses the order, whichever column is clicked. From the default descending order, a
// first click on Words sorts the words ascending, and a click on Occurrences after that sorts the
// counts descending. A click on the count column sorts by the hidden key.
void frmStatistics::lvWords_ColumnClick(int Index, int column)
{
    QTreeWidget* list = lvWords[Index];
    if (!list)
        return;
    sortColumn_[Index] = column == ColCount ? int(ColSortKey) : column;
    markedHeader_[Index] = column;
    sortOrder_[Index] = sortOrder_[Index] == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    list->sortItems(sortColumn_[Index], sortOrder_[Index]);
    applySortMark(Index);
}

// Searches on a single click only when option 1 is chosen.
void frmStatistics::lvWords_Click(int Index)
{
    if (optSearchWord->value() == 1)
        searchSelectedWord(Index);
}

// Searches on a double click only when option 0 is chosen.
void frmStatistics::lvWords_DblClick(int Index)
{
    if (optSearchWord->value() == 0)
        searchSelectedWord(Index);
}

// Nothing happens during a run, on an empty list or without a selection; the first selected item
// gives the word. The search runs through the host with user SQL mode off. With automatic analysis
// on, a run starts on the result that search produced, since cmdAnalyse_Click reads the count
// again.
void frmStatistics::searchSelectedWord(int Index)
{
    QTreeWidget* list = lvWords[Index];
    if (running_ || !list || list->topLevelItemCount() == 0)
        return;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    const QString word = selected.first()->text(ColWord);
    CurrentSearch().userSqlQueryMode = false;
    if (const ResultToolsHost& host = ResultTools(); host.searchText)
        host.searchText(word);
    if (chkAnalyseAutomatically->isChecked())
        cmdAnalyse_Click();
}

// The flag is read after the next image's processEvents, so the run ends between images.
void frmStatistics::cmdStop_Click() { AnalysisStopped = true; }

// close() goes through closeEvent, which decides whether the window is deleted now or when its run
// ends.
void frmStatistics::cmdCancel_Click()
{
    StatisticsOpen = false;
    close();
}

// Escape is sent to cmdCancel_Click, so it closes the window through closeEvent as Cancel does.
void frmStatistics::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The stop flag is set first so that a running loop ends at its next test. unloadOnce saves the
// settings and enables the owner's commands again, even while the run finishes in the background.
// When no run is going on, accepting the close deletes the window through WA_DeleteOnClose.
void frmStatistics::closeEvent(QCloseEvent* event)
{
    AnalysisStopped = true;
    unloadOnce();
    if (running_) {
        // The run is on the stack below: it ends at its next test and deletes the window then.
        deleteAfterRun_ = true;
        hide();
        event->ignore();
        return;
    }
    event->accept();
}

// unloaded_ is also read by Open, which releases a window closed in this way, and by the
// destructor.
void frmStatistics::unloadOnce()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    Form_Unload();
}

void frmStatistics::Form_Unload()
{
    writeSettings();
    StatisticsOpen = false;
    if (const ResultToolsHost& host = ResultTools(); host.enableAnalysisCommands)
        host.enableAnalysisCommands(true);
}

// Each value is stored as "0" or "1", the texts Form_Load tests for.
void frmStatistics::writeSettings()
{
    WriteTextSetting(QStringLiteral("Statistics"), QStringLiteral("AllFields"),
                     optAnalyse->value() == 0 ? QStringLiteral("0") : QStringLiteral("1"));
    WriteTextSetting(QStringLiteral("Statistics"), QStringLiteral("IgnoreEmptyWords"),
                     chkIgnoreEmptyWords->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    WriteTextSetting(QStringLiteral("Statistics"), QStringLiteral("SearchWord"),
                     optSearchWord->value() == 0 ? QStringLiteral("0") : QStringLiteral("1"));
    WriteTextSetting(QStringLiteral("Statistics"), QStringLiteral("AnalyseAutomatically"),
                     chkAnalyseAutomatically->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// The words in the order shown; a null list gives an empty list. lblBuildKeywordCatalog_Click
// takes its words from here.
QStringList frmStatistics::ListedWords(int Index) const
{
    QStringList words;
    if (const QTreeWidget* list = lvWords[Index])
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            words << list->topLevelItem(i)->text(ColWord);
    return words;
}

// The cast relies on the list holding only WordItem entries.
QList<qint32> frmStatistics::ListedCounts(int Index) const
{
    QList<qint32> counts;
    if (const QTreeWidget* list = lvWords[Index])
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            counts << static_cast<const WordItem*>(list->topLevelItem(i))->count();
    return counts;
}

// Exactly one of the two lists is visible, and lblBuildKeywordCatalog_Click takes its words from
// the visible one.
void frmStatistics::chkDisplayUnknownOnly_Click()
{
    const bool unknownOnly = chkDisplayUnknownOnly->isChecked();
    lvWords[1]->setVisible(unknownOnly);
    lvWords[0]->setVisible(!unknownOnly);
}
