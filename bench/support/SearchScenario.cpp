/*
 * Turns a SearchScenario into what the search code takes: a session on a catalogue, the statement
 * the search builds, or a whole run of the search. ScenarioStatement and RunScenarioSearch both
 * start from ScenarioSession, so the statement and the run use the same options.
 */
#include "support/SearchScenario.h"

#include "formats/MetadataField.h"
#include "search/HeadlessSearchView.h"
#include "search/RemoveAccents.h"
#include "search/SearchStatement.h"

#include <cstring>

const SearchScenario* SearchModeNamed(const char* name)
{
    // Linear scan comparing C strings; an unknown name gives null.
    for (const SearchScenario& m : SearchModes)
        if (std::strcmp(m.name, name) == 0)
            return &m;
    return nullptr;
}

SearchSession ScenarioSession(const SearchScenario& s, const QString& catalogue, int sortedBy)
{
    SearchSession session;
    session.catalogueDbPath = catalogue;
    session.showCheckedOnly = s.markedOnly;
    session.options.searchWithoutAccents = s.withoutAccents;
    session.options.indexSortedBy = sortedBy;
    return session;
}

QString ScenarioStatement(const SearchScenario& s, const QString& catalogue, int sortedBy)
{
    const SearchSession session = ScenarioSession(s, catalogue, sortedBy);
    SearchTerms terms = PrepareSearchTerms(QString::fromUtf8(s.text));
    // Only the without-accents mode sets the alternative term; the others leave what
    // PrepareSearchTerms made.
    if (s.withoutAccents)
        terms.altTerm = RemoveAccents(terms.searchTerm);
    const SearchRequest request{QString::fromUtf8(s.text), s.wholeWord, s.op, s.markedOnly};
    return *BuildSearchStatement(request, session.options, terms, FieldNames());
}

qint32 RunScenarioSearch(const SearchScenario& s, const QString& catalogue, int sortedBy)
{
    HeadlessSearchView view;
    view.text = QString::fromUtf8(s.text);
    view.wholeWord = s.wholeWord;
    view.op = s.op;
    SearchSession session = ScenarioSession(s, catalogue, sortedBy);
    SearchCatalogue(view, session);
    return session.results.ResultCount;
}
