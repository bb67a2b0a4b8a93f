// The search options dialog (F2 and the options link) and the free query window (F11) as the
// main window opens them: what OK writes and in which order, the rules between the boxes, the
// translation frame, and the saved queries kept when the main window closes first.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

#include "catalogue/CatalogueCheck.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/ProfileFile.h"
#include "platform/Shell.h"
#include "search/frmSQLQuery.h"
#include "search/frmSearchOptions.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"
#include "widgets/ClickLabel.h"
#include "widgets/WindowKit.h"

namespace {

// Drives the search options dialog and the query window through the main window and checks them
// against the settings file. Each test builds a fresh main window with start() and opens the
// dialog through options(), which hands the modal dialog to a scripted driver. It then reads
// Marbotane.ini in the temporary program folder to see what OK wrote. The fixture resets the
// global settings and the translation list around every test, so one test's choices cannot reach
// the next. OpenedShell is installed as the desktop shell where a test needs to record which file
// a link opens.
class OpenedShell : public DesktopShell {
public:
    // Installing itself in the constructor and removing itself in the destructor ties the shell to
    // this object's scope. A test creates it before the dialog runs, and it is removed when the
    // test ends.
    OpenedShell() { DesktopShell::install(this); }
    ~OpenedShell() override { DesktopShell::install(nullptr); }
    // Records the local file path of every URL asked for and reports success. The translation test
    // compares this list with the path of the word list.
    bool openUrl(const QUrl& url) override
    {
        opened << url.toLocalFile();
        return true;
    }
    void showProperties(const QString&, QWidget*) override {}
    QStringList opened;
};

class SearchWindows : public ::testing::Test {
protected:
    // Clears the global search settings and the translation list, then copies the shipped English
    // language file into the temporary folder so the window loads its texts from there. A failed
    // open of the shipped file fails the test.
    SearchWindows()
    {
        ResetSettingsVariables();
        TranslationList() = TranslationListState();
        QFile shipped(QStringLiteral(MARBOTANE_SOURCE_DIR "/data/Marbotane-Language/English.xml"));
        EXPECT_TRUE(shipped.open(QIODevice::ReadOnly));
        folder.write(QStringLiteral("Marbotane-Language/English.xml"), shipped.readAll());
    }
    ~SearchWindows() override
    {
        // The window is destroyed before the translation list is reset, so no window is left
        // holding state while the globals return to their empty form.
        window.reset();
        TranslationList() = TranslationListState();
    }

    frmMarbotane& start()
    {
        // A test that must load a file written later resets the window and calls this again, as
        // the translation test does after writing Translations.txt.
        window = std::make_unique<frmMarbotane>();
        window->Form_Load();
        return *window;
    }
    // Raw bytes of the settings file, used to prove that a refused or cancelled dialog leaves the
    // file unchanged byte for byte.
    QByteArray settingsBytes() const { return folder.read(QStringLiteral("Marbotane.ini")); }
    void writeSetting(const QString& section, const QString& key, const QString& value) const
    {
        ProfileFile(folder.file(QStringLiteral("Marbotane.ini"))).writeString(section, key, value);
    }
    // Reads only the SearchOptions section; keys of the IPTCModified section are read through
    // ProfileFile directly.
    QString setting(const QString& key) const
    {
        return ProfileFile(folder.file(QStringLiteral("Marbotane.ini"))).readString(QStringLiteral("SearchOptions"), key);
    }
    // Opens the dialog with F2 and lets the driver work it.
    void options(const std::function<void(frmSearchOptions&)>& driver)
    {
        // The driver is registered before the menu action fires because the modal dialog it
        // handles opens inside trigger().
        ui.driveModal([&](QDialog& d) { driver(static_cast<frmSearchOptions&>(d)); });
        window->mnuSearchOptions->trigger();
    }

    TempProgramFolder folder;
    ScriptedUi ui;
    std::unique_ptr<frmMarbotane> window;
};

// The lines of the two sections the dialog writes, in file order.
QStringList OptionLines(const QByteArray& ini)
{
    // Example: "[SearchOptions]\nA=1\n\n[Other]\nB=2" gives just A=1. Blank lines and lines before
    // any section header are dropped.
    QStringList lines;
    QString section;
    for (const QString& line : QString::fromUtf8(ini).split(u'\n')) {
        // A line starting with a bracket only switches the current section and is never collected
        // itself.
        if (line.startsWith(u'['))
            section = line;
        else if ((section == "[IPTCModified]" || section == "[SearchOptions]") && !line.isEmpty())
            lines << line;
    }
    return lines;
}

} // namespace

