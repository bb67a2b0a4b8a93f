// The pictures the windows draw (the program's icon, the eraser, the paging arrows, the mark
// boxes, ...), built into the program: several window areas show the same ones.
#pragma once

#include <QPixmap>

// The picture of that name ("Erase" for pictures/Erase.png), or a null picture.
QPixmap WindowPicture(const char* name);
// The picture of a marked or unmarked image, as the result page and the slideshow show it.
QPixmap MarkPicture(bool marked);
