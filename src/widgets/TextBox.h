// A text box as the editor windows use it: one line or several, with its text in CR LF form,
// and a Change signal that fires only when the text really changes (setting the text it
// already holds runs nothing), whether the user typed or code set it.
//
// A text longer than LongText characters (more than any IIM dataset holds) is held whole beside
// the box, as it was given: the box shows its beginning and an ellipsis, takes no typing, and
// text() gives the held text back unchanged. Laying out a line of megabytes would freeze the
// window, and a box that showed a piece and took typing would save the piece. Setting another
// text ends the hold.
#pragma once

#include <QPlainTextEdit>

#include "common/TextHelpers.h"

class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    // Those of every window that shows a value (common/TextHelpers.h).
    static constexpr qsizetype LongText = LongValueLength;
    // Characters of a held text that the box shows.
    static constexpr qsizetype ShownPiece = LongValueShownLength;

    explicit TextBox(QWidget* parent = nullptr, bool multiLine = false);

    bool multiLine() const { return multiLine_; }
    // Line breaks as CR LF; a held text as it was given.
    QString text() const;
    void setText(const QString& text);
    // A locked box takes no typing but can be selected and scrolled.
    void setLocked(bool locked);
    bool locked() const { return isReadOnly(); }
    // The box holds a text longer than LongText.
    bool holdsLongText() const { return holding_; }

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void textEdited();
    bool multiLine_;
    bool lockedByOwner_ = false;
    bool holding_ = false;
    QString held_;
    QString last_;
};
