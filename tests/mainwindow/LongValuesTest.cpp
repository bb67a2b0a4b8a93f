// A picture whose catalogue row holds a value longer than a window lays out (past
// LongValueLength characters): the metadata view, the thumbnail's tip and the name box's tip show
// its start with an ellipsis, as the editor's text boxes do, while ordinary values show whole;
// the clicks and the mark that reach such a row stay on the window's own events.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "ResultsFixture.h"
#include "common/TextHelpers.h"
#include "editor/EditorHost.h"
#include "widgets/ClickLabel.h"
#include "widgets/NameBox.h"
#include "widgets/TooltipPopup.h"

namespace {

// A value of `length` characters that begins with words and ends with a tail that a view
// showing its start never reaches.
QString LongValue(qsizetype length, const QString& start)
{
    QString value = start;
    while (value.size() < length - 4)
        value += QStringLiteral("abc ");
    value.truncate(length - 4);
    return value + QStringLiteral("TAIL");
}

class LongValuesFixture : public ResultsFixture {
protected:
    LongValuesFixture()
    {
        LanguageTexts::setText(QStringLiteral("Interface/ImageLabel"), QStringLiteral("Image"));
        LanguageTexts::setText(QStringLiteral("Interface/IPTCCity"), QStringLiteral("City"));
        LanguageTexts::setText(QStringLiteral("Interface/IPTCCaption"), QStringLiteral("Caption"));
        w->RefillFieldLists();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }

    // Lists the whole catalogue, as an empty search does.
    void searchAll()
    {
        w->lstTxtSearch->setEditText(QString());
        QTest::mouseClick(w->cmdSearch, Qt::LeftButton);
    }

    void click(int slot, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(w->ImageThumb[slot], button, Qt::NoModifier, w->ImageThumb[slot]->rect().center());
    }
};

} // namespace

TEST_F(LongValuesFixture, aClickShowsAValuePastTheLimitByItsStartAndOneAtTheLimitWhole)
{
    const QString city = LongValue(LongValueLength + 1, QStringLiteral("Saint-Malo harbour "));
    const QString caption = LongValue(LongValueLength, QStringLiteral("Boats at dawn "));
    addImages({Row{{QStringLiteral("File"), QStringLiteral("long.jpg")},
                   {QStringLiteral("City"), city},
                   {QStringLiteral("Caption"), caption},
                   {QStringLiteral("SupportIPTC"), QStringLiteral("1")}}});
    searchAll();
    ASSERT_EQ(page->SlotFile(0), QStringLiteral("long.jpg"));

    click(0);
    const QString shown = w->rtfIPTC->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("City: ") + city.left(LongValueShownLength) + u'\u2026' + u'\n'))
        << shown.left(200).toStdString();
    EXPECT_FALSE(shown.contains(city.left(LongValueShownLength + 1))) << "nothing of the City past its start";
    EXPECT_TRUE(shown.contains(QStringLiteral("Caption: ") + caption)) << "a value at the limit shows whole";
    EXPECT_LT(shown.size(), caption.size() + 2 * LongValueShownLength);

    // The right click shows the same start, then the image popup.
    ui.dismissMenu();
    click(0, Qt::RightButton);
    ASSERT_EQ(ui.dialogs().size(), 1);
    EXPECT_EQ(ui.dialogs()[0].kind, ScriptedUi::Kind::Menu);
    EXPECT_EQ(w->rtfIPTC->toPlainText(), shown);
}

TEST_F(LongValuesFixture, aLongValueIsCutOnAWholeCharacterAndKeepsItsLineBreaksInTheView)
{
    // The cut falls between the two halves of an emoji: the view ends before it.
    QString start = QStringLiteral("ab\r\nnext line ");
    start += QString(LongValueShownLength - 1 - start.size(), u'a') + QStringLiteral("\U0001F600");
    const QString city = LongValue(LongValueLength + 100, start);
    addImages({Row{{QStringLiteral("City"), city}}});
    searchAll();
    click(0);
    QString expected = city.left(LongValueShownLength - 1);
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_TRUE(w->rtfIPTC->toPlainText().contains(QStringLiteral("City: ") + expected + u'\u2026'))
        << w->rtfIPTC->toPlainText().left(200).toStdString();
}

