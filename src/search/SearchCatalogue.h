// The catalogue search run: takes the request from the main window and the options, opens the
// catalogue, looks up the alternative term, runs the one SELECT statement, fills the result set
// and shows its first page. A free query fills the result set itself and calls the run in
// display-only mode.
#pragma once

#include "search/ResultSet.h"
#include "search/SearchRequest.h"
#include "search/SearchView.h"

#include <QString>
#include <QStringList>

// What a run reads and leaves behind, beside the window.
struct SearchSession {
    // Set by the caller before a run.
    QString catalogueDbPath;        // emptied by the run when the file cannot be found
    bool showCheckedOnly = false;   // list the marked images; the caller clears it afterwards
    bool userSqlQueryMode = false;  // display the result set as it stands; cleared by the run
    bool translationsLoaded = false;
    SearchOptions options;

    // Left by the run, read by the paging and the metadata view until the next search.
    ResultSet results;
    QString SearchText;             // as typed
    QStringList SearchWords;        // apostrophes doubled, split at every single blank
    QString SqlText;                // the last search statement
};

void SearchCatalogue(SearchView& view, SearchSession& session);

// The application-wide session, and a run over it with the options, catalogue path and
// translation state of the program: the options are taken from the settings variables and
// CatalogueDbPath is emptied when its file is missing.
SearchSession& CurrentSearch();
void SearchCatalogue(SearchView& view);

// The search options as the settings variables hold them.
SearchOptions SearchOptionsFromSettings();

// The text shown when the engine refuses a statement as too deep.
inline constexpr const char* TooManyWordsText = "Too many words to search at once";
