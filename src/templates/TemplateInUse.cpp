// Reading the template in use from the templates database.
#include "templates/TemplateInUse.h"

#include "catalogue/SqliteAccess.h"
#include "common/ProgramPaths.h"

QString TemplateInUseStatement(const QString& columns)
{
    // A row whose Status is NULL or the empty text is not selected: SQL treats a comparison with
    // NULL as unknown, so only rows with a non-empty Status pass.
    return QStringLiteral("select ") + columns + QStringLiteral(" from Templates where(Status != '');");
}

bool ReadTemplatesInUse(SqlResult& result, const QString& columns)
{
    DbHandle db = OpenDatabaseReporting(ProgramPaths::templatesDbPath(), result);
    if (!db)
        return false;
    return ExecuteReporting(db.get(), TemplateInUseStatement(columns), result, QStringLiteral("Cannot get data"));
}

TemplateInUseName ReadTemplateInUseName()
{
    SqlResult result;
    if (!ReadTemplatesInUse(result, QStringLiteral("Name")))
        return {};
    // Read, but no row is marked: read is true and inUse false, so callers can tell this apart
    // from a failed read.
    if (result.ResultRowCount < 1)
        return {true, false, QString()};
    return {true, true, result.value(0, 1)};
}
