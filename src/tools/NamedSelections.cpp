// The statements of the named selections. Every value passes SqlQuoted.
#include "tools/NamedSelections.h"

#include "catalogue/SqliteAccess.h"

namespace {


// One saved or marked image as folder, file and mark text, copied out of a result so that the next
// statement, which refills that same result, cannot lose it.
struct MarkRow {
    QString folder, file, mark;
};

// The rows of a statement that returns folder, file and mark.
QList<MarkRow> markRows(const SqlResult& result)
{
    QList<MarkRow> rows;
    rows.reserve(result.ResultRowCount);
    // Row 0 of a SqlResult holds the column names (the XML export reads names there), so data rows
    // run from 1 to ResultRowCount inclusive, and a result with no rows gives an empty list.
    for (int r = 1; r <= result.ResultRowCount; ++r)
        rows.append({result.value(0, r), result.value(1, r), result.value(2, r)});
    return rows;
}

// The text of a transaction box, for example "Cannot begin transaction ADDSELECTION in
// '<catalogue>'"; verb must be a Latin-1 literal.
QString transactionFailure(const char* verb, const QString& catalogue)
{
    return QLatin1String(verb) + QStringLiteral(" transaction ADDSELECTION in '") + catalogue + QLatin1Char('\'');
}

} // namespace

// Four quoted values in the table's column order: name, folder, file, mark.
QString SelectionInsertStatement(const QString& name, const QString& folder, const QString& file, const QString& mark)
{
    return QStringLiteral("insert into Selections values(") + SqlQuoted(name) + QLatin1Char(',') + SqlQuoted(folder)
           + QLatin1Char(',') + SqlQuoted(file) + QLatin1Char(',') + SqlQuoted(mark) + QStringLiteral(");");
}

// Sets the mark of the Images row matching folder and file; when no row matches, the statement
// changes nothing and still succeeds.
QString SelectionRestoreStatement(const QString& folder, const QString& file, const QString& mark)
{
    return QStringLiteral("update Images set CheckMark=") + SqlQuoted(mark) + QStringLiteral(" where (Folder = ")
           + SqlQuoted(folder) + QStringLiteral(") and (File = ") + SqlQuoted(file) + QStringLiteral(");");
}

// One query reads the distinct names, then each name is counted by a query of its own on the same
// open handle.
QList<SavedSelection> ReadSavedSelections(const QString& catalogue)
{
    QList<SavedSelection> selections;
    SqlResult result;
    DbHandle db = OpenDatabaseReporting(catalogue, result);
    if (!db)
        return selections;
    if (!ExecuteReporting(db.get(), QStringLiteral("select distinct Name from Selections;"), result,
                          QStringLiteral("Cannot get data")))
        return selections;
    // Each name starts with an empty count, which is filled only when its count query succeeds; a
    // failed count leaves it empty and the next name is still counted.
    for (int r = 1; r <= result.ResultRowCount; ++r)
        selections.append({result.value(0, r), QString()});
    for (SavedSelection& s : selections) {
        SqlResult count;
        if (ExecuteReporting(db.get(),
                             QStringLiteral("select count(*) from Selections where Name=") + SqlQuoted(s.name)
                                 + QLatin1Char(';'),
                             count, QStringLiteral("Cannot get data")))
            s.count = count.value(0, 1);
    }
    return selections;
}

