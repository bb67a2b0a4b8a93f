// The custom dataset rows of the editor and the dialog that names dataset numbers: the number
// check on leaving a box, the labels of defined numbers, clearing and restoring a row from its
// label, and what the dialog's OK stores.
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "EditorFixture.h"
#include "editor/EditorText.h"
#include "editor/frmIPTCCustomizedFieldNames.h"
#include "support/JpegBuilder.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

// Empties the custom field numbers and labels before and after each test, since the editor and the
// dialog read these globals.
class EditorCustomFieldsTest : public EditorFixture {
protected:
    void SetUp() override { CustomizedFieldNumbers = {}, CustomizedFieldLabels = {}; }
    void TearDown() override { CustomizedFieldNumbers = {}, CustomizedFieldLabels = {}; }
    // Reads the settings file as written, to check what the dialog's OK stored.
    QByteArray ini() const
    {
        QFile f(ProgramPaths::settingsIniPath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // True when the label's text colour is pure red, the colour the error messages below are
    // checked for.
    static bool red(const QLabel* l) { return l->palette().color(QPalette::WindowText) == QColor(255, 0, 0); }
};

// The rule as both windows apply it when a number box is left.
const struct {
    // The accepted numbers are 1, 121, 254, 2.5 and 24.5; 25.4 is refused just as 25 is.
    const char* number;
    bool accepted;
} NumberCases[] = {{"25", false}, {"120", false}, {"0", false},    {"255", false}, {"300", false},
                   {"-3", false}, {"ab", false},  {"25.4", false}, {"121", true},  {"1", true},
                   {"254", true}, {"2.5", true},  {"24.5", true}};

// Leaving a number box with a refused number shows the forbidden-number message with the text in
// red and beeps once. An accepted number neither beeps nor touches the status. The check is called
// directly instead of moving the focus.
TEST_F(EditorCustomFieldsTest, leavingANumberReportsForbiddenAndDuplicateNumbersOnly)
{
    folder.write("a.jpg", JpegBuilder().build());
    frmEditIPTC& w = open();
    for (const auto& c : NumberCases) {
        const int beeps = ui.beeps();
        w.txtIndexCustomized[0]->setText(c.number);
        w.lblStatus->setText("before");
        w.txtIndexCustomized_LostFocus(0);
        if (c.accepted) {
            EXPECT_EQ(ui.beeps(), beeps) << c.number;
            EXPECT_EQ(w.lblStatus->text(), "before") << c.number;
        } else {
            EXPECT_EQ(w.lblStatus->text(), Txt("Messages/ForbiddenNumber") + " " + c.number) << c.number;
            EXPECT_TRUE(red(w.lblStatus)) << c.number;
            EXPECT_EQ(ui.beeps(), beeps + 1) << c.number;
        }
        // A refused number stays where it was typed.
        EXPECT_EQ(w.txtIndexCustomized[0]->text(), c.number);
    }

    // Blanks around a number do not make it another one; the row left last reports it.
    w.txtIndexCustomized[0]->setText("12");
    // Row 3 holds 12 with blanks around it and still matches row 0; the message repeats the left
    // box's text as typed, blanks included.
    w.txtIndexCustomized[3]->setText(" 12 ");
    w.txtIndexCustomized_LostFocus(3);
    EXPECT_EQ(w.lblStatus->text(), Txt("Messages/DuplicateNumber") + "  12 ");
    w.txtIndexCustomized_LostFocus(0);
    EXPECT_EQ(w.lblStatus->text(), Txt("Messages/DuplicateNumber") + " 12");

    // Emptying a number says at once that the row will go.
    w.txtIndexCustomized[3]->setText("");
    // No focus change is made here: setting the empty text alone brings the removal message.
    EXPECT_EQ(w.lblStatus->text(), Txt("Messages/RemoveCustomizedField"));
    EXPECT_TRUE(red(w.lblStatus));
}

// A number names its row only when it equals a defined number as typed. 12 shows Price and takes
// the application palette's Button colour, but 13 does not match the defined " 13", so the row
// falls back to the generic field label and the box gets back its own colour.
TEST_F(EditorCustomFieldsTest, aDefinedNumberNamesItsRowExactlyAsTyped)
{
    CustomizedFieldNumbers[0] = "12";
    CustomizedFieldLabels[0] = "Price";
    CustomizedFieldNumbers[1] = " 13";
    CustomizedFieldLabels[1] = "Size";
    folder.write("a.jpg", JpegBuilder().build());
    frmEditIPTC& w = open();
    const QColor window = w.txtIndexCustomized[5]->palette().color(QPalette::Base);
    w.txtIndexCustomized[5]->setText("12");
    EXPECT_EQ(w.lblCustomized[5]->text(), "Price");
    EXPECT_EQ(w.txtIndexCustomized[5]->palette().color(QPalette::Base), QGuiApplication::palette().color(QPalette::Button));
    w.txtIndexCustomized[5]->setText("13");
    EXPECT_EQ(w.lblCustomized[5]->text(), Txt("Interface/Field"));
    EXPECT_EQ(w.txtIndexCustomized[5]->palette().color(QPalette::Base), window);
}

// The first click on a row's label empties its number and value and announces the removal. The
// second brings back the number, the value of dataset 200 in the image and the defined label.
TEST_F(EditorCustomFieldsTest, theRowLabelClearsAndRestoresTheRow)
{
    CustomizedFieldNumbers[0] = "200";
    CustomizedFieldLabels[0] = "Price";
    folder.write("a.jpg", JpegBuilder().addIim({{200, "12 EUR"}}).build());
    frmEditIPTC& w = open();
    ASSERT_EQ(w.txtIndexCustomized[0]->text(), "200");
    emit w.lblCustomized[0]->clicked();
    EXPECT_EQ(w.txtIndexCustomized[0]->text(), "");
    EXPECT_EQ(w.txtCustomized[0]->text(), "");
    EXPECT_EQ(w.lblStatus->text(), Txt("Messages/RemoveCustomizedField"));
    emit w.lblCustomized[0]->clicked();
    EXPECT_EQ(w.txtIndexCustomized[0]->text(), "200");
    EXPECT_EQ(w.txtCustomized[0]->text(), "12 EUR");
    EXPECT_EQ(w.lblCustomized[0]->text(), "Price");
    close();

    // A template's row clears to the directive that clears the image's dataset.
    addTemplate("t", {{"Customized1", "201/x"}});
    // In a template the value clears to the $clear directive, and the stored 201/x comes back
    // split into number and value.
    frmEditIPTC& t = openTemplate("t");
    emit t.lblCustomized[0]->clicked();
    EXPECT_EQ(t.txtIndexCustomized[0]->text(), "");
    EXPECT_EQ(t.txtCustomized[0]->text(), "$clear");
    emit t.lblCustomized[0]->clicked();
    EXPECT_EQ(t.txtIndexCustomized[0]->text(), "201");
    EXPECT_EQ(t.txtCustomized[0]->text(), "x");
}

// The dialog opens with the reserved-fields text and the row label disabled, and typing a number
// enables the name label. After each check OK is enabled just when the number passed, and a pass
// clears the status.
TEST_F(EditorCustomFieldsTest, dialogChecksNumbersAsTheEditorDoes)
{
    frmIPTCCustomizedFieldNames d;
    EXPECT_EQ(d.lblStatus->text(), WithLineBreaks(Txt("Interface/ReservedFields")));
    EXPECT_FALSE(d.lblCustomized[0]->isEnabled());
    for (const auto& c : NumberCases) {
        d.txtIndexCustomized[0]->setText(c.number);
        EXPECT_TRUE(d.lblNameCustomized[0]->isEnabled());
        d.txtIndexCustomized_LostFocus(0);
        EXPECT_EQ(d.cmdOK->isEnabled(), c.accepted) << c.number;
        if (!c.accepted) {
            EXPECT_EQ(d.lblStatus->text(), Txt("Messages/ForbiddenNumber") + " " + c.number);
            EXPECT_TRUE(d.lblStatus->font().bold());
            EXPECT_TRUE(red(d.lblStatus));
        } else {
            EXPECT_EQ(d.lblStatus->text(), "") << c.number;
        }
    }
    // Row 0 holds the last number of the table.
    d.txtIndexCustomized[1]->setText(" 24.5");
    // Row 0 still holds 24.5 from the last case, so " 24.5" in row 1 is a duplicate despite the
    // blank.
    d.txtIndexCustomized_LostFocus(1);
    EXPECT_EQ(d.lblStatus->text(), Txt("Messages/DuplicateNumber") + "  24.5");
    // Emptying the offending box checks nothing: OK stays refused until a check passes.
    d.txtIndexCustomized[1]->setText("");
    EXPECT_FALSE(d.lblCustomized[1]->isEnabled());
    EXPECT_FALSE(d.cmdOK->isEnabled());
}

// OK writes only rows with both a number and a name: row 1 has no name, row 2 no number and row 5
// was emptied. Only row 0 is stored, and the incomplete rows are cleared in the globals too.
TEST_F(EditorCustomFieldsTest, dialogOkStoresTheCompleteRowsAndRefusesABadNumber)
{
    folder.write("Marbotane.ini", "[CustomizedFieldNames]\nIndex5=150\nName5=Old\n");
    ReadCustomizedFieldNamesSettings();
    {
        frmIPTCCustomizedFieldNames d;
        EXPECT_EQ(d.txtIndexCustomized[5]->text(), "150");
        EXPECT_EQ(d.txtNameCustomized[5]->text(), "Old");
        d.txtIndexCustomized[0]->setText("200");
        d.txtNameCustomized[0]->setText("Price");
        d.txtIndexCustomized[1]->setText("201");
        d.txtNameCustomized[2]->setText("X");
        d.txtIndexCustomized[5]->setText("");
        d.cmdOK->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(ini(), "[CustomizedFieldNames]\nIndex0=200\nName0=Price\n");
    EXPECT_EQ(CustomizedFieldNumbers[1], "");
    EXPECT_EQ(CustomizedFieldLabels[2], "");
    {
        // A new dialog shows what was stored, with rows 1 and 2 empty.
        frmIPTCCustomizedFieldNames again;
        EXPECT_EQ(again.txtIndexCustomized[0]->text(), "200");
        for (int i : {1, 2})
            EXPECT_EQ(again.txtIndexCustomized[i]->text() + again.txtNameCustomized[i]->text(), "") << i;
    }

    // OK checks every row again, whichever box was left last: nothing is written.
    for (const char* bad : {"25", "abc"}) {
        frmIPTCCustomizedFieldNames d;
        d.txtIndexCustomized[3]->setText(bad);
        d.txtNameCustomized[3]->setText("Bad");
        const int beeps = ui.beeps();
        // cmdOK_Click is called directly, so the rows are checked without any box having been
        // left. The bad number is reported with one beep, and the file keeps its earlier content.
        d.cmdOK_Click();
        EXPECT_NE(d.result(), QDialog::Accepted) << bad;
        EXPECT_EQ(d.lblStatus->text(), Txt("Messages/ForbiddenNumber") + " " + bad);
        EXPECT_EQ(ui.beeps(), beeps + 1);
        EXPECT_EQ(ini(), "[CustomizedFieldNames]\nIndex0=200\nName0=Price\n") << bad;
    }
    // Cancel stores nothing.
    frmIPTCCustomizedFieldNames d;
    d.txtIndexCustomized[4]->setText("210");
    d.txtNameCustomized[4]->setText("Other");
    d.cmdCancel->click();
    EXPECT_EQ(ini(), "[CustomizedFieldNames]\nIndex0=200\nName0=Price\n");
}

} // namespace
