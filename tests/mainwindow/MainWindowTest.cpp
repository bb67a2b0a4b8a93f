// The main window as the user meets it: the start-up on a program folder (catalogue found,
// created or missing, the PRAGMA of the settings file, the count), its controls, menus and
// captions, the first activation's count of marked images, the language menu and the closing.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/BusyGuard.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "localisation/LanguageFile.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/ThumbnailGrid.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/ProfileFile.h"
#include "platform/SingleInstance.h"
#include "search/UnicodeSqlFunctions.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"
#include "widgets/ClickLabel.h"
#include "widgets/TwipsLayout.h"
#include "widgets/WindowKit.h"

namespace {

// Builds the text of a language file: a Language element carrying the code, then an Interface
// section and a Messages section, with each key written as an element whose content is its text.
// Keys and texts go in as given, without escaping, so each key must be a valid element name and
// each text must be free of markup characters. An empty text gives an empty element, which the
// loader test relies on for File.
QByteArray LanguageXml(const QString& code, const QList<QPair<QString, QString>>& interface,
                       const QList<QPair<QString, QString>>& messages = {})
{
    QString xml
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Language LanguageCode=\"%1\">\n<Interface>\n")
              .arg(code);
    for (const auto& [key, text] : interface)
        xml += QStringLiteral("<%1>%2</%1>\n").arg(key, text);
    xml += QStringLiteral("</Interface>\n<Messages>\n");
    for (const auto& [key, text] : messages)
        xml += QStringLiteral("<%1>%2</%1>\n").arg(key, text);
    xml += QStringLiteral("</Messages>\n</Language>\n");
    return xml.toUtf8();
}

// Each test gets its own program folder and scripted dialogs; the constructor resets the settings
// globals, so values read by an earlier test's window do not carry over.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() { ResetSettingsVariables(); }

    // Starts the program on the folder: a new main window and its load handler.
    frmMarbotane& start()
    {
        // make_unique builds the new window before the assignment destroys the old one, so a test
        // that starts twice replaces its first window only once the second exists.
        window = std::make_unique<frmMarbotane>();
        // The tests below watch Form_Load create the databases, read Marbotane.ini, and caption
        // and lay out the window.
        window->Form_Load();
        return *window;
    }
    QString setting(const QString& section, const QString& key) const
    {
        // Each helper builds a new ProfileFile on Marbotane.ini, so it sees what the program has
        // just written.
        return ProfileFile(folder.file(QStringLiteral("Marbotane.ini"))).readString(section, key);
    }
    bool hasSetting(const QString& section, const QString& key) const
    {
        return ProfileFile(folder.file(QStringLiteral("Marbotane.ini"))).hasKey(section, key);
    }
    void writeSetting(const QString& section, const QString& key, const QString& value) const
    {
        ProfileFile(folder.file(QStringLiteral("Marbotane.ini"))).writeString(section, key, value);
    }
    // A catalogue at the default place, and statements run on it.
    void createCatalogue(const QStringList& statements = {})
    {
        // The statements run on a separate connection, which is closed before start(), so the
        // window opens the file with no other handle on it.
        CreateCatalogueDatabase(folder.file(QStringLiteral("Images.db")));
        QString error;
        DbHandle db = SQLITE_OpenDB(folder.file(QStringLiteral("Images.db")), error);
        ASSERT_TRUE(db) << error.toStdString();
        SqlResult result;
        for (const QString& sql : statements)
            ASSERT_EQ(SQLITE_ExecuteDB(db.get(), sql, result), 0) << result.DbErrorText.toStdString();
        SQLITE_CloseDB(db);
    }

    TempProgramFolder folder;
    ScriptedUi ui;
    std::unique_ptr<frmMarbotane> window;
};

} // namespace

TEST_F(MainWindowTest, anEmptyProgramFolderGetsItsDatabasesAndAWindowReadyForWork)
{
    // Starting on an empty folder creates both databases and records the new catalogue under
    // Configuration/LastDB. With no image, the count reads 0 and nothing is left busy: no wait
    // cursor and no message box.
    frmMarbotane& w = start();
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("Images.db"))));
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("Templates.db"))));
    EXPECT_EQ(
        setting(QStringLiteral("Configuration"), QStringLiteral("LastDB")), folder.file(QStringLiteral("Images.db")));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Marbotane - 2.1.8"));
    EXPECT_EQ(w.lblCount->text(), QStringLiteral("0"));
    EXPECT_EQ(w.lblDB->text(), folder.file(QStringLiteral("Images.db")));
    EXPECT_TRUE(ControlEnabled(&w));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.rtfIPTC->toPlainText().isEmpty());
    EXPECT_FALSE(ui.waitCursor());
    EXPECT_TRUE(ui.boxes().isEmpty());
}

TEST_F(MainWindowTest, anExistingDefaultCatalogueIsUsedWithoutRecordingIt)
{
    // Unlike the empty folder, a catalogue already at the default path is opened without LastDB
    // being written; Templates.db is still created.
    createCatalogue();
    ProfileFile(folder.file(QStringLiteral("Marbotane.ini")))
        .deleteKey(QStringLiteral("Configuration"), QStringLiteral("LastDB"));
    start();
    EXPECT_FALSE(hasSetting(QStringLiteral("Configuration"), QStringLiteral("LastDB")));
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("Templates.db"))));
}

TEST_F(MainWindowTest, aMissingChosenCatalogueIsReportedAndNeverCreated)
{
    LanguageTexts::setText(QStringLiteral("Messages/UnknownDatabase"), QStringLiteral("Unknown database:"));
    LanguageTexts::setText(QStringLiteral("Messages/ChangeDatabase"), QStringLiteral("Choose another one."));
    // The recorded LastDB points into a folder that does not exist.
    const QString missing = folder.file(QStringLiteral("gone/Old.db"));
    writeSetting(QStringLiteral("Configuration"), QStringLiteral("LastDB"), missing);
    // The box's one answer is queued before the start, so the scripted dialogs can reply when it
    // is raised.
    ui.answerBox(MsgResult::Ok);
    frmMarbotane& w = start();
    w.Form_Activate(); // nothing to count: no box
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Marbotane - 2.1.8"));
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
    // The two language texts are joined around the path with \r\n breaks: the first text, the
    // path, a blank line, then the second text.
    EXPECT_EQ(ui.boxes()[0].text,
              QStringLiteral("Unknown database:\r\n") + missing + QStringLiteral("\r\n\r\nChoose another one."));
    // Neither the chosen path nor a default catalogue is created in its place, though Templates.db
    // still is; the window carries on with no catalogue, an empty path label and a zero count.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("Images.db"))));
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("Templates.db"))));
    EXPECT_EQ(w.lblCount->text(), QStringLiteral("0"));
    EXPECT_TRUE(w.lblDB->text().isEmpty());
    EXPECT_TRUE(CatalogueDbPath.isEmpty());
    EXPECT_TRUE(ControlEnabled(&w));
}

TEST_F(MainWindowTest, aCacheSizeThatIsNoWholeNumberNeverReachesSql)
{
    // The folder row's Files value of 7 would count as 7, yet the count stays 0 after the failed
    // setting.
    createCatalogue({QStringLiteral("insert into Folders (Folder, Files, LastScan) values ('/p/', '7', '');")});
    writeSetting(QStringLiteral("Configuration"), QStringLiteral("default_cache_size"), QStringLiteral("12 x"));
    ui.answerBox(MsgResult::Ok);
    frmMarbotane& w = start();
    ASSERT_EQ(ui.boxes().size(), 1);
    // The box's first line names the setting and its value as written, and more text follows that
    // line.
    EXPECT_TRUE(ui.boxes()[0].text.startsWith(QStringLiteral("Cannot set default_cache_size = 12 x\r\n")));
    EXPECT_GT(ui.boxes()[0].text.size(), QStringLiteral("Cannot set default_cache_size = 12 x\r\n").size());
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
    EXPECT_EQ(w.lblCount->text(), QStringLiteral("0"));
}

