// Catalogue and templates schemas: the exact creation statements, sent one by one so that a
// failed table or index is reported and the rest of the database is still built.
#include "catalogue/Schemas.h"

#include "catalogue/CatalogueCheck.h"
#include "catalogue/CatalogueSettings.h"
#include "catalogue/SqliteAccess.h"
#include "formats/MetadataField.h"

namespace {
// Runs one creation statement; a failure is reported with the kind and name of the object.
bool create(sqlite3* db, SqlResult& result, const QString& sql, const QString& what)
{
    // Returns ExecuteReporting's verdict: on failure the box reads "Cannot create " plus what, CR
    // LF, the engine's text, and false lets the caller skip the indexes of a table that was not
    // made.
    return ExecuteReporting(db, sql, result, QLatin1String("Cannot create ") + what);
}
} // namespace

const QStringList& ImagesColumnNames()
{
    // Built on the first call only, as a function-local static. The list's order is the column
    // order of Images, and the index below relies on Folder and File being first.
    static const QStringList names = [] {
        QStringList n{QStringLiteral("Folder"), QStringLiteral("File")};
        n += FieldNames();
        n += QStringList{QStringLiteral("FileCreationDate"), QStringLiteral("FileCreationTime"),
                         QStringLiteral("FileLastWriteDate"), QStringLiteral("FileLastWriteTime"),
                         QStringLiteral("FileSize"), QStringLiteral("LastRevisionDate"),
                         QStringLiteral("LastRevisionTime"), QStringLiteral("SupportIPTC"),
                         QStringLiteral("Width"), QStringLiteral("Height"), QStringLiteral("CheckMark")};
        return n;
    }();
    return names;
}

const QStringList& TemplatesColumnNames()
{
    static const QStringList names = [] {
        QStringList n{QStringLiteral("Name"), QStringLiteral("Status")};
        // Each metadata field adds the columns TemplatesColumns gives for it, in the order of
        // MetadataFields, between Name/Status and LastRevisionDate.
        for (const MetadataField& field : MetadataFields)
            n += TemplatesColumns(field);
        n += QStringLiteral("LastRevisionDate");
        return n;
    }();
    return names;
}

void CreateCatalogueDatabase(const QString& path)
{
    SqlResult& result = MainSqlResult();
    // Create mode makes the file when it is missing. On failure OpenDatabaseReporting has already
    // shown its box, so nothing more is reported.
    DbHandle db = OpenDatabaseReporting(path, result, DbOpenMode::Create);
    if (!db)
        return;
    sqlite3* h = db.get();
    // A failed Folders table is reported and creation goes on; no later step depends on it.
    create(h, result, QStringLiteral("create table Folders(Folder,Files,LastScan);"), QStringLiteral("table Folders"));
    // Each index is created only when its table was, so a missing table gives one box, not one per
    // index.
    if (create(h, result, QLatin1String("create table Images(") + ImagesColumnNames().join(QLatin1Char(',')) + QLatin1String(");"),
               QStringLiteral("table Images"))) {
        create(h, result, QStringLiteral("create index IndexImagesPath on Images(Folder ASC,File ASC);"),
               QStringLiteral("index IndexImagesPath"));
        // mid(2) drops Folder and File, so this index covers every other Images column, for
        // example 63 of 65.
        create(h, result,
               QLatin1String("create index IndexImagesAllIPTC on Images(") +
                   ImagesColumnNames().mid(2).join(QLatin1Char(',')) + QLatin1String(");"),
               QStringLiteral("index IndexImagesAllIPTC"));
    }
    if (create(h, result, QStringLiteral("create table Selections(Name,Folder,File,CheckMark);"),
               QStringLiteral("table Selections")))
        create(h, result, QStringLiteral("create index SelectionsIndex on Selections(Name ASC);"),
               QStringLiteral("index SelectionsIndex"));
    if (create(h, result, QStringLiteral("create table Translations(word1,word2);"), QStringLiteral("table Translations")))
        create(h, result, QStringLiteral("create index TranslationsIndex on Translations(word1 ASC,word2 ASC);"),
               QStringLiteral("index TranslationsIndex"));
    // Runs on the still-open connection, after every table and index has been attempted, whether
    // or not each one succeeded.
    CheckCatalogueAndLoadTranslations(h, path);
    SQLITE_CloseDB(db);
    // Written after closing, even when some table failed.
    WriteLastCatalogue(path);
}

void EnsureMarkedImagesIndex(sqlite3* db)
{
    // The result is discarded: a failure here shows no box.
    SqlResult ignored;
    // Partial index: only rows whose CheckMark is not empty enter it, and its key expression is
    // the same for each of them.
    SQLITE_ExecuteDB(db,
                     QStringLiteral("create index if not exists IndexImagesMarked on Images(CheckMark != '') "
                                    "where CheckMark != '';"),
                     ignored);
}

void CreateTemplatesDatabase(const QString& path)
{
    SqlResult& result = MainSqlResult();
    DbHandle db = OpenDatabaseReporting(path, result, DbOpenMode::Create);
    if (!db)
        return;
    // As in the catalogue, the index is attempted only when table Templates was created.
    if (create(db.get(), result,
               QLatin1String("create table Templates(") + TemplatesColumnNames().join(QLatin1Char(',')) + QLatin1String(");"),
               QStringLiteral("table Templates")))
        create(db.get(), result, QStringLiteral("create index IndexTemplates on Templates(Name ASC);"),
               QStringLiteral("index IndexTemplates"));
    SQLITE_CloseDB(db);
}
