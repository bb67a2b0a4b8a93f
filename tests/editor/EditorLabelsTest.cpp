// The field labels: a double-click puts the text aside and brings it back (with the twins, the
// lists and the code views following), a right click offers the case menu, and the copyright
// links put the sign in front.
#include <QGroupBox>
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTextEdit>

#include "EditorFixture.h"
#include "support/JpegBuilder.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"
#include "widgets/WindowKit.h"

namespace {

class EditorLabelsTest : public EditorFixture {
protected:
    QStringList texts(const frmEditIPTC& w, const QList<int>& fields)
    {
        QStringList r;
        for (int i : fields)
            r << w.txtIPTC[i]->text();
        return r;
    }
};

TEST_F(EditorLabelsTest, aDoubleClickPutsTheTextAsideWithItsTwinsAndASecondBringsItBack)
{
    folder.write("a.jpg", JpegBuilder().build());
    frmEditIPTC& w = open();
    w.txtIPTC[20]->setText("Paris");
    w.txtIPTC[47]->setText("11000000");
    w.lblTxtIPTC[20]->doubleClicked();
    EXPECT_EQ(texts(w, {20, 54, 66}), (QStringList{"", "", ""}));
    w.lblTxtIPTC_DblClick(54);
    EXPECT_EQ(texts(w, {20, 54, 66}), (QStringList{"", "", ""}));
    w.lblTxtIPTC_DblClick(20);
    EXPECT_EQ(texts(w, {20, 54, 66}), (QStringList{"Paris", "Paris", "Paris"}));
    EXPECT_EQ(ControlTag(w.txtIPTC[20]), "");
    // The subject codes of an image stay.
    w.lblTxtIPTC_DblClick(47);
    EXPECT_EQ(w.txtIPTC[47]->text(), "11000000");

    // Keywords: the put-aside text holds the subject terms too; none turns into a keyword.
    AddSubjectTermsInKeywords = true;
    w.lstAddSubjectTermsInKeywords->addItem("politics");
    w.txtIPTC[6]->setText("a;; b");
    w.PutKeywordsInList();
    EXPECT_EQ(w.txtIPTC[6]->text(), "a; b; politics");
    w.lblKeyword->doubleClicked();
    EXPECT_EQ(w.lstKeywords->count(), 0);
    w.lblTxtIPTC_DblClick(6);
    EXPECT_EQ(items(w.lstKeywords), (QStringList{"a", "b"}));
    EXPECT_EQ(w.txtIPTC[6]->text(), "a; b; politics");

    // Categories: what the list holds now comes back, each item whole.
    w.rtfSupplementalCategory->setPlainText("News, Sport");
    w.cmdAddSupplementalCategory_Click();
    w.lblTxtIPTC_DblClick(4);
    EXPECT_EQ(w.lstSupplementalCategories->count(), 0);
    w.lblTxtIPTC_DblClick(4);
    EXPECT_EQ(items(w.lstSupplementalCategories), QStringList{"News, Sport"});
}

TEST_F(EditorLabelsTest, inATemplateTheValueSwapsWithClear)
{
    addTemplate("t", {{"CoreSubjectCode", "11000000"}, {"City", "Paris"}, {"Urgency", "5"}});
    frmEditIPTC& w = openTemplate("t");
    w.lblTxtIPTC_DblClick(47);
    EXPECT_EQ(w.txtIPTC[47]->text(), "$clear");
    EXPECT_EQ(w.rtfSubjectCodes->toPlainText(), "$clear ");
    w.lblTxtIPTC_DblClick(47);
    EXPECT_EQ(w.txtIPTC[47]->text(), "11000000");
    EXPECT_EQ(w.rtfSubjectCodes->toPlainText(), "11000000 ");
    w.lblTxtIPTC_DblClick(20);
    EXPECT_EQ(w.txtIPTC[20]->text(), "$clear");
    w.lblTxtIPTC_DblClick(2);
    EXPECT_EQ(w.txtIPTC[2]->text(), "5");
}

TEST_F(EditorLabelsTest, theRightButtonOffersTheCaseMenuWhereTheFieldHasCase)
{
    frmEditIPTC& w = open();
    const struct {
        int field; // -1: the copyright status label
        bool enabled;
        QString tag;
    } cases[] = {{13, false, ""}, {30, true, "30"}, {14, true, "14"}, {47, false, ""}, {-1, false, ""}};
    for (const auto& c : cases) {
        ui.dismissMenu();
        ClickLabel* label = c.field < 0 ? w.lblTxtCopyrightStatus : w.lblTxtIPTC[c.field];
        bool labelEnabled = true;
        QObject::connect(w.PopupMenuField, &QMenu::aboutToShow, label, [&] { labelEnabled = label->isEnabled(); },
                         Qt::SingleShotConnection);
        label->pressed(Qt::RightButton);
        EXPECT_FALSE(labelEnabled) << c.field;
        EXPECT_TRUE(label->isEnabled()) << c.field;
        EXPECT_EQ(w.PopupMenuFieldLowercase->isEnabled(), c.enabled) << c.field;
        EXPECT_EQ(w.PopupMenuFieldUppercase->isEnabled(), c.enabled) << c.field;
        EXPECT_EQ(ControlTag(w.PopupMenuField), c.tag) << c.field;
    }
    ASSERT_EQ(ui.dialogs().size(), 5);
    EXPECT_EQ(ui.dialogs().first().items, (QStringList{Txt("Interface/FieldLowercase"), Txt("Interface/FieldUppercase")}));
    // The keyword entry's label serves the keywords; a left press opens nothing.
    ui.dismissMenu();
    w.lblKeyword->pressed(Qt::RightButton);
    EXPECT_EQ(ControlTag(w.PopupMenuField), "6");
    w.lblTxtIPTC[30]->pressed(Qt::LeftButton);
    EXPECT_EQ(ui.dialogs().size(), 6);
}

TEST_F(EditorLabelsTest, theCopyrightSignGoesInFrontOnce)
{
    folder.write("a.jpg", JpegBuilder().build());
    frmEditIPTC& w = open();
    w.lblCopyright[1]->clicked();
    EXPECT_EQ(texts(w, {29, 63, 73}), (QStringList{"\u00A9 ", "\u00A9 ", "\u00A9 "}));
    w.txtIPTC[73]->setText("\u00A9 X");
    w.lblCopyright_Click(0);
    EXPECT_EQ(texts(w, {29, 63, 73}), (QStringList{"\u00A9 X", "\u00A9 X", "\u00A9 X"}));
    EXPECT_EQ(w.txtIPTC[29]->textCursor().position(), 3);
}

} // namespace