TEST_F(MainWindowTest, whileTheCatalogueIsCheckedTheShownWindowIsDisabledAndShowsTheNotice)
{
    // A box raised by the check (a cache size that is no whole number) shows what is on the
    // screen behind it at that moment.
    struct WatchingUi : ScriptedUi {
        // Copies of the main window's state, taken at the moment the box is raised: the metadata
        // view's text, whether the window is shown, and whether it takes input.
        QString notice;
        bool visible = false;
        bool enabled = true;
        MsgResult messageBox(MsgIcon icon, const QString& title, const QString& text, MsgButtons buttons) override
        {
            // The main window is found among the top-level widgets, because the box is raised
            // inside Form_Load, before start() has returned it.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* main = qobject_cast<frmMarbotane*>(top)) {
                    notice = main->rtfIPTC->toPlainText();
                    visible = main->isVisible();
                    enabled = main->isEnabled();
                }
            return ScriptedUi::messageBox(icon, title, text, buttons);
        }
    } watching;
    // The C++ text holds a backslash and an n, not a line break; the notice expected below has a
    // real line break, so the window turns the pair into one when it shows the text.
    LanguageTexts::setText(QStringLiteral("Interface/CheckDatabase"), QStringLiteral("Checking\\nthe catalogue"));
    createCatalogue();
    writeSetting(QStringLiteral("Configuration"), QStringLiteral("default_cache_size"), QStringLiteral("12 x"));
    watching.answerBox(MsgResult::Ok);
    frmMarbotane& w = start();
    ASSERT_EQ(watching.boxes().size(), 1);
    EXPECT_EQ(watching.notice, QStringLiteral("Checking\nthe catalogue"));
    EXPECT_TRUE(watching.visible);
    // During the check the window is shown but takes no input.
    EXPECT_FALSE(watching.enabled);
    // Once checked, the view is emptied and the window takes input again.
    EXPECT_TRUE(w.rtfIPTC->toPlainText().isEmpty());
    EXPECT_TRUE(w.isEnabled());
}

// Another workstation holding the catalogue through the whole start: the start stops at the
// first statement that meets the lock, with one box naming the catalogue, and the first
// activation does not ask again. Each statement that meets the lock is one busy wait; here it
// gives up at once instead of waiting.
TEST_F(MainWindowTest, aCatalogueLockedByAnotherWorkstationGivesOneBoxAfterOneWait)
{
    // Counts how often a catalogue connection meets the lock and gives up.
    struct WaitCountingUi : ScriptedUi {
        int waits = 0;
        // The catalogue check begins under the wait cursor, after the start installed its own
        // connection setup: from then on every connection counts its waits.
        void setWaitCursor(bool on) override
        {
            // Each time the wait cursor goes on, the connection setup is replaced, so every
            // connection opened afterwards gets the Unicode SQL functions and a busy handler tied
            // to this object.
            if (on)
                SetConnectionSetup([this](sqlite3* db) {
                    RegisterUnicodeSqlFunctions(db);
                    sqlite3_busy_handler(db, [](void* self, int attempt) {
                        // attempt counts earlier calls for the same wait. Because the handler
                        // returns 0, SQLite stops at the first call and reports the lock, so each
                        // locked statement adds exactly one.
                        if (attempt == 0)
                            ++static_cast<WaitCountingUi*>(self)->waits;
                        return 0;
                    }, this);
                });
            ScriptedUi::setWaitCursor(on);
        }
        // Calls InstallUnicodeSqlFunctions as this object goes, since the setup installed above
        // refers to it.
        ~WaitCountingUi() override { InstallUnicodeSqlFunctions(); }
    } counting;
    createCatalogue({QStringLiteral("insert into Images (Folder, File, CheckMark) values ('/p/', 'a.jpg', 'x');")});
    const QString catalogue = folder.file(QStringLiteral("Images.db"));
    sqlite3* other = nullptr;
    // A second connection takes an exclusive transaction, keeping the file locked through the
    // whole start and the first activation.
    sqlite3_open_v2(catalogue.toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive;", nullptr, nullptr, nullptr), SQLITE_OK);

    counting.answerBox(MsgResult::Ok);
    frmMarbotane& w = start();
    // FirstActivation is set so Form_Activate takes its counting path, a second place that could
    // meet the lock.
    FirstActivation = true;
    w.Form_Activate();
    // The lock is released only after both the start and the activation have run.
    sqlite3_exec(other, "rollback;", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);

    ASSERT_EQ(counting.boxes().size(), 1);
    EXPECT_EQ(counting.boxes()[0].text,
              QStringLiteral("Cannot check table info from Images\r\ndatabase is locked (") + catalogue + u')');
    EXPECT_EQ(counting.waits, 1);
    // After giving up, the window takes input again and the wait cursor is off.
    EXPECT_TRUE(w.isEnabled());
    EXPECT_FALSE(counting.waitCursor());
}

TEST_F(MainWindowTest, theCountAddsTheLeadingNumberOfEveryFolder)
{
    // The count adds the leading number of each folder's Files value: 12 from '12', 0 from '' and
    // 3 from '3abc', giving 15.
    createCatalogue({QStringLiteral("insert into Folders (Folder, Files, LastScan) values ('/a/', '12', '');"),
                     QStringLiteral("insert into Folders (Folder, Files, LastScan) values ('/b/', '', '');"),
                     QStringLiteral("insert into Folders (Folder, Files, LastScan) values ('/c/', '3abc', '');")});
    // A cache size that is a whole number, so this start raises no box.
    writeSetting(QStringLiteral("Configuration"), QStringLiteral("default_cache_size"), QStringLiteral("4000"));
    frmMarbotane& w = start();
    EXPECT_EQ(w.lblCount->text(), QStringLiteral("15"));
    // The total is kept in ImageTotal as well as shown in the label.
    EXPECT_EQ(ImageTotal, 15);
    EXPECT_TRUE(ui.boxes().isEmpty());
}

TEST_F(MainWindowTest, theLanguageMenuListsTheLanguageFilesAndSwitchesTheCaptions)
{
    const QString languages = QStringLiteral("Marbotane-Language/");
    // Three language files; the third has a lower-case name and holds only the Search text.
    folder.write(languages + QStringLiteral("English.xml"),
                 LanguageXml(QStringLiteral("en"), {{QStringLiteral("Search"), QStringLiteral("Search")},
                                                    {QStringLiteral("File"), QStringLiteral("File")},
                                                    {QStringLiteral("Total"), QStringLiteral("Total")}}));
    folder.write(languages + QStringLiteral("French.xml"),
                 LanguageXml(QStringLiteral("fr"), {{QStringLiteral("Search"), QStringLiteral("Rechercher")},
                                                    {QStringLiteral("File"), QStringLiteral("Fichier")},
                                                    {QStringLiteral("Total"), QStringLiteral("Total")}}));
    folder.write(languages + QStringLiteral("german.xml"),
                 LanguageXml(QStringLiteral("de"), {{QStringLiteral("Search"), QStringLiteral("Suchen")}}));
    folder.write(languages + QStringLiteral("Translations.txt"), "English/French\n");
    // French is the stored language, so the start loads it and checks its item.
    writeSetting(QStringLiteral("Configuration"), QStringLiteral("Language"), QStringLiteral("French"));
    frmMarbotane& w = start();

    QStringList shown;
    // Only visible items are read, because the menu has fixed items, 0 to 10 as the menu test
    // shows, and keeps the unused ones hidden.
    for (int i : w.mnuLanguage.indexes())
        if (w.mnuLanguage[i]->isVisible())
            shown << w.mnuLanguage[i]->text();
    // Items show the file names without .xml, keep the case of each name, and are sorted without
    // regard to case.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("English"), QStringLiteral("French"), QStringLiteral("german")}));
    EXPECT_TRUE(w.mnuLanguage[1]->isChecked());
    EXPECT_FALSE(w.mnuLanguage[0]->isChecked());
    EXPECT_EQ(w.cmdSearch->text(), QStringLiteral("Rechercher"));
    EXPECT_EQ(w.mnuFile->title(), QStringLiteral("Fichier"));

    // Choosing English stores the language, moves the check mark and recaptions the window; Total
    // becomes "Total:" with the colon the window adds.
    w.mnuLanguage[0]->trigger();
    EXPECT_EQ(setting(QStringLiteral("Configuration"), QStringLiteral("Language")), QStringLiteral("English"));
    EXPECT_TRUE(w.mnuLanguage[0]->isChecked());
    EXPECT_FALSE(w.mnuLanguage[1]->isChecked());
    EXPECT_EQ(w.cmdSearch->text(), QStringLiteral("Search"));
    EXPECT_EQ(w.mnuFile->title(), QStringLiteral("File"));
    EXPECT_EQ(w.lbllblCount->text(), QStringLiteral("Total:"));

    // The checked language again: nothing is read or written.
    const QByteArray before = folder.read(QStringLiteral("Marbotane.ini"));
    LanguageTexts::setText(QStringLiteral("Interface/Search"), QStringLiteral("changed"));
    w.mnuLanguage[0]->trigger();
    EXPECT_EQ(folder.read(QStringLiteral("Marbotane.ini")), before);
    EXPECT_TRUE(w.mnuLanguage[0]->isChecked());
    EXPECT_EQ(Txt(QStringLiteral("Interface/Search")), QStringLiteral("changed"));

    // A language whose file holds no text for a key keeps the caption of the one before.
    w.mnuLanguage[2]->trigger();
    EXPECT_EQ(w.cmdSearch->text(), QStringLiteral("Suchen"));
    EXPECT_EQ(w.mnuFile->title(), QStringLiteral("File"));
}

// The buttons of a question box of the real dialogs, read while it shows, then answered No.
QStringList QuestionBoxButtons()
{
    // QtUiServices shows a real QMessageBox, whose Yes and No texts come from Qt's own
    // translation.
    QtUiServices real;
    QStringList texts;
    // The zero timer fires inside the box's modal loop, once the box is the active modal widget.
    // It reads the buttons, strips the & mnemonic markers and clicks No, which ends the loop.
    QTimer::singleShot(0, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton* button : box->buttons())
            texts << button->text().remove(QLatin1Char('&'));
        box->button(QMessageBox::No)->click();
    });
    // The call returns only after the timer's click, so the No answer also shows that the box was
    // found.
    EXPECT_EQ(real.messageBox(MsgIcon::Question, QStringLiteral("t"), QStringLiteral("q"), MsgButtons::YesNo), MsgResult::No);
    return texts;
}

