// One search a benchmark runs: the text and the choices of the search panel.
#pragma once

#include "search/SearchRequest.h"

struct SearchScenario {
    const char* name;
    const char* text;
    SearchOperator op;
    bool wholeWord;
    bool markedOnly;
    bool withoutAccents = false;
};
