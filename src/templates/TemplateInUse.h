// The template in use: the row of table Templates whose Status is set. Every window that shows
// or applies it reads it here, so that all agree on which row it is (the first the database
// returns when several are marked).
#pragma once

#include <QString>

struct SqlResult;

// The statement that selects the rows marked in use.
QString TemplateInUseStatement(const QString& columns = QStringLiteral("*"));

// Reads the rows marked in use from the templates database into result (the first row is the
// template in use). A database that cannot be opened or read is reported in the standard
// boxes ("Cannot open '<path>'", "Cannot get data") and gives false.
bool ReadTemplatesInUse(SqlResult& result, const QString& columns = QStringLiteral("*"));

// The name of the template in use. read is false after a failure (reported as above).
struct TemplateInUseName {
    bool read = false;
    bool inUse = false;
    QString name;
};
TemplateInUseName ReadTemplateInUseName();
