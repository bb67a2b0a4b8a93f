// The statements on table Templates (see TemplateStore.h).
#include "catalogue/TemplateStore.h"

#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "platform/Clock.h"

namespace {

QString Today() { return Clock::instance().shortDateText(Clock::instance().today()); }

// The name test of Add and Rename: letter case of ASCII letters ignored, no wildcards.
QString NameTaken(const QString& name)
{
    return QStringLiteral("select * from Templates where(Name = ") + SqlQuoted(name) + QStringLiteral(" COLLATE NOCASE);");
}

// Runs the statements in turn on the database, each only after the one before succeeded. After
// a failure an open transaction is rolled back before the box, so that statements run between
// "begin;" and "commit;" change all or nothing, and no lock waits on the box.
bool RunInTurn(const QString& path, std::initializer_list<std::pair<QString, const char*>> statements)
{
    SqlResult r;
    DbHandle db = OpenDatabaseReporting(path, r);
    if (!db)
        return false;
    for (const auto& [sql, failure] : statements) {
        if (!ExecuteOrRollBackReporting(db.get(), sql, r, QLatin1String(failure)))
            return false;
    }
    return true;
}

// Runs the statement that gives a template the name, unless another template has it already
// (then exists is set). False after a box, or when the name is taken.
bool RunIfNameFree(const QString& path, const QString& name, const QString& sql, const QString& failureText,
                   bool& exists)
{
    exists = false;
    SqlResult r;
    DbHandle db = OpenDatabaseReporting(path, r);
    if (!db || !ExecuteReporting(db.get(), NameTaken(name), r, QStringLiteral("Cannot get data")))
        return false;
    exists = r.ResultRowCount > 0;
    return !exists && ExecuteReporting(db.get(), sql, r, failureText);
}

} // namespace

QString TemplateInUse::column(const QString& columnName) const
{
    const qsizetype at = TemplatesColumnNames().indexOf(columnName);
    return at >= 0 && at < row.size() ? row[at] : QString();
}

std::optional<TemplateInUse> ReadTemplateInUse(sqlite3* db)
{
    SqlResult r;
    if (!ExecuteReporting(db, QStringLiteral("select * from Templates where(Status != '');"), r,
                          QStringLiteral("Cannot get data")))
        return std::nullopt;
    TemplateInUse inUse;
    if (r.ResultRowCount < 1)
        return inUse;
    inUse.found = true;
    for (int c = 0; c < r.ResultColCount; ++c)
        inUse.row << r.value(c, 1);
    inUse.name = inUse.row.value(0);
    return inUse;
}

std::optional<TemplateInUse> ReadTemplateInUse(const QString& templatesDbPath)
{
    SqlResult r;
    DbHandle db = OpenDatabaseReporting(templatesDbPath, r);
    if (!db)
        return std::nullopt;
    return ReadTemplateInUse(db.get());
}

std::optional<QList<TemplateListRow>> TemplateListStore::rows() const
{
    SqlResult r;
    DbHandle db = OpenDatabaseReporting(path_, r);
    if (!db)
        return std::nullopt;
    if (!ExecuteReporting(db.get(), QStringLiteral("select Name,LastRevisionDate,Status from Templates order by Name;"),
                          r, QStringLiteral("Cannot get data")))
        return std::nullopt;
    QList<TemplateListRow> rows;
    for (int row = 1; row <= r.ResultRowCount; ++row)
        rows.append({r.value(0, row), r.value(1, row), r.value(2, row) == u"1"});
    return rows;
}

bool TemplateListStore::add(const QString& name, bool& exists) const
{
    return RunIfNameFree(path_, name,
                         QStringLiteral("insert into Templates (Name,LastRevisionDate) values(") + SqlQuoted(name) + u',' +
                             SqlQuoted(Today()) + QStringLiteral(");"),
                         QStringLiteral("Cannot insert data"), exists);
}

bool TemplateListStore::rename(const QString& oldName, const QString& newName, bool& exists) const
{
    return RunIfNameFree(path_, newName,
                         QStringLiteral("Update Templates set Name=") + SqlQuoted(newName) + QStringLiteral(" where(Name = ") +
                             SqlQuoted(oldName) + QStringLiteral(");"),
                         QStringLiteral("Cannot update data"), exists);
}

bool TemplateListStore::remove(const QString& name) const
{
    return RunInTurn(path_, {{QStringLiteral("delete from Templates where(Name = ") + SqlQuoted(name) + QStringLiteral(");"),
                              "Cannot get data"}});
}

bool TemplateListStore::setInUse(const QString& name, bool inUse) const
{
    const QString quoted = SqlQuoted(name);
    // Together or not at all: a failure between the two must not leave no template in use.
    return RunInTurn(path_,
                     {{QStringLiteral("begin;"), "Cannot update data"},
                      {QStringLiteral("Update Templates set Status='' where(Name != ") + quoted + QStringLiteral(");"),
                       "Cannot update data"},
                      {QStringLiteral("Update Templates set Status=") + (inUse ? QStringLiteral("'1'") : QStringLiteral("''")) +
                           QStringLiteral(" where(Name = ") + quoted + QStringLiteral(");"),
                       "Cannot update data"},
                      {QStringLiteral("commit;"), "Cannot update data"}});
}

bool WriteQuickTemplate(const QString& templatesDbPath, const QString& label, const QString& column,
                        const QString& value)
{
    const QString name = SqlQuoted(label);
    // A failure half-way must not leave the user's template of the same name deleted.
    return RunInTurn(
        templatesDbPath,
        {{QStringLiteral("begin;"), "Cannot get data"},
         {QStringLiteral("delete from Templates where (Name = ") + name + QStringLiteral(" COLLATE NOCASE);"),
          "Cannot get data"},
         {QStringLiteral("insert into Templates (Name,Status,") + column + QStringLiteral(",LastRevisionDate) values(") +
              name + QStringLiteral(",'1',") + SqlQuoted(value) + u',' + SqlQuoted(Today()) + QStringLiteral(");"),
          "Cannot insert data"},
         {QStringLiteral("update Templates set Status='' where (Name is not ") + name + QStringLiteral(");"),
          "Cannot update data"},
         {QStringLiteral("commit;"), "Cannot update data"}});
}
