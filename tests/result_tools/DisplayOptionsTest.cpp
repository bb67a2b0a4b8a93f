/*
 * Drives the display options dialog through the fixture's settings file, pinned clock and scripted
 * boxes, checking what it shows on opening and what it stores. Each test builds its own dialog,
 * sets its widgets or calls its handler methods directly, then reads back the globals and the ini
 * text. Cancel, Escape and a cancelled colour box must leave the file untouched, while a chosen
 * colour is written at once. OK writes every key in a fixed order and applies stay-on-top to the
 * owner window.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QToolTip>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "ResultToolsFixture.h"
#include "tools/frmDisplayOptions.h"
#include "widgets/ClickLabel.h"

namespace {

class DisplayOptionsTest : public ResultToolsTest {};

// Invalid input is shown by painting the box's text pure red (255, 0, 0); any other text colour
// counts as valid.
bool isRed(const QLineEdit* box) { return box->palette().color(QPalette::Text) == QColor(255, 0, 0); }

} // namespace

TEST_F(DisplayOptionsTest, opensWithTheDefaultsWhenThereIsNoSettingsFile)
{
    // Only these keys get texts, each reading as its own last part, so the captions checked below
    // show which key each widget uses.
    keyTexts({"Interface/StayOnTop", "Interface/DisplayImage", "Interface/UseThumbnails", "Interface/Slideshow"});
    frmDisplayOptions dialog;
    EXPECT_FALSE(dialog.chkStayOnTop->isChecked());
    EXPECT_FALSE(dialog.chkDisplayImage->isChecked());
    EXPECT_TRUE(dialog.chkUseThumbnails->isChecked());
    EXPECT_FALSE(dialog.chkDisplayTooltipsHeadline->isChecked());
    EXPECT_TRUE(dialog.chkDisplayTooltipsCaption->isChecked());
    EXPECT_FALSE(dialog.chkDisplayTooltipsKeywords->isChecked());
    EXPECT_TRUE(dialog.chkSlideshowSelection->isChecked());
    EXPECT_TRUE(dialog.chkSlideshowTooltips->isChecked());
    // The interval is shown in seconds: "3" here is stored as 30 tenths, as the OK test shows.
    EXPECT_EQ(dialog.txtSlideshowTemporisation->text(), "3");
    EXPECT_TRUE(dialog.cmdOK->isEnabled());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dialog.txtExternalApplicationName[i]->text(), "");
        EXPECT_EQ(dialog.txtExternalApplicationPath[i]->toPlainText(), "");
    }
    EXPECT_EQ(dialog.chkStayOnTop->text(), "StayOnTop");
    EXPECT_EQ(dialog.FrameSlideshow->title(), "Slideshow");
}

TEST_F(DisplayOptionsTest, anEmptyTextTableEmptiesOnlyTheThreeAlwaysCaptions)
{
    // No key texts are set, so the three check boxes lose their captions while the slideshow
    // frame, the caption box and the program labels keep their built-in texts.
    frmDisplayOptions dialog;
    EXPECT_EQ(dialog.chkStayOnTop->text(), "");
    EXPECT_EQ(dialog.chkDisplayImage->text(), "");
    EXPECT_EQ(dialog.chkUseThumbnails->text(), "");
    EXPECT_EQ(dialog.FrameSlideshow->title(), "Slideshow");
    EXPECT_EQ(dialog.chkDisplayTooltipsCaption->text(), "Caption");
    EXPECT_EQ(dialog.lblExternalApplicationName[1]->text(), "Application name 2");
}

TEST_F(DisplayOptionsTest, cancelAndEscapeLeaveTheSettingsFileAsItWas)
{
    // Writing a known value first gives a file whose exact bytes can be compared after each close.
    WriteTextSetting("Configuration", "StayOnTop", "0");
    const QString before = settingsText();
    // Runs once closing with the Cancel button and once with Escape; both must hide the dialog,
    // leave the file unchanged byte for byte and keep the StayOnTop global off.
    for (bool escape : {false, true}) {
        frmDisplayOptions dialog;
        dialog.show();
        dialog.chkStayOnTop->setChecked(true);
        dialog.txtSlideshowTemporisation->setText("7");
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.cmdCancel->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(settingsText(), before);
        EXPECT_FALSE(StayOnTop);
    }
}

TEST_F(DisplayOptionsTest, theIntervalMustLieBetweenATenthAnd32000Seconds)
{
    frmDisplayOptions dialog;
    // Valid means 0.1 to 32000 seconds: 0.05 and 32000.5 fall just outside, letters and a blank
    // box are refused, and under the clock's starting locale a comma is not taken as a separator;
    // surrounding spaces are accepted.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"0.05", false}, {"32000.5", false}, {"abc", false}, {"", false}, {"1,5", false},
                 {"0.1", true},   {"32000", true},    {" 2.5 ", true}};
    for (const auto& c : cases) {
        dialog.txtSlideshowTemporisation->setText(c.text);
        // Validation runs on each text change: OK is enabled exactly when the box is not red.
        EXPECT_EQ(dialog.cmdOK->isEnabled(), c.valid) << c.text;
        EXPECT_EQ(isRed(dialog.txtSlideshowTemporisation), !c.valid) << c.text;
    }
}

TEST_F(DisplayOptionsTest, okStoresTheIntervalInTenthsWithEitherDecimalSeparator)
{
    // Stored values are tenths of a second: "0.1" gives 1 and "2.5" gives 25. Under French both a
    // comma and a point are read as the decimal separator.
    const struct {
        QLocale locale;
        const char* typed;
        qint32 stored;
    } cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), "0.1", 1},
                 {QLocale(QLocale::English, QLocale::UnitedStates), "2.5", 25},
                 {QLocale(QLocale::French, QLocale::France), "2,5", 25},
                 {QLocale(QLocale::French, QLocale::France), "2.5", 25}};
    for (const auto& c : cases) {
        // The pinned clock also supplies the locale the dialog parses and formats with, so it is
        // set before the dialog is built.
        clock.setLocale(c.locale);
        frmDisplayOptions dialog;
        dialog.txtSlideshowTemporisation->setText(c.typed);
        dialog.cmdOK_Click();
        EXPECT_EQ(SlideshowTemporisation, c.stored) << c.typed;
        EXPECT_EQ(ReadTextSetting("Configuration", "SlideshowTemporisation"), QString::number(c.stored));
    }
    // Going the other way, 25 tenths shown under French reads "2,5", using that locale's
    // separator.
    clock.setLocale(QLocale(QLocale::French, QLocale::France));
    SlideshowTemporisation = 25;
    EXPECT_EQ(frmDisplayOptions().txtSlideshowTemporisation->text(), "2,5");
}

TEST_F(DisplayOptionsTest, aChosenColourIsStoredAtOnceAndKeptByCancel)
{
    frmDisplayOptions dialog;
    // The scripted colour box will answer (1, 2, 3); packed as red + green*256 + blue*65536 that
    // is 1 + 512 + 196608 = 197121.
    ui.answerColour(QColor(1, 2, 3));
    dialog.lblTooltipsBackColor->clicked();
    EXPECT_EQ(ReadTextSetting("Configuration", "TooltipsBackColor"), "197121");
    // Cancel does not undo a colour already written by the colour box.
    dialog.cmdCancel_Click();
    EXPECT_EQ(TooltipsBackColor, 197121);
    EXPECT_EQ(ReadTextSetting("Configuration", "TooltipsBackColor"), "197121");

    frmDisplayOptions again;
    // Black packs to 0 and is still written as a key line rather than dropped.
    ui.answerColour(QColor(0, 0, 0));
    again.lblTooltipsForeColor_Click();
    EXPECT_EQ(ReadTextSetting("Configuration", "TooltipsForeColor"), "0");
    EXPECT_TRUE(settingsText().contains("TooltipsForeColor=0"));

    const QString before = settingsText();
    // A cancelled colour box writes nothing, and the slideshow background keeps its system value.
    ui.cancelColour();
    again.lblBackgroundColor_Click();
    EXPECT_EQ(settingsText(), before);
    EXPECT_EQ(SlideshowBackgroundColor, SystemColourAppWorkspace);
}

TEST_F(DisplayOptionsTest, eachColourDialogOpensOnTheColourItChanges)
{
    // A value of 0 makes the tooltip colours stand for the system tooltip palette, and
    // SystemColourAppWorkspace makes the slideshow background stand for the application palette's
    // Mid colour; other values are packed colours, so 255 is pure red and 65280 pure green.
    const QPalette tips = QToolTip::palette();
    struct Case {
        const char* what;
        // Pointer to the dialog member holding the label to click, so one loop covers all three
        // colour links.
        ClickLabel* frmDisplayOptions::*link;
        qint32* setting;
        qint32 value;
        QColor shown;
    };
    const Case cases[] = {
        {"tooltip background of the system", &frmDisplayOptions::lblTooltipsBackColor, &TooltipsBackColor, 0,
         tips.color(QPalette::ToolTipBase)},
        {"tooltip text of the system", &frmDisplayOptions::lblTooltipsForeColor, &TooltipsForeColor, 0,
         tips.color(QPalette::ToolTipText)},
        {"a chosen tooltip background", &frmDisplayOptions::lblTooltipsBackColor, &TooltipsBackColor, 197121,
         QColor(1, 2, 3)},
        {"a chosen tooltip text", &frmDisplayOptions::lblTooltipsForeColor, &TooltipsForeColor, 255, QColor(255, 0, 0)},
        {"slideshow background of the system", &frmDisplayOptions::lblBackgroundColor, &SlideshowBackgroundColor,
         SystemColourAppWorkspace, QGuiApplication::palette().color(QPalette::Mid)},
        {"a chosen slideshow background", &frmDisplayOptions::lblBackgroundColor, &SlideshowBackgroundColor, 65280,
         QColor(0, 255, 0)},
    };
    for (const Case& c : cases) {
        *c.setting = c.value;
        frmDisplayOptions dialog;
        dialog.show();
        // Records are cleared after the dialog is built so only the colour box opened by the click
        // is counted; that box is cancelled, so the setting must keep the value set above.
        ui.clearRecords();
        ui.cancelColour();
        QTest::mouseClick(dialog.*c.link, Qt::LeftButton);
        ASSERT_EQ(ui.dialogs().size(), 1) << c.what;
        // The box's detail is the #rrggbb name of the colour it starts on.
        EXPECT_EQ(ui.dialogs()[0].detail, c.shown.name()) << c.what;
        EXPECT_EQ(*c.setting, c.value) << c.what;
    }
}

TEST_F(DisplayOptionsTest, leavingAPathBoxNamesAnUnnamedProgram)
{
    // A name is filled from the last path part only when the name box is empty and the path has a
    // folder part; a bare "gimp" or an empty path leaves the name blank, and a typed name is kept.
    const struct {
        const char* path;
        const char* name;
        const char* expected;
    } cases[] = {{"/usr/bin/gimp", "", "gimp"}, {"/usr/bin/gimp", "Editor", "Editor"}, {"gimp", "", ""},
                 {"", "", ""}};
    for (const auto& c : cases) {
        frmDisplayOptions dialog;
        dialog.txtExternalApplicationName[1]->setText(c.name);
        dialog.txtExternalApplicationPath[1]->setPlainText(c.path);
        // Slot 1 is the second of the three program rows; the handler is called directly with that
        // index instead of moving focus.
        dialog.txtExternalApplicationPath_LostFocus(1);
        EXPECT_EQ(dialog.txtExternalApplicationName[1]->text(), c.expected) << c.path;
    }
}

TEST_F(DisplayOptionsTest, theProgramDialogStartsAtTheStoredPathAndFillsTheBox)
{
    // Slot 0 has a stored path and slot 2 has none, so the two file boxes should start at that
    // path and at the program folder.
    ExternalAppPaths[0] = "/opt/view/viewer";
    frmDisplayOptions dialog;
    ui.answerSaveFile("/usr/bin/gimp");
    dialog.cmdSelectExternalApplication_Click(0);
    // An empty answer acts as a cancelled box and leaves the path box empty.
    ui.answerSaveFile("");
    dialog.cmdSelectExternalApplication_Click(2);
    ASSERT_EQ(ui.dialogs().size(), 2);
    EXPECT_EQ(ui.dialogs()[0].detail, "/opt/view/viewer");
    EXPECT_EQ(ui.dialogs()[1].detail, folder.path());
    EXPECT_EQ(dialog.txtExternalApplicationPath[0]->toPlainText(), "/usr/bin/gimp");
    EXPECT_EQ(dialog.txtExternalApplicationPath[2]->toPlainText(), "");
}

TEST_F(DisplayOptionsTest, okWritesEveryKeyInOrderAndKeepsTheMainWindowOnTop)
{
    // Removing the ini first makes its text exactly what OK writes, in the order checked below.
    QFile::remove(folder.file("Marbotane.ini"));
    QWidget mainWindow;
    // With the main window set as owner, a checked StayOnTop must add the stay-on-top flag to that
    // window.
    ResultTools().owner = &mainWindow;
    frmDisplayOptions dialog;
    dialog.chkStayOnTop->setChecked(true);
    dialog.txtExternalApplicationName[0]->setText("Gimp");
    // The newline typed into the path box is dropped, so both the file and ExternalAppPaths get
    // "/usr/bin/gimp".
    dialog.txtExternalApplicationPath[0]->setPlainText("/usr/bin/\ngimp");
    dialog.cmdOK_Click();
    EXPECT_EQ(settingsText(), "[Configuration]\n"
                              "StayOnTop=1\n"
                              "DisplayImage=0\n"
                              "UseThumbnails=1\n"
                              "DisplayTooltipsHeadline=0\n"
                              "DisplayTooltipsCaption=1\n"
                              "DisplayTooltipsKeywords=0\n"
                              "SlideshowSelection=1\n"
                              "SlideshowTooltips=1\n"
                              "SlideshowTemporisation=30\n"
                              "[ExternalApplications]\n"
                              "ApplicationName1=Gimp\n"
                              "ApplicationPath1=/usr/bin/gimp\n"
                              "ApplicationName2=\n"
                              "ApplicationPath2=\n"
                              "ApplicationName3=\n"
                              "ApplicationPath3=\n");
    EXPECT_TRUE(mainWindow.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(ExternalAppPaths[0], "/usr/bin/gimp");
}