TEST_F(SearchWindows, okWithoutAChangeWritesEveryOptionInOrderAndRefreshesTheSummary)
{
    frmMarbotane& w = start();
    ASSERT_TRUE(w.mnuSearchOptions->isEnabled());
    ASSERT_TRUE(w.lblSearchOptions->isEnabled());
    EXPECT_EQ(w.mnuSearchOptions->shortcut(), QKeySequence(Qt::Key_F2));
    // Taken before the dialog opens, so the lines OK adds can be told from the ones already there.
    const QByteArray before = settingsBytes();
    options([](frmSearchOptions& d) {
        EXPECT_EQ(d.windowTitle(), "Search options");
        EXPECT_EQ(GeometryTwips(&d).size(), QSize(10605, 6375));
        EXPECT_EQ(d.cmdOK->geometry(), TwipsRect(2160, 5880, 1332, 432));
        EXPECT_EQ(d.chkSearchIPTC[0]->toolTip(), "#IPTC 25");
        EXPECT_EQ(d.chkSearchIPTC[6]->toolTip(), "#IPTC 101");
        EXPECT_EQ(d.lstFields->count(), 52);
        EXPECT_EQ(d.lstSortedBy->count(), 58);
        d.cmdOK_Click();
    });
    // mid() drops as many lines as the two sections held before OK, and the rest is what OK wrote:
    // 19 lines in the order listed. ChronologicalOrder among them is stored under IPTCModified, as
    // the sorting test reads it there.
    const QStringList written = OptionLines(settingsBytes()).mid(OptionLines(before).size());
    EXPECT_EQ(written, QStringList({"Modified=0", "ChronologicalOrder=0", "WithoutMetadata=0", "WithMetadata=0",
                                    "SearchField=0", "IndexIPTCField=-1", "IndexSortedBy=-1", "SortedByOrder=0",
                                    "SearchAllIPTC=1", "SearchKeywords=0", "SearchHeadline=0", "SearchCredit=0",
                                    "SearchCaption=0", "SearchByline=0", "SearchCity=0", "SearchCountry=0",
                                    "SearchFolderNames=1", "SearchFileNames=1", "Translation=0"}));
    // After OK, the main window's summary is rebuilt from the stored choices: all fields with
    // folder and file names, and no sort key.
    const QString summary = w.rtfOptions->toPlainText();
    EXPECT_TRUE(summary.contains("All fields + Folder names + File names")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("Not sorted")) << summary.toStdString();
}

TEST_F(SearchWindows, withNowhereToSearchOkRefusesAndNothingIsStored)
{
    start();
    // 99 is set both in the file and in its global, and it lies past the 52 entries of lstFields.
    writeSetting("SearchOptions", "IndexIPTCField", "99");
    IndexIPTCField = 99;
    const QByteArray before = settingsBytes();
    options([&](frmSearchOptions& d) {
        // Unchecking the three boxes of chkSearchOptions leaves no place to search from that
        // group.
        for (int i = 0; i < 3; ++i)
            d.chkSearchOptions[i]->setChecked(false);
        d.chkIPTC[2]->setChecked(true); // the one field alone is not enough
        // The box is answered in advance; the dialog's one error box is then checked for its text,
        // icon and title.
        ui.answerBox(MsgResult::Ok);
        d.cmdOK_Click();
        ASSERT_EQ(ui.boxes().size(), 1);
        EXPECT_EQ(ui.boxes()[0].text, "Select at least one place to search in.");
        EXPECT_EQ(ui.boxes()[0].title, "Marbotane - 2.1.8");
        EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
        // The refusal keeps the dialog open and writes nothing, so Cancel is still needed to end
        // the modal run.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(settingsBytes(), before);
        d.cmdCancel_Click();
    });
    EXPECT_EQ(settingsBytes(), before);
    // Closing the dialog window without OK writes nothing either.
    options([](frmSearchOptions& d) { d.close(); });
    EXPECT_EQ(settingsBytes(), before);

    // A stored field outside the list selects nothing, and OK stores -1.
    options([](frmSearchOptions& d) {
        EXPECT_EQ(d.lstFields->currentIndex(), -1);
        d.cmdOK_Click();
    });
    EXPECT_EQ(setting("IndexIPTCField"), "-1");
}