TEST_F(MainWindowTest, qtsOwnButtonsFollowTheLanguageMenu)
{
    const QString languages = QStringLiteral("Marbotane-Language/");
    for (const char* file : {"English.xml", "French.xml"}) {
        // The shipped files are used, since Qt's button texts follow the language loaded from
        // them.
        QFile shipped(QStringLiteral(MARBOTANE_SOURCE_DIR "/data/Marbotane-Language/") + QLatin1String(file));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        folder.write(languages + QLatin1String(file), shipped.readAll());
    }
    folder.write(languages + QStringLiteral("Translations.txt"), "English/French\n");
    writeSetting(QStringLiteral("Configuration"), QStringLiteral("Language"), QStringLiteral("French"));
    frmMarbotane& w = start();
    EXPECT_EQ(QuestionBoxButtons(), (QStringList{QStringLiteral("Oui"), QStringLiteral("Non")}));

    w.mnuLanguage[0]->trigger();
    EXPECT_EQ(QuestionBoxButtons(), (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
    w.mnuLanguage[1]->trigger();
    EXPECT_EQ(QuestionBoxButtons(), (QStringList{QStringLiteral("Oui"), QStringLiteral("Non")}));
    // Ends on English, leaving the application with English button texts.
    w.mnuLanguage[0]->trigger();
}

TEST_F(MainWindowTest, theLanguageMenuTakesAtMostTenFilesSortedWithoutRegardToCase)
{
    const QString languages = QStringLiteral("Marbotane-Language/");
    // Twelve single-letter files, one of them with an upper-case .XML extension, plus ENGLISH.XML
    // and a file that is not XML.
    const QStringList names{QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("d"), QStringLiteral("C"),
                            QStringLiteral("e"), QStringLiteral("F"), QStringLiteral("g"), QStringLiteral("H"),
                            QStringLiteral("i"), QStringLiteral("J"), QStringLiteral("k"), QStringLiteral("L")};
    for (const QString& name : names)
        folder.write(
            languages + name + (name == QStringLiteral("A") ? QStringLiteral(".XML") : QStringLiteral(".xml")), "<x/>");
    folder.write(languages + QStringLiteral("ENGLISH.XML"), "<x/>");
    folder.write(languages + QStringLiteral("notes.txt"), "");
    frmMarbotane& w = start();
    QStringList shown;
    for (int i : w.mnuLanguage.indexes())
        if (w.mnuLanguage[i]->isVisible())
            shown << w.mnuLanguage[i]->text();
    // English comes first, and the other files follow sorted without regard to case. Only ten are
    // taken, so A to J are listed and k and L are left out. ENGLISH.XML gives no second English
    // item, notes.txt gives none, and A.XML is taken despite the case of its extension.
    EXPECT_EQ(shown,
        (QStringList { QStringLiteral("English"), QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("C"),
            QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("F"), QStringLiteral("g"), QStringLiteral("H"),
            QStringLiteral("i"), QStringLiteral("J") }));
    // With no Language setting, English is the checked item.
    EXPECT_TRUE(w.mnuLanguage[0]->isChecked());
}

TEST_F(MainWindowTest, withoutALanguageFileEveryControlKeepsItsDesignCaption)
{
    // No language file is written, so every caption shown is the design one.
    frmMarbotane& w = start();
    struct Row {
        QObject* control;
        const char* caption;
    };
    const Row rows[] = {
        {w.mnuFile, "File"},
        {w.mnuFileExit, "Exit"},
        {w.mnuLanguages, "Language"},
        {w.mnuSQLQuery, "SQL Select Query [expert]"},
        {w.mnuHelpHelp, "Help"},
        {w.mnuHelp, "Help"},
        {w.mnuAbout, "About"},
        {w.lbllblCount, "Total:"},
        {w.lbllblFound, "Found:"},
        {w.mnuConfiguration, "Configuration"},
        {w.cmdSearch, "Search"},
        {w.mnuCopyClipboardText, "Copy selected text to clipboard"},
        {w.mnuPopupRotate, "Rotate"},
        {w.mnuCopyClipboardImage, "Copy image to clipboard"},
        {w.mnuCopyClipboardImageBis, "Copy image to clipboard"},
        {w.mnuCopyClipboardThumbnail, "Copy thumbnail to clipboard"},
        {w.mnuCopyClipboardThumbnailBis, "Copy thumbnail to clipboard"},
        {w.mnuSearchOptions, "Search options"},
        {w.lblSearchOptions, "Search options"},
        {w.lblHelp[0], "1 - Select language in menu 'Language'"},
        {w.lblHelp[1], "2 - Click link 'Define database and folders to scan'"},
        {w.mnuDoubleClickEdit, "Double-click or INS key to edit metadata"},
        {w.mnuDoubleClickOpen, "Double-click or INS key to open image"},
        {w.chkWholeWord, "whole word"},
        {w.lblHelp[2], "Browse results using navigation keys or clic following icons."},
        {w.mnuDelete, "Delete"},
        {w.mnuEditIPTCOptions, "Edit IPTC options"},
        {w.mnuXMPCustomizedFieldNames, "Edit customized field names (XMP)"},
        {w.lblCheckMark[0], "not selected"},
        {w.mnuStatistics, "Analysis on results"},
        {w.cmdStatistics, "Analysis on results"},
        {w.mnuTools, "Tools"},
        {w.mnuRemoveSelection, "Remove all selection marks"},
        {w.mnuEmptyWordsList, "Empty words list"},
        {w.mnuCopyImages, "Copy images"},
        {w.mnuPopupEditIPTC, "Edit IPTC informations"},
        {w.mnuPopupOpenImage, "Open image"},
        {w.mnuTemplates, "Templates"},
        {w.mnuDefineTemplates, "Define IPTC templates"},
        {w.mnuSelectedImages, "Selection"},
        {w.mnuApplyTemplate, "Apply template to images in search result"},
        {w.mnuApplyTemplateSelection, "Apply template to selected images"},
        {w.mnuRename, "Rename"},
        {w.mnuProperties, "Properties"},
        {w.mnuExportxML, "XML Export"},
        {w.mnuSelectResult, "Select all images in result"},
        {w.mnuPopupSelectAll, "Select all"},
        {w.mnuUnselectResult, "Unselect all images in result"},
        {w.mnuPopupUnselectAll, "Unselect all"},
        {w.mnuBase, "Define database and folders to scan"},
        {w.lblDatabase, "Define database and folders to scan"},
        {w.FrameCheckMark, ""},
        {w.mnuSearchDuplicates, "Search duplicate images"},
        {w.mnuSearchDuplicatesSame[0], "same filenames"},
        {w.mnuSearchDuplicatesSame[1], "same filesize,width,height"},
        {w.mnuSearchDuplicatesSame[2], "same IPTC metadata"},
        {w.chkTranslation, "automatic translation"},
        {w.chkSearchWithoutAccents, "search without accents"},
        {w.mnuSelections, "Save selections"},
        {w.mnuPopupSelections, "Selections"},
        {w.optOperator[0], "exact expression"},
        {w.optOperator[1], "and"},
        {w.optOperator[2], "or"},
        {w.mnuUseKeywordCatalog, "Use Keyword Catalog"},
        {w.lblUseKeywordCatalog, "Use Keyword catalog"},
        {w.mnuEditKeywordCatalog, "Edit Keyword Catalog"},
        {w.mnuPopupSelectAndKeywords[0], "Add keywords to images in current selection"},
        {w.mnuPopupSelectAndKeywords[1], "Remove keywords from images in current selection"},
        {w.mnuPopupSelectAndAddCaption, "Add caption to images in  current selection"},
        {w.mnuPopupSelectAndApplyTemplate, "Apply template to images in current selection"},
        {w.lblSearching, "Searching..."},
        {w.mnuDisplayOptions, "Display options"},
        {w.mnuSlideshow, "Slideshow"},
        {w.mnuPopupSendMail, "E-mail images in current selection"},
        {w.mnuPopupOpenExternalApplication, "Open image with external application"},
        {w.mnuPopupRotateAngle[0], "- 90°"},
        {w.mnuPopupRotateAngle[1], "+ 90°"},
        {w.mnuLanguage[0], "English"},
        {w.mnuPopupOpenApplication[0], "Application 1"},
    };
    for (const Row& row : rows) {
        QString caption;
        // The caption is read the way each kind of control shows it: text for actions, labels and
        // buttons, title for menus and group boxes.
        if (auto* a = qobject_cast<QAction*>(row.control))
            caption = a->text();
        else if (auto* m = qobject_cast<QMenu*>(row.control))
            caption = m->title();
        else if (auto* l = qobject_cast<QLabel*>(row.control))
            caption = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(row.control))
            caption = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(row.control))
            caption = g->title();
        // A control of none of these kinds leaves the caption empty, which passes only when its
        // expected caption is empty too.
        EXPECT_EQ(caption, QString::fromUtf8(row.caption)) << row.control->objectName().toStdString();
    }
    // The erase button has no tip until a language file gives one, as the loader test shows.
    EXPECT_TRUE(w.cmdErase->toolTip().isEmpty());
    // The first activation's count writes these two from the (empty) texts of the table.
    EXPECT_EQ(w.mnuDisplaySelected->text(), QStringLiteral(" [0]"));
    EXPECT_EQ(w.lblCheckMark[1]->text(), QString());
}

