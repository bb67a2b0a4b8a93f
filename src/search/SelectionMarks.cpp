// Writing the marks of images (see SelectionMarks.h).
#include "search/SelectionMarks.h"

#include "catalogue/SqliteAccess.h"
#include "search/ResultSet.h"

// Builds the update for one image's mark from quoted values; the row is picked by folder and file
// together, so a file of the same name in another folder keeps its mark.
QString MarkStatement(const QString& mark, const QString& folder, const QString& file)
{
    return QStringLiteral("update Images set CheckMark=") + SqlQuoted(mark) + QStringLiteral(" where ((Folder=")
           + SqlQuoted(folder) + QStringLiteral(") and (File=") + SqlQuoted(file) + QStringLiteral("));");
}

bool WriteImageMark(sqlite3* db, const QString& folder, const QString& file, const QString& mark)
{
    // A mark rewrites the image's whole row, which may hold a value of megabytes.
    SqlResult r;
    // Takes no bound parameters, as every value is already quoted into the statement.
    return ExecuteBoundReporting(db, MarkStatement(mark, folder, file), {}, r, QStringLiteral("Cannot set data"),
                                 RowSize::MayBeLarge);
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
    // Visits only entries present in all three; e.g. ResultCount 50 with 48 files and 49 folders
    // gives 48.
    const int last = qMin<qsizetype>(results.ResultCount, qMin(results.ResultFiles.size(), results.ResultFolders.size()));
    // Entries count from 1, as WrittenMarks records them, and the lists are read at j - 1.
    for (int j = 1; j <= last; ++j) {
        const QString& folder = results.ResultFolders.at(j - 1);
        const QString& file = results.ResultFiles.at(j - 1);
        if (folder.isEmpty() || file.isEmpty())
            continue; // deleted since the search
        // Called once per row actually tried, after the skip, so a mark that differs per call is
        // taken as its row is written.
        const QString mark = markText();
        switch (boxes.execute(db, MarkStatement(mark, folder, file), r, QStringLiteral("Cannot set data"))) {
        case HeldFailureBoxes::Outcome::Done:
            written.append({j, mark});
            break;
        // The refused row is left out of written while the run goes on.
        case HeldFailureBoxes::Outcome::Held:
            break;
        case HeldFailureBoxes::Outcome::Ended:
            return std::nullopt;
        }
    }
    // When the end fails, even marks already gathered in written are not returned.
    if (!boxes.commit(db, QStringLiteral("end transaction ") + transactionName + QStringLiteral(";"), r,
                      QStringLiteral("Cannot end transaction ") + transactionName + inCatalogue))
        return std::nullopt;
    return written;
}

bool ClearAllMarks(sqlite3* db)
{
    SqlResult r;
    // Rows whose mark is already empty are not rewritten.
    return ExecuteReporting(db, QStringLiteral("update Images set CheckMark='' where (CheckMark != '');"), r,
                            QStringLiteral("Cannot set data"));
}
