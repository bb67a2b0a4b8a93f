// The free query run. The guard does not rely on the statement test alone: the connection is
// read-only and never creates a file, only one statement is prepared, the engine must call it
// read-only, and an authorizer refuses ATTACH, DETACH and every PRAGMA that sets a value.
#include "search/FreeQuery.h"

#include <sqlite3.h>

#include "catalogue/SqliteAccess.h"
#include "common/BusyGuard.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/TextHelpers.h"
#include "platform/UiServices.h"
#include "search/SearchCatalogue.h"
#include "search/SearchView.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");

bool startsLikeQuery(const QString& text)
{
    const QString head = text.left(7).toUpper();
    return head == QLatin1String("SELECT ") || head == QLatin1String("PRAGMA ");
}

// These pragmas take a table or index name as their argument and only read.
bool isReadingPragmaWithArgument(const char* name)
{
    static const char* const reading[] = {"table_info", "table_xinfo", "index_list",
                                          "index_info", "index_xinfo", "foreign_key_list"};
    for (const char* r : reading)
        if (name && sqlite3_stricmp(name, r) == 0)
            return true;
    return false;
}

struct Guard {
    bool denied = false;
    bool deniedFunction = false;
};

int authorize(void* context, int action, const char* first, const char* second, const char*, const char*)
{
    auto* guard = static_cast<Guard*>(context);
    if (action == SQLITE_FUNCTION && second && sqlite3_stricmp(second, "fts3_tokenizer") == 0) {
        guard->deniedFunction = true;
        return SQLITE_DENY;
    }
    const bool deny = action == SQLITE_ATTACH || action == SQLITE_DETACH ||
                      (action == SQLITE_PRAGMA && second != nullptr && !isReadingPragmaWithArgument(first));
    if (deny) {
        guard->denied = true;
        return SQLITE_DENY;
    }
    return SQLITE_OK;
}

// True when the rest of the text holds only blanks, comments and empty statements.
bool onlyBlanksAndComments(const char* p, const char* end)
{
    while (p < end) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == ';') {
            ++p;
        } else if (c == '-' && p + 1 < end && p[1] == '-') {
            while (p < end && *p != '\n')
                ++p;
        } else if (c == '/' && p + 1 < end && p[1] == '*') {
            p += 2;
            while (p + 1 < end && !(p[0] == '*' && p[1] == '/'))
                ++p;
            p = p + 1 < end ? p + 2 : end;
        } else {
            return false;
        }
    }
    return true;
}

struct ColumnPositions {
    int iFolder = -1, iFile = -1, iCheckMark = -1, iHeadline = -1, iCaption = -1, iKeywords = -1;

    // The later of two columns of one name counts.
    void take(const QString& name, int position)
    {
        const QString n = name.toUpper();
        if (n == QLatin1String("FOLDER"))
            iFolder = position;
        else if (n == QLatin1String("FILE"))
            iFile = position;
        else if (n == QLatin1String("CHECKMARK"))
            iCheckMark = position;
        else if (n == QLatin1String("HEADLINE"))
            iHeadline = position;
        else if (n == QLatin1String("CAPTION"))
            iCaption = position;
        else if (n == QLatin1String("KEYWORDS"))
            iKeywords = position;
    }
};

QString cell(const QStringList& row, int position) { return position >= 0 ? row.at(position) : QString(); }

QString tooltipOf(const QStringList& row, const ColumnPositions& at)
{
    for (int position : {at.iHeadline, at.iCaption, at.iKeywords, at.iFile}) {
        const QString value = cell(row, position);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

// Prepares the one statement and steps its rows into the view and the result set. Returns an
// empty text on success, else the reason shown after "Cannot get data". capped tells that the
// reading stopped at the cap.
QString executeGuarded(sqlite3* db, const QString& sql, FreeQueryView& view, ResultSet& rs, ColumnPositions& at,
                       bool& capped)
{
    capped = false;
    // Kept while the statement lives, so that a preparation made again during stepping (after
    // a schema change) is checked too.
    struct AuthorizerScope {
        sqlite3* db;
        Guard guard;
        explicit AuthorizerScope(sqlite3* d) : db(d)
        {
            sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
            sqlite3_set_authorizer(db, authorize, &guard);
        }
        ~AuthorizerScope() { sqlite3_set_authorizer(db, nullptr, nullptr); }
    } scope(db);
    const Guard& guard = scope.guard;
    const QByteArray text = sql.toUtf8();
    const char* end = text.constData() + text.size();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int prepared = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, &tail);
    StatementHandle statement(raw);
    if (prepared != SQLITE_OK) {
        if (guard.deniedFunction)
            return QStringLiteral("the function fts3_tokenizer is not allowed");
        return guard.denied ? QStringLiteral("the statement would change the catalogue") : EngineErrorText(db);
    }
    if (!onlyBlanksAndComments(tail, end))
        return QStringLiteral("only one statement can be run at a time");
    if (!statement)
        return QStringLiteral("the statement is empty");
    if (!sqlite3_stmt_readonly(statement.get()))
        return QStringLiteral("the statement would change the catalogue");

    sqlite3_stmt* st = statement.get();
    const int columns = sqlite3_column_count(st);
    QStringList names;
    names.reserve(columns);
    for (int c = 0; c < columns; ++c) {
        names << QString::fromUtf8(sqlite3_column_name(st, c));
        at.take(names.last(), c);
    }
    view.setColumns(names);

    QStringList folders, files, marks, tooltips;
    int taken = 0;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (taken == FreeQueryRowCap) {
            // Its box comes once the statement has let the catalogue go.
            capped = true;
            rc = SQLITE_DONE;
            break;
        }
        QStringList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            row << (value ? QString::fromUtf8(value, sqlite3_column_bytes(st, c)) : QString());
        }
        folders << cell(row, at.iFolder);
        files << cell(row, at.iFile);
        marks << cell(row, at.iCheckMark);
        tooltips << tooltipOf(row, at);
        view.addRow(row);
        ++taken;
    }
    if (rc != SQLITE_DONE)
        return EngineErrorText(db);
    rs.clear();
    rs.ResultFolders = std::move(folders);
    rs.ResultFiles = std::move(files);
    rs.ResultCheckMarks = std::move(marks);
    rs.ResultTooltips = std::move(tooltips);
    rs.ResultCount = taken;
    return QString();
}

