// The editor options dialog: what it shows from the variables (with its interlocks), what OK
// writes and sets, what Cancel leaves, the template in use, the backup folder chooser, and the
// main window's commands that open it.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include "EditorFixture.h"
#include "editor/frmEditIPTCOptions.h"
#include "editor/frmFolder.h"
#include "localisation/ControlledVocabularies.h"
#include "widgets/ClickLabel.h"

namespace {

// Each test writes an [EditIPTCOptions] section, rereads the settings and opens the dialog from
// the main menu. The destructor deletes whatever dialog a test left, so no dialog outlives its
// test.
class EditorOptionsTest : public EditorFixture {
protected:
    ~EditorOptionsTest() override { delete frmEditIPTCOptions::instance(); }
    QString ini() const { return ProgramPaths::settingsIniPath(); }
    // Whole-file bytes let the tests check the key order and show that Cancel writes nothing.
    QByteArray iniBytes() const { return folder.read(QStringLiteral("Marbotane.ini")); }
    // The settings as a new run reads them, then the dialog as F3 opens it.
    frmEditIPTCOptions& openWith(const QByteArray& section)
    {
        // The file is overwritten with only this section. Resetting then rereading the variables
        // makes the dialog show values read from disk, not values left over from an earlier test.
        folder.write(QStringLiteral("Marbotane.ini"), "[EditIPTCOptions]\n" + section);
        ResetSettingsVariables();
        ReadEditIPTCOptionsSettings();
        main->mnuEditIPTCOptions->trigger();
        return *frmEditIPTCOptions::instance();
    }
    static bool usable(QWidget* w) { return ControlEnabled(w); }
    // The dialog closed and went, as the event loop would see it go.
    static bool gone()
    {
        // A closed dialog's deletion waits as a DeferredDelete event. Flushing those events lets
        // instance() report the removal without running an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !frmEditIPTCOptions::instance();
    }
};

// An empty section gives the defaults: every listed box ticked, Prism vocabularies and
// SaveOriginalFile off. With no backup, the folder links and both version buttons are unusable and
// the version is 0. An empty folder shows no warning and gives no beep.
TEST_F(EditorOptionsTest, storedValuesShowWithTheirInterlocks)
{
    frmEditIPTCOptions& d = openWith("");
    for (QCheckBox* box : {d.chkIPTC, d.chkIPTCCore, d.chkIPTCControlledVocabularies, d.chkAddSubjectTermsInKeywords,
                           d.chkUseTGM, d.chkUseKeywordCatalog, d.chkDISC, d.chkXMPCustomizedFields, d.chkAdvanced,
                           d.chkIPTCLegacy, d.chkIPTCCustomizedFields, d.chkDisplayTooltipsFields, d.chkKeepCreationDate})
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_FALSE(d.chkPrismControlledVocabularies->isChecked());
    EXPECT_FALSE(d.chkSaveOriginalFile->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{d.lblSelectFolder, d.lblSaveFolder, d.optPreviousVersions.button(0),
                                                      d.optPreviousVersions.button(1)})
        EXPECT_FALSE(usable(w)) << w->objectName().toStdString();
    EXPECT_EQ(d.optPreviousVersions.value(), 0);
    EXPECT_EQ(d.lblSaveFolder->text(), QString());
    EXPECT_FALSE(ControlVisible(d.lblUnknownFolder)) << "a first start stays quiet";
    EXPECT_EQ(ui.beeps(), 0);
    EXPECT_EQ(d.lblTemplate->text(), Txt(QStringLiteral("Interface/NoTemplateUsed")));
    EXPECT_FALSE(d.lblTemplate->font().bold());
    // Deleted so that openWith builds a new dialog for the second set of settings.
    delete &d;

    // Only the exact "0" or "1" counts; a box switched off by IPTCCore comes up off.
    frmEditIPTCOptions& e = openWith("IPTC=no\nSaveOriginalFile=yes\nIPTCCore=0\nIPTCLegacy=0\n");
    // IPTC=no is neither 0 nor 1, so IPTC keeps its default, on; SaveOriginalFile=yes keeps its
    // default, off. IPTCCore=0 unticks and disables the three vocabulary boxes. IPTCLegacy=0 does
    // the same to the customised fields box and its link.
    EXPECT_TRUE(e.chkIPTC->isChecked());
    EXPECT_FALSE(e.chkSaveOriginalFile->isChecked());
    for (QCheckBox* box : {e.chkIPTCControlledVocabularies, e.chkAddSubjectTermsInKeywords, e.chkPrismControlledVocabularies}) {
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_FALSE(usable(box)) << box->objectName().toStdString();
    }
    EXPECT_FALSE(e.chkIPTCCustomizedFields->isChecked());
    EXPECT_FALSE(usable(e.lblIPTCCustomizedFieldNames));
}

// Two clicks turn IPTCCore off and on again. The dependent boxes come back usable but stay
// unticked, although they started ticked, and the customised field link turns blue.
TEST_F(EditorOptionsTest, clicksRunTheInterlocks)
{
    frmEditIPTCOptions& d = openWith("");
    d.chkIPTCCore->click();
    d.chkIPTCCore->click();
    for (QCheckBox* box : {d.chkIPTCControlledVocabularies, d.chkAddSubjectTermsInKeywords, d.chkPrismControlledVocabularies}) {
        EXPECT_TRUE(usable(box)) << box->objectName().toStdString();
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    }
    EXPECT_TRUE(usable(d.lblIPTCCustomizedFieldNames));
    const QColor blue(0, 0, 255);
    EXPECT_EQ(d.lblIPTCCustomizedFieldNames->palette().color(QPalette::WindowText), blue);
    // Unticking IPTCLegacy clears and disables the customised fields box and greys its link. The
    // catalog and XMP custom boxes each switch their own link. Ticking SaveOriginalFile enables
    // the folder link and the version buttons.
    d.chkIPTCLegacy->click();
    EXPECT_FALSE(d.chkIPTCCustomizedFields->isChecked());
    EXPECT_FALSE(usable(d.chkIPTCCustomizedFields));
    EXPECT_FALSE(usable(d.lblIPTCCustomizedFieldNames));
    EXPECT_NE(d.lblIPTCCustomizedFieldNames->palette().color(QPalette::WindowText), blue)
        << "a link that cannot be followed looks greyed";
    d.chkUseKeywordCatalog->click();
    EXPECT_FALSE(usable(d.lblEditKeywordCatalog));
    d.chkXMPCustomizedFields->click();
    EXPECT_FALSE(usable(d.lblXMPCustomizedFieldNames));
    d.chkSaveOriginalFile->click();
    EXPECT_TRUE(usable(d.lblSelectFolder));
    EXPECT_TRUE(usable(d.optPreviousVersions.button(1)));
}

// The file must hold exactly SaveFolder, kept although the folder is gone, then the seventeen
// switches as 0 or 1 in a fixed order. The radio value 1 is written as SaveFirstVersion=0.
TEST_F(EditorOptionsTest, okWritesTheSeventeenKeysInOrderAndTheCommandsFollow)
{
    // A stub subject-code file lets LoadControlledVocabularies fill SubjectCodeRoot, so the test
    // can see it emptied once OK turns the IPTC vocabularies off.
    folder.write(QStringLiteral("Controlled Vocabularies/iptc/iptc-subjectcode/iptc-subjectcode.xml"), "<NewsItem/>");
    frmEditIPTCOptions& d = openWith("SaveFolder=/gone/\n");
    LoadControlledVocabularies();
    ASSERT_FALSE(SubjectCodeRoot.isNull());
    d.chkUseKeywordCatalog->click();
    d.chkXMPCustomizedFields->click();
    d.chkIPTCControlledVocabularies->click();
    d.optPreviousVersions.setValue(1);
    d.cmdOK_Click();
    EXPECT_EQ(iniBytes(), QByteArray("[EditIPTCOptions]\nSaveFolder=/gone/\nIPTC=1\nIPTCCore=1\n"
                                     "IPTCControlledVocabularies=0\nAddSubjectTermsInKeywords=0\n"
                                     "PrismControlledVocabularies=0\nUseTGM=1\nUseKeywordCatalog=0\nDISC=1\n"
                                     "XMPCustomized=0\nAdvanced=1\nIPTCLegacy=1\nIPTCCustomized=1\n"
                                     "DisplayTooltipsFields=1\nKeepCreationDate=1\nSaveOriginalFile=0\n"
                                     "SaveFirstVersion=0\n"));
    // OK also sets the variables and the main window's catalog and custom-field commands at once,
    // and then the dialog goes.
    EXPECT_FALSE(UseKeywordCatalog);
    EXPECT_FALSE(SaveFirstVersion);
    EXPECT_FALSE(main->mnuUseKeywordCatalog->isEnabled());
    EXPECT_FALSE(main->mnuEditKeywordCatalog->isEnabled());
    EXPECT_FALSE(ControlVisible(main->lblUseKeywordCatalog));
    EXPECT_FALSE(main->mnuXMPCustomizedFieldNames->isEnabled());
    EXPECT_TRUE(SubjectCodeRoot.isNull()) << "the vocabularies follow the new switches";
    EXPECT_TRUE(gone());
}

// All three ways out close without writing: Cancel, Escape, and Return while a check box has
// focus. The file keeps IPTC=0 and ShowIPTCPanels stays false, though the box was clicked.
TEST_F(EditorOptionsTest, cancelEscapeAndEnterOnABoxWriteNothing)
{
    const QByteArray before = "[EditIPTCOptions]\nIPTC=0\n";
    for (int way = 0; way < 3; ++way) {
        frmEditIPTCOptions& d = openWith("IPTC=0\n");
        d.chkIPTC->click();
        if (way == 0)
            d.cmdCancel_Click();
        else if (way == 1)
            QTest::keyClick(&d, Qt::Key_Escape);
        else {
            d.chkDISC->setFocus();
            // Return on a focused check box closes like Cancel, not like OK.
            QTest::keyClick(d.chkDISC, Qt::Key_Return);
        }
        EXPECT_TRUE(gone()) << way;
        EXPECT_EQ(iniBytes(), before) << way;
        EXPECT_FALSE(ShowIPTCPanels) << way;
    }
}

// A backup folder that does not exist shows lblUnknownFolder with one beep. An existing folder
// hides the label and adds no beep, so the count stays at 1.
TEST_F(EditorOptionsTest, aMissingBackupFolderIsMarkedWithABeep)
{
    frmEditIPTCOptions& d = openWith("SaveOriginalFile=1\nSaveFolder=/no/such/folder/\n");
    EXPECT_TRUE(ControlVisible(d.lblUnknownFolder));
    EXPECT_EQ(ui.beeps(), 1);
    delete &d;
    frmEditIPTCOptions& e = openWith("SaveOriginalFile=1\nSaveFolder=" + folder.path().toUtf8() + "\n");
    EXPECT_FALSE(ControlVisible(e.lblUnknownFolder));
    EXPECT_EQ(ui.beeps(), 1);
}

// The label reads the TemplateUsed text, a CRLF, then Agency, in bold.
TEST_F(EditorOptionsTest, theTemplateInUseIsNamedInBold)
{
    addTemplate(QStringLiteral("Agency"), {{QStringLiteral("Status"), QStringLiteral("1")}});
    addTemplate(QStringLiteral("Other"), {});
    frmEditIPTCOptions& d = openWith("");
    EXPECT_EQ(d.lblTemplate->text(), Txt(QStringLiteral("Interface/TemplateUsed")) + QStringLiteral("\r\nAgency"));
    EXPECT_TRUE(d.lblTemplate->font().bold());

    // A database that cannot be opened is reported; the label keeps its caption.
    QFile::remove(ProgramPaths::templatesDbPath());
    // With the database file removed, UpdateUsedTemplate shows an error box naming the path and
    // leaves the label as it was.
    ui.answerBox(MsgResult::Ok);
    d.UpdateUsedTemplate();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith(QStringLiteral("Cannot open '") + ProgramPaths::templatesDbPath() + u'\''));
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
    EXPECT_TRUE(d.lblTemplate->text().endsWith(QStringLiteral("Agency")));
}

