// Twips, control arrays, own Enabled/Visible flags, option groups and the one open window of a
// kind, on real widgets.
#include <gtest/gtest.h>

#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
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

namespace {

// Two kinds of window, each opened by a button of its owner as a user opens it; closing one
// deletes it. The load step records whether it already found its window as the open one.
struct NotesWindow : QWidget {
    using QWidget::QWidget;
    bool heldWhenLoaded = false;
};
struct ListWindow : QWidget {
    using QWidget::QWidget;
    bool heldWhenLoaded = false;
};

template <class Kind>
QPushButton* Opener(QWidget* owner, int top)
{
    auto* button = new QPushButton(QStringLiteral("Open"), owner);
    button->setGeometry(0, top, 80, 24);
    QObject::connect(button, &QPushButton::clicked, owner, [owner] {
        OneWindow<Kind>::show(
            [owner] {
                auto* window = new Kind(owner, Qt::Window);
                window->setAttribute(Qt::WA_DeleteOnClose);
                return window;
            },
            [](Kind* window) { window->heldWhenLoaded = OneWindow<Kind>::open() == window; });
    });
    return button;
}

} // namespace

TEST(OneWindow, keepsOneWindowPerKindBringsItForwardAndMakesANewOneOnceClosed)
{
    QWidget owner;
    QPushButton* openNotes = Opener<NotesWindow>(&owner, 0);
    QPushButton* openList = Opener<ListWindow>(&owner, 30);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    ASSERT_EQ(OneWindow<NotesWindow>::open(), nullptr);

    QTest::mouseClick(openNotes, Qt::LeftButton);
    const QPointer<NotesWindow> notes = OneWindow<NotesWindow>::open();
    ASSERT_FALSE(notes.isNull());
    EXPECT_TRUE(notes->isVisible());
    EXPECT_TRUE(notes->heldWhenLoaded);
    EXPECT_TRUE(QTest::qWaitForWindowActive(notes));

    // Another kind has its own window.
    QTest::mouseClick(openList, Qt::LeftButton);
    const QPointer<ListWindow> list = OneWindow<ListWindow>::open();
    ASSERT_FALSE(list.isNull());
    EXPECT_TRUE(QTest::qWaitForWindowActive(list));
    EXPECT_EQ(OneWindow<NotesWindow>::open(), notes);

    // Opening again brings the open window forward with the focus; no second one is made.
    QTest::mouseClick(openNotes, Qt::LeftButton);
    EXPECT_EQ(OneWindow<NotesWindow>::open(), notes);
    EXPECT_TRUE(QTest::qWaitForWindowActive(notes));

    // Closed, it is deleted and no longer the open one; the next opening makes a new one.
    notes->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(notes.isNull());
    EXPECT_EQ(OneWindow<NotesWindow>::open(), nullptr);
    EXPECT_EQ(OneWindow<ListWindow>::open(), list);
    QTest::mouseClick(openNotes, Qt::LeftButton);
    NotesWindow* reopened = OneWindow<NotesWindow>::open();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->isVisible());
    EXPECT_TRUE(reopened->heldWhenLoaded);
}

TEST(OneWindow, aReleasedWindowLeavesTheNextOpeningToANewOne)
{
    QWidget owner;
    QPushButton* openNotes = Opener<NotesWindow>(&owner, 0);
    owner.show();
    QTest::mouseClick(openNotes, Qt::LeftButton);
    const QPointer<NotesWindow> closing = OneWindow<NotesWindow>::open();
    ASSERT_FALSE(closing.isNull());

    // A window that stays alive a moment after it is done with gives up its place.
    OneWindow<NotesWindow>::release(closing);
    QTest::mouseClick(openNotes, Qt::LeftButton);
    NotesWindow* made = OneWindow<NotesWindow>::open();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, closing.data());
    // Releasing a window that is not the open one leaves the open one alone.
    OneWindow<NotesWindow>::release(closing);
    EXPECT_EQ(OneWindow<NotesWindow>::open(), made);
}
