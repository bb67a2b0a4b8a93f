// The window that draws the tips of a cTooltip: a borderless label above every window, in the
// object's colours, wrapped at its width, with its margins around the text.
#pragma once

#include <QColor>
#include <QLabel>
#include <QMargins>

class TooltipPopup : public QLabel {
    Q_OBJECT
public:
    explicit TooltipPopup(QWidget* owner);

    QColor background() const { return background_; }
    QColor foreground() const { return foreground_; }
    void setColours(const QColor& background, const QColor& foreground);
    QMargins margins() const { return margins_; }
    void setMargins(const QMargins& margins);

    // Shows the text near a point of the screen, wrapped at maxWidth pixels (no limit: one line).
    void showText(const QString& text, int maxWidth, const QPoint& globalPos);

private:
    void applyLook();

    QColor background_;
    QColor foreground_;
    QMargins margins_;
};
