// Twips placement of controls with the twips kept on the control as its model value.
#include "mainwindow/TwipsLayout.h"

#include <QLabel>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace {
constexpr int TwipsPerPixel = 15;
const char* const TwipsRect = "marbotaneTwips";
} // namespace

int TwipsToPixels(int twips) { return int(std::lround(double(twips) / TwipsPerPixel)); }

void PlaceTwips(QWidget* control, int left, int top, int width, int height)
{
    if (width < 0 || height < 0) {
        control->adjustSize();
        if (width < 0)
            width = control->width() * TwipsPerPixel;
        if (height < 0)
            height = control->height() * TwipsPerPixel;
    }
    control->setProperty(TwipsRect, QRect(left, top, width, height));
    control->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

void PlaceTwipsRightAligned(QLabel* label, int left, int top)
{
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    PlaceTwips(label, left, top);
}

void FitLabelToCaption(QLabel* label)
{
    const QRect before = TwipsGeometry(label);
    if (!before.isValid()) {
        label->adjustSize();
        return;
    }
    label->adjustSize();
    const int width = label->width() * TwipsPerPixel;
    const int height = label->height() * TwipsPerPixel;
    const int left = (label->alignment() & Qt::AlignRight) ? before.left() + before.width() - width : before.left();
    PlaceTwips(label, left, before.top(), width, height);
}

QRect TwipsGeometry(const QWidget* control) { return control->property(TwipsRect).toRect(); }
