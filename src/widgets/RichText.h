// RichText: the small set of rich-text operations the program's formatted views need (metadata
// view, about box, option summaries), on a QTextEdit. Positions count characters of the plain
// text, a line break counting as one.
#pragma once

#include <QColor>
#include <QString>

class QTextEdit;

class RichText {
public:
    explicit RichText(QTextEdit* edit) : edit_(edit) {}

    void clear();
    QString text() const; // line breaks as "\n"
    int length() const;

    // Appends text at the end in the given colour (an invalid colour keeps the default) and weight.
    void append(const QString& text, const QColor& colour = QColor(), bool bold = false);

    void setSelection(int start, int length);
    int selStart() const;
    int selLength() const;
    QString selText() const;
    // Replaces the selection (or inserts at the cursor) with text in the selection's format.
    void setSelText(const QString& text);

    // Formatting of the selection; the getters report its first character.
    void setSelColour(const QColor& colour);
    QColor selColour() const;
    void setSelBold(bool bold);
    bool selBold() const;
    // Bullets belong to whole paragraphs: every paragraph the selection touches.
    void setSelBullet(bool bullet);
    bool selBullet() const;

    // Finds text from a position on and selects it; returns its position or -1.
    int find(const QString& text, int from = 0, bool matchCase = false, bool wholeWord = false);

private:
    QTextEdit* edit_;
};
