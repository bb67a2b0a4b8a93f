// Counting the marked images (see SelectionCount.h).
#include "search/SelectionCount.h"

#include "catalogue/SqliteAccess.h"

qint32 CountMarkedImages(sqlite3* db)
{
    SqlResult r;
    // count(*) counts the same rows as count(CheckMark) (a mark that is not empty is no NULL) but
    // reads only the index of marks, never the rows themselves.
    if (!ExecuteReporting(db, QStringLiteral("select count(*) from Images where CheckMark != '';"), r,
                          QStringLiteral("Cannot get data")))
        return 0;
    return r.value(0, 1).toInt();
}
