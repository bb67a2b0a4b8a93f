// The marks of images in the catalogue: the column CheckMark of Images holds the date and time
// at which the image was marked, or the empty text. These are the statements that set and clear
// it, for one image, for the entries of a result set and for the whole catalogue, on a
// catalogue that the caller holds open. Failures are shown in the standard boxes.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

struct ResultSet;
struct sqlite3;

// The statement that sets the mark of the image at folder + file.
QString MarkStatement(const QString& mark, const QString& folder, const QString& file);
// Sets the mark of the image at folder + file (the empty text clears it).
bool WriteImageMark(sqlite3* db, const QString& folder, const QString& file, const QString& mark);

// The marks that a run over the result set wrote: (entry 1..ResultCount, mark).
using WrittenMarks = QList<std::pair<int, QString>>;

// Writes a mark for every entry of the result set that still names an image, in one transaction
// named transactionName; markText gives each entry's mark. A refused row is reported and passed
// over; a row refused for a lock past the wait ends the run. Returns what was committed; nothing
// when the transaction could not begin or end (a transaction that could not end is rolled back,
// so nothing of it stays). The boxes come once the transaction has ended. catalogueDbPath only
// names the catalogue in the boxes.
std::optional<WrittenMarks> WriteResultMarks(sqlite3* db, const QString& catalogueDbPath, const ResultSet& results,
                                             const QString& transactionName, const std::function<QString()>& markText);

// Clears every mark of the catalogue.
bool ClearAllMarks(sqlite3* db);
