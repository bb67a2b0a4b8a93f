// Placing controls by their design places in twips (the main window's, the editor's, the Help
// menu's small windows). The twips stay the model value of each control (read back by
// TwipsGeometry), which the pixels of the screen cannot always hold (10392 twips is 692.8
// pixels).
#pragma once

#include <QRect>
#include <vector>

#include "widgets/WindowKit.h"

class QDialog;
class QWidget;
class QLabel;

// The pixels of a rectangle in twips, each of its four edges converted once.
QRect TwipsEdges(int left, int top, int width, int height);
// Places a control by its edges; a width or height below 0 sizes it to its contents (a label
// to its caption).
void SetTwipsPlace(QWidget* control, int left, int top, int width = -1, int height = -1);
// A right-aligned label sized to its caption; later captions keep its right edge in place.
void SetTwipsPlaceRightAligned(QLabel* label, int left, int top);
// Sizes a control placed sized to its caption anew: a right-aligned label keeps its right edge,
// every other control its left. A control of fixed size is left alone.
void FitLabelToCaption(QWidget* control);
// Moves a control to a new place in twips, keeping its size and how it is sized.
void MoveTwipsPlace(QWidget* control, int left, int top);
// Controls sized to their captions, measured later: while one of these is collecting, SetTwipsPlace
// and FitLabelToCaption place such a control without measuring it (measuring loads fonts) and
// note the call; measure() makes the calls noted, in their order, each where its control is then
// and with the caption it has then (a caption set while collecting counts as if set before the
// control was placed). Lets a window be built while fontconfig still reads its configuration.
class DeferredTextSizing {
public:
    DeferredTextSizing();
    ~DeferredTextSizing();
    DeferredTextSizing(const DeferredTextSizing&) = delete;
    DeferredTextSizing& operator=(const DeferredTextSizing&) = delete;
    // Calls made after this measure at once again.
    void stopCollecting();
    void measure();

    struct Call;

private:
    friend void SetTwipsPlace(QWidget*, int, int, int, int);
    friend void FitLabelToCaption(QWidget*);
    std::vector<Call> calls_;
    DeferredTextSizing* outer_ = nullptr;
    bool collecting_ = true;
};

// The control's place and size in twips as last set.
QRect TwipsGeometry(const QWidget* control);
// A fixed-size dialog as the small windows of the Help menu are drawn: named, with the
// program's icon, a title bar with the close box alone, its inner size in twips and the design
// face "MS Sans Serif" 8.25 points.
void SetUpFixedDialog(QDialog* dialog, const char* name, int widthTwips, int heightTwips);
