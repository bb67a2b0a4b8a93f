// A push button whose caption wraps onto several lines when the button is too narrow for it,
// with its picture above the caption: the Search and Analysis buttons of the main window.
#pragma once

#include <QPushButton>

class CaptionButton : public QPushButton {
    Q_OBJECT
public:
    CaptionButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};
