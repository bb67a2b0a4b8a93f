// The pictures the windows draw (the program's icon, the eraser, the paging arrows, the mark
// boxes, ...), built into the program: several window areas show the same ones.
#pragma once

#include <QPixmap>
#include <memory>
#include <span>

// The picture of that name ("Erase" for pictures/Erase.png), or a null picture.
QPixmap WindowPicture(const char* name);
// The picture of a marked or unmarked image, as the result page and the slideshow show it.
QPixmap MarkPicture(bool marked);

// Decodes these pictures on a thread of its own from here on: a start has them decoded while
// fontconfig reads its configuration, and the main window takes them as it is built. The first
// WindowPicture() of one of them waits for the thread and keeps them all, ready to draw. Without a
// thread to spare, each is read when first asked for, as always. The destructor waits for the
// thread.
class PictureReadAhead {
public:
    explicit PictureReadAhead(std::span<const char* const> names);
    ~PictureReadAhead();
    PictureReadAhead(const PictureReadAhead&) = delete;
    PictureReadAhead& operator=(const PictureReadAhead&) = delete;

    struct Work;

private:
    std::unique_ptr<Work> work_;
};
