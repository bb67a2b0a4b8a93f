// The editor's text box with a text of megabytes: held whole, shown by its beginning, and never
// changed by the keyboard, so that what the box gives back is what it was given.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "support/TypeText.h"
#include "widgets/TextBox.h"

namespace {

// The keys a user might press to change the text: to its end, a deletion, typing, a paste, and
// everything selected and deleted.
void TryToEdit(TextBox& box)
{
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Backspace);
    TypeText(&box, "typed");
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Delete);
}

} // namespace

TEST(TextBox, holdsATextLongerThanItShowsWholeAndTakesNoTypingUntilAnotherTextIsSet)
{
    // A character of two UTF-16 units stands where the shown piece ends; the line breaks are
    // kept as given, even in a box of one line.
    const QString text = QString(TextBox::ShownPiece - 1, u'a') + QStringLiteral("\U0001F600 first\r\nsecond\n") +
                         QString(TextBox::LongText, u'x');
    for (const bool multiLine : {false, true}) {
        SCOPED_TRACE(multiLine ? "several lines" : "one line");
        TextBox box(nullptr, multiLine);
        box.show();
        int changes = 0;
        QObject::connect(&box, &TextBox::Change, [&changes] { ++changes; });

        box.setText(text);
        EXPECT_EQ(changes, 1);
        EXPECT_TRUE(box.holdsLongText());
        EXPECT_TRUE(box.locked());
        EXPECT_EQ(box.text(), text);
        // The beginning, cut before the character it would split, and an ellipsis.
        EXPECT_EQ(box.toPlainText(), QString(TextBox::ShownPiece - 1, u'a') + QStringLiteral("\u2026"));

        TryToEdit(box);
        box.setLocked(false);
        TryToEdit(box);
        EXPECT_EQ(box.text(), text);
        EXPECT_EQ(changes, 1);

        // The same text again runs nothing, and the box keeps the later copy alone: a value of
        // megabytes set from the catalogue and then from the file is not held twice.
        const QString again(text.constData(), text.size());
        box.setText(again);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(box.text().constData(), again.constData());
        // Another one that begins alike is a change.
        const QString other = text + u'y';
        box.setText(other);
        EXPECT_EQ(changes, 2);
        EXPECT_EQ(box.text(), other);

        // A text of ordinary length makes it an ordinary box again, which takes typing.
        box.setText(QStringLiteral("short"));
        EXPECT_EQ(changes, 3);
        EXPECT_FALSE(box.holdsLongText());
        EXPECT_FALSE(box.locked());
        QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
        TypeText(&box, "er");
        EXPECT_EQ(box.text(), "shorter");
    }
}

// A box its owner locked stays locked when a held text goes.
TEST(TextBox, aLockedBoxStaysLockedAfterAHeldText)
{
    TextBox box;
    box.setLocked(true);
    box.setText(QString(TextBox::LongText + 1, u'x'));
    box.setText(QStringLiteral("short"));
    EXPECT_TRUE(box.locked());
    TypeText(&box, "typed");
    EXPECT_EQ(box.text(), "short");
}
