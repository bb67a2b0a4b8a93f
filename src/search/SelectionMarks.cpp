// Writing the marks of images (see SelectionMarks.h).
#include "search/SelectionMarks.h"

#include "catalogue/SqliteAccess.h"
#include "search/ResultSet.h"

namespace {
// The cache of the connection while it marks one image, in KiB.
constexpr int MarkCacheKiB = 2000;
} // namespace

QString MarkStatement(const QString& mark, const QString& folder, const QString& file)
{
    return QStringLiteral("update Images set CheckMark=") + SqlQuoted(mark) + QStringLiteral(" where ((Folder=")
           + SqlQuoted(folder) + QStringLiteral(") and (File=") + SqlQuoted(file) + QStringLiteral("));");
}

bool WriteImageMark(sqlite3* db, const QString& folder, const QString& file, const QString& mark)
{
    // A mark rewrites the image's whole row and its entry in the index of every field. The
    // catalogue's large cache (default_cache_size) would hold every page of a row of megabytes,
    // old and new, until the statement ends; a small one writes them out as it goes, no slower.
    // The connection's own size comes back after.
    SqlResult r;
    const bool sized = SQLITE_ExecuteDB(db, QStringLiteral("PRAGMA cache_size;"), r) == 0 && r.ResultRowCount == 1;
    const QString kept = sized ? r.value(0, 1) : QString();
    if (sized)
        SQLITE_ExecuteDB(db, QStringLiteral("PRAGMA cache_size = -%1;").arg(MarkCacheKiB), r);
    const bool written = ExecuteReporting(db, MarkStatement(mark, folder, file), r, QStringLiteral("Cannot set data"));
    if (sized)
        SQLITE_ExecuteDB(db, QStringLiteral("PRAGMA cache_size = ") + kept + u';', r);
    return written;
}

std::optional<WrittenMarks> WriteResultMarks(sqlite3* db, const QString& catalogueDbPath, const ResultSet& results,
                                             const QString& transactionName, const std::function<QString()>& markText)
{
    const QString inCatalogue = QStringLiteral(" '") + catalogueDbPath + QStringLiteral("'");
    SqlResult r;
    if (!ExecuteReporting(db, QStringLiteral("begin transaction ") + transactionName + QStringLiteral(";"), r,
                          QStringLiteral("Cannot begin transaction ") + transactionName + inCatalogue))
        return std::nullopt;
    // The boxes wait until the transaction has ended: the catalogue is shared, and its locks must
    // not wait on a box that nobody answers.
    HeldFailureBoxes boxes;
    WrittenMarks written;
    const int last = qMin<qsizetype>(results.ResultCount, qMin(results.ResultFiles.size(), results.ResultFolders.size()));
    for (int j = 1; j <= last; ++j) {
        const QString& folder = results.ResultFolders.at(j - 1);
        const QString& file = results.ResultFiles.at(j - 1);
        if (folder.isEmpty() || file.isEmpty())
            continue; // deleted since the search
        const QString mark = markText();
        switch (boxes.execute(db, MarkStatement(mark, folder, file), r, QStringLiteral("Cannot set data"))) {
        case HeldFailureBoxes::Outcome::Done:
            written.append({j, mark});
            break;
        case HeldFailureBoxes::Outcome::Held:
            break;
        case HeldFailureBoxes::Outcome::Ended:
            return std::nullopt;
        }
    }
    if (!boxes.commit(db, QStringLiteral("end transaction ") + transactionName + QStringLiteral(";"), r,
                      QStringLiteral("Cannot end transaction ") + transactionName + inCatalogue))
        return std::nullopt;
    return written;
}

bool ClearAllMarks(sqlite3* db)
{
    SqlResult r;
    return ExecuteReporting(db, QStringLiteral("update Images set CheckMark='' where (CheckMark != '');"), r,
                            QStringLiteral("Cannot set data"));
}