// A second trigger returns the same instance. The 302-character folder, 300 f's between two
// slashes, is shown whole in the label.
TEST_F(EditorOptionsTest, aSecondF3ShowsTheSameDialogAndLongFoldersSurvive)
{
    const QByteArray longFolder = "/" + QByteArray(300, 'f') + "/";
    frmEditIPTCOptions& d = openWith("SaveFolder=" + longFolder + "\n");
    main->mnuEditIPTCOptions->trigger();
    EXPECT_EQ(frmEditIPTCOptions::instance(), &d);
    EXPECT_EQ(d.lblSaveFolder->text(), QString::fromLatin1(longFolder));
    EXPECT_EQ(d.windowTitle(), Txt(QStringLiteral("Interface/IPTCOptions")));
}

// The backup folder chooser, opened from the options dialog's link.
class FolderChooserTest : public EditorOptionsTest {
protected:
    // Opens the chooser from the link and lets the driver work it.
    void choose(frmEditIPTCOptions& d, std::function<void(frmFolder&)> driver)
    {
        // The modal driver is registered before the click so that it runs when the chooser opens.
        // SaveOriginalFile is ticked first because the folder link is unusable while it is off.
        ui.driveModal([driver](QDialog& w) { driver(dynamic_cast<frmFolder&>(w)); });
        d.chkSaveOriginalFile->click();
        emit d.lblSelectFolder->clicked();
    }
    static void open(frmFolder& f, const QString& name)
    {
        // Rows are compared after trimming. A name with no match fails the test and returns
        // without opening anything.
        for (int i = 0; i < f.dirList->count(); ++i)
            if (f.dirList->item(i)->text().trimmed() == name)
                return f.dirList_DblClick(f.dirList->item(i));
        ADD_FAILURE() << "no folder " << name.toStdString();
    }
};

