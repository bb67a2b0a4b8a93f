// The editor's calendars, "Now" links and date and time checks, and what entering and leaving a
// field does to the remembered values and the keyword list.
#include <QApplication>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "EditorFixture.h"
#include "platform/Clock.h"
#include "support/JpegBuilder.h"
#include "vocabularies/PopupLists.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

class EditorDatesTest : public EditorFixture {
protected:
    PinnedClock clock; // en_US, 2011-12-24 12:00
    void SetUp() override
    {
        Clock::install(&clock);
        folder.write("a.jpg", JpegBuilder().build());
    }
    bool shown(QWidget* w) const { return ControlVisible(w); }
};

TEST_F(EditorDatesTest, aDayClickedFillsTheFieldAndItsTwinsAndTheButtonTogglesTheCalendar)
{
    frmEditIPTC& w = open();
    // Its button twice: shown, then hidden, no field touched; the calendar opens beside it on
    // today when the field is empty.
    w.cmdDate[2]->click();
    QCalendarWidget* calendar = w.MonthView1[2];
    EXPECT_TRUE(shown(calendar));
    EXPECT_EQ(calendar->selectedDate(), QDate(2011, 12, 24));
    // It lies whole inside its panel, beside its button or else under it.
    const QRect button = w.cmdDate[2]->geometry(), placed = calendar->geometry();
    EXPECT_TRUE(calendar->parentWidget()->rect().contains(placed));
    EXPECT_TRUE(placed.topLeft() == button.topRight() + QPoint(1, 0) || placed.top() == button.bottom() + 1);
    w.cmdDate[2]->click();
    EXPECT_FALSE(shown(calendar));
    for (int f : {13, 50, 65})
        EXPECT_EQ(w.txtIPTC[f]->text(), "") << f;

    w.cmdDate[2]->click();
    emit calendar->clicked(QDate(2011, 3, 5));
    for (int f : {13, 50, 65})
        EXPECT_EQ(w.txtIPTC[f]->text(), "3/5/2011") << f;
    EXPECT_FALSE(shown(calendar));

    // It opens on the field's date; on a text that is no date it keeps the date it showed.
    w.txtIPTC[13]->setText("7/14/2010");
    w.cmdDate[0]->click();
    EXPECT_EQ(w.MonthView1[0]->selectedDate(), QDate(2010, 7, 14));
    w.cmdDate[0]->click();
    w.txtIPTC[13]->setText("someday");
    w.cmdDate[0]->click();
    EXPECT_EQ(w.MonthView1[0]->selectedDate(), QDate(2010, 7, 14));
    // The stored reference date is a date to its calendar.
    w.txtIPTC[11]->setText("20090102");
    w.cmdDate[1]->click();
    EXPECT_EQ(w.MonthView1[1]->selectedDate(), QDate(2009, 1, 2));
}

TEST_F(EditorDatesTest, nowSetsTheDateAndOnOriginAlsoTheTime)
{
    frmEditIPTC& w = open();
    emit w.lblNow[1]->clicked();
    EXPECT_EQ(w.txtIPTC[11]->text(), "12/24/2011");
    EXPECT_EQ(w.txtIPTC[13]->text(), "");
    EXPECT_EQ(w.txtIPTC[14]->text(), "");
    emit w.lblNow[3]->clicked();
    EXPECT_EQ(w.txtIPTC[14]->text(), "");
    clock.setNow(QDateTime(QDate(2012, 1, 2), QTime(14, 5, 9), QTimeZone::utc()));
    emit w.lblNow[0]->clicked();
    for (int f : {13, 50, 65})
        EXPECT_EQ(w.txtIPTC[f]->text(), "1/2/2012") << f;
    EXPECT_EQ(w.txtIPTC[14]->text(), "2:05:09 PM");
    EXPECT_EQ(w.txtIPTC[11]->text(), "12/24/2011");
}

