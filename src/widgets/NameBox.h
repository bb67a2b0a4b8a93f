// A locked, borderless, multi-line text box that only shows its text: the file name under each
// thumbnail of the main window. Ten are built at every start; a full text editor each costs the
// start far more than showing a name needs (no caret, selection, scrolling or editing here).
// It draws as a read-only text editor does: its text in the Text colour on the Base colour,
// inside a margin, wrapped at word boundaries or, for a word longer than a line, anywhere, and
// cut at the bottom edge. Its accessible name is its text.
#pragma once

#include <QFrame>
#include <QString>

class NameBox : public QFrame {
    Q_OBJECT
public:
    explicit NameBox(QWidget* parent = nullptr);

    QString toPlainText() const { return text_; }
    void setPlainText(const QString& text);
    void clear() { setPlainText(QString()); }
    // The horizontal alignment of every line; it stays when the text changes.
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return alignment_; }
    // The widget that the mouse reaches, as a text editor's viewport is.
    QWidget* viewport() { return this; }

    // Between the edge and the text, as a text document's margin.
    static constexpr int Margin = 4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
};