TEST_F(SearchWindows, theBoxesFollowEachOtherAsTheyAreChecked)
{
    start();
    options([](frmSearchOptions& d) {
        // Short names for the three chkIPTC boxes and the two chkModified boxes used through the
        // test.
        QCheckBox* W = d.chkIPTC[0];
        QCheckBox* M = d.chkIPTC[1];
        QCheckBox* F = d.chkIPTC[2];
        QCheckBox* N = d.chkModified[0];
        QCheckBox* A = d.chkModified[1];
        // A sort key other than the first enables the second sort order button.
        d.lstSortedBy->setCurrentIndex(3);
        EXPECT_TRUE(ControlEnabled(d.optSortedBy->button(1)));

        // Checking A sets the chronological order to its first choice and enables it. It also
        // disables the sort key controls and W, and unchecks W.
        A->setChecked(true);
        EXPECT_EQ(d.optChronologicalOrder->value(), 0);
        EXPECT_TRUE(ControlEnabled(d.optChronologicalOrder->button(1)));
        for (QWidget* c : {static_cast<QWidget*>(d.lblSortedBy), static_cast<QWidget*>(d.lstSortedBy),
                           static_cast<QWidget*>(d.optSortedBy->button(0)),
                           static_cast<QWidget*>(d.optSortedBy->button(1)), static_cast<QWidget*>(W)})
            EXPECT_FALSE(ControlEnabled(c)) << c->objectName().toStdString();
        EXPECT_FALSE(W->isChecked());

        N->setChecked(true); // N and A exclude each other
        EXPECT_FALSE(A->isChecked());
        // With A unchecked, the chronological order is cleared to -1 and disabled, and the sort
        // controls come back.
        EXPECT_EQ(d.optChronologicalOrder->value(), -1);
        EXPECT_FALSE(ControlEnabled(d.optChronologicalOrder->button(0)));
        EXPECT_TRUE(ControlEnabled(d.lstSortedBy));
        EXPECT_TRUE(ControlEnabled(d.optSortedBy->button(0)));
        // Checking A and then unchecking it returns the order to -1, so it does not keep the 0 it
        // took while A was checked.
        N->setChecked(false);
        A->setChecked(true);
        A->setChecked(false);
        EXPECT_EQ(d.optChronologicalOrder->value(), -1);
        EXPECT_FALSE(ControlEnabled(d.optChronologicalOrder->button(1)));

        // With the first of chkSearchOptions off and chkSearchIPTC[1] on, checking F enables
        // lstFields and disables W and M.
        d.chkSearchOptions[0]->setChecked(false);
        d.chkSearchIPTC[1]->setChecked(true);
        F->setChecked(true);
        EXPECT_FALSE(ControlEnabled(W));
        EXPECT_TRUE(ControlEnabled(d.lstFields));
        EXPECT_FALSE(ControlEnabled(M));
        F->setChecked(false);
        // M excludes F, so F is unchecked and disabled. Every box of chkSearchIPTC and
        // chkSearchOptions is disabled but keeps its check.
        M->setChecked(true);
        EXPECT_FALSE(F->isChecked());
        EXPECT_FALSE(ControlEnabled(F));
        for (int i = 0; i < 7; ++i)
            EXPECT_FALSE(ControlEnabled(d.chkSearchIPTC[i]));
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(ControlEnabled(d.chkSearchOptions[i]));
        EXPECT_TRUE(d.chkSearchIPTC[1]->isChecked()); // disabled, checks kept
        EXPECT_TRUE(d.chkSearchOptions[1]->isChecked());

        d.lstSortedBy->setCurrentIndex(0);
        EXPECT_FALSE(ControlEnabled(d.optSortedBy->button(0)));
        // OK stores M as WithMetadata, chkSearchIPTC[1] as SearchHeadline and the first sort key
        // as 0. The cleared chronological order (-1 in the dialog) is stored as 0, and the main
        // window's sort list follows.
        d.cmdOK_Click();
    });
    EXPECT_EQ(setting("WithMetadata"), "1");
    EXPECT_EQ(setting("SearchHeadline"), "1");
    EXPECT_EQ(setting("IndexSortedBy"), "0");
    EXPECT_EQ(ProfileFile(folder.file("Marbotane.ini")).readString("IPTCModified", "ChronologicalOrder"), "0");
    EXPECT_EQ(window->lstSortedBy->currentIndex(), 0);

    // All fields and Keywords both stored: Keywords comes back checked though disabled.
    writeSetting("SearchOptions", "SearchAllIPTC", "1");
    writeSetting("SearchOptions", "SearchKeywords", "1");
    writeSetting("SearchOptions", "WithMetadata", "0");
    // The globals are set alongside the file so the dialog opens from the same values.
    SearchAllIPTC = SearchKeywords = true;
    WithMetadata = false;
    options([](frmSearchOptions& d) {
        EXPECT_TRUE(d.chkSearchIPTC[0]->isChecked());
        EXPECT_FALSE(ControlEnabled(d.chkSearchIPTC[0]));
        d.cmdOK_Click();
    });
    EXPECT_EQ(setting("SearchAllIPTC"), "1");
    EXPECT_EQ(setting("SearchKeywords"), "1");
}

