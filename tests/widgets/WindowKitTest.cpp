// Twips, control arrays, own Enabled/Visible flags and option groups, on real widgets.
#include <gtest/gtest.h>

#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "widgets/WindowKit.h"

TEST(WindowKit, twipsAreFifteenToAPixel)
{
    const struct { int twips; int pixels; } cases[] = {
        {1440, 96}, {15, 1}, {0, 0}, {7, 0}, {8, 1}, {-1440, -96}, {-8, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Twips(c.twips), c.pixels) << c.twips;
    EXPECT_EQ(PixelsToTwips(96), 1440);
    EXPECT_EQ(TwipsRect(150, 300, 1440, 720), QRect(10, 20, 96, 48));
}

TEST(WindowKit, placementInTwipsReadsBackUnchanged)
{
    QWidget window;
    auto* child = new QWidget(&window);
    PlaceTwips(child, 150, 300, 1440, 720);
    EXPECT_EQ(child->geometry(), QRect(10, 20, 96, 48));
    EXPECT_EQ(GeometryTwips(child), QRect(150, 300, 1440, 720));

    PlaceTwips(&window, 1500, 1200, 9000, 6000);
    window.show();
    EXPECT_EQ(GeometryTwips(&window), QRect(1500, 1200, 9000, 6000));
}

TEST(WindowKit, controlArrayReportsItsIndexes)
{
    QWidget window;
    ControlArray<QLineEdit> txt;
    auto* five = new QLineEdit(&window);
    txt.add(5, five);
    txt.add(0, new QLineEdit(&window));
    auto* two = new QLineEdit(&window);
    txt.add(2, two);

    EXPECT_EQ(txt.indexes(), (QList<int>{0, 2, 5}));
    EXPECT_EQ(txt[5], five);
    EXPECT_EQ(txt.at(3), nullptr);
    EXPECT_EQ(txt.indexOf(two), 2);
    EXPECT_EQ(txt.lowerBound(), 0);
    EXPECT_EQ(txt.upperBound(), 5);

    QList<int> changed;
    txt.connectEach(&QLineEdit::textChanged, &window, [&changed](int i) { changed << i; });
    two->setText(QStringLiteral("x"));
    five->setText(QStringLiteral("y"));
    EXPECT_EQ(changed, (QList<int>{2, 5}));

    delete five;
    EXPECT_EQ(txt.indexes(), (QList<int>{0, 2}));
}

TEST(WindowKit, enabledAndVisibleAreTheControlsOwnFlags)
{
    QWidget window;
    auto* frame = new QFrame(&window);
    auto* child = new QLineEdit(frame);

    EXPECT_TRUE(ControlVisible(child)) << "a control of a window not yet shown is Visible";
    frame->setEnabled(false);
    frame->hide();
    EXPECT_FALSE(child->isEnabled());
    EXPECT_TRUE(ControlEnabled(child));
    EXPECT_TRUE(ControlVisible(child));
    EXPECT_FALSE(ControlEnabled(frame));
    EXPECT_FALSE(ControlVisible(frame));

    child->setEnabled(false);
    child->hide();
    frame->setEnabled(true);
    frame->show();
    window.show();
    EXPECT_FALSE(ControlEnabled(child));
    EXPECT_FALSE(ControlVisible(child));
    child->setVisible(true);
    EXPECT_TRUE(child->isVisible());
}

TEST(WindowKit, optionGroupAllowsNoneAndReportsOnlyChanges)
{
    QWidget window;
    OptionGroup opt;
    for (int i = 0; i < 3; ++i)
        opt.add(i, new QRadioButton(&window));
    // A second group on the same parent must not take part.
    auto* other = new QRadioButton(&window);
    other->setChecked(true);
    QList<int> changes;
    QObject::connect(&opt, &OptionGroup::changed, [&changes](int i) { changes << i; });
    window.show();

    EXPECT_EQ(opt.value(), -1);
    opt.setValue(1);
    opt.setValue(1);
    QTest::mouseClick(opt.button(2), Qt::LeftButton);
    QTest::mouseClick(opt.button(2), Qt::LeftButton); // clicking the selected one changes nothing
    EXPECT_TRUE(opt.button(2)->isChecked());
    opt.setValue(-1);
    EXPECT_EQ(opt.value(), -1);
    for (int i : opt.buttons().indexes())
        EXPECT_FALSE(opt.button(i)->isChecked()) << i;
    opt.button(0)->setChecked(true);
    EXPECT_EQ(opt.value(), 0);

    EXPECT_EQ(changes, (QList<int>{1, 2, 0}));
    EXPECT_TRUE(other->isChecked());
}