// The marks are read outside the transaction and written inside it: the old rows of the name are
// deleted, one row per mark is inserted, then the transaction ends.
std::optional<qint32> SaveSelection(const QString& catalogue, const QString& name)
{
    SqlResult result;
    DbHandle db = OpenDatabaseReporting(catalogue, result);
    if (!db)
        return std::nullopt;
    if (!ExecuteReporting(db.get(), QStringLiteral("select Folder,File,CheckMark from Images where (CheckMark != '')"),
                          result, QStringLiteral("Cannot get data")))
        return std::nullopt;
    // Every statement replaces the result, so the rows are kept before the first write.
    const QList<MarkRow> rows = markRows(result);
    // With no marked image nothing is deleted or begun, so an earlier selection of that name stays
    // as it was, and the caller gets 0.
    if (rows.isEmpty())
        return 0;
    // The old rows of the name go in the same transaction as the new ones: a refusal keeps the
    // old selection whole. It is rolled back before its box, so nobody waits on the box.
    if (!ExecuteReporting(db.get(), QStringLiteral("begin transaction ADDSELECTION;"), result,
                          transactionFailure("Cannot begin", catalogue)))
        return std::nullopt;
    // From here each failure goes through ExecuteOrRollBackReporting, so the transaction begun
    // above is rolled back before the function returns.
    if (!ExecuteOrRollBackReporting(db.get(),
                                    QStringLiteral("delete from Selections where (Name=") + SqlQuoted(name)
                                        + QStringLiteral(");"),
                                    result, QStringLiteral("Cannot delete data")))
        return std::nullopt;
    for (const MarkRow& row : rows) {
        if (!ExecuteOrRollBackReporting(db.get(), SelectionInsertStatement(name, row.folder, row.file, row.mark),
                                        result, QStringLiteral("Cannot add data to Selections")))
            return std::nullopt;
    }
    if (!ExecuteOrRollBackReporting(db.get(), QStringLiteral("end transaction ADDSELECTION;"), result,
                                    transactionFailure("Cannot end", catalogue)))
        return std::nullopt;
    // Example: 3 marked images give one delete, 3 inserts and the result 3.
    return qint32(rows.size());
}

// Unlike SaveSelection, only a failed open gives false; a failed read, begin or write still
// returns true after updateCount has run.
bool RestoreSelection(const QString& catalogue, const QString& name, const std::function<void(sqlite3*)>& updateCount)
{
    SqlResult result;
    DbHandle db = OpenDatabaseReporting(catalogue, result);
    if (!db)
        return false;
    // Read first, so that a selection that cannot be read leaves the marks alone.
    if (ExecuteReporting(db.get(),
                         QStringLiteral("select Folder,File,CheckMark from Selections where (Name = ") + SqlQuoted(name)
                             + QStringLiteral(");"),
                         result, QStringLiteral("Cannot get data"))) {
        // For a selection of 2 rows the steps are: begin, one update clearing every mark, 2
        // updates, end.
        const QList<MarkRow> rows = markRows(result);
        if (ExecuteReporting(db.get(), QStringLiteral("begin transaction ADDSELECTION;"), result,
                             transactionFailure("Cannot begin", catalogue))) {
            // A failure rolls the whole back before its box: the marks stay as they were, and no
            // lock waits on the box.
            bool written = ExecuteOrRollBackReporting(
                db.get(), QStringLiteral("update Images set CheckMark='' where (CheckMark != '');"), result,
                QStringLiteral("Cannot set data"));
            // written stops the loop at the first failing statement; that call has already rolled
            // back, so neither the later updates nor the end are run.
            for (qsizetype i = 0; written && i < rows.size(); ++i) {
                const MarkRow& row = rows.at(i);
                written = ExecuteOrRollBackReporting(db.get(), SelectionRestoreStatement(row.folder, row.file, row.mark),
                                                     result, QStringLiteral("Cannot update data to Selections"));
            }
            if (written)
                ExecuteOrRollBackReporting(db.get(), QStringLiteral("end transaction ADDSELECTION;"), result,
                                           transactionFailure("Cannot end", catalogue));
        }
    }
    // updateCount runs even after a failed read or a rollback, so the count shown matches the
    // marks the catalogue holds at this point.
    if (updateCount)
        updateCount(db.get());
    // The handle is closed only after updateCount, which reads through it.
    SQLITE_CloseDB(db);
    return true;
}

// One update renames every row of oldName; a name with no rows changes nothing.
void RenameSelection(const QString& catalogue, const QString& oldName, const QString& newName)
{
    SqlResult result;
    DbHandle db = OpenDatabaseReporting(catalogue, result);
    if (!db)
        return;
    ExecuteReporting(db.get(),
                     QStringLiteral("Update Selections set Name=") + SqlQuoted(newName) + QStringLiteral(" where (Name=")
                         + SqlQuoted(oldName) + QStringLiteral(");"),
                     result, QStringLiteral("Cannot update data"));
}

// Removes every row of the name, so its count drops out of ReadSavedSelections.
void DeleteSelection(const QString& catalogue, const QString& name)
{
    SqlResult result;
    DbHandle db = OpenDatabaseReporting(catalogue, result);
    if (!db)
        return;
    ExecuteReporting(db.get(), QStringLiteral("delete from Selections where (Name=") + SqlQuoted(name) + QStringLiteral(");"),
                     result, QStringLiteral("Cannot delete data"));
}