TEST_F(SearchWindows, theTranslationFrameShowsTheWordListOrStaysDisabled)
{
    start();
    options([](frmSearchOptions& d) {
        // Without a Translations.txt, the frame and its edit link are disabled and no pairs are
        // counted. The direction buttons show their arrows with no language names.
        EXPECT_FALSE(ControlEnabled(d.FrameTranslationContainer));
        EXPECT_FALSE(ControlEnabled(d.lblEditTranslations));
        EXPECT_EQ(d.optTranslation->button(0)->text(), " <-> ");
        EXPECT_EQ(d.optTranslation->button(1)->text(), " -> ");
        EXPECT_EQ(d.optTranslation->button(2)->text(), " -> ");
        EXPECT_EQ(d.lblNbTranslations->text(), "Pairs of words: 0");
        d.cmdCancel_Click();
    });

    // The window is rebuilt after the word list is written, so the new window loads it.
    window.reset();
    // The first line names the two languages and each later line is one pair: three pairs here.
    const QString list = folder.write("Marbotane-Language/Translations.txt",
                                      "English/French\nboat/bateau\nharbour/port\nstorm/tempête\n");
    start();
    // Installed after start() and before the dialog opens, so the edit link's request is recorded.
    OpenedShell shell;
    options([](frmSearchOptions& d) {
        EXPECT_TRUE(ControlEnabled(d.optTranslation->button(2)));
        EXPECT_EQ(d.optTranslation->button(0)->text(), "English <-> French");
        EXPECT_EQ(d.optTranslation->button(1)->text(), "English -> French");
        EXPECT_EQ(d.optTranslation->button(2)->text(), "French -> English");
        EXPECT_EQ(d.lblNbTranslations->text(), "Pairs of words: 3");
        // The edit link asks the shell to open the word list file; the recorded path must be that
        // file.
        d.lblEditTranslations_Click();
        d.optTranslation->setValue(2);
        d.cmdOK_Click();
    });
    EXPECT_EQ(shell.opened, QStringList({list}));
    // Direction 2 is stored in the file and also copied to the TranslationDirection global.
    EXPECT_EQ(setting("Translation"), "2");
    EXPECT_EQ(TranslationDirection, 2);
}

TEST_F(SearchWindows, theQueryWindowOpensOnceAndKeepsItsQueriesWhenTheMainWindowCloses)
{
    frmMarbotane& w = start();
    ASSERT_TRUE(w.mnuSQLQuery->isEnabled());
    EXPECT_EQ(w.mnuSQLQuery->shortcut(), QKeySequence(Qt::Key_F11));
    w.show();
    w.mnuSQLQuery->trigger();
    // The window is reached through its single instance accessor. A second F11 brings back the
    // same object rather than building a new one.
    frmSQLQuery* query = frmSQLQuery::instance();
    ASSERT_TRUE(query);
    // The query window is not modal and is a child of the main window.
    EXPECT_FALSE(query->isModal());
    EXPECT_EQ(query->parentWidget(), &w);
    w.mnuSQLQuery->trigger();
    EXPECT_EQ(frmSQLQuery::instance(), query);

    // A new query gets the name "New query" and takes the SQL typed after it.
    query->AddQuery();
    query->txtSQL->setPlainText("select Folder, File from Images");
    // Closing the main window while the query window is open still saves the query list to
    // SQLQueries.ini, under QueryName1 and SQLQuery1.
    w.close();
    const ProfileFile saved(folder.file("SQLQueries.ini"));
    EXPECT_EQ(saved.readString("SQLQueries", "QueryName1"), "New query");
    EXPECT_EQ(saved.readString("SQLQueries", "SQLQuery1"), "select Folder, File from Images");
}
