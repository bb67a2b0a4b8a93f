// The statement of an image's row and the repaint pace of the runs over a result.
#include "tools/ResultRun.h"

#include "catalogue/SqliteAccess.h"

QString ImageRowStatement(const QString& folder, const QString& file)
{
    return QStringLiteral("select * from Images where (Folder=") + SqlQuoted(folder) + QStringLiteral(") and (File=") +
           SqlQuoted(file) + QStringLiteral(");");
}

bool ProgressRepaintPace::due()
{
    if (painted_.isValid() && painted_.elapsed() < IntervalMs)
        return false;
    painted_.start();
    return true;
}
