// Counting the marked images (see SelectionCount.h).
#include "search/SelectionCount.h"

#include "catalogue/SqliteAccess.h"

qint32 CountMarkedImages(sqlite3* db)
{
    SqlResult r;
    if (!ExecuteReporting(db, QStringLiteral("select count(CheckMark) from Images where CheckMark != '';"), r,
                          QStringLiteral("Cannot get data")))
        return 0;
    return r.value(0, 1).toInt();
}
