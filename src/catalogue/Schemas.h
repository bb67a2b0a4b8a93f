// The layouts of the catalogue and templates databases, and the two operations that create a
// new database file with them. No table or index is altered or dropped afterwards; every column
// is untyped and holds text.
#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// The 65 columns of Images, in order: Folder, File, the 52 metadata columns, the file columns,
// the revision, support and size columns, CheckMark.
const QStringList& ImagesColumnNames();
// The 99 columns of Templates, in order.
const QStringList& TemplatesColumnNames();
inline constexpr int ImagesColumnCount = 65;

// Creates a catalogue at path (the caller makes sure no file is there): tables Folders, Images,
// Selections, Translations and their indexes, each failure reported and the creation going on;
// then checks it and loads the translation list, closes it and writes [Configuration] LastDB.
// The caller refreshes the count of marked images afterwards.
void CreateCatalogueDatabase(const QString& path);
// Gives the catalogue the index by which the marked images are counted and listed without
// reading every row, when it lacks it (catalogues of earlier versions). Its key is the same for
// every marked row, so the rows come in the table's own order, as without it. Silent when the
// file cannot take it (read-only, locked): counting works without it, only slower.
void EnsureMarkedImagesIndex(sqlite3* db);

// Creates the templates database at path with table Templates and its index.
void CreateTemplatesDatabase(const QString& path);