TEST_F(EditorDatesTest, leavingADateOrTimeFieldChecksIt)
{
    frmEditIPTC& w = open();
    w.show();
    const struct {
        int field;
        const char* text;
        const char* message; // nullptr: passes
    } cases[] = {
        {13, "2/31/2011", "invalid date"},   {13, "3/5/2011", nullptr},  {13, "12/24/2011 10:00", nullptr},
        {7, "hello", "invalid date"},        {7, "", nullptr},           {7, "20110305", "invalid date"},
        {8, "hello", "invalid time"},        {8, "14:05", nullptr},      {8, "3/5/2011", nullptr},
        {11, "20110305", nullptr},           {11, "20110231", "invalid date"}, {11, "2011030", "invalid date"},
        {50, "hello", nullptr},              {65, "hello", nullptr},
    };
    for (const auto& c : cases) {
        w.lblStatus->setText("before");
        const int beeps = ui.beeps();
        w.txtIPTC[c.field]->setText(c.text);
        w.txtIPTC_LostFocus(c.field);
        EXPECT_EQ(w.txtIPTC[c.field]->text(), c.text) << c.field << " " << c.text;
        if (c.message) {
            EXPECT_EQ(w.lblStatus->text(), w.lblTxtIPTC[c.field]->text() + ": " + c.message) << c.field << " " << c.text;
            EXPECT_EQ(w.lblStatus->palette().color(QPalette::WindowText), QColor(255, 0, 0));
            EXPECT_EQ(ui.beeps(), beeps + 1) << c.field << " " << c.text;
        } else {
            EXPECT_EQ(w.lblStatus->text(), c.field == 50 || c.field == 65 ? "before" : "") << c.field << " " << c.text;
            EXPECT_EQ(ui.beeps(), beeps) << c.field << " " << c.text;
        }
        EXPECT_TRUE(w.cmdOK->isEnabled());
    }
}

TEST_F(EditorDatesTest, aPassingCheckLeavesSaveDisabledWhereTheFileCannotBeWritten)
{
    folder.write("t.tif", QByteArray("II*\0\x08\0\0\0", 8));
    EditedImageFile = QStringLiteral("t.tif");
    frmEditIPTC& w = open();
    ASSERT_FALSE(w.cmdOK->isEnabled());
    w.txtIPTC[13]->setText("3/5/2011");
    w.txtIPTC_LostFocus(13);
    EXPECT_FALSE(w.cmdOK->isEnabled());
}

TEST_F(EditorDatesTest, leavingAFieldRemembersItsValueAndRebuildsTheKeywords)
{
    frmEditIPTC& w = open();
    int hidden = 0;
    EditorHooks().hidePopupList = [&] { ++hidden; };
    w.show();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    hidden = 0; // the window's activation hides it too
    // Real focus moves reach the handlers.
    w.txtIPTC[20]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(hidden, 1);
    w.txtIPTC[20]->setText("Paris");
    w.txtIPTC[21]->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ReadPopupList(PopupListIndex(20)).texts, QStringList{"Paris"});

    // An empty field, the keywords and a field without a list remember nothing.
    w.txtIPTC[21]->setText("");
    w.txtIPTC_LostFocus(21);
    w.txtIPTC[7]->setText("3/5/2011");
    w.txtIPTC_LostFocus(7);
    EXPECT_TRUE(ReadPopupList(PopupListIndex(21)).texts.isEmpty());
    EXPECT_TRUE(ReadPopupList(PopupListIndex(7)).texts.isEmpty());

    w.txtIPTC[6]->setText("b, a;c ;; b");
    w.txtIPTC_LostFocus(6);
    EXPECT_EQ(w.txtIPTC[6]->text(), "b; a; c");
    EXPECT_EQ(w.lstKeywords->count(), 3);
    EXPECT_TRUE(ReadPopupList(PopupListIndex(6)).texts.isEmpty());
    w.txtIPTC[6]->setText("");
    w.txtIPTC_LostFocus(6);
    EXPECT_EQ(w.lstKeywords->count(), 0);
}

} // namespace
