/*
 * Keeps the language texts in one process-wide hash, built on first use, that the three functions
 * below read, fill and empty.
 */
#include "platform/TextTable.h"

#include <QHash>

namespace {
QHash<QString, QString>& table()
{
    static QHash<QString, QString> t;
    return t;
}
} // namespace

QString TableText(const QString& key) { return table().value(key); }
// A key set twice keeps only the later text, since insert replaces the earlier value.
void SetTableText(const QString& key, const QString& value) { table().insert(key, value); }
void ClearTableTexts() { table().clear(); }
