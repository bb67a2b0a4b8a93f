// The catalogue search run (see SearchCatalogue.h).
#include "search/SearchCatalogue.h"

#include "catalogue/CatalogueCheck.h"
#include "catalogue/SqliteAccess.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "formats/MetadataField.h"
#include "platform/UiServices.h"
#include "search/RemoveAccents.h"
#include "search/SearchStatement.h"
#include "search/UnicodeSqlFunctions.h"
#include "search/WholeWordFunction.h"

#include <QFileInfo>
#include <QHash>
#include <cstring>
#include <sqlite3.h>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The engine refuses a statement whose expression tree or parse is too deep: many words
// searched in all fields at once.
bool IsTooDeep(const QString& engineText)
{
    return engineText.contains(QStringLiteral("Expression tree is too large"), Qt::CaseInsensitive)
           || engineText.contains(QStringLiteral("parser stack overflow"), Qt::CaseInsensitive);
}

void ResetWindow(SearchView& view, SearchSession& s)
{
    view.clearShiftPressed();
    view.setCheckMarkFrameCaption(QString());
    view.setFoundCaption(QStringLiteral("0"));
    view.setFoundVisible(false);
    view.setSearchingVisible(true);
    view.hideAlternativeTerm();
    view.redraw();
    view.setResultToolsEnabled(false);
    view.setImagesFrameCaption(QString());
    view.setPagingEnabled(false);
    view.setBusyPointer(true);

    view.clearThumbnailGrid();
    s.results.clear();
    view.showSearchOptionsSummary();
}

// Looks the term up in the translation list; returns the word found as stored, or nothing.
QString LookUpTranslation(sqlite3* db, const QString& term, int direction)
{
    SqlResult r;
    const QString failure = QStringLiteral("Cannot get data from table Translations");
    const QString first = direction == 2
                              ? QStringLiteral("select word1 from Translations where (word2 like '") + term + "');"
                              : QStringLiteral("select word2 from Translations where (word1 like '") + term + "');";
    if (!ExecuteReporting(db, first, r, failure))
        return QString();
    QString found = r.ResultRowCount > 0 ? r.value(0, 1) : QString();
    if (found.isEmpty() && direction == 0) {
        // Both ways: the reverse look-up compares for equality.
        const QString second = QStringLiteral("select word1 from Translations where (word2='") + term + "');";
        if (!ExecuteReporting(db, second, r, failure))
            return QString();
        found = r.ResultRowCount > 0 ? r.value(0, 1) : QString();
    }
    return found;
}

// A text that many rows hold (a folder, a marking time) is kept once and shared by its rows.
class SharedTexts {
public:
    QString take(sqlite3_stmt* st, int column)
    {
        const auto* cell = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        const int bytes = sqlite3_column_bytes(st, column);
        if (!cell || bytes == 0)
            return QString();
        if (last_.size() == bytes && std::memcmp(last_.constData(), cell, std::size_t(bytes)) == 0)
            return lastText_;
        // Looked up without a copy of the bytes; a new text copies them into its own key.
        auto it = known_.constFind(QByteArray::fromRawData(cell, bytes));
        if (it == known_.constEnd()) {
            if (known_.size() >= MaxKnown)
                known_.clear();
            it = known_.insert(QByteArray(cell, bytes), QString::fromUtf8(cell, bytes));
        }
        last_ = it.key();
        lastText_ = it.value();
        return lastText_;
    }

private:
    // A result of a million rows in as many folders must not keep a second copy of them all.
    static constexpr qsizetype MaxKnown = 4096;
    QHash<QByteArray, QString> known_;
    QByteArray last_;
    QString lastText_;
};

