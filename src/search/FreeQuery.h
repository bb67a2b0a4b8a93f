// The free query run: a SELECT or PRAGMA statement of the user's own on the current catalogue,
// its rows listed in the query window and, when they hold Folder and File, handed to the main
// window as its result. The catalogue is opened read-only and the statement guarded (one
// statement, read-only, no ATTACH, no PRAGMA that sets a value), so no typed statement can change
// or create a file. The window and the command-line tool share this run through FreeQueryView.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

class SearchView;
struct SearchSession;

// What the run shows in the query window.
class FreeQueryView {
public:
    virtual ~FreeQueryView() = default;
    // Empties the list (rows and column headers) and the status line, and repaints the latter.
    virtual void clearOutput() = 0;
    virtual void setStatus(const QString& text, const QColor& colour) = 0;
    // On: the hourglass over the query window and the list hidden while it is filled.
    virtual void setBusy(bool busy) = 0;
    virtual void setColumns(const QStringList& names) = 0;
    virtual void addRow(const QStringList& values) = 0;
};

// The test that enables the Run button: the first seven characters, untrimmed and upper-cased,
// are "SELECT " or "PRAGMA ".
bool FreeQueryButtonTest(const QString& text);

// The most data rows a run takes; reading stops at the row after.
inline constexpr int FreeQueryRowCap = 31999;

inline const QColor FreeQueryStatusBlue{0, 0, 255};
inline const QColor FreeQueryStatusRed{255, 0, 0};

enum class FreeQueryOutcome {
    Refused,     // not a SELECT or PRAGMA: the box was shown, nothing else changed
    Cancelled,   // the value for "#" was not given
    CannotOpen,  // the catalogue could not be opened; the main window is untouched
    Failed,      // the statement was refused by the guard or failed in the engine
    Listed,      // rows listed but no Folder and File: nothing handed to the main window
    Shown        // handed to the main window
};

// Runs the statement typed in the window (with "#" answered through an input box) on
// session.catalogueDbPath, fills the view and session.results, and shows the result in the
// main window through SearchCatalogue in display-only mode.
FreeQueryOutcome RunFreeQuery(const QString& typed, FreeQueryView& queryView, SearchView& mainView,
                              SearchSession& session);
