// The duplicate search: images that look like copies of one another, by file name, by file
// size and pixel size, or by their IIM values, become the result in place of the last search.
// The catalogue is read once, sorted so that look-alikes lie next to each other, and each row
// is compared with the head of its group only; rows are stepped, never held all at once.
#pragma once

#include "search/SearchCatalogue.h"

#include <QString>

enum class DuplicateMode { SameName = 0, SameSize = 1, SameIptc = 2 };

// The statement of a mode, as it runs on the catalogue.
QString DuplicateStatement(DuplicateMode mode);

// The language keys of the submenu and of each mode's item (the title written into the
// options summary).
inline constexpr const char* SearchDuplicatesKey = "Interface/SearchDuplicates";
QString DuplicateModeKey(DuplicateMode mode);

// Replaces session.results with the look-alikes of the catalogue at session.catalogueDbPath;
// the tooltips follow session.options. With statisticsOpen only the template batch among the
// result tools is enabled afterwards. Failures show their box and leave an empty result.
void SearchDuplicates(SearchView& view, SearchSession& session, DuplicateMode mode, bool statisticsOpen);
