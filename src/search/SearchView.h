// What the search run reads and writes of the main window: the search panel's request and
// history, the status labels, the result tools, the paging buttons and the thumbnail grid.
// The main window implements it; tests record what the run does through it.
#pragma once

#include "search/SearchRequest.h"

#include <QString>
#include <QStringList>

class SearchView {
public:
    virtual ~SearchView() = default;

    // The search panel.
    virtual QString searchBoxText() const = 0;
    virtual bool wholeWordChecked() const = 0;
    virtual SearchOperator selectedOperator() const = 0;
    virtual QStringList searchHistory() const = 0; // the list of the search box, newest first
    virtual void setSearchHistory(const QStringList& entries) = 0;
    virtual void setSearchBoxText(const QString& text) = 0;

    // Clears the flag that lets a Shift-click keep the other highlighted images.
    virtual void clearShiftPressed() = 0;
    // Captions of the mark legend frame and of the thumbnail frame.
    virtual void setCheckMarkFrameCaption(const QString& caption) = 0;
    virtual void setImagesFrameCaption(const QString& caption) = 0;
    // The found count and its label, shown or hidden together.
    virtual void setFoundCaption(const QString& caption) = 0;
    virtual void setFoundVisible(bool visible) = 0;
    virtual void setSearchingVisible(bool visible) = 0;
    // The alternative term beside the search box, with its icon; showing redraws both at once.
    virtual void showAlternativeTerm(const QString& term) = 0;
    virtual void hideAlternativeTerm() = 0; // empties the caption too
    // Redraws the window now: the run does not yield to the event loop.
    virtual void redraw() = 0;
    // Statistics (menu and button), apply template, copy images and slideshow.
    virtual void setResultToolsEnabled(bool enabled) = 0;
    // Apply template alone, leaving the other four as they are.
    virtual void setApplyTemplateEnabled(bool enabled) {}
    // The four paging buttons, with their enabled or disabled pictures.
    virtual void setPagingEnabled(bool enabled) = 0;
    // The hourglass over the main window.
    virtual void setBusyPointer(bool busy) = 0;

    virtual void clearThumbnailGrid() = 0;
    virtual void showSearchOptionsSummary() = 0;
    // Shows the page of the result set that begins at its PageFirstIndex.
    virtual void showResultsPage() = 0;
    // Gives the focus to the first thumbnail; a failure is ignored.
    virtual void focusFirstThumbnail() = 0;
};
