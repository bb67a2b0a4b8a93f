// Rich-text operations on a QTextEdit through QTextCursor.
#include "widgets/RichText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

namespace {

// A cursor over the first character of the selection (or the one before the caret), whose
// format is the one a user sees as the selection's.
QTextCursor firstCharacter(const QTextEdit* edit)
{
    const QTextCursor sel = edit->textCursor();
    QTextCursor c(edit->document());
    const int start = sel.selectionStart();
    if (sel.hasSelection()) {
        c.setPosition(start);
        // With the anchor at start and the position at start + 1, charFormat(), which reads the
        // character before the position, reads the first selected one. For a selection from 5 to 9
        // it reads the character at 5.
        c.setPosition(start + 1, QTextCursor::KeepAnchor);
    } else {
        c.setPosition(start);
    }
    return c;
}

void mergeIntoSelection(QTextEdit* edit, const QTextCharFormat& format)
{
    QTextCursor c = edit->textCursor();
    // Only the properties set in format change, so setting the colour keeps the weight and setting
    // the weight keeps the colour.
    c.mergeCharFormat(format);
    edit->setTextCursor(c);
}

} // namespace

void RichText::clear() { edit_->clear(); }

QString RichText::text() const { return edit_->toPlainText(); }

// toPlainText() gives one "\n" per paragraph break, so each break counts as one position.
int RichText::length() const { return static_cast<int>(edit_->toPlainText().size()); }

void RichText::append(const QString& text, const QColor& colour, bool bold)
{
    QTextCursor c(edit_->document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat format;
    if (colour.isValid())
        format.setForeground(colour);
    // The weight is always set, so a plain append is Normal even where the text before it is bold.
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    c.insertText(text, format);
}

void RichText::setSelection(int start, int length)
{
    const int end = this->length();
    // Both ends are clamped into the text. With length 10, (8, 5) selects 8 to 10, (-3, 4) selects
    // 0 to 1, and a negative length leaves an empty selection at start.
    start = qBound(0, start, end);
    QTextCursor c(edit_->document());
    c.setPosition(start);
    c.setPosition(qBound(start, start + length, end), QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
}

int RichText::selStart() const { return edit_->textCursor().selectionStart(); }

int RichText::selLength() const
{
    const QTextCursor c = edit_->textCursor();
    // This is the same whichever way the selection was dragged, since start and end do not depend
    // on the anchor.
    return c.selectionEnd() - c.selectionStart();
}

QString RichText::selText() const
{
    QString s = edit_->textCursor().selectedText();
    // selectedText() separates paragraphs with U+2029; turning them into "\n" keeps selText() in
    // line with text().
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    s.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return s;
}

void RichText::setSelText(const QString& text)
{
    QTextCursor c = edit_->textCursor();
    // The format is read before insertText() deletes the selection, while its first character
    // still exists.
    const QTextCharFormat format = firstCharacter(edit_).charFormat();
    c.insertText(text, format);
    edit_->setTextCursor(c);
}

void RichText::setSelColour(const QColor& colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    mergeIntoSelection(edit_, format);
}

QColor RichText::selColour() const { return firstCharacter(edit_).charFormat().foreground().color(); }

void RichText::setSelBold(bool bold)
{
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    mergeIntoSelection(edit_, format);
}

// Any weight from Bold up, such as ExtraBold or Black, counts as bold.
bool RichText::selBold() const { return firstCharacter(edit_).charFormat().fontWeight() >= QFont::Bold; }

void RichText::setSelBullet(bool bullet)
{
    const QTextCursor c = edit_->textCursor();
    QTextDocument* doc = edit_->document();
    const QTextBlock first = doc->findBlock(c.selectionStart());
    const QTextBlock last = doc->findBlock(c.selectionEnd());
    QList<QTextBlock> blocks;
    // This walks from the block of the selection's start to the block of its end, both included.
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        blocks << b;
        if (b == last)
            break;
    }
    if (bullet) {
        QTextList* list = nullptr;
        for (const QTextBlock& b : blocks)
            if ((list = b.textList()))
                break;
        // When no touched paragraph is in a list, a copy of the cursor makes one disc list of the
        // selection's blocks.
        if (!list) {
            QTextCursor(c).createList(QTextListFormat::ListDisc);
            return;
        }
        // Otherwise the unlisted paragraphs join the first list found and take its style.
        for (const QTextBlock& b : blocks)
            if (!b.textList())
                list->add(b);
        return;
    }
    for (const QTextBlock& b : blocks) {
        if (QTextList* list = b.textList()) {
            list->remove(b);
            QTextBlockFormat format = b.blockFormat();
            // Leaving a list keeps the indent the list gave the block, so the indent is reset to 0
            // here.
            format.setIndent(0);
            QTextCursor(b).setBlockFormat(format);
        }
    }
}

// Only the caret's paragraph is checked, not every paragraph the selection touches.
bool RichText::selBullet() const { return edit_->textCursor().currentList() != nullptr; }

int RichText::find(const QString& text, int from, bool matchCase, bool wholeWord)
{
    QTextDocument::FindFlags flags;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord)
        flags |= QTextDocument::FindWholeWords;
    const QTextCursor found = edit_->document()->find(text, qMax(0, from), flags);
    // When nothing is found, the selection stays as it was.
    if (found.isNull())
        return -1;
    edit_->setTextCursor(found);
    return found.selectionStart();
}