void prepareMainWindow(SearchView& main)
{
    main.clearShiftPressed();
    main.setCheckMarkFrameCaption(QString());
    main.setFoundCaption(QStringLiteral("0"));
    main.hideAlternativeTerm();
    main.redraw();
    main.setResultToolsEnabled(false);
    main.setImagesFrameCaption(QString());
    main.setPagingEnabled(false);
    main.setBusyPointer(true);
    main.clearThumbnailGrid();
}

QString displayedImages(qint32 count)
{
    return Txt(QStringLiteral("Interface/DisplayedImages")).replace(u'#', QString::number(count));
}

} // namespace

bool FreeQueryButtonTest(const QString& text) { return startsLikeQuery(text); }

FreeQueryOutcome RunFreeQuery(const QString& typed, FreeQueryView& queryView, SearchView& mainView,
                              SearchSession& session)
{
    if (BusyGuard::refuseIfBusy())
        return FreeQueryOutcome::Refused;
    queryView.clearOutput();
    if (!startsLikeQuery(TrimBlanks(typed))) {
        ShowMessage(Txt(QStringLiteral("Messages/OnlySELECTQueries")), MsgIcon::Error);
        return FreeQueryOutcome::Refused;
    }
    QString sql = typed;
    if (typed.contains(u'#')) {
        const std::optional<QString> answer =
            UiServices::instance().inputBox(MessageTitle(), Txt(QStringLiteral("Interface/SQLVariable")), QString());
        if (!answer || answer->isEmpty())
            return FreeQueryOutcome::Cancelled;
        // Unquoted, as the user means it: the guard below keeps any answer harmless.
        sql.replace(u'#', *answer);
    }
    session.SqlText = sql;

    queryView.setBusy(true);
    SqlResult opened;
    DbHandle db = OpenDatabaseReporting(session.catalogueDbPath, opened, DbOpenMode::ReadOnly);
    if (!db) {
        queryView.setBusy(false);
        return FreeQueryOutcome::CannotOpen;
    }
    prepareMainWindow(mainView);

    ColumnPositions at;
    ResultSet& rs = session.results;
    bool capped = false;
    const QString failure = executeGuarded(db.get(), sql, queryView, rs, at, capped);
    SQLITE_CloseDB(db);
    if (capped)
        ShowMessage(Txt(QStringLiteral("Messages/TooMuchResults")).replace(u'#', QStringLiteral("32000")),
                    MsgIcon::Error);

    FreeQueryOutcome outcome = FreeQueryOutcome::Shown;
    if (!failure.isEmpty()) {
        ShowMessage(QStringLiteral("Cannot get data") + CrLf + failure, MsgIcon::Error);
        // Nothing of the result before is shown any more: the main window gets an empty result.
        rs.clear();
        queryView.setStatus(displayedImages(0), FreeQueryStatusRed);
        outcome = FreeQueryOutcome::Failed;
    } else if (rs.ResultCount <= 0 || (at.iFolder != -1 && at.iFile != -1)) {
        queryView.setStatus(displayedImages(rs.ResultCount), FreeQueryStatusBlue);
    } else {
        queryView.setStatus(Txt(QStringLiteral("Interface/SelectFolderAndFile")), FreeQueryStatusRed);
        outcome = FreeQueryOutcome::Listed;
    }
    if (outcome != FreeQueryOutcome::Listed) {
        session.userSqlQueryMode = true;
        // The display run ends with the main window's default pointer.
        SearchCatalogue(mainView, session);
    } else {
        mainView.setBusyPointer(false);
    }
    queryView.setBusy(false);
    return outcome;
}
