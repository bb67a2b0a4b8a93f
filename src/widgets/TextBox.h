// A text box as the editor windows use it: one line or several, with a Change signal that fires
// only when the text really changes (setting the text it already holds runs nothing), whether
// the user typed or code set it.
//
// The box gives back exactly the text it holds. A text set and not edited since comes back as
// it was given, character for character: a document turns U+2029, U+FDD0, U+FDD1 and a line
// break of a one-line box into something else, and its toPlainText() a no-break space into a
// space and U+2028 into a line break, so that a field nobody touched would be written changed.
// After edits, what stands around them still comes back as it was given, and what was typed as
// the document holds it, a line break typed as CR LF.
//
// A text longer than LongText characters (more than any IIM dataset holds) is held whole beside
// the box, as it was given: the box shows its beginning and an ellipsis, takes no typing (and
// says why, in its tooltip and when a key would change it), and text() gives the held text
// back unchanged. Laying out a line of megabytes would freeze the window, and a box that showed
// a piece and took typing would save the piece. Setting another text ends the hold.
#pragma once

#include <QPlainTextEdit>

#include "common/TextHelpers.h"

class QTextDocument;

class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    // Those of every window that shows a value (common/TextHelpers.h).
    static constexpr qsizetype LongText = LongValueLength;
    // Characters of a held text that the box shows.
    static constexpr qsizetype ShownPiece = LongValueShownLength;

    explicit TextBox(QWidget* parent = nullptr, bool multiLine = false);

    bool multiLine() const { return multiLine_; }
    // The text as given, or as edited (see above); a held text as it was given.
    QString text() const { return current_; }
    void setText(const QString& text);
    // A locked box takes no typing but can be selected and scrolled.
    void setLocked(bool locked);
    bool locked() const { return isReadOnly(); }
    // The box holds a text longer than LongText.
    bool holdsLongText() const { return holding_; }
    // Why a held text takes no typing, in the user's language.
    static QString LongTextNote();

signals:
    void Change();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void showText(const QString& shown, const QString& given);
    void textEdited();
    void changedTo(const QString& text);
    QString editedText(const QString& raw);
    bool multiLine_;
    bool lockedByOwner_ = false;
    bool holding_ = false;
    bool setting_ = false;
    // The text last given and the document's raw text as it showed it; the raw text at the last
    // change and what text() gives, each character of the one standing for one of the other (a
    // CR LF for one line break) while charForChar_ holds.
    QString given_;
    QString shownRaw_;
    QString lastRaw_;
    bool charForChar_ = false;
    QString current_;
};

// The text of a plain text editor as typed: its line breaks (paragraphs and the line separator
// that Shift+Enter types) as LF, every other character as it stands. QTextDocument's
// toPlainText() also turns a no-break space into a space.
QString PlainTextOf(const QTextDocument& document);
