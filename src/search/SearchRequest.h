// The inputs of one catalogue search, as plain values: what the main window's search panel
// holds (the request) and the search options of the settings (the options). The main window
// fills both before each search, so the statement builders and the search run read no control
// and no settings file themselves.
#pragma once

#include <QString>
#include <QStringList>

// Matching mode of the operator buttons.
enum class SearchOperator { ExactExpression = 0, AllWords = 1, AnyWord = 2 };

struct SearchRequest {
    QString text;                 // the search box text exactly as typed
    bool wholeWord = false;       // the whole-word box is checked
    SearchOperator op = SearchOperator::ExactExpression;
    bool showCheckedOnly = false; // list the marked images only
};

struct SearchOptions {
    // Presence filters and the one-field search.
    bool withMetadata = false;
    bool withoutMetadata = false;
    bool searchField = false;
    int indexIPTCField = -1;      // entry of the field names; -1 none chosen

    // Revision filter: 0 all, 1 never revised, 2 revised only (ordered by revision).
    int modifiedFilter = 0;
    int chronologicalOrder = 0;   // 1 oldest revision first, anything else newest first

    // Sort: 0 or -1 none, 1 file size, 2 width, 3 height, 4 file name, 5 folder, 6..57 fields.
    int indexSortedBy = -1;
    bool sortedByOrder = false;   // descending

    // Alternative term.
    bool useTranslation = false;
    bool searchWithoutAccents = false;
    int translationDirection = 0; // 0 both ways, 1 language 1 to 2, 2 language 2 to 1

    // Searched columns.
    bool searchAllIPTC = true;
    bool searchFolderNames = true;
    bool searchFileNames = true;
    bool searchKeywords = false;
    bool searchHeadline = false;
    bool searchCredit = false;
    bool searchCaption = false;
    bool searchByline = false;
    bool searchCity = false;
    bool searchCountry = false;

    // Parts of each result's tooltip.
    bool tooltipsHeadline = false;
    bool tooltipsCaption = true;
    bool tooltipsKeywords = false;
};

// The search text prepared for the conditions.
struct SearchTerms {
    QString searchText;      // as typed
    QStringList searchWords; // apostrophes doubled, split at every single blank, case kept
    QString searchTerm;      // apostrophes doubled, lower-cased
    QString altTerm;         // translation or text without accents; apostrophes doubled, lower-cased
};
