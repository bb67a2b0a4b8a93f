// The short summary of the search options in force that the main window shows under its search
// options link: where the search looks, then the revision filter or the sort order. Built from
// the options and the labels of the two hidden lists of the main window (the searchable fields,
// and the sort choices followed by the same fields), in the language of the text table.
#pragma once

#include "search/SearchRequest.h"

#include <QStringList>

// One or two lines (the second left out for a revised-only filter without a known order).
QStringList SearchOptionsSummary(const SearchOptions& options, const QStringList& fieldLabels,
                                 const QStringList& sortLabels);
