// What the catalogue window needs of the window that owns it (the main window): its counters,
// its catalogue label, its help panel, its result grid, its count of marked images and its
// translation box. The catalogue sits below the main window, so the owner hands these in as
// callbacks; a callback left empty does nothing.
#pragma once

#include <QString>
#include <functional>

struct sqlite3;
enum class TranslationCheckBox;

struct CatalogueWindowHost {
    // The catalogue total has been recounted: the owner keeps it as ImageTotal, shows it in its
    // lblCount at once, and shows its FrameHelp exactly when the total is 0.
    std::function<void(qint32 total)> showImageTotal;
    // A catalogue was chosen or created: the owner's lblDB shows its path.
    std::function<void(const QString& path)> showCataloguePath;
    // A catalogue was chosen: the owner empties its result grid and metadata view.
    std::function<void()> clearThumbnailGrid;
    // Counts the marked images of the catalogue held open by the caller (left open).
    std::function<void(sqlite3* db)> updateSelectionCount;
    // The check of a newly chosen catalogue found, or did not find, the translation list.
    std::function<void(TranslationCheckBox state)> showTranslationCheckBox;
    // The window was closed with its Exit button: the owner takes the focus.
    std::function<void()> takeFocus;
};
