// The duplicate search (see DuplicateSearch.h).
#include "search/DuplicateSearch.h"

#include "catalogue/SqliteAccess.h"
#include "common/LanguageTexts.h"
#include "platform/Clock.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <cstring>
#include <sqlite3.h>

namespace {

// The fields compared for SameIptc. DuplicateStatement sorts by them in this same order, so rows
// equal in all of them end up next to each other.
const char* const IptcColumns[] = {"ObjectName", "EditStatus", "Urgency", "Category", "SupplementalCategory",
    "FixtureIdentifier", "Keywords", "ReleaseDate", "ReleaseTime", "SpecialInstructions", "ReferenceService",
    "ReferenceDate", "ReferenceNumber", "CreatedDate", "CreatedTime", "OriginatingProgram", "ProgramVersion",
    "ObjectCycle", "Byline", "BylineTitle", "City", "ProvinceState", "CountryCode", "Country",
    "OriginalTransmissionReference", "Headline", "Credit", "Contact", "Source", "Copyright", "Caption",
    "LocalCaption", "CaptionWriter", "ImageType", "Customized"};

// What a result entry needs of a row besides the compared values.
enum Output { OutFolder, OutFile, OutCheckMark, OutHeadline, OutCaption, OutKeywords, OutputCount };
// Indexed by Output. Grouping looks each name up among the statement's columns.
const char* const OutputColumns[OutputCount] = {"Folder", "File", "CheckMark", "Headline", "Caption", "Keywords"};

// For SameName only File is compared. The rows are sorted by File and then Folder, so files of one
// name in different folders form one group.
QStringList ComparedColumns(DuplicateMode mode)
{
    switch (mode) {
    case DuplicateMode::SameName:
        return {QStringLiteral("File")};
    case DuplicateMode::SameSize:
        return {QStringLiteral("Height"), QStringLiteral("Width"), QStringLiteral("FileSize")};
    case DuplicateMode::SameIptc:
        break;
    }
    QStringList columns;
    for (const char* c : IptcColumns)
        columns << QLatin1String(c);
    return columns;
}

// A NULL column gives an empty string. The length comes from sqlite3_column_bytes rather than from
// a terminator.
QString Text(sqlite3_stmt* st, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(st, column)) : QString();
}

// Raw UTF-8 bytes, kept for the byte comparison in SameValue. NULL and empty both give an empty
// array.
QByteArray Bytes(sqlite3_stmt* st, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return text ? QByteArray(text, sqlite3_column_bytes(st, column)) : QByteArray();
}

// Two stored values are equal when their texts, upper-cased for the user's language, are
// identical; identical bytes need no upper-casing, which keeps the common case cheap.
bool SameValue(const QByteArray& head, const char* text, int length, const QLocale& locale)
{
    // Example: "abc" and "abc" match on their bytes. "abc" and "ABC" differ in their bytes but
    // match after upper-casing.
    if (head.size() == length && (length == 0 || std::memcmp(head.constData(), text, size_t(length)) == 0))
        return true;
    return locale.toUpper(QString::fromUtf8(head)) == locale.toUpper(QString::fromUtf8(text, length));
}

// The head of the current group: its compared values and what its result entry needs.
struct Head {
    // One entry per compared column, in the order of ComparedColumns.
    QList<QByteArray> compared;
    QString output[OutputCount];
    // True when any compared value of the head is non-empty.
    bool nonEmpty = false;
    // Whether the head's own entry has been added yet, so that it is added exactly once, just
    // before its first match.
    bool appended = false;
    // False until the first row arrives, so that row always becomes the head.
    bool valid = false;
};

