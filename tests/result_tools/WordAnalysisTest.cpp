/*
 * Tests the word counter on its own and the word-analysis window built on it: which columns are
 * read, stop words, saved settings, sorting, stopping and closing during a run, catalogue errors,
 * the per-letter word limit, searching a listed word and first activation. It also covers checking
 * unknown words with a spell checker and writing the listed words into a keyword catalogue. The
 * fixture records the searches and the enable or disable calls the window sends to its host. It
 * can also trace the catalogue connection so an action runs when the n-th image query starts,
 * letting a test stop or close the window between images. addRow keeps the catalogue table and the
 * current result in step.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <sqlite3.h>

#include "ResultToolsFixture.h"
#include "common/KeywordCatalogFlags.h"
#include "common/SpellChecking.h"
#include "localisation/LanguageFile.h"
#include "mainwindow/MainWindowState.h"
#include "support/TinyDictionary.h"
#include "tools/WordCount.h"
#include "tools/frmStatistics.h"
#include "vocabularies/KeywordCatalogFiles.h"
#include "vocabularies/frmKeywordCatalog.h"
#include "widgets/ClickLabel.h"

namespace {

using Values = QMap<QString, QString>;

// Runs a callback when the catalogue connection starts its n-th image statement, so a test acts
// between images as a user would.
struct StatementHook {
    // The matching statement to act on, counted from 1.
    int n = 0;
    // Matching statements seen so far; the action runs only when this reaches n, so it fires at
    // most once.
    int seen = 0;
    std::function<void()> action;
};
// Global because the trace callback is registered with a null context and can reach the hook only
// this way.
StatementHook* ActiveHook = nullptr;

// Trace callback for SQLITE_TRACE_STMT, whose last argument is the statement's SQL text; only
// statements opening with the 20-character prefix "select * from Images" are counted. SQLite asks
// trace callbacks to return 0.
int TraceStatement(unsigned, void*, void*, void* x)
{
    const char* sql = static_cast<const char*>(x);
    if (ActiveHook && sql && qstrncmp(sql, "select * from Images", 20) == 0 && ++ActiveHook->seen == ActiveHook->n &&
        ActiveHook->action)
        ActiveHook->action();
    return 0;
}

class WordAnalysisTest : public ResultToolsTest {
protected:
    WordAnalysisTest()
    {
        // # takes the word count and % the image count, as in "3 words in 1 images"; the other
        // keys show as their names.
        keyTexts({"Interface/Analysing", "Messages/TooMuchResults", "Messages/ElapsedTime"});
        LanguageTexts::setText("Interface/CountWords", "# words in % images");
        LanguageTexts::setText("Messages/TooMuchResults", "Too many: #");
        ResultToolsHost& host = ResultTools();
        // The host callbacks become recorders: searched gets each word the window searches,
        // commandStates each enable (true) or disable (false) of the analysis commands.
        host.searchText = [this](const QString& text) { searched << text; };
        host.enableAnalysisCommands = [this](bool on) { commandStates << on; };
    }
    ~WordAnalysisTest() override
    {
        // Without this, later connections would trace into the hook of a destroyed fixture.
        ActiveHook = nullptr;
        SetConnectionSetup({});
    }

    void addRow(const QString& file, const Values& values, const QString& imageFolder = QStringLiteral("/p/"))
    {
        QStringList cells;
        // Fills every catalogue column in table order: Folder and File from the arguments, the
        // rest from values or empty when absent, each quoted for SQL.
        for (const QString& c : ImagesColumnNames())
            cells << SqlQuoted(c == QLatin1String("Folder") ? imageFolder
                               : c == QLatin1String("File") ? file
                                                            : values.value(c));
        exec(QStringLiteral("insert into Images values(") + cells.join(u',') + QStringLiteral(");"));
        ResultSet& rs = CurrentSearch().results;
        rs.ResultFolders << imageFolder;
        rs.ResultFiles << file;
        rs.ResultCheckMarks << QString();
        rs.ResultCount = qint32(rs.ResultFiles.size());
    }
    void hookStatement(int n, std::function<void()> action)
    {
        hook.n = n;
        hook.action = std::move(action);
        ActiveHook = &hook;
        // The setup runs on each catalogue connection opened afterwards, so this must come before
        // the run opens its connection.
        SetConnectionSetup([](sqlite3* db) { sqlite3_trace_v2(db, SQLITE_TRACE_STMT, TraceStatement, nullptr); });
    }
    // "word count" of a list, in its order.
    static QStringList listed(const frmStatistics& w, int index = 0)
    {
        QStringList out;
        // Index 0 is the full list and index 1 the list of unknown words.
        const QStringList words = w.ListedWords(index);
        const QList<qint32> counts = w.ListedCounts(index);
        for (qsizetype i = 0; i < words.size(); ++i)
            out << words[i] + u' ' + QString::number(counts[i]);
        return out;
    }

    QStringList searched;
    QList<bool> commandStates;
    StatementHook hook;
};

} // namespace

TEST(WordCounter, cutsCountsAndFilesWordsByTheirCapitals)
{
    struct Case {
        const char* text;
        QStringList expected; // "word count", buckets in order, each alphabetical
    };
    // Hyphens stay inside a word, and case variants merge under the first form met. Numbers and
    // one-letter pieces such as the t of don't and the x of x_ray are not counted, while 3D is. ß
    // and SS stay apart. Quotes, brackets, slashes, sentence marks, line breaks and tabs split
    // words. 3D and the é bucket, 26, come after the letters' buckets here.
    const Case cases[] = {
        {"New-York, new-york; NEW-YORK", {"New-York 3"}},
        {"don't 2011 12 3.5 3D +12 -7 x_ray", {"don 1", "ray 1", "3D 1"}},
        {"straße; STRASSE; émile; Émile", {"STRASSE 1", "straße 1", "émile 2"}},
        {"(a) [bb] {cc} \"dd\" e/ff\\gg?hh!ii:jj.kk", {"bb 1", "cc 1", "dd 1", "ff 1", "gg 1", "hh 1", "ii 1", "jj 1", "kk 1"}},
        {"Zebra\r\napple\tZEBRA", {"apple 1", "Zebra 2"}},
    };
    for (const Case& c : cases) {
        WordCounter counter;
        EXPECT_TRUE(counter.addText(QString::fromUtf8(c.text)));
        QStringList got;
        for (const CountedWord& w : counter.words())
            got << w.word + u' ' + QString::number(w.count);
        EXPECT_EQ(got, c.expected) << c.text;
    }
    // Only plain signed integers count as numbers: an exponent or a bare sign does not.
    EXPECT_TRUE(WordCounter::IsNumber("-12"));
    EXPECT_FALSE(WordCounter::IsNumber("1e5"));
    EXPECT_FALSE(WordCounter::IsNumber("+"));
    EXPECT_EQ(WordCounter::BucketOf(WordCounter::UpperForm(QStringLiteral("émile"))), 26);
}

TEST(WordCounter, dropsStopWordsInEveryLetterCaseOnlyWhenAsked)
{
    WordCounter counter({"The"});
    counter.addText(QStringLiteral("the THE The cat"));
    // Without the ignore flag the stop word still counts: its three case forms make one word, plus
    // cat.
    EXPECT_EQ(counter.size(), 2);
    counter.clear();
    // With the flag every letter case of the stop word is dropped.
    counter.setIgnoreEmptyWords(true);
    counter.addText(QStringLiteral("the THE The cat"));
    ASSERT_EQ(counter.words().size(), 1);
    EXPECT_EQ(counter.words().first().word, "cat");
}

TEST_F(WordAnalysisTest, keywordsOnlyOrEveryColumnFromObjectNameToCheckMark)
{
    addRow("a.jpg", {{"Keywords", "Paris; Lyon"},
                     {"Caption", "Seine river"},
                     {"FileSize", "Kilobytes"},
                     {"CheckMark", "Marked"},
                     {"ObjectName", "Title"}});
    frmStatistics w;
    // By default only the Keywords column is read.
    w.cmdAnalyse_Click();
    EXPECT_EQ(listed(w), QStringList({"Lyon 1", "Paris 1"}));
    // Option 1 reads every column from ObjectName to CheckMark, so the FileSize and CheckMark
    // texts count too; equal counts list alphabetically, ignoring case.
    w.optAnalyse->setValue(1);
    w.cmdAnalyse_Click();
    EXPECT_EQ(listed(w), QStringList({"Kilobytes 1", "Lyon 1", "Marked 1", "Paris 1", "river 1", "Seine 1", "Title 1"}));
    EXPECT_TRUE(ui.boxes().isEmpty());
}

TEST_F(WordAnalysisTest, stopWordsAndTheFourSettings)
{
    // A non-empty stop-word list enables the ignore box.
    WriteEmptyWords({"The"});
    addRow("a.jpg", {{"Keywords", "the; THE; The; cat"}});
    {
        frmStatistics w;
        EXPECT_TRUE(w.chkIgnoreEmptyWords->isEnabled());
        w.chkIgnoreEmptyWords->setChecked(true);
        w.optSearchWord->setValue(1);
        w.chkAnalyseAutomatically->setChecked(true);
        w.cmdAnalyse_Click();
        EXPECT_EQ(listed(w), QStringList({"cat 1"}));
        // Cancel closes the window and writes the four settings under [Statistics].
        w.cmdCancel_Click();
        EXPECT_FALSE(StatisticsOpen);
    }
    EXPECT_TRUE(settingsText().contains("[Statistics]\nAllFields=0\nIgnoreEmptyWords=1\nSearchWord=1\nAnalyseAutomatically=1\n"))
        << settingsText().toStdString();

    // With no stop words the box is disabled and unchecked although 1 was stored, and closing
    // stores 0.
    WriteEmptyWords({});
    frmStatistics w;
    EXPECT_FALSE(w.chkIgnoreEmptyWords->isEnabled());
    EXPECT_FALSE(w.chkIgnoreEmptyWords->isChecked());
    EXPECT_EQ(w.optSearchWord->value(), 1);
    w.close();
    EXPECT_EQ(ReadTextSetting("Statistics", "IgnoreEmptyWords"), "0");
    // Each of the two closes re-enables the analysis commands; building the window directly sends
    // no disable.
    EXPECT_EQ(commandStates, QList<bool>({true, true}));
}

TEST_F(WordAnalysisTest, countsSortNumericallyAndTheWordHeaderFlipsItsOrder)
{
    QStringList many, some;
    for (int i = 0; i < 1000; ++i)
        many << QStringLiteral("often");
    for (int i = 0; i < 999; ++i)
        some << QStringLiteral("Less");
    addRow("a.jpg", {{"Keywords", many.join("; ") + "; " + some.join("; ") + "; bee"}});
    frmStatistics w;
    EXPECT_FALSE(w.lblUnknownWords->isEnabled());
    w.cmdAnalyse_Click();
    // Counts sort as numbers, highest first: a text sort would put 999 above 1000.
    EXPECT_EQ(listed(w), QStringList({"often 1000", "Less 999", "bee 1"}));
    EXPECT_EQ(w.lvWords[0]->header()->sortIndicatorSection(), frmStatistics::ColCount);
    EXPECT_EQ(w.lvWords[0]->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    // The first click on the word column sorts it ascending, ignoring case; a second click flips
    // it.
    w.lvWords_ColumnClick(0, frmStatistics::ColWord);
    EXPECT_EQ(w.ListedWords(0), QStringList({"bee", "Less", "often"}));
    EXPECT_EQ(w.lvWords[0]->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    w.lvWords_ColumnClick(0, frmStatistics::ColWord);
    EXPECT_EQ(w.ListedWords(0), QStringList({"often", "Less", "bee"}));
    // Moving to the count column sorts it ascending.
    w.lvWords_ColumnClick(0, frmStatistics::ColCount);
    EXPECT_EQ(w.ListedWords(0), QStringList({"bee", "Less", "often"}));

    // After a run the status shows words, images and elapsed time in navy, the links and options
    // are enabled, and Analyse replaces Stop.
    EXPECT_EQ(w.lblStatus->text(), "3 words in 1 images - ElapsedTime 0 s");
    EXPECT_EQ(w.lblStatus->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_TRUE(w.lblUnknownWords->isEnabled());
    EXPECT_TRUE(w.lblBuildKeywordCatalog->isEnabled());
    EXPECT_TRUE(w.FrameAnalyseOptions->isEnabled());
    EXPECT_FALSE(w.cmdAnalyse->isHidden());
    EXPECT_TRUE(w.cmdStop->isHidden());
}

TEST_F(WordAnalysisTest, aMissingRowListsNothingAndLeavesTheLinksDisabled)
{
    // A result entry with no catalogue row: it counts among the images but gives no words and no
    // box.
    CurrentSearch().results.ResultFolders << "/gone/";
    CurrentSearch().results.ResultFiles << "x.jpg";
    CurrentSearch().results.ResultCount = 1;
    frmStatistics w;
    w.cmdAnalyse_Click();
    EXPECT_TRUE(w.ListedWords(0).isEmpty());
    EXPECT_EQ(w.lblStatus->text(), "0 words in 1 images - ElapsedTime 0 s");
    EXPECT_FALSE(w.lblUnknownWords->isEnabled());
    EXPECT_FALSE(w.lblBuildKeywordCatalog->isEnabled());
    EXPECT_TRUE(ui.boxes().isEmpty());
}

TEST_F(WordAnalysisTest, anEmptyResultLeavesAnalyseDisabled)
{
    frmStatistics w;
    EXPECT_FALSE(w.cmdAnalyse->isEnabled());
    // Activation with an empty result does not analyse, so the status stays empty.
    w.Form_Activate();
    EXPECT_EQ(w.lblStatus->text(), "");
}

TEST_F(WordAnalysisTest, stopAfterTheThirdImageListsTheirWordsAndNamesTheWholeResult)
{
    // Rows 1 to 10 hold wordb to wordk.
    for (int i = 1; i <= 10; ++i)
        addRow(QStringLiteral("%1.jpg").arg(i), {{"Keywords", QStringLiteral("word%1").arg(QChar(u'a' + i))}});
    frmStatistics w;
    // Stop is pressed as the third image's query starts, so that image is still read and three
    // words are listed.
    hookStatement(3, [&w] { w.cmdStop_Click(); });
    EXPECT_TRUE(BusyGuard::isBusy() == false);
    w.cmdAnalyse_Click();
    EXPECT_EQ(w.ListedWords(0), QStringList({"wordb", "wordc", "wordd"}));
    // The status still names all 10 images of the result.
    EXPECT_EQ(w.lblStatus->text(), "3 words in 10 images - ElapsedTime 0 s");
    // Progress is reset and the busy state released.
    EXPECT_EQ(w.ProgressBar1->value(), 0);
    EXPECT_FALSE(BusyGuard::isBusy());
}

TEST_F(WordAnalysisTest, closingMidRunHidesTheWindowWritesTheSettingsAndDestroysItAfterTheRun)
{
    for (int i = 1; i <= 10; ++i)
        addRow(QStringLiteral("%1.jpg").arg(i), {{"Keywords", "word"}});
    // Open creates the window on the heap; the QPointer turns null once it is deleted.
    QPointer<frmStatistics> w = frmStatistics::Open(nullptr);
    // Closing inside the run hides the window, marks it closed and writes the settings at once,
    // but deletion waits until the run ends.
    hookStatement(2, [&w] {
        w->close();
        EXPECT_TRUE(w->isHidden());
        EXPECT_FALSE(StatisticsOpen);
        EXPECT_EQ(ReadTextSetting("Statistics", "AllFields"), "0");
    });
    ASSERT_TRUE(w);
    w->cmdAnalyse_Click();
    // No third query: the run stopped after the image during which the window closed.
    EXPECT_EQ(hook.seen, 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_FALSE(BusyGuard::isBusy());
    // Open disabled the analysis commands and the close re-enabled them.
    EXPECT_EQ(commandStates, QList<bool>({false, true}));
}

TEST_F(WordAnalysisTest, aCatalogueThatCannotBeOpenedIsReportedAndTheWindowStaysIdle)
{
    addRow("a.jpg", {{"Keywords", "Paris"}});
    // A missing file makes the open fail.
    CatalogueDbPath = folder.file("missing.db");
    ui.answerBox(MsgResult::Ok);
    frmStatistics w;
    w.cmdAnalyse_Click();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Cannot open '" + CatalogueDbPath + "'\r\n")) << ui.boxes()[0].text.toStdString();
    // The window goes back to idle: Analyse shown, Stop hidden, options enabled, no links, busy
    // released.
    EXPECT_FALSE(w.cmdAnalyse->isHidden());
    EXPECT_TRUE(w.cmdStop->isHidden());
    EXPECT_TRUE(w.FrameSearchWord->isEnabled());
    EXPECT_FALSE(w.lblUnknownWords->isEnabled());
    EXPECT_FALSE(BusyGuard::isBusy());
}

TEST_F(WordAnalysisTest, the32001stWordOfOneLetterEndsTheRunWithTheWordsCountedSoFar)
{
    QStringList words;
    // BucketLimit + 1 words, each "A" followed by four base-26 letters taken from i, so all differ
    // and share the A bucket.
    for (int i = 0; i <= WordCounter::BucketLimit; ++i) {
        QString w = QStringLiteral("A");
        for (int n = i, d = 0; d < 4; ++d, n /= 26)
            w += QChar(u'a' + n % 26);
        words << w;
    }
    addRow("a.jpg", {{"Keywords", words.join("; ")}});
    // This row comes after the limit is reached, so zebra is never counted.
    addRow("b.jpg", {{"Keywords", "zebra"}});
    ui.answerBox(MsgResult::Ok);
    frmStatistics w;
    w.cmdAnalyse_Click();
    ASSERT_EQ(ui.boxes().size(), 1);
    // The box shows 32000 and exactly BucketLimit words stay listed.
    EXPECT_EQ(ui.boxes()[0].text, "Too many: 32000");
    EXPECT_EQ(w.ListedWords(0).size(), WordCounter::BucketLimit);
    EXPECT_FALSE(w.ListedWords(0).contains("zebra"));
}

TEST_F(WordAnalysisTest, aClickOrDoubleClickSearchesTheSelectedWordAndMayAnalyseTheNewResult)
{
    addRow("a.jpg", {{"Keywords", "Paris; Lyon"}});
    addRow("b.jpg", {{"Keywords", "Paris; Nice"}});
    frmStatistics w;
    w.cmdAnalyse_Click();
    // A double-click with nothing selected searches nothing.
    w.lvWords_DblClick(0); // nothing selected
    EXPECT_TRUE(searched.isEmpty());
    w.lvWords[0]->topLevelItem(0)->setSelected(true);
    // With search option 0 a single click does not search, but the double-click below does.
    w.lvWords_Click(0);
    EXPECT_TRUE(searched.isEmpty());
    w.lvWords_DblClick(0);
    EXPECT_EQ(searched, QStringList({"Paris"}));

    // The search gives a new result, which the analysis takes in turn.
    ResultTools().searchText = [this](const QString& text) {
        searched << text;
        // Besides recording, the search swaps the result to b.jpg alone, so the automatic analysis
        // has a new result to read.
        ResultSet& rs = CurrentSearch().results;
        rs.ResultFolders = {"/p/"};
        rs.ResultFiles = {"b.jpg"};
        rs.ResultCount = 1;
    };
    w.chkAnalyseAutomatically->setChecked(true);
    // With option 1 a single click searches and a double-click does not.
    w.optSearchWord->setValue(1);
    w.lvWords[0]->setCurrentItem(w.lvWords[0]->topLevelItem(1));
    w.lvWords_DblClick(0);
    EXPECT_EQ(searched.size(), 1);
    w.lvWords_Click(0);
    EXPECT_EQ(searched, QStringList({"Paris", "Lyon"}));
    // The automatic analysis ran on the new result: b.jpg's Nice and Paris, with a highest count
    // of 1.
    EXPECT_EQ(listed(w), QStringList({"Nice 1", "Paris 1"}));
    EXPECT_EQ(w.lblMax->text(), "1");
}

TEST_F(WordAnalysisTest, theFirstActivationAnalysesOnceAndTheCommandShowsTheOpenWindowAgain)
{
    addRow("a.jpg", {{"Keywords", "Paris"}});
    frmStatistics* w = frmStatistics::Open(nullptr);
    // Open disables the analysis commands and marks the window open.
    EXPECT_EQ(commandStates, QList<bool>({false}));
    EXPECT_TRUE(StatisticsOpen);
    // The first activation analyses and clears the flag, so activating again after clearing the
    // list analyses nothing.
    w->Form_Activate();
    EXPECT_EQ(w->ListedWords(0), QStringList({"Paris"}));
    EXPECT_FALSE(AnalyseOnActivate);
    w->lvWords[0]->clear();
    w->Form_Activate();
    EXPECT_TRUE(w->ListedWords(0).isEmpty());
    // Open on the open window returns it and arms the analysis for the next activation.
    EXPECT_EQ(frmStatistics::Open(nullptr), w);
    w->Form_Activate();
    EXPECT_EQ(w->ListedWords(0), QStringList({"Paris"}));
    w->close();
    // Close schedules deletion; delivering it leaves no instance.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmStatistics::instance(), nullptr);
}

namespace {

class UnknownWordsTest : public WordAnalysisTest {
protected:
    UnknownWordsTest()
    {
        keyTexts({"Messages/WordNotInstalled", "Messages/ForbiddenChars", "Messages/AlreadyExists",
                  "Messages/OverwriteKeywordCatalog", "Interface/BuildKeywordCatalog", "Interface/UnknownFolder"});
        // English, with the checker marked available; the keyword catalogue starts in search mode,
        // not edit mode.
        CurrentLanguageCode = QStringLiteral("en");
        SpellCheckerAvailable = true;
        KCEditMode = false;
        KCSearchMode = true;
    }
    ~UnknownWordsTest() override
    {
        // Deletes any catalogue window a test opened, releases the catalogue handle and forgets
        // loaded spell engines, so no test inherits another's dictionary or open file.
        if (frmKeywordCatalog* kc = frmKeywordCatalog::instance())
            delete kc;
        KCDatabaseHandle.reset();
        SpellEngine::ForgetLoaded();
        CurrentLanguageCode.clear();
        SpellCheckerAvailable = true;
    }
    QString catalogFolder() const { return folder.path() + "Controlled Vocabularies/Keyword Catalog/"; }
    // One Path|Term|type-of-Synonyms line per row in insertion order, then one "index name" line
    // per index.
    QStringList terms(const QString& file)
    {
        QString error;
        DbHandle db = SQLITE_OpenDB(catalogFolder() + file, error);
        SqlResult r;
        EXPECT_EQ(SQLITE_ExecuteDB(db.get(), "select rowid, Path, Term, typeof(Synonyms) from Terms order by rowid;", r), 0);
        QStringList rows;
        // value(column, row) counts rows from 1.
        for (int i = 1; i <= r.ResultRowCount; ++i)
            rows << r.value(1, i) + u'|' + r.value(2, i) + u'|' + r.value(3, i);
        SqlResult idx;
        SQLITE_ExecuteDB(db.get(), "select name from sqlite_master where type='index' order by name;", idx);
        for (int i = 1; i <= idx.ResultRowCount; ++i)
            rows << "index " + idx.value(0, i);
        return rows;
    }
    // Top-level terms under the catalogue window's root; empty when there is no window or root.
    QStringList shownTerms() const
    {
        QStringList shown;
        const frmKeywordCatalog* kc = frmKeywordCatalog::instance();
        if (QTreeWidgetItem* root = kc ? kc->RootNode() : nullptr)
            for (int i = 0; i < root->childCount(); ++i)
                shown << root->child(i)->text(0);
        return shown;
    }
    // The window is heap-owned and may delete itself, so tests hold the returned pointer in a
    // QPointer.
    frmStatistics* analysed(const QString& keywords)
    {
        addRow("a.jpg", {{"Keywords", keywords}});
        frmStatistics* w = frmStatistics::Open(nullptr);
        w->cmdAnalyse_Click();
        return w;
    }
    HiddenSystemDictionaries hidden;
};

} // namespace

TEST_F(UnknownWordsTest, wordsTheCheckerRejectsTurnRedAndFormTheSecondList)
{
    // The dictionary written here knows cat and Paris but not zzkx or qqwv.
    WriteTinyDictionary(folder);
    QPointer<frmStatistics> w = analysed("cat; cat; zzkx; Paris; qqwv");
    w->lblUnknownWords_Click();
    EXPECT_EQ(listed(*w, 1), QStringList({"qqwv 1", "zzkx 1"}));
    QTreeWidget* all = w->lvWords[0];
    // Unknown words are red in both columns and carry an icon; known ones have neither.
    for (int i = 0; i < all->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* e = all->topLevelItem(i);
        const bool unknown = e->text(0) == "zzkx" || e->text(0) == "qqwv";
        EXPECT_EQ(e->foreground(0).color() == QColor(255, 0, 0), unknown) << e->text(0).toStdString();
        EXPECT_EQ(e->foreground(1).color() == QColor(255, 0, 0), unknown);
        EXPECT_EQ(!e->icon(0).isNull(), unknown);
    }
    EXPECT_TRUE(w->chkDisplayUnknownOnly->isEnabled());
    // Showing only unknown words hides the full list and shows the second one.
    w->chkDisplayUnknownOnly->setChecked(true);
    w->chkDisplayUnknownOnly_Click();
    EXPECT_TRUE(w->lvWords[0]->isHidden());
    EXPECT_FALSE(w->lvWords[1]->isHidden());
    // A new analysis shows the full list again.
    w->cmdAnalyse_Click();
    EXPECT_FALSE(w->chkDisplayUnknownOnly->isChecked());
    EXPECT_FALSE(w->chkDisplayUnknownOnly->isEnabled());
    EXPECT_FALSE(w->lvWords[0]->isHidden());
    EXPECT_TRUE(w->ListedWords(1).isEmpty());
    w->close();
}

TEST_F(UnknownWordsTest, theUnknownWordsSortByTheirCountsAsNumbers)
{
    WriteTinyDictionary(folder);
    QStringList many, some;
    for (int i = 0; i < 1000; ++i)
        many << QStringLiteral("zzkx");
    for (int i = 0; i < 999; ++i)
        some << QStringLiteral("qqwv");
    QPointer<frmStatistics> w = analysed(many.join("; ") + "; cat; " + some.join("; "));
    w->lblUnknownWords_Click();
    // Unknown words sort by count as numbers too, 1000 above 999; a click on the count column
    // reverses them.
    EXPECT_EQ(listed(*w, 1), QStringList({"zzkx 1000", "qqwv 999"}));
    w->lvWords_ColumnClick(1, frmStatistics::ColCount);
    EXPECT_EQ(listed(*w, 1), QStringList({"qqwv 999", "zzkx 1000"}));
    w->close();
}

TEST_F(UnknownWordsTest, withoutADictionaryTheCheckIsSwitchedOff)
{
    QPointer<frmStatistics> w = analysed("cat");
    w->lblUnknownWords_Click();
    // With no dictionary found the check reports WordNotInstalled and turns the global
    // availability flag off; the fixture sets it back.
    EXPECT_EQ(w->lblStatus->text(), "WordNotInstalled");
    EXPECT_FALSE(SpellCheckerAvailable);
    EXPECT_FALSE(w->chkDisplayUnknownOnly->isEnabled());
    w->close();
}

TEST_F(UnknownWordsTest, theSystemEnglishDictionaryKnowsHouse)
{
    if (!QFile::exists("/usr/share/hunspell/en_US.dic"))
        GTEST_SKIP() << "hunspell-en-us is not installed";
    // Points the checker at the system folder instead of a dictionary the test writes.
    SetSystemDictionaryFolder("/usr/share/hunspell/");
    QPointer<frmStatistics> w = analysed("house; zzkx");
    w->lblUnknownWords_Click();
    EXPECT_EQ(w->ListedWords(1), QStringList({"zzkx"}));
    w->close();
}

TEST_F(UnknownWordsTest, aBuiltCatalogueHoldsTheWordsInAlphabeticalOrderAndOpensForEditing)
{
    QDir().mkpath(catalogFolder());
    QPointer<frmStatistics> w = analysed("zebra; zebra; Apple; mango; mango; mango");
    // The name with a slash is refused with a beep; the second answer is trimmed to mywords.
    ui.answerInput("my/words");
    ui.answerInput("  mywords ");
    w->lblBuildKeywordCatalog_Click();
    EXPECT_EQ(ui.beeps(), 1);
    // One term per distinct word, alphabetical whatever its count, with NULL synonyms, plus the
    // two indexes.
    EXPECT_EQ(terms("mywords.db"), QStringList({".|Apple|null", ".|mango|null", ".|zebra|null", "index IndexPath",
                                                "index IndexTerm"}));
    // The new catalogue becomes the configured one and opens in edit mode.
    EXPECT_EQ(ReadTextSetting("Configuration", "KCDatabase"), "mywords.db");
    EXPECT_TRUE(KCEditMode);
    EXPECT_FALSE(KCSearchMode);
    ASSERT_NE(frmKeywordCatalog::instance(), nullptr);
    EXPECT_EQ(shownTerms(), QStringList({"Apple", "mango", "zebra"}));
    // The analysis window closed itself and is deleted once deferred deletions run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_FALSE(StatisticsOpen);
}

TEST_F(UnknownWordsTest, onlyTheUnknownWordsWhenTheyAreShown)
{
    QDir().mkpath(catalogFolder());
    WriteTinyDictionary(folder);
    QPointer<frmStatistics> w = analysed("cat; zzkx; Paris; qqwv");
    w->lblUnknownWords_Click();
    w->chkDisplayUnknownOnly->setChecked(true);
    w->chkDisplayUnknownOnly_Click();
    ui.answerInput("unknown");
    w->lblBuildKeywordCatalog_Click();
    // mid(0, 2) keeps the term rows ahead of the index rows: only the two unknown words.
    EXPECT_EQ(terms("unknown.db").mid(0, 2), QStringList({".|qqwv|null", ".|zzkx|null"}));
}

TEST_F(UnknownWordsTest, anExistingCatalogueIsReplacedOnlyOnYes)
{
    QDir().mkpath(catalogFolder());
    const QString old = folder.write("Controlled Vocabularies/Keyword Catalog/MyWords.db", QByteArray());
    {
        QString error;
        DbHandle db = SQLITE_OpenDB(old, error);
        SqlResult r;
        // An old catalogue named MyWords.db holding the single term Old.
        SQLITE_ExecuteDB(db.get(), "create table Terms(Path,Term,Synonyms); insert into Terms values('.','Old',NULL);", r);
    }
    const QByteArray before = folder.read("Controlled Vocabularies/Keyword Catalog/MyWords.db");
    QPointer<frmStatistics> w = analysed("zebra");
    ui.answerInput("mywords");
    ui.answerBox(MsgResult::No);
    // The typed mywords matches the existing MyWords.db; No keeps that file byte for byte and the
    // window open.
    w->lblBuildKeywordCatalog_Click();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].text, "OverwriteKeywordCatalog\r\nmywords.db");
    EXPECT_EQ(w->lblStatus->text(), "AlreadyExists");
    EXPECT_EQ(folder.read("Controlled Vocabularies/Keyword Catalog/MyWords.db"), before);
    EXPECT_TRUE(w);
    EXPECT_EQ(frmKeywordCatalog::instance(), nullptr);

    // The catalogue window holds the old file open; it lets go and shows the new one.
    KCDatabaseFile = "MyWords.db";
    WriteTextSetting("Configuration", "KCDatabase", "MyWords.db");
    ASSERT_NE(frmKeywordCatalog::Open(KeywordCatalogOpener::MainWindowEdit, nullptr), nullptr);
    EXPECT_EQ(shownTerms(), QStringList({"Old"}));
    ui.answerInput("mywords");
    ui.answerBox(MsgResult::Yes);
    // Yes removes the old file, writes the new one under the typed name, and the open catalogue
    // window shows zebra.
    w->lblBuildKeywordCatalog_Click();
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_EQ(terms("mywords.db").first(), ".|zebra|null");
    EXPECT_EQ(shownTerms(), QStringList({"zebra"}));
}

TEST_F(UnknownWordsTest, aMissingCatalogueFolderIsReported)
{
    // The catalogue folder was never created.
    QPointer<frmStatistics> w = analysed("zebra");
    ui.answerBox(MsgResult::Ok);
    w->lblBuildKeywordCatalog_Click();
    ASSERT_EQ(ui.boxes().size(), 1);
    // The box names the folder without its trailing slash, and one beep sounds.
    EXPECT_EQ(ui.boxes()[0].text, "UnknownFolder:\r\n" + folder.path() + "Controlled Vocabularies/Keyword Catalog");
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_TRUE(w);
    w->close();
}
