// Placing the main window's controls by their design places in twips. The twips stay the model
// value of each control (read back by TwipsGeometry); the pixels follow at 15 twips a pixel.
#pragma once

#include <QRect>

class QWidget;
class QLabel;

int TwipsToPixels(int twips);
// Places a control; a width or height below 0 sizes it to its contents (a label to its caption).
void PlaceTwips(QWidget* control, int left, int top, int width = -1, int height = -1);
// A right-aligned label sized to its caption; later captions keep its right edge in place.
void PlaceTwipsRightAligned(QLabel* label, int left, int top);
// Sizes a label to its new caption: a right-aligned one keeps its right edge, others their left.
void FitLabelToCaption(QLabel* label);
// The control's place and size in twips as last set.
QRect TwipsGeometry(const QWidget* control);
