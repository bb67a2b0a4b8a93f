// A text box as the editor windows use it: one line or several, with its text in CR LF form,
// and a Change signal that fires only when the text really changes (setting the text it
// already holds runs nothing), whether the user typed or code set it.
#pragma once

#include <QPlainTextEdit>

class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr, bool multiLine = false);

    bool multiLine() const { return multiLine_; }
    // Line breaks as CR LF.
    QString text() const;
    void setText(const QString& text);
    // A locked box takes no typing but can be selected and scrolled.
    void setLocked(bool locked) { setReadOnly(locked); }
    bool locked() const { return isReadOnly(); }

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void textEdited();
    bool multiLine_;
    QString last_;
};
