// Test tool: runs one catalogue search through the search run and prints what it found.
//
//   search_catalogue CATALOGUE.db OPTIONS.json
//
// OPTIONS.json holds the request and the options, every key optional (defaults as a fresh
// settings file gives them):
//   {"Text": "old harbour", "Operator": 0|1|2 (exact, all words, any word), "WholeWord": false,
//    "MarkedOnly": false, "UseTranslation": false, "TranslationDirection": 0,
//    "SearchWithoutAccents": false, "SearchAllIPTC": true, "SearchFolderNames": true,
//    "SearchFileNames": true, "SearchKeywords": false, "SearchHeadline": false,
//    "SearchCredit": false, "SearchCaption": false, "SearchByline": false, "SearchCity": false,
//    "SearchCountry": false, "SearchField": false, "IndexIPTCField": -1, "WithMetadata": false,
//    "WithoutMetadata": false, "ModifiedFilter": 0, "ChronologicalOrder": 0,
//    "IndexSortedBy": -1, "SortedByOrder": false}
// The translation list counts as loaded when table Translations has a row.
//
// Output: the statement on the first line, then one line per result: folder, TAB, file, TAB,
// mark. Message boxes go to standard error. Exit code 0, or 1 for bad arguments.
#include "catalogue/SqliteAccess.h"
#include "search/HeadlessSearchView.h"
#include "search/SearchCatalogue.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include "tools/ConsoleUi.h"

namespace {

bool TranslationsPresent(const QString& catalogue)
{
    QString error;
    DbHandle db = SQLITE_OpenDB(catalogue, error, DbOpenMode::ReadOnly);
    SqlResult r;
    return db && SQLITE_ExecuteDB(db.get(), QStringLiteral("select count(*) from Translations;"), r) == 0
           && r.value(0, 1).toInt() > 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: search_catalogue CATALOGUE.db OPTIONS.json\n");
        return 1;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject()) {
        std::fprintf(stderr, "%s: %s\n", argv[2], parseError.errorString().toUtf8().constData());
        return 1;
    }
    const QJsonObject j = doc.object();

    ConsoleUi ui(MsgResult::Yes);
    UiServices::install(&ui);
    HeadlessSearchView view;
    view.text = j.value("Text").toString();
    view.wholeWord = j.value("WholeWord").toBool();
    view.op = static_cast<SearchOperator>(std::clamp(j.value("Operator").toInt(0), 0, 2));

    SearchSession session;
    session.catalogueDbPath = QString::fromLocal8Bit(argv[1]);
    session.showCheckedOnly = j.value("MarkedOnly").toBool();
    session.translationsLoaded = TranslationsPresent(session.catalogueDbPath);
    SearchOptions& o = session.options;
    const auto flag = [&j](const char* key, bool& value) { value = j.value(key).toBool(value); };
    const auto number = [&j](const char* key, int& value) { value = j.value(key).toInt(value); };
    flag("UseTranslation", o.useTranslation);
    number("TranslationDirection", o.translationDirection);
    flag("SearchWithoutAccents", o.searchWithoutAccents);
    flag("SearchAllIPTC", o.searchAllIPTC);
    flag("SearchFolderNames", o.searchFolderNames);
    flag("SearchFileNames", o.searchFileNames);
    flag("SearchKeywords", o.searchKeywords);
    flag("SearchHeadline", o.searchHeadline);
    flag("SearchCredit", o.searchCredit);
    flag("SearchCaption", o.searchCaption);
    flag("SearchByline", o.searchByline);
    flag("SearchCity", o.searchCity);
    flag("SearchCountry", o.searchCountry);
    flag("SearchField", o.searchField);
    number("IndexIPTCField", o.indexIPTCField);
    flag("WithMetadata", o.withMetadata);
    flag("WithoutMetadata", o.withoutMetadata);
    number("ModifiedFilter", o.modifiedFilter);
    number("ChronologicalOrder", o.chronologicalOrder);
    number("IndexSortedBy", o.indexSortedBy);
    flag("SortedByOrder", o.sortedByOrder);

    SearchCatalogue(view, session);
    UiServices::install(nullptr);

    std::string out = session.SqlText.toStdString() + '\n';
    const ResultSet& rs = session.results;
    for (int i = 0; i < rs.ResultCount; ++i) {
        out += rs.ResultFolders.value(i).toStdString() + '\t' + rs.ResultFiles.value(i).toStdString() + '\t'
               + rs.ResultCheckMarks.value(i).toStdString() + '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