// The chooser opens on the saved folder x, whose Path lacks the trailing slash. Opening photos,
// then only highlighting 2024 and pressing OK, takes photos with a slash added: x + "photos/".
TEST_F(FolderChooserTest, okTakesTheOpenFolderWithATrailingSlash)
{
    QDir(folder.path()).mkpath(QStringLiteral("x/photos/2024"));
    const QString x = folder.path() + QStringLiteral("x/");
    frmEditIPTCOptions& d = openWith("SaveFolder=" + x.toUtf8() + "\n");
    QString opened;
    choose(d, [&](frmFolder& f) {
        opened = f.Path();
        open(f, QStringLiteral("photos"));
        // A subfolder only highlighted is not taken.
        f.dirList->setCurrentRow(f.dirList->count() - 1);
        EXPECT_EQ(f.dirList->currentItem()->text().trimmed(), QStringLiteral("2024"));
        f.cmdOK_Click();
    });
    EXPECT_EQ(opened + u'/', x);
    EXPECT_EQ(SaveFolder, x + QStringLiteral("photos/"));
    EXPECT_EQ(d.lblSaveFolder->text(), SaveFolder);

    // Cancel there changes nothing; OK there then Cancel here keeps the variable, not the file.
    choose(d, [](frmFolder& f) {
        // Opening 2024 and then cancelling the chooser leaves SaveFolder at photos/.
        open(f, QStringLiteral("2024"));
        f.cmdCancel_Click();
    });
    EXPECT_EQ(SaveFolder, x + QStringLiteral("photos/"));
    // Cancelling the options dialog leaves the ini file alone, but SaveFolder keeps the folder the
    // chooser set.
    const QByteArray before = iniBytes();
    d.cmdCancel_Click();
    EXPECT_EQ(iniBytes(), before);
    EXPECT_EQ(SaveFolder, x + QStringLiteral("photos/"));
}

// A saved folder that no longer exists makes the chooser start at the process's current directory.
// Choosing the root yields "/" rather than "//".
TEST_F(FolderChooserTest, theRootKeepsOneSlashAndAGoneFolderOpensOnTheCurrentOne)
{
    frmEditIPTCOptions& d = openWith("SaveFolder=/no/such/place/\n");
    choose(d, [](frmFolder& f) {
        EXPECT_EQ(f.Path(), QDir::currentPath());
        EXPECT_TRUE(f.SetPath(QStringLiteral("/")));
        EXPECT_EQ(f.drvList->currentText(), QStringLiteral("/"));
        f.cmdOK_Click();
    });
    EXPECT_EQ(SaveFolder, QStringLiteral("/"));
}

} // namespace
