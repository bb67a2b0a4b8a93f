// One search a benchmark runs: the text and the choices of the search panel; the six search
// modes that the search benchmarks measure, the statement the search builds for each with GLOB
// tests for whole words, and the run of one of them as the program runs it.
#pragma once

#include "search/SearchCatalogue.h"
#include "search/SearchRequest.h"

#include <QString>

struct SearchScenario {
    const char* name;
    const char* text;
    SearchOperator op;
    bool wholeWord;
    bool markedOnly;
    bool withoutAccents = false;
};

// Exact expression, all words, any word, whole word, without accents, marked images only.
inline constexpr SearchScenario SearchModes[] = {
    {"exact", "québec", SearchOperator::ExactExpression, false, false},
    {"allWords", "storm harbour", SearchOperator::AllWords, false, false},
    {"anyWord", "storm harbour", SearchOperator::AnyWord, false, false},
    {"wholeWord", "harbour", SearchOperator::ExactExpression, true, false},
    {"withoutAccents", "québec", SearchOperator::ExactExpression, false, false, true},
    {"markedOnly", "", SearchOperator::ExactExpression, false, true},
};
// The mode of that name, or null.
const SearchScenario* SearchModeNamed(const char* name);

// The session of a search of the scenario on the catalogue, with the default options but the
// sort order (the index of the "sorted by" list, 0 for none).
SearchSession ScenarioSession(const SearchScenario& s, const QString& catalogue, int sortedBy = 0);
// The statement the search builds for the scenario, with GLOB tests for whole words (where the
// program calls its whole-word function, which selects the same rows); the alternative term is
// the text without accents when asked.
QString ScenarioStatement(const SearchScenario& s, const QString& catalogue, int sortedBy = 0);
// Runs the search as the program does; returns the number of results.
qint32 RunScenarioSearch(const SearchScenario& s, const QString& catalogue, int sortedBy = 0);
