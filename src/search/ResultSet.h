// The result of the last search or free query, shown ten to a page, and the small rules that
// fill it: the tooltip of a result, the number of pages, the search history.
#pragma once

#include "search/SearchRequest.h"

#include <QString>
#include <QStringList>
#include <optional>

// Where the tooltips of a catalogue search are made when a page shows them: the catalogue the
// search ran on and the tooltip choices it ran with.
struct CatalogueTooltipSource {
    QString catalogueDbPath;
    SearchOptions options;
};

struct ResultSet {
    // Parallel lists: entry i - 1 belongs to result i (1..ResultCount), in the statement's order.
    QStringList ResultFolders;
    QStringList ResultFiles;
    QStringList ResultCheckMarks; // marking date and time, or empty
    // Held by free queries and the duplicate search. A catalogue search leaves it empty and
    // sets tooltipSource instead; read tooltips through tooltips() or tooltip().
    QStringList ResultTooltips;
    std::optional<CatalogueTooltipSource> tooltipSource;
    qint32 ResultCount = 0;
    qint32 PageCount = 0;      // ResultCount / 10 rounded up
    qint32 PageFirstIndex = 1; // result shown first on the current page

    void clear();

    // The tooltips of results first to last (1-based, both included), in order; "" for an
    // entry without one, or whose row the catalogue no longer holds or cannot give. A value past
    // LongValueLength (common/TextHelpers.h) is read only as far as it is shown.
    QStringList tooltips(qint32 first, qint32 last) const;
    QString tooltip(qint32 index) const;
};

inline constexpr int ResultsPerPage = 10;

// Headline, caption and keywords as the options choose them, separated by an empty line;
// empty values are left out.
QString ResultTooltip(const QString& headline, const QString& caption, const QString& keywords,
                      const SearchOptions& options);

qint32 PageCountFor(qint32 resultCount);

// The search box's history after searching text: newest first, at most ten entries; a text
// already in the list (same case) moves to the top. An empty text changes nothing.
QStringList UpdatedSearchHistory(const QStringList& history, const QString& text);

inline constexpr int SearchHistorySize = 10;
