// The named selections of the catalogue (table Selections): copies of the marked images kept
// under a name, listed with their counts, restored, renamed and removed. Every call opens the
// catalogue, runs its statements and closes it; failures are shown in the standard boxes.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

struct sqlite3;

struct SavedSelection {
    QString name;
    QString count; // decimal digits; empty when counting failed
};

// The names in the order the catalogue returns them, each with its count. Empty after a failure
// to open the catalogue or to read the names (shown once).
QList<SavedSelection> ReadSavedSelections(const QString& catalogue);

// Stores the marked images under the name, replacing any rows of that name, in one transaction
// that a failure rolls back whole (one box; the old rows of the name stay). Gives the number of
// marked images stored (nothing is stored when it is 0), or nothing when the catalogue could not
// be opened, the marks not read or the rows not stored.
std::optional<qint32> SaveSelection(const QString& catalogue, const QString& name);

// Marks exactly the images of the selection, with their saved mark texts, and no other: every
// mark is cleared and the saved ones are written back in one transaction, which a failure rolls
// back whole (one box; the marks stay as they were). Then, with the catalogue still open, the
// count is shown through updateCount. False when the catalogue could not be opened.
bool RestoreSelection(const QString& catalogue, const QString& name, const std::function<void(sqlite3*)>& updateCount);

// The statements that store one image under a name and restore one saved mark.
QString SelectionInsertStatement(const QString& name, const QString& folder, const QString& file, const QString& mark);
QString SelectionRestoreStatement(const QString& folder, const QString& file, const QString& mark);

void RenameSelection(const QString& catalogue, const QString& oldName, const QString& newName);
void DeleteSelection(const QString& catalogue, const QString& name);
