// The editor's text box (see TextBox.h).
#include "widgets/TextBox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>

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

QString TextBox::text() const
{
    if (holding_)
        return held_;
    QString t = toPlainText();
    t.replace(u'\n', QStringLiteral("\r\n"));
    return t;
}

void TextBox::setText(const QString& text)
{
    if (text.size() > LongText) {
        if (holding_ && text == held_) {
            // The same value from another source (the catalogue's, then the file's): one copy
            // is held, not two.
            if (last_.isSharedWith(held_))
                last_ = text;
            held_ = text;
            return;
        }
        holding_ = true;
        held_ = text;
        setReadOnly(true);
        QString piece = ShownStartOfValue(text);
        piece.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (!multiLine_)
            piece.replace(u'\n', u' ');
        setPlainText(piece);
        // Two held texts may begin alike: the change is told by the texts themselves.
        textEdited();
        return;
    }
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!multiLine_)
        plain.replace(u'\n', u' ');
    if (!holding_ && plain == toPlainText())
        return;
    holding_ = false;
    held_.clear();
    setReadOnly(lockedByOwner_);
    setPlainText(plain);
}

void TextBox::setLocked(bool locked)
{
    lockedByOwner_ = locked;
    setReadOnly(locked || holding_);
}

void TextBox::textEdited()
{
    // QPlainTextEdit reports formatting and identical replacements too.
    const QString now = holding_ ? held_ : toPlainText();
    if (now == last_)
        return;
    last_ = now;
    emit Change();
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    if (!multiLine_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->ignore();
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
