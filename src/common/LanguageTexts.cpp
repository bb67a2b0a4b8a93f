#include "common/LanguageTexts.h"

#include <QHash>

namespace {
QHash<QString, QString>& table()
{
    static QHash<QString, QString> t;
    return t;
}
} // namespace

QString LanguageTexts::text(const QString& key) { return table().value(key); }
void LanguageTexts::setText(const QString& key, const QString& value) { table().insert(key, value); }
void LanguageTexts::clear() { table().clear(); }

QString TxtWithLineBreaks(const QString& key)
{
    QString t = LanguageTexts::text(key);
    t.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
    return t;
}
