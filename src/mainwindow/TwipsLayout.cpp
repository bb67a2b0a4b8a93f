// Twips placement of controls with the twips kept on the control as its model value.
#include "mainwindow/TwipsLayout.h"

#include <QLabel>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace {
// 1800 twips are always 120 pixels, whatever the screen.
constexpr int TwipsPerPixel = 15; // fixed, never read from the screen
const char* const TwipsRect = "marbotaneTwips";
const char* const SizedToText = "marbotaneSizedToText";
} // namespace

int PixelsAsTwips(int pixels) { return pixels * TwipsPerPixel; }

// Rounds to the nearest pixel: 1800 gives 120, 7 gives 0, 8 gives 1.
int TwipsToPixels(int twips) { return int(std::lround(double(twips) / TwipsPerPixel)); }

void SetTwipsPlace(QWidget* control, int left, int top, int width, int height)
{
    // Records whether the size came from the contents; FitLabelToCaption and MoveTwipsPlace read
    // it later.
    control->setProperty(SizedToText, width < 0 || height < 0);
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

void SetTwipsPlaceRightAligned(QLabel* label, int left, int top)
{
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    SetTwipsPlace(label, left, top);
}

void FitLabelToCaption(QWidget* control)
{
    const QRect before = TwipsGeometry(control);
    // Skipped for a control never placed (the property then yields an invalid rectangle) or placed
    // at a fixed size.
    if (!before.isValid() || !control->property(SizedToText).toBool())
        return;
    control->adjustSize();
    const int width = PixelsAsTwips(control->width());
    const int height = PixelsAsTwips(control->height());
    auto* label = qobject_cast<QLabel*>(control);
    const bool keepRight = label && (label->alignment() & Qt::AlignRight);
    // Right-aligned: left 1000 and width 2000 end at 3000, so a new width of 1500 starts at 1500.
    const int left = keepRight ? before.left() + before.width() - width : before.left();
    SetTwipsPlace(control, left, before.top(), width, height);
    // Given sizes make SetTwipsPlace clear the flag, so it is set again for the next caption.
    control->setProperty(SizedToText, true);
}

void MoveTwipsPlace(QWidget* control, int left, int top)
{
    const QRect before = TwipsGeometry(control);
    const bool sizedToText = control->property(SizedToText).toBool();
    SetTwipsPlace(control, left, top, before.width(), before.height());
    // Restored likewise, so a move keeps a caption-sized control sizing to its later captions.
    control->setProperty(SizedToText, sizedToText);
}

QRect TwipsGeometry(const QWidget* control) { return control->property(TwipsRect).toRect(); }
