// The editor's text box gives back exactly what it holds: a text set and left alone character
// for character, whatever characters a document would change, and what the user typed or pasted
// as typed. A text of megabytes is held whole, shown by its beginning, never changed by the
// keyboard, and the box says why.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolTip>

#include "common/LanguageTexts.h"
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

constexpr QChar NoBreakSpace(0x00A0);

// Types one character as a keyboard whose layout has it does.
void TypeCharacter(QWidget* box, QChar c) { QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier); }

// Types "AFP", a no-break space and ":", Enter, "b", Shift+Enter and "c" into a shown editor.
void TypeThreeLines(QPlainTextEdit& edit)
{
    edit.show();
    edit.setFocus();
    TypeText(&edit, "AFP");
    TypeCharacter(&edit, NoBreakSpace);
    TypeText(&edit, ":");
    QTest::keyClick(&edit, Qt::Key_Return);
    TypeText(&edit, "b");
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ShiftModifier);
    TypeText(&edit, "c");
}

} // namespace

// The characters that a document changes (a no-break space, the line and paragraph separators,
// the two noncharacters it marks frames with, a lone CR or LF) come back as given while the text
// is left alone, and around an edit; what the user types comes back as typed.
TEST(TextBox, givesBackTheTextItWasGivenAndTheUntouchedPartsOfAnEditedOne)
{
    const QString texts[] = {
        QString::fromUtf8("Caf\u00e9\u00a0\u00ab\u00a0Z\u00fcrich\u00a0\u00bb"),
        QString::fromUtf8("Paris\u00a0: le port\u2028la nuit"),
        QString::fromUtf8("one\u2029two\ufdd0three\ufdd1four"),
        QStringLiteral("lone LF\nlone CR\rpair\r\nend"),
        QStringLiteral("two CRs and an LF\r\r\nend"),
    };
    for (const bool multiLine : {false, true}) {
        for (const QString& text : texts) {
            SCOPED_TRACE(QString((multiLine ? "several lines: " : "one line: ") + text).toStdString());
            TextBox box(nullptr, multiLine);
            box.show();
            int changes = 0;
            QObject::connect(&box, &TextBox::Change, [&changes] { ++changes; });
            box.setText(text);
            EXPECT_EQ(box.text(), text);
            EXPECT_EQ(changes, 1);
            // The same text again runs nothing, even when the box would show it alike.
            box.setText(text);
            EXPECT_EQ(changes, 1);

            box.setFocus();
            QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
            TypeText(&box, "x");
            TypeCharacter(&box, NoBreakSpace);
            EXPECT_EQ(box.text(), text + QStringLiteral("x") + NoBreakSpace);
            QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
            TypeText(&box, "y");
            EXPECT_EQ(box.text(), QStringLiteral("y") + text + QStringLiteral("x") + NoBreakSpace);
            // Typing taken back gives the text as it was given.
            QTest::keyClick(&box, Qt::Key_Backspace);
            QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(&box, Qt::Key_Backspace);
            QTest::keyClick(&box, Qt::Key_Backspace);
            EXPECT_EQ(box.text(), text);
            EXPECT_EQ(changes, 7);
        }
    }
}

// What the user types or pastes comes back as the box holds it: a no-break space stays one, a
// line break typed with or without Shift is CR LF, and a text set from code that differs only
// by a no-break space is a change.
TEST(TextBox, givesBackWhatTheUserTypedOrPastedAsTyped)
{
    TextBox line;
    line.show();
    line.setFocus();
    TypeText(&line, "Desk");
    TypeCharacter(&line, NoBreakSpace);
    TypeText(&line, "credit");
    EXPECT_EQ(line.text(), QStringLiteral("Desk") + NoBreakSpace + QStringLiteral("credit"));
    QGuiApplication::clipboard()->setText(QString::fromUtf8(" \u00a9\u00a02024\u2028Agence"));
    QTest::keyClick(&line, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(line.text(), QString::fromUtf8("Desk\u00a0credit \u00a9\u00a02024\u2028Agence"));
    int changes = 0;
    QObject::connect(&line, &TextBox::Change, [&changes] { ++changes; });
    line.setText(QStringLiteral("Desk credit"));
    line.setText(QString::fromUtf8("Desk\u00a0credit"));
    EXPECT_EQ(line.text(), QString::fromUtf8("Desk\u00a0credit"));
    EXPECT_EQ(changes, 2);

    TextBox lines(nullptr, true);
    TypeThreeLines(lines);
    EXPECT_EQ(lines.text(), QString::fromUtf8("AFP\u00a0:\r\nb\r\nc"));
}

// The plain text of an editor of Qt's own, as typed: its no-break spaces kept, its line breaks
// (Shift+Enter's too) as LF.
TEST(TextBox, thePlainTextOfAnEditorKeepsItsNoBreakSpaces)
{
    QPlainTextEdit edit;
    TypeThreeLines(edit);
    EXPECT_EQ(PlainTextOf(*edit.document()), QString::fromUtf8("AFP\u00a0:\nb\nc"));
}

TEST(TextBox, holdsATextLongerThanItShowsWholeAndTakesNoTypingUntilAnotherTextIsSet)
{
    // A character of two UTF-16 units stands where the shown piece ends; the line breaks are
    // kept as given, even in a box of one line.
    const QString text = QString(TextBox::ShownPiece - 1, u'a') + QStringLiteral("\U0001F600 first\r\nsecond\n") +
                         QString(TextBox::LongText, u'x');
    LanguageTexts::setText(QStringLiteral("Interface/LongTextKept"), QStringLiteral("Too long\\nto edit"));
    const QString Note = QStringLiteral("Too long\nto edit");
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
        // The keys said why they changed nothing, and so does the tooltip.
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), Note);
        QToolTip::hideText();
        box.setToolTip(QStringLiteral("The city"));
        QHelpEvent hover(QEvent::ToolTip, QPoint(4, 4), box.mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(box.viewport(), &hover);
        EXPECT_EQ(QToolTip::text(), Note + QStringLiteral("\n\nThe city"));
        QToolTip::hideText();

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
        QApplication::sendEvent(box.viewport(), &hover);
        EXPECT_EQ(QToolTip::text(), "The city");
        QToolTip::hideText();
    }
    LanguageTexts::clear();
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
