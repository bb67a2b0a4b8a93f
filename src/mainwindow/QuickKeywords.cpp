// The quick keyword input box and template (see QuickKeywords.h).
#include "mainwindow/QuickKeywords.h"

#include "catalogue/SqliteAccess.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "platform/Clock.h"
#include "platform/UiServices.h"

std::optional<QString> AskQuickKeywords(QuickKeywordAction action)
{
    const bool add = action == QuickKeywordAction::Add;
    const QString section = QStringLiteral("Configuration");
    const QString key = add ? QStringLiteral("QuickAddKeywords") : QStringLiteral("QuickRemoveKeywords");
    const QString previous = ReadTextSetting(section, key);
    const QString prompt = Txt(add ? QStringLiteral("Interface/QuickAddKeywords")
                                   : QStringLiteral("Interface/QuickRemoveKeywords"))
                           + QStringLiteral("\r\n") + Txt(QStringLiteral("Interface/KeywordSeparator"));
    const QString title = Txt(add ? QStringLiteral("Interface/SelectAndAddKeywords")
                                  : QStringLiteral("Interface/SelectAndRemoveKeywords"));
    const QString answer = UiServices::instance().inputBox(title, prompt, previous).value_or(QString());
    WriteTextSetting(section, key, answer);
    if (answer.isEmpty())
        return std::nullopt;
    return answer;
}

bool WriteQuickKeywordTemplate(const QString& templatesDbPath, const QString& label, const QString& keywords)
{
    SqlResult r;
    DbHandle db = OpenDatabaseReporting(templatesDbPath, r);
    if (!db)
        return false;
    const QString name = SqlQuoted(label);
    const QString stored = QString(keywords).replace(QLatin1Char(','), QLatin1Char(';'));
    const QString date = Clock::instance().shortDateText(Clock::instance().today());
    // A failure half-way must not leave the user's template of the same name deleted.
    const struct {
        QString sql;
        const char* failure;
    } steps[] = {
        {QStringLiteral("begin;"), "Cannot get data"},
        {QStringLiteral("delete from Templates where (Name = ") + name + QStringLiteral(" COLLATE NOCASE);"),
         "Cannot get data"},
        {QStringLiteral("insert into Templates (Name,Status,Keywords,LastRevisionDate) values(") + name
             + QStringLiteral(",'1',") + SqlQuoted(stored) + QLatin1Char(',') + SqlQuoted(date) + QStringLiteral(");"),
         "Cannot insert data"},
        {QStringLiteral("update Templates set Status='' where (Name is not ") + name + QStringLiteral(");"),
         "Cannot update data"},
        {QStringLiteral("commit;"), "Cannot update data"},
    };
    for (const auto& step : steps) {
        if (!ExecuteReporting(db.get(), step.sql, r, QLatin1String(step.failure))) {
            SQLITE_ExecuteDB(db.get(), QStringLiteral("rollback;"), r);
            return false;
        }
    }
    SQLITE_CloseDB(db);
    return true;
}