class Grouping {
public:
    Grouping(sqlite3_stmt* st, DuplicateMode mode, ResultSet& results, const SearchOptions& options)
        : st_(st), mode_(mode), results_(results), options_(options), locale_(Clock::instance().locale())
    {
        // Columns of select *, by name. A name missing from the table maps to -1, and its value is
        // then read as empty.
        QHash<QString, int> byName;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            byName.insert(QString::fromUtf8(sqlite3_column_name(st, c)), c);
        for (const QString& name : ComparedColumns(mode))
            compared_ << byName.value(name, -1);
        for (int o = 0; o < OutputCount; ++o)
            output_[o] = byName.value(QLatin1String(OutputColumns[o]), -1);
    }

    // Rows must arrive sorted so that equal ones are adjacent. Example under SameName: x.jpg in
    // /p, x.jpg in /q, then y.jpg. The first row becomes the head. The second matches it, adding
    // the /p entry and then the /q entry. The third differs, so it becomes the new head without
    // being added. A matching row never replaces the head.
    void row()
    {
        if (head_.valid && equalsHead()) {
            if (!head_.appended) {
                append(head_.output);
                head_.appended = true;
            }
            QString current[OutputCount];
            readOutput(current);
            append(current);
            return;
        }
        takeHead();
    }

private:
    bool equalsHead() const
    {
        // Without this, every image whose compared IPTC fields are all empty would match every
        // other such image, and all of them would form one group.
        if (mode_ == DuplicateMode::SameIptc && !head_.nonEmpty)
            return false;
        for (qsizetype i = 0; i < compared_.size(); ++i) {
            const int c = compared_[i];
            // sqlite3_column_text gives null for NULL, and that is compared as an empty value of
            // length 0.
            const auto* text = c < 0 ? "" : reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
            const int length = c < 0 || !text ? 0 : sqlite3_column_bytes(st_, c);
            if (!SameValue(head_.compared[i], text ? text : "", length, locale_))
                return false;
        }
        return true;
    }

    void takeHead()
    {
        // Keeps the list as long as compared_, which also sizes it on the first row.
        head_.compared.resize(compared_.size());
        head_.nonEmpty = false;
        for (qsizetype i = 0; i < compared_.size(); ++i) {
            head_.compared[i] = compared_[i] < 0 ? QByteArray() : Bytes(st_, compared_[i]);
            head_.nonEmpty = head_.nonEmpty || !head_.compared[i].isEmpty();
        }
        readOutput(head_.output);
        head_.appended = false;
        head_.valid = true;
    }

    void readOutput(QString* into) const
    {
        for (int o = 0; o < OutputCount; ++o)
            into[o] = output_[o] < 0 ? QString() : Text(st_, output_[o]);
    }

    void append(const QString* row)
    {
        // The four lists grow together, so index i in each describes the same result, and
        // ResultCount grows with them.
        results_.ResultFolders << row[OutFolder];
        results_.ResultFiles << row[OutFile];
        results_.ResultCheckMarks << row[OutCheckMark];
        results_.ResultTooltips << ResultTooltip(row[OutHeadline], row[OutCaption], row[OutKeywords], options_);
        ++results_.ResultCount;
    }

    sqlite3_stmt* st_;
    DuplicateMode mode_;
    ResultSet& results_;
    const SearchOptions& options_;
    QLocale locale_;
    QList<int> compared_;
    int output_[OutputCount];
    Head head_;
};

// Runs the statement and groups its rows into the result set; false (with the engine's text)
// when the statement fails, the result set then being empty.
bool Group(sqlite3* db, DuplicateMode mode, SearchSession& s, QString& errorText)
{
    // The sort keeps up to the page cache's size of rows in memory before it spills to
    // temporary files; the table is read once, in one pass, so a small cache costs no time and
    // keeps the search small beside the catalogue.
    sqlite3_exec(db, "PRAGMA cache_size=-512;", nullptr, nullptr, nullptr);
    sqlite3_stmt* raw = nullptr;
    const QByteArray sql = s.SqlText.toUtf8();
    // A failed prepare leaves the results untouched; SearchDuplicates has already cleared them.
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK) {
        errorText = EngineErrorText(db);
        return false;
    }
    StatementHandle st(raw);
    Grouping grouping(st.get(), mode, s.results, s.options);
    int rc;
    // Each row is grouped as it is stepped, so outside the result set only the head and the
    // current row are held.
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
        grouping.row();
    // An error part-way through would leave a partial list of groups, so the results are cleared
    // and the search counts as failed.
    if (rc != SQLITE_DONE) {
        errorText = EngineErrorText(db);
        s.results.clear();
        return false;
    }
    return true;
}

} // namespace