// Steps the search statement and keeps of each row only what the result set holds: folder,
// file and mark (the first three columns). False with the engine's text when it fails; the
// result set is then left empty.
bool StepIntoResultSet(sqlite3* db, const QString& sql, ResultSet& rs, QString& errorText)
{
    rs.clear();
    sqlite3_stmt* raw = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, nullptr) != SQLITE_OK) {
        errorText = EngineErrorText(db);
        return false;
    }
    StatementHandle st(raw);
    SharedTexts folders, marks;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        rs.ResultFolders << folders.take(st.get(), 0);
        const auto* file = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
        rs.ResultFiles << (file ? QString::fromUtf8(file, sqlite3_column_bytes(st.get(), 1)) : QString());
        rs.ResultCheckMarks << marks.take(st.get(), 2);
    }
    if (rc != SQLITE_DONE) {
        errorText = EngineErrorText(db);
        rs.clear();
        return false;
    }
    rs.ResultCount = qint32(rs.ResultFiles.size());
    return true;
}

// Opens the catalogue, runs the statement and fills the result set. Returns false when the run
// must go straight to its common ending (the catalogue could not be opened, no field chosen).
bool RunStatement(SearchView& view, SearchSession& s)
{
    const QString text = view.searchBoxText();
    if (!text.isEmpty()) {
        view.setSearchHistory(UpdatedSearchHistory(view.searchHistory(), text));
        view.setSearchBoxText(text);
    }

    SearchTerms terms = PrepareSearchTerms(text);
    s.SearchText = terms.searchText;
    s.SearchWords = terms.searchWords;

    SqlResult r;
    DbHandle handle = OpenDatabaseReporting(s.catalogueDbPath, r);
    if (!handle)
        return false;
    sqlite3* db = handle.get();
    // A catalogue that another workstation keeps locked past the wait fails the first of these;
    // the rest would only repeat its box. A search reads the table once from start to end: a page
    // is never read twice, so a cache beyond the engine's usual size only costs the memory and
    // the time of filling it.
    if (!ExecuteReporting(db, QStringLiteral("PRAGMA temp_store = MEMORY;"), r,
                          QStringLiteral("Cannot set temp_store = MEMORY"))
        || !ExecuteReporting(db, QStringLiteral("PRAGMA cache_size = -2000;"), r,
                             QStringLiteral("Cannot set cache_size"))
        || !ExecuteReporting(db, QStringLiteral("PRAGMA synchronous = OFF;"), r,
                             QStringLiteral("Cannot set synchronous = OFF")))
        return false;

    const SearchOptions& o = s.options;
    if (s.translationsLoaded && o.useTranslation) {
        const QString found = LookUpTranslation(db, DoubleApostrophes(text), o.translationDirection);
        if (!found.isEmpty()) {
            terms.altTerm = UnicodeLower(DoubleApostrophes(found));
            view.showAlternativeTerm(found);
        }
    }
    if (o.searchWithoutAccents) {
        // Replaces any translation: only one of the two options is on at a time.
        terms.altTerm = RemoveAccents(terms.searchTerm);
        if (terms.altTerm != terms.searchTerm)
            view.showAlternativeTerm(terms.altTerm);
        else
            terms.altTerm.clear();
    }

    SearchRequest request;
    request.text = text;
    request.wholeWord = view.wholeWordChecked();
    request.op = view.selectedOperator();
    request.showCheckedOnly = s.showCheckedOnly;
    // Whole words are tested by our own function: the same rows as the GLOB tests, in a fraction
    // of their time.
    RegisterWholeWordFunction(db);
    const std::optional<QString> sql = BuildSearchStatement(request, o, terms, FieldNames(), WholeWordTest::Function);
    if (!sql) {
        ShowMessage(Txt(QStringLiteral("Messages/SelectFieldName")), MsgIcon::Information);
        return false;
    }
    s.SqlText = *sql;

    QString errorText;
    if (!StepIntoResultSet(db, s.SqlText, s.results, errorText)) {
        if (IsTooDeep(errorText))
            ShowMessage(QString::fromLatin1(TooManyWordsText), MsgIcon::Information);
        else
            ReportDbError(QStringLiteral("Cannot get data"), errorText);
        return true;
    }
    SQLITE_CloseDB(handle);
    // Tooltips are made from the catalogue when their page is shown: held for every result, they
    // would cost more than everything else the result set keeps.
    s.results.tooltipSource = CatalogueTooltipSource{s.catalogueDbPath, o};
    return true;
}