TEST_F(MainWindowTest, theLanguageLoaderCaptionsTheWindowByItsRules)
{
    frmMarbotane& w = start();
    // The file gives File an empty text and SelectSearchResult a single blank, and has no key for
    // either unselect item.
    folder.write(QStringLiteral("Marbotane-Language/Test.xml"),
        LanguageXml(QStringLiteral("xx"),
            { { QStringLiteral("Total"), QStringLiteral("Total") },
                { QStringLiteral("Results"), QStringLiteral("Found") }, { QStringLiteral("File"), QString() },
                { QStringLiteral("Help"), QStringLiteral("Aide") },
                { QStringLiteral("SaveDisplaySelections"), QStringLiteral("Sélections") },
                { QStringLiteral("ClickCheckbox"), QStringLiteral("Click a box") },
                { QStringLiteral("RemovePreviousSearches"), QStringLiteral("Forget") },
                { QStringLiteral("SelectSearchResult"), QStringLiteral(" ") } }));
    // Setting CurrentLanguage and calling LoadLanguageFile recaptions the running window without a
    // restart.
    CurrentLanguage = QStringLiteral("Test");
    LoadLanguageFile();
    // Total and Results get the colon the window adds, as they do with English.
    EXPECT_EQ(w.lbllblCount->text(), QStringLiteral("Total:"));
    EXPECT_EQ(w.lbllblFound->text(), QStringLiteral("Found:"));
    EXPECT_EQ(w.mnuFile->title(), QStringLiteral("File"));          // no text: the caption stays
    EXPECT_EQ(w.mnuHelpHelp->title(), QStringLiteral("Aide"));      // one key, two controls
    EXPECT_EQ(w.mnuHelp->text(), QStringLiteral("Aide"));
    EXPECT_EQ(w.mnuHelp->shortcut(), QKeySequence(Qt::Key_F1));     // the shortcut stays
    // SaveDisplaySelections captions both the menu item and its popup twin.
    EXPECT_EQ(w.mnuSelections->text(), QString::fromUtf8("Sélections"));
    EXPECT_EQ(w.mnuPopupSelections->text(), QString::fromUtf8("Sélections"));
    EXPECT_EQ(w.mnuSelectResult->text(), QStringLiteral(" "));       // one blank is a text
    EXPECT_EQ(w.mnuPopupSelectAll->text(), QStringLiteral(" "));
    EXPECT_EQ(w.mnuPopupUnselectAll->text(), QStringLiteral("Unselect all images in result")); // copied anyway
    EXPECT_EQ(w.FrameCheckMark->title(), QString());                 // no result shown: stays empty
    EXPECT_EQ(w.cmdErase->toolTip(), QStringLiteral("Forget"));

    // A non-empty title stands for a shown result; only then does the loader give the frame its
    // ClickCheckbox text.
    w.FrameCheckMark->setTitle(QStringLiteral("shown result"));
    LoadLanguageFile();
    EXPECT_EQ(w.FrameCheckMark->title(), QStringLiteral("Click a box"));
}

TEST_F(MainWindowTest, theFieldListsHoldTheLabelsInTheFixedOrder)
{
    // IndexIPTCField 30 chooses the field list's item, and IndexSortedBy is stored as 9.
    writeSetting(QStringLiteral("SearchOptions"), QStringLiteral("IndexIPTCField"), QStringLiteral("30"));
    writeSetting(QStringLiteral("SearchOptions"), QStringLiteral("IndexSortedBy"), QStringLiteral("9"));
    folder.write(QStringLiteral("Marbotane-Language/English.xml"),
                 LanguageXml(QStringLiteral("en"), {{QStringLiteral("NotSorted"), QStringLiteral("not sorted")},
                                                    {QStringLiteral("FolderName"), QStringLiteral("folder")},
                                                    {QStringLiteral("IPTCObjectName"), QStringLiteral("Object name")},
                                                    {QStringLiteral("IPTCCaption"), QStringLiteral("Caption")},
                                                    {QStringLiteral("CustomizedPanel"), QStringLiteral("Custom")}}));
    frmMarbotane& w = start();
    // lstFields holds 52 fields, and lstSortedBy has six items before the same 52, so field f
    // stands at f + 6: Caption, field 30, is item 36 there.
    ASSERT_EQ(w.lstFields->count(), 52);
    ASSERT_EQ(w.lstSortedBy->count(), 58);
    const struct {
        int field;
        const char* label;
    } rows[] = {{0, "Object name"}, {30, "Caption"}, {51, "Custom"}, {1, ""}};
    for (const auto& row : rows) {
        EXPECT_EQ(w.lstFields->itemText(row.field), QLatin1String(row.label));
        EXPECT_EQ(w.lstSortedBy->itemText(row.field + 6), QLatin1String(row.label));
    }
    EXPECT_EQ(w.lstSortedBy->itemText(0), QStringLiteral("not sorted"));
    EXPECT_EQ(w.lstSortedBy->itemText(5), QStringLiteral("folder"));
    // The stored field 30 is chosen, while the sort list is expected at item 0 even though 9 is
    // stored.
    EXPECT_EQ(w.lstFields->currentIndex(), 30);
    EXPECT_EQ(w.lstSortedBy->currentIndex(), 0);

    // 52 is one past the last field index, 51, so no item is chosen.
    IndexIPTCField = 52;
    w.RefillFieldLists();
    EXPECT_EQ(w.lstFields->currentIndex(), -1);
}

