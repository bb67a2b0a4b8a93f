// The Help menu: the about box (its version text run by run, its links, Enter and Escape) and
// the help chooser (which manuals it lists, when it shows at all, and what it opens).
#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <gtest/gtest.h>

#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "mainwindow/frmAbout.h"
#include "mainwindow/frmHelp.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/Shell.h"
#include "platform/SystemVersion.h"
#include "support/RecordingShell.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"
#include "widgets/ClickLabel.h"

namespace {

// Builds the fully percent-encoded file URL that the tests expect the shell to have been given for
// a local manual, so a path with spaces compares in its encoded form.
QString FileUrl(const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }

// The character format in the middle of a text of the about box.
QTextCharFormat FormatOf(const QTextEdit* edit, const QString& text)
{
    // The find result selects the first occurrence; charFormat gives the format of the character
    // just before the cursor, so moving one past the selection start reads the format of the
    // text's first character. For " by" that is the leading space's format.
    const QTextCursor found = edit->document()->find(text);
    QTextCursor c(edit->document());
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

// Each test runs with the settings variables reset, and the global system version text is saved
// here and restored on destruction, because tests overwrite it. The shell member collects, in
// shell.opened, every address or file handed to it to be opened.
class AboutBoxTest : public ProgramFolderTest {
protected:
    AboutBoxTest() : savedVersion_(WindowsVersionText) { ResetSettingsVariables(); }
    ~AboutBoxTest() override { WindowsVersionText = savedVersion_; }
    ScriptedUi ui;
    RecordingShell shell;

private:
    QString savedVersion_;
};

} // namespace

TEST_F(AboutBoxTest, versionTextIsBuiltRunByRun)
{
    // Set before the box is built, because the box takes the system text when it is constructed.
    WindowsVersionText = QStringLiteral("Debian GNU/Linux 12 (bookworm) v.6.1, Build 0");
    frmAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Marbotane - 2.1.8"));
    // Five lines: the title line, the system line, the credits heading and two library lines.
    EXPECT_EQ(about.rtfAbout->toPlainText(),
              QStringLiteral("Marbotane version 2.1.8 by Halvoric\nDebian GNU/Linux 12 (bookworm) v.6.1, Build 0\n"
                             "Credits\nSQLite, version 3.40.1\nFreeImage library, version 3.18.0"));
    EXPECT_EQ(about.lblText->text(),
              QStringLiteral("captioning and searching digital images using IPTC/IIM and XMP standards"));

    const QTextDocument* doc = about.rtfAbout->document();
    // Each line is its own block, so block numbers 0 to 4 match the lines above.
    ASSERT_EQ(doc->blockCount(), 5);
    const Qt::Alignment alignments[5] = {Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft};
    for (int line = 0; line < 5; ++line) {
        const QTextBlock block = doc->findBlockByNumber(line);
        EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, alignments[line]) << line;
        // Only blocks 3 and 4, the two library lines, belong to a bulleted list.
        EXPECT_EQ(block.textList() != nullptr, line >= 3) << "bullet of line " << line;
    }
    // The expected font of one run, found by its text: point size and the three styles.
    struct Run {
        const char* text;
        qreal points;
        bool bold, italic, underline;
    };
    // The first line is 12 points and all later runs are 10. The title run is bold and the author
    // run italic, and only the credits heading is bold and underlined.
    const Run runs[] = {
        {"Marbotane version 2.1.8", 12, true, false, false},
        {" by", 12, false, false, false},
        {" Halvoric", 12, false, true, false},
        {"Debian", 10, false, false, false},
        {"Credits", 10, true, false, true},
        {"SQLite, version", 10, false, false, false},
        {"FreeImage library", 10, false, false, false},
    };
    for (const Run& r : runs) {
        const QTextCharFormat f = FormatOf(about.rtfAbout, QLatin1String(r.text));
        EXPECT_EQ(f.fontPointSize(), r.points) << r.text;
        // Any weight from bold upwards counts as bold, so a heavier weight also passes.
        EXPECT_EQ(f.fontWeight() >= QFont::Bold, r.bold) << r.text;
        EXPECT_EQ(f.fontItalic(), r.italic) << r.text;
        EXPECT_EQ(f.fontUnderline(), r.underline) << r.text;
    }
    // The three controls under the text are centred in the window.
    for (const QWidget* control : {static_cast<QWidget*>(about.ImageLogo), static_cast<QWidget*>(about.lblText),
                                   static_cast<QWidget*>(about.lblLink)})
        EXPECT_NEAR(control->geometry().center().x(), about.width() / 2, 1) << control->objectName().toStdString();
}

TEST_F(AboutBoxTest, anEmptySystemTextLeavesLineTwoEmpty)
{
    WindowsVersionText.clear();
    frmAbout about;
    const QStringList lines = about.rtfAbout->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("Credits"));
}

TEST_F(AboutBoxTest, linksOpenTheirPagesAndEnterOrEscapeClose)
{
    // A new box is built for each key, so each pass clicks both links once. The shell ends with
    // four entries, the link label's page then the logo's page, twice.
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        frmAbout about;
        about.show();
        QTest::mouseClick(about.lblLink, Qt::LeftButton);
        QTest::mouseClick(about.ImageLogo, Qt::LeftButton);
        EXPECT_TRUE(about.isVisible()) << "a link leaves the box open";
        QTest::keyClick(&about, Qt::Key(key));
        EXPECT_FALSE(about.isVisible()) << key;
    }
    EXPECT_EQ(shell.opened, QStringList({"https://example.org/marbotane/", "https://example.org/halvoric/",
                                         "https://example.org/marbotane/", "https://example.org/halvoric/"}));
}