void ShowResult(SearchView& view, SearchSession& s)
{
    s.userSqlQueryMode = false;
    ResultSet& rs = s.results;
    if (rs.ResultCount != 0) {
        view.setCheckMarkFrameCaption(Txt(QStringLiteral("Interface/ClickCheckbox")));
        view.setResultToolsEnabled(true);
    }
    view.setFoundCaption(QString::number(rs.ResultCount));
    rs.PageCount = PageCountFor(rs.ResultCount);
    if (rs.ResultCount > ResultsPerPage)
        view.setPagingEnabled(true);
    rs.PageFirstIndex = 1;
    view.showResultsPage();
}

void EndRun(SearchView& view)
{
    view.setSearchingVisible(false);
    view.setFoundVisible(true);
    view.setBusyPointer(false);
    view.focusFirstThumbnail();
}

} // namespace

void SearchCatalogue(SearchView& view, SearchSession& s)
{
    InstallUnicodeSqlFunctions();

    const QString path = s.catalogueDbPath;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        const QString text = path.isEmpty()
                                 ? Txt(QStringLiteral("Messages/UnknownDatabase")) + CrLf
                                       + Txt(QStringLiteral("Messages/ChangeDatabase"))
                                 : Txt(QStringLiteral("Messages/UnknownDatabase")) + CrLf + path + CrLf + CrLf
                                       + Txt(QStringLiteral("Messages/ChangeDatabase"));
        ShowMessage(text, MsgIcon::Error);
        s.catalogueDbPath.clear();
        return;
    }

    bool show = true;
    if (!s.userSqlQueryMode) {
        ResetWindow(view, s);
        show = RunStatement(view, s);
    }
    if (show)
        ShowResult(view, s);
    EndRun(view);
}

SearchSession& CurrentSearch()
{
    static SearchSession session;
    return session;
}

void SearchCatalogue(SearchView& view)
{
    SearchSession& s = CurrentSearch();
    s.catalogueDbPath = CatalogueDbPath;
    s.translationsLoaded = TranslationList().TranslationsLoaded;
    s.options = SearchOptionsFromSettings();
    SearchCatalogue(view, s);
    CatalogueDbPath = s.catalogueDbPath;
}

SearchOptions SearchOptionsFromSettings()
{
    SearchOptions o;
    o.withMetadata = WithMetadata;
    o.withoutMetadata = WithoutMetadata;
    o.searchField = SearchField;
    o.indexIPTCField = IndexIPTCField;
    o.modifiedFilter = ModifiedFilter;
    o.chronologicalOrder = ChronologicalOrder;
    o.indexSortedBy = IndexSortedBy;
    o.sortedByOrder = SortedByOrder;
    o.useTranslation = UseTranslation;
    o.searchWithoutAccents = SearchWithoutAccents;
    o.translationDirection = TranslationDirection;
    o.searchAllIPTC = SearchAllIPTC;
    o.searchFolderNames = SearchFolderNames;
    o.searchFileNames = SearchFileNames;
    o.searchKeywords = SearchKeywords;
    o.searchHeadline = SearchHeadline;
    o.searchCredit = SearchCredit;
    o.searchCaption = SearchCaption;
    o.searchByline = SearchByline;
    o.searchCity = SearchCity;
    o.searchCountry = SearchCountry;
    o.tooltipsHeadline = DisplayTooltipsHeadline;
    o.tooltipsCaption = DisplayTooltipsCaption;
    o.tooltipsKeywords = DisplayTooltipsKeywords;
    return o;
}
