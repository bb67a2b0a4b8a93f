// What the selections window and the slideshow need of the main window: its count of marked
// images, the mark boxes of its result page and its listing of the marked images. The main
// window fills these callbacks when it is built; the test tools and the tests fill their own.
// A callback left empty does nothing.
#pragma once

#include <QString>
#include <functional>

class QWidget;
struct sqlite3;

struct ResultToolsHost {
    // The window the tools are opened from (their owner), or nullptr.
    QWidget* owner = nullptr;
    // Counts the marked images of the catalogue the caller holds open, and shows the count.
    std::function<void(sqlite3* db)> updateSelectionCount;
    // An image's mark has changed: the result page shows it on every slot of that image.
    std::function<void(const QString& folder, const QString& file, const QString& mark)> showMark;
    // Empties the search box and lists the marked images (the search of marked images only).
    std::function<void()> showMarkedImages;
};

ResultToolsHost& ResultTools();
