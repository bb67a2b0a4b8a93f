// What the folder scan stores for one file (see ScannedRow.h).
#include "support/ScannedRow.h"

#include <QTemporaryDir>

#include "catalogue/FolderScan.h"
#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"

QMap<QString, QString> ScannedRow(const QString& folder, const QString& file)
{
    // A scan view that offers one folder row only: the given folder.
    class OneFolder final : public ScanView {
    public:
        explicit OneFolder(const QString& folder) : folder_(folder) {}
        int folderRowCount() const override { return 1; }
        ScanFolderRow folderRow(int) const override { return {folder_, true, 0}; }

    private:
        QString folder_;
    };
    QMap<QString, QString> row;
    // The scratch catalogue lives in this temporary folder, which is removed with everything in it
    // when the function returns.
    QTemporaryDir scratch;
    const QString catalogue = scratch.filePath(QStringLiteral("scan.db"));
    CreateCatalogueDatabase(catalogue);
    QString error;
    DbHandle db = SQLITE_OpenDB(catalogue, error);
    SqlResult r;
    // The folder is put into Folders before the scan runs, with empty strings for the other two
    // columns.
    SQLITE_ExecuteDB(db.get(), QStringLiteral("insert into Folders values(") + SqlQuoted(folder) + QStringLiteral(",'','');"), r);
    OneFolder view(folder);
    // Any outcome but Scanned gives the empty map.
    if (FolderScan(view).run({catalogue, false, false}) != ScanOutcome::Scanned)
        return row;
    const QString sql = QStringLiteral("select * from Images where (Folder=") + SqlQuoted(folder) +
                        QStringLiteral(") and (File=") + SqlQuoted(file) + QStringLiteral(");");
    // The loop reads row 0 of the result as the column names and row 1 as the first matching
    // image's values, giving one map entry per column.
    if (SQLITE_ExecuteDB(db.get(), sql, r) == 0 && r.ResultRowCount >= 1)
        for (int c = 0; c < r.ResultColCount; ++c)
            row.insert(r.value(c, 0), r.value(c, 1));
    SQLITE_CloseDB(db);
    return row;
}
