// What the selections window, the slideshow and the word analysis need of the main window: its
// count of marked images, the mark boxes of its result page, its listing of the marked images,
// its search and its analysis commands. The main window fills these callbacks when it is built;
// the test tools and the tests fill their own. A callback left empty does nothing.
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
    // Puts the text in the search box and searches it, as the Search button does.
    std::function<void(const QString& text)> searchText;
    // Enables the Search button and the two analysis commands (these only when there is a
    // result), or disables all three while the word analysis is open.
    std::function<void(bool enabled)> enableAnalysisCommands;
};

ResultToolsHost& ResultTools();