TEST_F(MainWindowTest, theMenusHoldTheirItemsInOrderWithTheirShortcuts)
{
    frmMarbotane& w = start();
    QStringList titles;
    // Each menu bar entry is named by its menu's object name.
    for (QAction* menu : w.menuBar()->actions())
        titles << menu->menu()->objectName();
    EXPECT_EQ(titles, (QStringList{"mnuFile", "mnuConfiguration", "mnuTemplates", "mnuSelectedImages", "mnuTools",
                                   "mnuLanguages", "mnuHelpHelp"}));
    // Lists a menu's items by name, giving a submenu by its menu's name and adding the shortcut
    // when there is one, so order, nesting and keys are checked in a single comparison.
    auto items = [](QMenu* menu) {
        QStringList list;
        for (QAction* a : menu->actions()) {
            QString item = a->menu() ? a->menu()->objectName() : a->objectName();
            if (!a->shortcut().isEmpty())
                item += QLatin1Char(' ') + a->shortcut().toString();
            list << item;
        }
        return list;
    };
    EXPECT_EQ(items(w.mnuFile), (QStringList{"mnuBase", "mnuFileExit"}));
    EXPECT_EQ(items(w.mnuConfiguration),
        (QStringList { "mnuSearchOptions F2", "mnuEditIPTCOptions F3", "mnuDisplayOptions F4", "ConfigurationSep1",
            "mnuXMPCustomizedFieldNames", "ConfigurationSep2", "mnuDoubleClickEdit", "mnuDoubleClickOpen" }));
    EXPECT_EQ(items(w.mnuTemplates), (QStringList{"mnuDefineTemplates F5", "TemplatesSep1", "mnuApplyTemplate",
                                                  "mnuApplyTemplateSelection"}));
    EXPECT_EQ(items(w.mnuSelectedImages),
              (QStringList{"mnuDisplaySelected", "mnuRemoveSelection", "mnuSelectionsSep1", "mnuSelectResult Ctrl+A",
                           "mnuUnselectResult Ctrl+U", "mnuSelectionsSep2", "mnuSelections Ctrl+S"}));
    EXPECT_EQ(items(w.mnuTools),
              (QStringList{"mnuUseKeywordCatalog F6", "mnuEditKeywordCatalog F7", "ToolsSep1", "mnuStatistics F8",
                           "mnuEmptyWordsList", "ToolsSep2", "mnuSearchDuplicates", "ToolsSep3", "mnuCopyImages",
                           "mnuSlideshow F9", "ToolsSep4", "mnuSQLQuery F11", "ToolsSep5", "mnuExportxML F12"}));
    EXPECT_EQ(items(w.mnuSearchDuplicates), (QStringList{"mnuSearchDuplicatesSame(0)", "mnuSearchDuplicatesSame(1)",
                                                         "mnuSearchDuplicatesSame(2)"}));
    EXPECT_EQ(items(w.mnuHelpHelp), (QStringList{"mnuHelp F1", "mnuAboutHelpSep1", "mnuAbout"}));
    EXPECT_EQ(items(w.mnuIPTCPopup),
              (QStringList{"mnuCopyClipboardText", "mnuCopyClipboardImage", "mnuCopyClipboardThumbnail"}));
    // mnuPopupSelectAndKeywords appears twice because both items of that control array carry the
    // same name.
    EXPECT_EQ(items(w.mnuImagePopup),
              (QStringList{"mnuPopupEditIPTC", "mnuPopupOpenImage", "mnuPopupOpenExternalApplication", "SepPopup1",
                           "mnuCopyClipboardImageBis", "mnuCopyClipboardThumbnailBis", "mnuPopupRotate", "SepPopup2",
                           "mnuDelete", "mnuRename", "mnuProperties", "SepPopup3", "mnuPopupSelectAll",
                           "mnuPopupUnselectAll", "mnuPopupSelections", "SepPopup4", "mnuPopupSendMail", "SepPopup5",
                           "mnuPopupSelectAndKeywords", "mnuPopupSelectAndKeywords", "mnuPopupSelectAndAddCaption",
                           "mnuPopupSelectAndApplyTemplate"}));
    // Every item named ToolsSep must be a separator.
    for (QAction* separator : w.mnuTools->actions())
        if (separator->objectName().startsWith(QStringLiteral("ToolsSep"))) {
            EXPECT_TRUE(separator->isSeparator());
        }

    // Design states.
    for (QAction* item :
        { w.mnuApplyTemplate, w.mnuApplyTemplateSelection, w.mnuStatistics, w.mnuCopyImages, w.mnuSlideshow })
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    // At design only the first language item, English, is visible; places 1 to 10 are hidden.
    EXPECT_TRUE(w.mnuLanguage[0]->isVisible());
    EXPECT_EQ(w.mnuLanguage[0]->text(), QStringLiteral("English"));
    for (int i = 1; i <= 10; ++i)
        EXPECT_FALSE(w.mnuLanguage[i]->isVisible()) << i;
    // Each paging button is paired with the label holding its disabled picture. A disabled button
    // shows that picture, compared as images, and the picture must not be null, because two null
    // pixmaps would compare equal.
    const std::pair<ClickLabel*, QLabel*> paging[] = {{w.cmdBegin, w.picBeginDisabled},
                                                      {w.cmdBack, w.picBackDisabled},
                                                      {w.cmdForward, w.picForwardDisabled},
                                                      {w.cmdEnd, w.picEndDisabled}};
    for (const auto& [button, disabledPicture] : paging) {
        EXPECT_FALSE(ControlEnabled(button)) << button->objectName().toStdString();
        EXPECT_EQ(button->pixmap().toImage(), disabledPicture->pixmap().toImage())
            << button->objectName().toStdString();
        EXPECT_FALSE(disabledPicture->pixmap().isNull());
    }
    // Statistics is disabled and Search enabled, and the exact-expression operator is the one
    // checked.
    EXPECT_FALSE(ControlEnabled(w.cmdStatistics));
    EXPECT_TRUE(ControlEnabled(w.cmdSearch));
    EXPECT_TRUE(w.optOperator[0]->isChecked());
    EXPECT_FALSE(ControlVisible(w.lblSearching));
    EXPECT_FALSE(ControlVisible(w.FrameHelp));
    EXPECT_FALSE(ControlVisible(w.lstFields));
    EXPECT_FALSE(ControlEnabled(w.lstFields));
    // At design each slot shows its picture box while its check box, rank and top line stay
    // hidden. The rank reads i + 1, the top line is blue, and the bottom line is 3 high.
    for (int i = 0; i < frmMarbotane::SlotCount; ++i) {
        EXPECT_TRUE(ControlVisible(w.ImageThumb[i]));
        EXPECT_FALSE(ControlVisible(w.picCheckImage[i]));
        EXPECT_FALSE(ControlVisible(w.lblImageRank[i]));
        EXPECT_EQ(w.lblImageRank[i]->text(), QString::number(i + 1));
        EXPECT_FALSE(ControlVisible(w.LineTop[i]));
        EXPECT_EQ(w.LineTop[i]->palette().color(QPalette::Window), QColor(0, 0, 255));
        EXPECT_EQ(w.LineDown[i]->height(), 3);
    }
}

TEST_F(MainWindowTest, theWindowIsDesignedWithItsFramesAtTheirPlaces)
{
    // The design, before the start-up lays the grid out for the window's size.
    frmMarbotane w;
    // Places are in twips. FrameImages' pixel check below matches 15 twips a pixel: 60/15 = 4,
    // 1560/15 = 104, 4095/15 = 273, and 10392/15 = 692.8, which rounds to 693.
    const std::pair<QWidget*, QRect> places[] = {
        {w.FrameImages, QRect(60, 1560, 10392, 4095)},  {w.rtfIPTC, QRect(60, 6360, 10395, 615)},
        {w.FrameCheckMark, QRect(60, 5700, 3615, 580)}, {w.FrameBrowse, QRect(3720, 5700, 6855, 580)},
    };
    for (const auto& [control, twips] : places)
        EXPECT_EQ(TwipsGeometry(control), twips) << control->objectName().toStdString();
    EXPECT_EQ(w.FrameImages->geometry(), QRect(4, 104, 693, 273));
    // The slots share the design width as the grid shares any width; the name boxes are 500 high.
    const GridLayout grid = LayOutGrid(ThumbSizeForFrameWidth(10392, 1800), 500);
    // Each picture box and name box takes the rectangle that the grid function gives for its slot.
    for (int i = 0; i < frmMarbotane::SlotCount; ++i) {
        EXPECT_EQ(TwipsGeometry(w.ImageThumb[i]), grid.pictureBox[i]) << i;
        EXPECT_EQ(TwipsGeometry(w.lblTxtImage[i]), grid.nameBox[i]) << i;
        EXPECT_EQ(w.LineTop[i]->palette().color(QPalette::Window), QColor(0, 0, 255)) << i;
        EXPECT_EQ(w.LineDown[i]->height(), 3) << i;
    }
}