TEST_F(LongValuesFixture, theTipOfAThumbnailShowsTheStartOfALongCaption)
{
    DisplayTooltipsHeadline = true;
    DisplayTooltipsCaption = true;
    const QString caption = LongValue(LongValueLength + 50, QStringLiteral("Fishing boats return "));
    addImages({Row{{QStringLiteral("File"), QStringLiteral("long.jpg")},
                   {QStringLiteral("Headline"), QStringLiteral("Harbour")},
                   {QStringLiteral("Caption"), caption}},
               Row{{QStringLiteral("File"), QStringLiteral("short.jpg")},
                   {QStringLiteral("Headline"), QStringLiteral("Quay")},
                   {QStringLiteral("Caption"), QStringLiteral("Nets\r\ndrying")}}});
    searchAll();
    ASSERT_EQ(page->SlotFile(0), QStringLiteral("long.jpg"));
    auto* popup = qobject_cast<TooltipPopup*>(TooltipObject()->hWnd());
    ASSERT_NE(popup, nullptr);

    QTest::mouseMove(w->ImageThumb[0], w->ImageThumb[0]->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), 5000);
    QString start = (QStringLiteral("Harbour\r\n\r\n") + caption).left(LongValueShownLength);
    EXPECT_EQ(popup->text(), start.replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + u'\u2026');

    // An ordinary tip shows whole, its line breaks kept.
    QTest::mouseMove(w->FrameSearch, QPoint(2, 2));
    QTRY_VERIFY_WITH_TIMEOUT(!popup->isVisible(), 5000);
    QTest::mouseMove(w->ImageThumb[1], w->ImageThumb[1]->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), 5000);
    EXPECT_EQ(popup->text(), QStringLiteral("Quay\n\nNets\ndrying"));
}

TEST_F(LongValuesFixture, theNameBoxTipThatTheEditorsSaveGivesShowsTheStartOfALongTip)
{
    addImages({Row{{QStringLiteral("File"), QStringLiteral("long.jpg")}}});
    searchAll();
    const QString tip = LongValue(LongValueLength + 1, QStringLiteral("Keywords "));
    ASSERT_TRUE(EditorHooks().showSlotTooltip);
    EditorHooks().showSlotTooltip(0, tip);
    EXPECT_EQ(w->lblTxtImage[0]->toolTip(), tip.left(LongValueShownLength) + u'\u2026');
    EditorHooks().showSlotTooltip(0, QStringLiteral("Harbour"));
    EXPECT_EQ(w->lblTxtImage[0]->toolTip(), QStringLiteral("Harbour"));
}

TEST_F(LongValuesFixture, theCheckBoxMarksAPictureWithALongValueAndLeavesTheValueWhole)
{
    const QString city = LongValue(LongValueLength + 1, QStringLiteral("Cancale "));
    addImages({Row{{QStringLiteral("File"), QStringLiteral("long.jpg")}, {QStringLiteral("City"), city}}});
    searchAll();
    click(0);
    const QString shown = w->rtfIPTC->toPlainText();

    for (const bool marked : {true, false}) {
        QTest::mouseClick(w->picCheckImage[0], Qt::LeftButton);
        EXPECT_EQ(w->SlotMarked(0), marked);
        EXPECT_EQ(queryColumn(QStringLiteral("select CheckMark != '' from Images;")), QStringList{marked ? QStringLiteral("1") : QStringLiteral("0")});
        // Only the mark is written: the start the view shows never replaces the value.
        EXPECT_EQ(queryColumn(QStringLiteral("select City from Images;")), QStringList{city});
        EXPECT_EQ(w->rtfIPTC->toPlainText(), shown);
    }
}
