// The rows of table Templates as the template windows read and change them: the template in
// use, the statements of the templates list, and the one-field quick templates (keywords,
// caption) that become the template in use. Every action opens the templates database, runs
// its statements and closes it again; a failure shows the standard box. Names are compared
// with "=" (never a pattern), letter case ignored only where a new name is tested.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

struct sqlite3;

// The first row whose Status is not empty, with its columns in table order.
struct TemplateInUse {
    bool found = false;
    QStringList row;
    QString name;
    // A column of the row by name; "" for NULL or an unknown column.
    QString column(const QString& name) const;
};

// "select * from Templates where(Status != '');" on an open database; nothing (after the
// "Cannot get data" box) when it fails.
std::optional<TemplateInUse> ReadTemplateInUse(sqlite3* db);
// The same on the templates database at path, opened and closed here (the "Cannot open" box
// when it cannot be opened).
std::optional<TemplateInUse> ReadTemplateInUse(const QString& templatesDbPath);

// One row of the templates list.
struct TemplateListRow {
    QString name;
    QString lastRevisionDate;
    bool inUse = false; // Status is exactly "1"
};

// The statements of the templates list; each returns false after its box.
class TemplateListStore {
public:
    explicit TemplateListStore(QString templatesDbPath) : path_(std::move(templatesDbPath)) {}

    // Every template by name; nothing when the database cannot be opened or read.
    std::optional<QList<TemplateListRow>> rows() const;
    // Adds a template without status dated today. exists is set when a name equal to it, ASCII
    // letter case aside, is already there (nothing is added then).
    bool add(const QString& name, bool& exists) const;
    bool rename(const QString& oldName, const QString& newName, bool& exists) const;
    bool remove(const QString& name) const;
    // Makes the template the only one in use (inUse), or none in use.
    bool setInUse(const QString& name, bool inUse) const;

private:
    QString path_;
};

// Writes the quick template named label, in use and dated today, with one column set: any
// template named like the label (ASCII letter case aside) is replaced and every other template
// is put out of use, all three changes together or none. False after the box of the failure.
bool WriteQuickTemplate(const QString& templatesDbPath, const QString& label, const QString& column,
                        const QString& value);