TEST_F(MainWindowTest, theStartUpLaysTheGridOutForTheWindowsInnerSize)
{
    frmMarbotane& w = start();
    const int innerWidth = PixelsToTwips(w.centralWidget()->width());
    const int innerHeight = PixelsToTwips(w.centralWidget()->height());
    // The frame spans the inner width less 120 twips, 60 on each side, as its left edge at 60
    // shows; the grid is computed as in the design test, now for that width.
    const GridLayout grid = LayOutGrid(ThumbSizeForFrameWidth(innerWidth - 120, 1800), 500);
    const QRect frame = TwipsGeometry(w.FrameImages);
    EXPECT_EQ(frame, QRect(60, 1560, innerWidth - 120, grid.frameImagesHeight));
    // The start keeps the computed thumbnail size in ThumbWidth and ThumbHeight.
    EXPECT_EQ(ThumbWidth, grid.thumb.width);
    EXPECT_EQ(ThumbHeight, grid.thumb.height);
    EXPECT_EQ(TwipsGeometry(w.lblTxtImage[6]), grid.nameBox[6]);
    // QRect's bottom() is the last row inside, so bottom() + 1 is the first row below; the two
    // frames start 50 twips under the images, and the view starts 50 twips under them.
    EXPECT_EQ(TwipsGeometry(w.FrameCheckMark).top(), frame.bottom() + 1 + 50);
    EXPECT_EQ(TwipsGeometry(w.FrameBrowse).top(), frame.bottom() + 1 + 50);
    const QRect view = TwipsGeometry(w.rtfIPTC);
    EXPECT_EQ(view.top(), TwipsGeometry(w.FrameCheckMark).bottom() + 1 + 50);
    EXPECT_EQ(view.bottom() + 1, innerHeight) << "the metadata view takes the rest of the window";
    EXPECT_EQ(view.width(), innerWidth - 120);
}

TEST_F(MainWindowTest, everyCatalogueConnectionFoldsLetterCaseBeyondAsciiFromTheStartUpOn)
{
    // The connection setup is emptied first, so any setup a later connection gets must come from
    // start().
    SetConnectionSetup({});
    createCatalogue();
    start();
    QString error;
    DbHandle db = SQLITE_OpenDB(folder.file(QStringLiteral("Images.db")), error);
    ASSERT_TRUE(db) << error.toStdString();
    SqlResult result;
    // SQLite's built-in lower() and LIKE fold case only for ASCII letters. Lowering É and matching
    // 'Église' against '%égl%' show that the start installed functions that fold beyond ASCII,
    // even on a connection the test opens afterwards.
    ASSERT_EQ(SQLITE_ExecuteDB(db.get(), QStringLiteral("select lower('ÉGLISE'), 'Église' like '%égl%';"), result), 0);
    EXPECT_EQ(result.value(0, 1), QStringLiteral("église"));
    EXPECT_EQ(result.value(1, 1), QStringLiteral("1"));
    SQLITE_CloseDB(db);
}

TEST_F(MainWindowTest, theControlsStandAtTheirPlacesInTwips)
{
    // A translation list holding a pair makes the translation box visible, as the last check
    // shows; the next test starts without one.
    folder.write(QStringLiteral("Marbotane-Language/Translations.txt"), "English/French\nboat/bateau\n");
    frmMarbotane& w = start();
    const std::pair<QWidget*, QRect> places[] = {
        {w.FrameSearch, QRect(5160, 0, 5415, 1575)},
        {w.cmdSearch, QRect(4080, 120, 1275, 705)},
        {w.FrameCounters, QRect(3600, 0, 1515, 615)},    {w.rtfOptions, QRect(60, 660, 5055, 915)},
        {w.cmdStatistics, QRect(4080, 840, 1275, 705)},  {w.lstTxtSearch, QRect(420, 180, 3372, 315)},
        {w.cmdErase, QRect(60, 180, 240, 240)},          {w.cmdEnd, QRect(6480, 210, 300, 300)},
        {w.lblHelp[2], QRect(1140, 255, 4200, 195)},     {w.FrameHelp, QRect(300, 1740, 9972, 1092)},
        {w.lblSearching, QRect(60, 360, 1380, 192)},     {w.picCheck[1], QRect(1740, 290, 150, 150)},
    };
    for (const auto& [control, twips] : places)
        EXPECT_EQ(TwipsGeometry(control), twips) << control->objectName().toStdString();
    // Only the top-left corners are checked for these controls.
    const std::pair<QWidget*, QPoint> origins[] = {
        {w.lblDatabase, {60, 120}},       {w.lblSearchOptions, {60, 420}}, {w.lblCount, {960, 120}},
        {w.chkWholeWord, {1860, 540}},    {w.optOperator[2], {120, 1020}}, {w.lblCheckMark[1], {1950, 255}},
        {w.lblUseKeywordCatalog, {180, 1260}},
    };
    for (const auto& [control, origin] : origins)
        EXPECT_EQ(TwipsGeometry(control).topLeft(), origin) << control->objectName().toStdString();
    // The right-aligned counter label ends where its number begins.
    EXPECT_LE(TwipsGeometry(w.lbllblCount).right(), 960);
    // The translation box is visible here because of the list written above.
    EXPECT_TRUE(ControlVisible(w.chkTranslation));
}

TEST_F(MainWindowTest, withoutTranslationListTheWholeWordBoxTakesThePlaceOfTheTranslationBox)
{
    frmMarbotane& w = start();
    EXPECT_FALSE(ControlVisible(w.chkTranslation));
    // Without the list, the whole-word box sits at 780 instead of 540, 240 twips lower than in the
    // test before.
    EXPECT_EQ(TwipsGeometry(w.chkWholeWord).topLeft(), QPoint(1860, 780));
}

TEST_F(MainWindowTest, theFirstActivationShowsTheNumberOfMarkedImages)
{
    // Three rows carry a non-empty CheckMark and one an empty one, so three images count as
    // marked.
    createCatalogue(
        { QStringLiteral(
              "insert into Images (Folder, File, CheckMark) values ('/p/', 'a.jpg', '2024-01-01 10:00:00');"),
            QStringLiteral(
                "insert into Images (Folder, File, CheckMark) values ('/p/', 'b.jpg', '2024-01-01 10:00:01');"),
            QStringLiteral(
                "insert into Images (Folder, File, CheckMark) values ('/p/', 'c.jpg', '2024-01-01 10:00:02');"),
            QStringLiteral("insert into Images (Folder, File, CheckMark) values ('/p/', 'd.jpg', '');") });
    frmMarbotane& w = start();
    // The texts are set after the start, so the activation's count uses them.
    LanguageTexts::setText(QStringLiteral("Interface/CurrentSelection"), QStringLiteral("Current selection"));
    LanguageTexts::setText(QStringLiteral("Interface/Selected"), QStringLiteral("selected"));
    LanguageTexts::setText(QStringLiteral("Interface/RemoveSelectionMarks"), QStringLiteral("Remove marks"));
    FirstActivation = true;
    w.Form_Activate();
    // The menu item always shows the count in brackets, while the label shows it only when it is
    // not zero, as the end of the test shows.
    EXPECT_EQ(w.mnuDisplaySelected->text(), QStringLiteral("Current selection [3]"));
    EXPECT_TRUE(w.mnuDisplaySelected->isEnabled());
    EXPECT_TRUE(w.mnuRemoveSelection->isEnabled());
    EXPECT_EQ(w.lblCheckMark[1]->text(), QStringLiteral("selected [3]"));
    EXPECT_EQ(w.lblCheckMark[1]->toolTip(), QStringLiteral("Current selection"));
    EXPECT_EQ(w.lblCheckMark[0]->toolTip(), QStringLiteral("Remove marks"));
    // While any image is marked, both labels are drawn as blue underlined links and carry tips.
    for (int i : w.lblCheckMark.indexes()) {
        ClickLabel* link = w.lblCheckMark[i];
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        EXPECT_TRUE(link->font().underline());
    }
    EXPECT_TRUE(ControlEnabled(&w));
    EXPECT_TRUE(w.rtfIPTC->toPlainText().isEmpty());

    // The deactivation ends the first-activation period.
    w.Form_Deactivate();
    EXPECT_FALSE(FirstActivation);

    // With no mark left: the plain labels and the disabled commands.
    QString error;
    DbHandle db = SQLITE_OpenDB(folder.file(QStringLiteral("Images.db")), error);
    SqlResult result;
    ASSERT_EQ(SQLITE_ExecuteDB(db.get(), QStringLiteral("update Images set CheckMark = '';"), result), 0);
    // After every mark is cleared, the count is run directly on the test's own connection.
    w.UpdateSelectionCount(db.get());
    SQLITE_CloseDB(db);
    EXPECT_EQ(w.mnuDisplaySelected->text(), QStringLiteral("Current selection [0]"));
    EXPECT_FALSE(w.mnuDisplaySelected->isEnabled());
    EXPECT_FALSE(w.mnuRemoveSelection->isEnabled());
    // With a zero count the label drops its bracket, the links lose their colour, underline and
    // tips, and both commands are disabled.
    EXPECT_EQ(w.lblCheckMark[1]->text(), QStringLiteral("selected"));
    for (int i : w.lblCheckMark.indexes()) {
        ClickLabel* link = w.lblCheckMark[i];
        EXPECT_NE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        EXPECT_FALSE(link->font().underline());
        EXPECT_TRUE(link->toolTip().isEmpty());
    }
}