TEST_F(AboutBoxTest, helpMenuShowsTheAboutBoxModal)
{
    frmMarbotane w;
    EXPECT_TRUE(w.mnuAbout->isEnabled());
    EXPECT_TRUE(w.mnuHelp->isEnabled());
    // The queued handler closes the box through its OK handler, so the trigger returns. The single
    // recorded dialog names the about box's class.
    ui.driveModal([](QDialog& d) { static_cast<frmAbout&>(d).cmdOK_Click(); });
    w.mnuAbout->trigger();
    ASSERT_EQ(ui.dialogs().size(), 1);
    EXPECT_EQ(ui.dialogs()[0].detail, QStringLiteral("frmAbout"));
}

namespace {

class HelpChooserTest : public ProgramFolderTest {
protected:
    // The chooser's title starts with this text, as the empty-folder test checks.
    HelpChooserTest() { LanguageTexts::setText(QStringLiteral("Interface/Help"), QStringLiteral("Help")); }
    ScriptedUi ui;
    RecordingShell shell;
};

} // namespace

// With exactly one manual, the Help command opens it straight away. No chooser and no message box
// appear.
TEST_F(HelpChooserTest, aSingleManualOpensWithoutTheChooser)
{
    const QString manual = folder.write(QStringLiteral("Help/Manual.pdf"), "%PDF-1.4");
    frmMarbotane w;
    w.mnuHelp->trigger(); // no modal window queued: showing one would fail the test
    EXPECT_EQ(shell.opened, QStringList{FileUrl(manual)});
    EXPECT_TRUE(ui.boxes().isEmpty());
}

TEST_F(HelpChooserTest, listsTheManualsAndOpensEachChosenOne)
{
    // Only b.pdf, A.PDF and c.pdf are listed. The dot file, the folder named d.pdf and the .txt
    // file are left out. The extension matches whatever its case.
    for (const char* name : {"Help/b.pdf", "Help/A.PDF", "Help/c.pdf", "Help/.hidden.pdf", "Help/d.pdf/x.txt",
                             "Help/notes.txt"})
        folder.write(QLatin1String(name), "%PDF-1.4");
    ui.driveModal([this](QDialog& d) {
        auto& chooser = static_cast<frmHelp&>(d);
        ASSERT_EQ(chooser.lstHelp->count(), 3);
        // The rows are sorted without regard to case: A.PDF, b.pdf, c.pdf.
        EXPECT_EQ(chooser.lstHelp->item(0)->text(), QStringLiteral("A.PDF"));
        EXPECT_EQ(chooser.lstHelp->item(1)->text(), QStringLiteral("b.pdf"));
        EXPECT_EQ(chooser.lstHelp->item(2)->text(), QStringLiteral("c.pdf"));
        // Open stays disabled and no row is current until the user picks one.
        EXPECT_FALSE(chooser.cmdOpen->isEnabled());
        EXPECT_EQ(chooser.lstHelp->currentRow(), -1);
        // Row 2 and then row 0 are clicked to select them and double-clicked to open them. That is
        // why the shell records c.pdf before A.PDF.
        for (int row : {2, 0}) {
            const QRect r = chooser.lstHelp->visualItemRect(chooser.lstHelp->item(row));
            QTest::mouseClick(chooser.lstHelp->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(chooser.lstHelp->viewport(), Qt::LeftButton, {}, r.center());
            EXPECT_TRUE(chooser.cmdOpen->isEnabled());
        }
        EXPECT_TRUE(chooser.isVisible()) << "opening a manual leaves the chooser open";
        // Cancel ends the modal run, so ShowHelpChooser returns and the opened list can be
        // checked.
        chooser.cmdCancel_Click();
    });
    ShowHelpChooser();
    EXPECT_EQ(shell.opened, QStringList({FileUrl(folder.file("Help/c.pdf")), FileUrl(folder.file("Help/A.PDF"))}));
}

TEST_F(HelpChooserTest, withoutHelpFolderTheChooserIsEmpty)
{
    ui.driveModal([this](QDialog& d) {
        auto& chooser = static_cast<frmHelp&>(d);
        EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Help [") + folder.path() + QStringLiteral("Help/*.pdf]"));
        EXPECT_EQ(chooser.lstHelp->count(), 0);
        EXPECT_FALSE(chooser.cmdOpen->isEnabled());
        EXPECT_EQ(chooser.cmdOpen->text(), QStringLiteral("Open")); // no text for the key: the design caption
        // Open with nothing listed hands nothing to the shell, as the empty list at the end shows.
        chooser.cmdOpen_Click();
        chooser.cmdCancel_Click();
    });
    ShowHelpChooser();
    EXPECT_TRUE(shell.opened.isEmpty());
}

TEST(Manuals, theProgramFolderHoldsBothManualsAsPdfFilesOfSeveralPages)
{
    // Reads the real program folder, not a temporary one. HelpFilesIn returns the manual names in
    // this order.
    const QString help = QStringLiteral(MARBOTANE_PROGRAM_DIR "/Help/");
    ASSERT_EQ(HelpFilesIn(help), QStringList({QStringLiteral("Manuel de Marbotane (français).pdf"),
                                              QStringLiteral("Marbotane manual (English).pdf")}));
    for (const QString& name : HelpFilesIn(help)) {
        QFile file(help + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF-")) << name.toStdString();
        EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF")) << name.toStdString();
        // Latin-1 maps each byte to one character. "/Type /Page" followed by a character other
        // than s counts page objects and skips the "/Type /Pages" tree nodes.
        const qsizetype pages = QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")));
        EXPECT_GE(pages, 3) << name.toStdString();
    }
}