// Each ORDER BY must put rows that are equal in the compared columns next to each other. For
// SameIptc, File and Folder at the end order the members of each group by name.
QString DuplicateStatement(DuplicateMode mode)
{
    switch (mode) {
    case DuplicateMode::SameName:
        return QStringLiteral("select * from Images order by File ASC,Folder ASC;");
    case DuplicateMode::SameSize:
        return QStringLiteral("select * from Images order by FileSize ASC,Width ASC,Height ASC;");
    case DuplicateMode::SameIptc:
        break;
    }
    QString sql = QStringLiteral("select * from Images order by ");
    for (const char* c : IptcColumns)
        sql += QLatin1String(c) + QStringLiteral(" ASC,");
    return sql + QStringLiteral("File ASC,Folder ASC;");
}

// SameIptc, and any value outside the enum, give the last key.
QString DuplicateModeKey(DuplicateMode mode)
{
    switch (mode) {
    case DuplicateMode::SameName:
        return QStringLiteral("Interface/SearchDuplicatesSameName");
    case DuplicateMode::SameSize:
        return QStringLiteral("Interface/SearchDuplicatesSameSize");
    case DuplicateMode::SameIptc:
        break;
    }
    return QStringLiteral("Interface/SearchDuplicatesSameIPTC");
}

void SearchDuplicates(SearchView& view, SearchSession& s, DuplicateMode mode, bool statisticsOpen)
{
    // The view is reset to an empty, busy state before the long read, and the redraw shows the
    // count of 0 at once.
    view.clearShiftPressed();
    s.results.clear();
    view.setFoundCaption(QStringLiteral("0"));
    view.redraw();
    view.setResultToolsEnabled(false);
    view.setImagesFrameCaption(QString());
    view.setPagingEnabled(false);
    view.setCheckMarkFrameCaption(QString());
    view.setFoundVisible(false);
    view.setSearchingVisible(true);
    view.setBusyPointer(true);
    view.clearThumbnailGrid();

    SqlResult r;
    // If the catalogue cannot be opened, only the searching indicator, the found caption and the
    // busy pointer are reset below.
    DbHandle db = OpenDatabaseReporting(s.catalogueDbPath, r, DbOpenMode::ReadOnly);
    if (db) {
        s.SqlText = DuplicateStatement(mode);
        QString errorText;
        // After a failure the results are empty, so the count shown is 0 and the result tools stay
        // disabled.
        if (!Group(db.get(), mode, s, errorText))
            ReportDbError(QStringLiteral("Cannot get data"), errorText);
        // The results are already in memory, so the database is closed before the view reads them.
        SQLITE_CloseDB(db);

        ResultSet& rs = s.results;
        if (rs.ResultCount > 0) {
            view.setCheckMarkFrameCaption(Txt(QStringLiteral("Interface/ClickCheckbox")));
            // With statistics open, only applying a template is enabled, not the result tools.
            if (statisticsOpen)
                view.setApplyTemplateEnabled(true);
            else
                view.setResultToolsEnabled(true);
        }
        view.setFoundCaption(QString::number(rs.ResultCount));
        view.redraw();
        // Paging is enabled only when the results exceed one page. The display always starts at
        // the first result, which has index 1.
        rs.PageCount = PageCountFor(rs.ResultCount);
        if (rs.ResultCount > ResultsPerPage)
            view.setPagingEnabled(true);
        rs.PageFirstIndex = 1;
        view.showResultsPage();
    }
    view.setSearchingVisible(false);
    view.setFoundVisible(true);
    view.setBusyPointer(false);
}