TEST_F(MainWindowTest, theStartUpGivesACatalogueOfAnEarlierVersionTheIndexOfMarkedImages)
{
    createCatalogue({QStringLiteral("insert into Images (Folder, File, CheckMark) values ('/p/', 'a.jpg', 'x');")});
    start();
    QString error;
    DbHandle db = SQLITE_OpenDB(folder.file(QStringLiteral("Images.db")), error);
    SqlResult result;
    // EXPLAIN QUERY PLAN puts each step's description in its fourth column, index 3. Finding
    // IndexImagesMarked there shows that counting marked images uses the index the start makes.
    ASSERT_EQ(SQLITE_ExecuteDB(db.get(), QStringLiteral("explain query plan select count(*) from Images "
                                                        "where CheckMark != '';"),
                               result),
              0);
    EXPECT_TRUE(result.value(3, 1).contains(QStringLiteral("IndexImagesMarked"))) << result.value(3, 1).toStdString();
    // The start raises no box here.
    EXPECT_TRUE(ui.boxes().isEmpty());
}

// The click that first activates the window gives the focus to the control under the pointer;
// the count of marked images that the activation runs keeps it there.
TEST_F(MainWindowTest, theFirstClickAfterStartUpTypesIntoTheSearchBox)
{
    createCatalogue();
    frmMarbotane& w = start();
    // Another shown window takes the activation first, so making the main window active next is a
    // real activation.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    // FirstActivation makes that activation run the count of marked images.
    FirstActivation = true;
    QLineEdit* edit = w.lstTxtSearch->lineEdit();
    edit->setFocus(); // the click: focus to the box, then the window is activated
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(w.isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), w.lstTxtSearch); // the box stands for its edit line
    // Typing goes to the focused widget, so the text arriving in the combo shows that the count
    // left the focus in the search box.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("harbour"));
    EXPECT_EQ(w.lstTxtSearch->currentText(), QStringLiteral("harbour"));
    EXPECT_TRUE(ControlEnabled(&w));
}

TEST_F(MainWindowTest, theLegendTakesTheActiveHighlightWhenCountedAtActivation)
{
    createCatalogue();
    // The active and inactive highlights differ, so the labels' colour shows which one was taken.
    QPalette colours = QApplication::palette();
    colours.setColor(QPalette::Active, QPalette::Highlight, QColor(10, 90, 200));
    colours.setColor(QPalette::Inactive, QPalette::Highlight, QColor(150, 150, 150));
    QApplication::setPalette(colours);
    frmMarbotane& w = start();
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    FirstActivation = true;
    QApplication::setActiveWindow(&w); // the count runs inside the activation
    // The application palette is reset before the checks, so the colour must be held in the
    // labels' own palettes, taken during the activation.
    QApplication::setPalette(QPalette());
    for (int i : w.lblCheckMark.indexes())
        EXPECT_EQ(w.lblCheckMark[i]->palette().color(QPalette::WindowText), QColor(10, 90, 200)) << i;
}

TEST_F(MainWindowTest, closingSavesPlacementAndSearchHistory)
{
    writeSetting(QStringLiteral("MainWindow"), QStringLiteral("Width"), QStringLiteral("9000"));
    writeSetting(QStringLiteral("MainWindow"), QStringLiteral("Height"), QStringLiteral("7000"));
    frmMarbotane& w = start();
    // In the maximised state, WindowState is stored as 2 and Width and Height keep their stored
    // values rather than the maximised size.
    w.showMaximized();
    // Two history entries, saved as Contents1 and Contents2 in list order.
    w.lstTxtSearch->addItems({QStringLiteral("harbour"), QStringLiteral("boats")});
    w.Form_Unload();
    EXPECT_EQ(setting(QStringLiteral("MainWindow"), QStringLiteral("WindowState")), QStringLiteral("2"));
    EXPECT_TRUE(hasSetting(QStringLiteral("MainWindow"), QStringLiteral("Left")));
    EXPECT_TRUE(hasSetting(QStringLiteral("MainWindow"), QStringLiteral("Top")));
    EXPECT_EQ(setting(QStringLiteral("MainWindow"), QStringLiteral("Width")), QStringLiteral("9000"));
    EXPECT_EQ(setting(QStringLiteral("MainWindow"), QStringLiteral("Height")), QStringLiteral("7000"));
    EXPECT_EQ(setting(QStringLiteral("Search"), QStringLiteral("Contents1")), QStringLiteral("harbour"));
    EXPECT_EQ(setting(QStringLiteral("Search"), QStringLiteral("Contents2")), QStringLiteral("boats"));

    // Started again: the history comes back, the search text stays empty; closing in the normal
    // state with an empty history removes the section and stores the size.
    frmMarbotane& again = start();
    ASSERT_EQ(again.lstTxtSearch->count(), 2);
    EXPECT_EQ(again.lstTxtSearch->itemText(0), QStringLiteral("harbour"));
    EXPECT_TRUE(again.lstTxtSearch->currentText().isEmpty());
    again.showNormal();
    // 640 by 480 pixels are stored as 9600 by 7200 twips, 15 twips a pixel.
    again.resize(640, 480);
    // An empty history removes the whole Search section rather than leaving empty keys.
    again.lstTxtSearch->clear();
    again.Form_Unload();
    EXPECT_FALSE(
        ProfileFile(folder.file(QStringLiteral("Marbotane.ini"))).sectionNames().contains(QStringLiteral("Search")));
    EXPECT_EQ(setting(QStringLiteral("MainWindow"), QStringLiteral("Width")), QStringLiteral("9600"));
    EXPECT_EQ(setting(QStringLiteral("MainWindow"), QStringLiteral("Height")), QStringLiteral("7200"));
    EXPECT_EQ(setting(QStringLiteral("MainWindow"), QStringLiteral("WindowState")), QStringLiteral("0"));
}

TEST_F(MainWindowTest, theDoubleClickOptionIsStoredAndCheckedAtTheNextStart)
{
    frmMarbotane& w = start();
    EXPECT_TRUE(w.mnuDoubleClickEdit->isChecked());
    EXPECT_FALSE(w.mnuDoubleClickOpen->isChecked());
    // Choosing open stores EditIPTC as 0 and clears EditOnDoubleClick; edit is the default.
    w.mnuDoubleClickOpen->trigger();
    EXPECT_EQ(setting(QStringLiteral("Configuration"), QStringLiteral("EditIPTC")), QStringLiteral("0"));
    EXPECT_FALSE(EditOnDoubleClick);
    w.mnuDoubleClickOpen->trigger(); // the checked item again does the same again
    EXPECT_TRUE(w.mnuDoubleClickOpen->isChecked());

    // The globals are reset, so the next start takes the option from Marbotane.ini alone.
    ResetSettingsVariables();
    frmMarbotane& again = start();
    EXPECT_FALSE(again.mnuDoubleClickEdit->isChecked());
    EXPECT_TRUE(again.mnuDoubleClickOpen->isChecked());
    again.mnuDoubleClickEdit->trigger();
    EXPECT_EQ(setting(QStringLiteral("Configuration"), QStringLiteral("EditIPTC")), QStringLiteral("1"));
    EXPECT_TRUE(again.mnuDoubleClickEdit->isChecked());
    EXPECT_FALSE(again.mnuDoubleClickOpen->isChecked());
}

