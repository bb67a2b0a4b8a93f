// A field's change: its spell button follows the text, its twins on the other panels take the
// text once loading has ended, and the three link labels follow their fields.
#include <QGroupBox>
#include <QToolButton>

#include "EditorFixture.h"
#include "common/SpellChecking.h"
#include "mainwindow/MainWindowState.h"
#include "support/JpegBuilder.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

class EditorTwinFieldsTest : public EditorFixture {};

TEST_F(EditorTwinFieldsTest, aChangeReachesEveryTwinAndOnlyThem)
{
    folder.write("a.jpg", JpegBuilder().build());
    frmEditIPTC& w = open();
    const struct {
        int typed;
        QList<int> twins;
    } cases[] = {{60, {9, 75}}, {75, {9, 60}}, {58, {0}}, {74, {30, 46}}, {13, {50, 65}}, {25, {45}}};
    for (const auto& c : cases) {
        w.txtIPTC[c.typed]->setText("v" + QString::number(c.typed));
        for (int twin : c.twins)
            EXPECT_EQ(w.txtIPTC[twin]->text(), "v" + QString::number(c.typed)) << c.typed << " -> " << twin;
    }
    // The two country codes and the keywords stand alone.
    w.txtIPTC[22]->setText("CHE");
    EXPECT_EQ(w.txtIPTC[57]->text(), "");
    w.txtIPTC[57]->setText("CH");
    EXPECT_EQ(w.txtIPTC[22]->text(), "CHE");

    // Emptying a member empties the group and disables its spell buttons.
    w.txtIPTC[74]->setText("");
    for (int i : {30, 46, 74}) {
        EXPECT_EQ(w.txtIPTC[i]->text(), "") << i;
        EXPECT_FALSE(w.cmdSpellChecker[i]->isEnabled()) << i;
    }
    w.txtIPTC[30]->setText("c");
    EXPECT_TRUE(w.cmdSpellChecker[46]->isEnabled());

    // The copyright URL link follows field 49.
    w.txtIPTC[49]->setText("http://example.com");
    EXPECT_TRUE(w.lblLink[0]->isEnabled());
    w.txtIPTC[49]->setText("");
    EXPECT_FALSE(w.lblLink[0]->isEnabled());

    // Without a spelling checker no spell button is usable.
    SpellCheckerAvailable = false;
    w.txtIPTC[20]->setText("Paris");
    EXPECT_FALSE(w.cmdSpellChecker[20]->isEnabled());
    EXPECT_FALSE(w.cmdSpellChecker[54]->isEnabled());
    SpellCheckerAvailable = true;
}

TEST_F(EditorTwinFieldsTest, nothingIsCopiedWhileTheWindowLoads)
{
    addTemplate("t", {{"Caption", "only here"}});
    frmEditIPTC& w = openTemplate("t");
    EXPECT_EQ(w.txtIPTC[30]->text(), "only here");
    EditorLoaded = false;
    w.txtIPTC[30]->setText("loading");
    EXPECT_EQ(w.txtIPTC[46]->text(), "only here");
    EditorLoaded = true;
}

} // namespace
