#include "support/SearchScenario.h"

#include "formats/MetadataField.h"
#include "search/HeadlessSearchView.h"
#include "search/RemoveAccents.h"
#include "search/SearchStatement.h"

#include <cstring>

const SearchScenario* SearchModeNamed(const char* name)
{
    for (const SearchScenario& m : SearchModes)
        if (std::strcmp(m.name, name) == 0)
            return &m;
    return nullptr;
}

SearchSession ScenarioSession(const SearchScenario& s, const QString& catalogue)
{
    SearchSession session;
    session.catalogueDbPath = catalogue;
    session.showCheckedOnly = s.markedOnly;
    session.options.searchWithoutAccents = s.withoutAccents;
    return session;
}

QString ScenarioStatement(const SearchScenario& s, const QString& catalogue)
{
    const SearchSession session = ScenarioSession(s, catalogue);
    SearchTerms terms = PrepareSearchTerms(QString::fromUtf8(s.text));
    if (s.withoutAccents)
        terms.altTerm = RemoveAccents(terms.searchTerm);
    const SearchRequest request{QString::fromUtf8(s.text), s.wholeWord, s.op, s.markedOnly};
    return *BuildSearchStatement(request, session.options, terms, FieldNames());
}

qint32 RunScenarioSearch(const SearchScenario& s, const QString& catalogue)
{
    HeadlessSearchView view;
    view.text = QString::fromUtf8(s.text);
    view.wholeWord = s.wholeWord;
    view.op = s.op;
    SearchSession session = ScenarioSession(s, catalogue);
    SearchCatalogue(view, session);
    return session.results.ResultCount;
}
