// The editor's text box (see TextBox.h).
#include "widgets/TextBox.h"

#include <algorithm>

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>

#include "common/LanguageTexts.h"

namespace {

// A document holds its line breaks as paragraph separators.
constexpr char16_t ParagraphSeparator = 0x2029;

// The characters that a document or its layout takes for a line break.
bool IsLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case ParagraphSeparator:
    case QChar::LineSeparator:
    case 0xFDD0: // the beginning and end of a frame
    case 0xFDD1:
        return true;
    default:
        return false;
    }
}

// The index in `text` of the character that a document shows at `shownIndex`: each character of
// the text stands for one of the document, a CR LF for one line break.
qsizetype TextIndex(const QString& text, qsizetype shownIndex)
{
    qsizetype t = 0;
    for (qsizetype s = 0; s < shownIndex && t < text.size(); ++s)
        t += text.at(t) == u'\r' && t + 1 < text.size() && text.at(t + 1) == u'\n' ? 2 : 1;
    return t;
}

// What the user typed, as a document holds it: its paragraph breaks as CR LF.
QString TypedText(QString raw)
{
    return raw.replace(QChar(ParagraphSeparator), QStringLiteral("\r\n"));
}

// Whether a key would change the text of a box that took typing.
bool EditingKey(const QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut))
        return true;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        break;
    }
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier);
}

} // namespace

TextBox::TextBox(QWidget* parent, bool multiLine) : QPlainTextEdit(parent), multiLine_(multiLine)
{
    setTabChangesFocus(true);
    document()->setDocumentMargin(2);
    if (!multiLine) {
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    connect(this, &QPlainTextEdit::textChanged, this, &TextBox::textEdited);
}

void TextBox::setText(const QString& text)
{
    if (text.size() > LongText) {
        if (holding_ && text == current_) {
            // The same value from another source (the catalogue's, then the file's): one copy
            // is held, not two.
            given_ = current_ = text;
            return;
        }
        holding_ = true;
        setReadOnly(true);
        QString piece = ShownStartOfValue(text);
        piece.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (!multiLine_)
            piece.replace(u'\n', u' ');
        // Two held texts may begin alike: the change is told by the texts themselves.
        showText(piece, text);
        return;
    }
    if (!holding_ && text == current_)
        return;
    holding_ = false;
    setReadOnly(lockedByOwner_);
    // Each character shown stands for one given, a CR LF for one line break; a box of one line
    // shows every kind of line break as a space.
    QString shown = text;
    if (shown.contains(u'\r'))
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (!multiLine_)
        std::replace_if(shown.begin(), shown.end(), IsLineBreak, QChar(u' '));
    showText(shown, text);
}

void TextBox::showText(const QString& shown, const QString& given)
{
    {
        const QScopedValueRollback<bool> setting(setting_, true);
        setPlainText(shown);
    }
    given_ = given;
    lastRaw_ = shownRaw_ = document()->toRawText();
    // A character that the document takes for a line break is still one character of it.
    charForChar_ = shownRaw_.size() == shown.size();
    changedTo(given);
}

void TextBox::setLocked(bool locked)
{
    lockedByOwner_ = locked;
    setReadOnly(locked || holding_);
}

QString TextBox::editedText(const QString& raw)
{
    // One edit changes one stretch of the document: what stands before and after it is taken
    // from the text as it was, each character of the document standing for one of the text (a
    // CR LF for one line break), and the stretch as the document holds it.
    if (charForChar_) {
        const qsizetype common = std::min(raw.size(), lastRaw_.size());
        qsizetype before = 0, after = 0;
        while (before < common && raw.at(before) == lastRaw_.at(before))
            ++before;
        while (after < common - before && raw.at(raw.size() - 1 - after) == lastRaw_.at(lastRaw_.size() - 1 - after))
            ++after;
        const QString text = current_.left(TextIndex(current_, before)) + TypedText(raw.mid(before, raw.size() - before - after)) +
                             current_.mid(TextIndex(current_, lastRaw_.size() - after));
        // Two pieces may join into a CR LF that the document holds as two line breaks: the
        // document's own text from then on.
        if (text.size() - text.count(QStringLiteral("\r\n")) == raw.size())
            return text;
        charForChar_ = false;
    }
    return TypedText(raw);
}

void TextBox::textEdited()
{
    // A held text is not what the document shows; the box's own setting reports itself.
    if (setting_ || holding_)
        return;
    const QString raw = document()->toRawText();
    // Every edit taken back gives the text as it was given.
    const QString text = raw == shownRaw_ ? given_ : editedText(raw);
    lastRaw_ = raw;
    changedTo(text);
}

void TextBox::changedTo(const QString& text)
{
    // QPlainTextEdit reports formatting and identical replacements too.
    if (text == current_)
        return;
    current_ = text;
    emit Change();
}

QString TextBox::LongTextNote()
{
    QString note = Txt(QStringLiteral("Interface/LongTextKept"));
    return note.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

bool TextBox::event(QEvent* event)
{
    // The note comes first in the tooltip of a box holding a text, in the language of the moment.
    if (event->type() == QEvent::ToolTip && holding_) {
        const QString own = toolTip();
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                           own.isEmpty() ? LongTextNote() : LongTextNote() + QStringLiteral("\n\n") + own, this);
        return true;
    }
    return QPlainTextEdit::event(event);
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    if (holding_ && EditingKey(event)) {
        // The user would type into a text the box keeps as it is: told why, by the text.
        QToolTip::showText(viewport()->mapToGlobal(cursorRect().bottomLeft()), LongTextNote(), this);
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!multiLine_ && enter) {
        event->ignore();
        return;
    }
    if (enter && (event->modifiers() & Qt::ShiftModifier)) {
        // Shift+Enter types a line separator, which the box would give back as it is: a line
        // break typed in either way is a line break.
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, event->text(),
                        event->isAutoRepeat(), ushort(event->count()));
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextBox::insertFromMimeData(const QMimeData* source)
{
    if (multiLine_ || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString line = source->text();
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    insertPlainText(line);
}

QString PlainTextOf(const QTextDocument& document)
{
    QString text = document.toRawText();
    std::replace_if(text.begin(), text.end(), IsLineBreak, QChar(u'\n'));
    return text;
}