TEST_F(MainWindowTest, theSettingsShowInTheWindowAtStartUp)
{
    // Settings written before the start; each check below shows one of them on the window.
    writeSetting(QStringLiteral("EditIPTCOptions"), QStringLiteral("UseKeywordCatalog"), QStringLiteral("0"));
    writeSetting(QStringLiteral("EditIPTCOptions"), QStringLiteral("XMPCustomized"), QStringLiteral("0"));
    writeSetting(QStringLiteral("Configuration"), QStringLiteral("StayOnTop"), QStringLiteral("1"));
    writeSetting(QStringLiteral("SearchOptions"), QStringLiteral("UseTranslation"), QStringLiteral("1"));
    writeSetting(QStringLiteral("SearchOptions"), QStringLiteral("WholeWord"), QStringLiteral("1"));
    writeSetting(QStringLiteral("MainWindow"), QStringLiteral("Left"), QStringLiteral("1500"));
    writeSetting(QStringLiteral("MainWindow"), QStringLiteral("Width"), QStringLiteral("9000"));
    writeSetting(QStringLiteral("MainWindow"), QStringLiteral("WindowState"), QStringLiteral("1"));
    frmMarbotane& w = start();
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w.chkTranslation->isChecked());
    EXPECT_TRUE(w.chkWholeWord->isChecked());
    // With these settings the 'and' and 'or' operators are disabled.
    EXPECT_FALSE(ControlEnabled(w.optOperator[1]));
    EXPECT_FALSE(ControlEnabled(w.optOperator[2]));
    EXPECT_TRUE(w.isMaximized()); // a stored minimized state opens maximized
    // Stored twips become pixels in the normal geometry kept under the maximised state: Left 1500
    // / 15 = 100 and Width 9000 / 15 = 600.
    EXPECT_EQ(w.normalGeometry().x(), 100);
    EXPECT_EQ(w.normalGeometry().width(), 600);
    // UseKeywordCatalog 0 disables both catalogue items and hides the link, and XMPCustomized 0
    // disables the field-names item.
    EXPECT_FALSE(w.mnuUseKeywordCatalog->isEnabled());
    EXPECT_FALSE(w.mnuEditKeywordCatalog->isEnabled());
    EXPECT_FALSE(ControlVisible(w.lblUseKeywordCatalog));
    EXPECT_FALSE(w.mnuXMPCustomizedFieldNames->isEnabled());
}

TEST_F(MainWindowTest, theMetadataViewPopupOffersTheTextCopyOnlyWithASelection)
{
    frmMarbotane& w = start();
    frmMarbotane::WireCommand(w.mnuCopyClipboardText);
    w.rtfIPTC->setPlainText(QStringLiteral("Caption: boats"));
    // A menu dismissal is queued before each mouse-down, so the scripted dialogs close the popup
    // that the mouse-down opens.
    ui.dismissMenu();
    w.rtfIPTC_MouseDown(QPoint(5, 5));
    // With no text selected the copy item is disabled; after a word is selected, the same popup
    // enables it.
    EXPECT_FALSE(w.mnuCopyClipboardText->isEnabled());
    QTextCursor cursor = w.rtfIPTC->textCursor();
    cursor.select(QTextCursor::WordUnderCursor);
    w.rtfIPTC->setTextCursor(cursor);
    ui.dismissMenu();
    w.rtfIPTC_MouseDown(QPoint(5, 5));
    EXPECT_TRUE(w.mnuCopyClipboardText->isEnabled());
    // Both mouse-downs are recorded, the second of them as a menu.
    ASSERT_EQ(ui.dialogs().size(), 2);
    EXPECT_EQ(ui.dialogs()[1].kind, ScriptedUi::Kind::Menu);
}

TEST_F(MainWindowTest, aSecondStartBringsTheFirstWindowForwardAndEnds)
{
    const QString programFolder = QStringLiteral(MARBOTANE_PROGRAM_DIR);
    const QString program = programFolder + QStringLiteral("/marbotane");
    // The built program is needed to run as the second instance; without it the test is skipped.
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "the program is not built";
    window = std::make_unique<frmMarbotane>();
    InstanceServer first;
    // The first instance listens under the program folder, the folder the second program is
    // started from.
    ASSERT_TRUE(first.listen(programFolder));
    window->ListenForSecondStarts(&first);
    // Minimised, so the final check can see the window brought back.
    window->showMinimized();

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The second program runs offscreen and needs no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(environment);
    second.start(program, {});
    // A guard against a hang only: the hand-over itself takes a moment.
    const bool ended = second.waitForFinished(60000);
    // A process still running after the guard time is killed, so it does not outlive the test.
    if (!ended)
        second.kill();
    ASSERT_TRUE(ended);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The first window leaves the minimised state for its normal one and becomes active, which can
    // happen a moment after the second has ended, hence the polling wait.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isMinimized() && window->isActiveWindow(), 10000);
    EXPECT_FALSE(window->isMaximized());
}

TEST_F(MainWindowTest, closingDuringALongOperationStopsItFirstThenClosesEveryWindow)
{
    frmMarbotane& w = start();
    QWidget other; // another window of the program with closing work of its own
    // This window takes no part in Qt's quit-on-last-window rule, yet the final check shows that
    // the main window's closing closes it as well.
    other.setAttribute(Qt::WA_QuitOnClose, false);
    other.show();
    w.lstTxtSearch->addItem(QStringLiteral("harbour"));
    {
        // A live BusyGuard stands for a long operation in progress.
        auto operation = std::make_unique<BusyGuard>();
        // The close asks the operation to stop and leaves the window open, with the history not
        // yet saved.
        w.close();
        EXPECT_TRUE(BusyGuard::stopRequested());
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(hasSetting(QStringLiteral("Search"), QStringLiteral("Contents1")));
        // The operation ends after its current item.
        operation.reset();
    }
    // Once the guard is gone, the close completes later from the event loop, so the test polls:
    // the window hides, the history is saved, and the other window is closed too.
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 10000);
    EXPECT_EQ(setting(QStringLiteral("Search"), QStringLiteral("Contents1")), QStringLiteral("harbour"));
    EXPECT_FALSE(other.isVisible());
}

TEST_F(MainWindowTest, inEnglishEachControlFitsItsFrameAndShowsItsWholeCaption)
{
    QFile shipped(QStringLiteral(MARBOTANE_SOURCE_DIR "/data/Marbotane-Language/English.xml"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // The shipped English texts are used, so the captions measured are the real ones.
    folder.write(QStringLiteral("Marbotane-Language/English.xml"), shipped.readAll());
    folder.write(QStringLiteral("Marbotane-Language/Translations.txt"), "English/French\nboat/bateau\n");
    frmMarbotane& w = start();
    ASSERT_EQ(w.cmdSearch->text(), Txt(QStringLiteral("Interface/Search")));
    // Every child of the central widget, at any depth, is checked against its own parent.
    for (QWidget* control : w.centralWidget()->findChildren<QWidget*>()) {
        // Inner parts of combo boxes and text boxes, and popups, lay themselves out.
        if (control->isHidden() || control->window() != &w || control->parentWidget()->inherits("QComboBox") ||
            control->parentWidget()->inherits("QAbstractScrollArea") || control->inherits("QScrollBar"))
            continue;
        const std::string name = control->objectName().toStdString();
        // A control must lie wholly inside its parent's rectangle.
        EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry())) << name;
        // A label with text, and any check box or radio button, must be at least as wide as its
        // size hint so its caption is not cut; push buttons are left out of the width check.
        if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty()) {
            EXPECT_LE(label->sizeHint().width(), label->width()) << name;
        }
        if (auto* box = qobject_cast<QAbstractButton*>(control); box && !qobject_cast<QPushButton*>(box)) {
            EXPECT_LE(box->sizeHint().width(), box->width()) << name;
        }
    }
}
