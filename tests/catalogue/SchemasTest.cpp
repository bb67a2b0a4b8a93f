// Creation of catalogue and templates databases: the exact layouts, the indexes, the settings
// key, and how a failed table is reported while the rest is still built.
#include <QFile>
#include <gtest/gtest.h>

#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "platform/ProfileFile.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"

namespace {
// Opens the file in the default mode, runs the SQL and returns one column of the result table
// without its first entry, which is the column name in row zero; an index past the last column
// gives an empty list.
QStringList column(const QString& path, const QString& sql, int index = 0)
{
    QString error;
    DbHandle db = SQLITE_OpenDB(path, error);
    SqlResult r;
    EXPECT_EQ(SQLITE_ExecuteDB(db.get(), sql, r), 0) << r.DbErrorText.toStdString();
    return r.ResultTable.value(index).mid(1);
}
} // namespace

// A new catalogue shows no box and gets exactly four tables and four indexes, and its path is
// recorded as the last catalogue in the settings file.
TEST(Schemas, newCatalogueHasItsTablesColumnsAndIndexes)
{
    TempProgramFolder folder;
    ScriptedUi ui;
    const QString path = folder.file("My Images.db");
    CreateCatalogueDatabase(path);
    EXPECT_TRUE(ui.boxes().isEmpty());

    const QStringList images = column(path, "pragma table_info(Images);", 1);
    ASSERT_EQ(images.size(), 65);
    // Positions are counted from 1, so the loop below reads entry number - 1.
    const std::pair<int, const char*> spots[] = {{1, "Folder"}, {2, "File"}, {3, "ObjectName"}, {36, "ImageType"},
                                                 {37, "Customized"}, {38, "XMPCopyrightStatus"}, {53, "CoreCountryCode"},
                                                 {54, "XMPCustomized"}, {55, "FileCreationDate"}, {59, "FileSize"},
                                                 {60, "LastRevisionDate"}, {62, "SupportIPTC"}, {64, "Height"},
                                                 {65, "CheckMark"}};
    for (const auto& [number, name] : spots)
        EXPECT_EQ(images[number - 1], name) << "column " << number;
    // The whole list must equal ImagesColumnNames(), which MarkedImagesIndexTest uses to build an
    // Images table of an earlier version.
    EXPECT_EQ(images, ImagesColumnNames());

    EXPECT_EQ(column(path, "select name from sqlite_master where type='table' order by name;"),
              QStringList({"Folders", "Images", "Selections", "Translations"}));
    // IndexImagesMarked is not created with the catalogue; EnsureMarkedImagesIndex adds it later.
    EXPECT_EQ(column(path, "select name from sqlite_master where type='index' order by name;"),
              QStringList({"IndexImagesAllIPTC", "IndexImagesPath", "SelectionsIndex", "TranslationsIndex"}));
    const QStringList allIptc = column(path, "pragma index_info(IndexImagesAllIPTC);", 2);
    EXPECT_EQ(allIptc, images.mid(2));
    EXPECT_EQ(column(path, "pragma index_info(IndexImagesPath);", 2), QStringList({"Folder", "File"}));
    EXPECT_EQ(column(path, "pragma index_info(TranslationsIndex);", 2), QStringList({"word1", "word2"}));
    EXPECT_EQ(column(path, "pragma table_info(Folders);", 1), QStringList({"Folder", "Files", "LastScan"}));

    EXPECT_EQ(ProfileFile(ProgramPaths::settingsIniPath()).readString("Configuration", "LastDB"), path);
}

// A templates database has no Folder or File columns and numbered Customized and XMPCustomized
// columns, and creating it writes no settings file at all.
TEST(Schemas, templatesDatabaseHas99ColumnsAndItsIndex)
{
    TempProgramFolder folder;
    ScriptedUi ui;
    const QString path = ProgramPaths::templatesDbPath();
    CreateTemplatesDatabase(path);
    const QStringList columns = column(path, "pragma table_info(Templates);", 1);
    ASSERT_EQ(columns.size(), 99);
    // Customized1 to Customized16 fill positions 37 to 52, and XMPCustomized1 to XMPCustomized30
    // fill 69 to 98.
    const std::pair<int, const char*> spots[] = {{1, "Name"}, {2, "Status"}, {3, "ObjectName"}, {36, "ImageType"},
                                                 {37, "Customized1"}, {52, "Customized16"}, {53, "XMPCopyrightStatus"},
                                                 {68, "CoreCountryCode"}, {69, "XMPCustomized1"}, {98, "XMPCustomized30"},
                                                 {99, "LastRevisionDate"}};
    for (const auto& [number, name] : spots)
        EXPECT_EQ(columns[number - 1], name) << "column " << number;
    EXPECT_EQ(column(path, "select name from sqlite_master where type='index';"), QStringList({"IndexTemplates"}));
    EXPECT_FALSE(QFile::exists(ProgramPaths::settingsIniPath()));
}

// When the Images table already exists in an older layout, its creation fails, its two indexes are
// skipped, and the other tables are still built.
TEST(Schemas, failedImagesTableSkipsItsIndexesButBuildsTheRest)
{
    TempProgramFolder folder;
    const QString path = folder.file("old.db");
    {
        QString error;
        DbHandle db = SQLITE_OpenDB(path, error, DbOpenMode::Create);
        SqlResult r;
        // A one-column Images table makes the later CREATE TABLE Images fail with SQLite's
        // "already exists" message.
        ASSERT_EQ(SQLITE_ExecuteDB(db.get(), "create table Images(x);", r), 0);
    }
    // The text holds a literal backslash-n; the box text below shows it turned into a CRLF line
    // break.
    LanguageTexts::setText("Messages/VersionError", "Old layout\\nUpdate it");
    ScriptedUi ui;
    // One answer is queued for each of the two boxes expected.
    ui.answerBox(MsgResult::Ok).answerBox(MsgResult::Ok);
    CreateCatalogueDatabase(path);
    ASSERT_EQ(ui.boxes().size(), 2);
    EXPECT_EQ(ui.boxes()[0].text, "Cannot create table Images\r\ntable Images already exists");
    EXPECT_EQ(ui.boxes()[1].text, "Old layout\r\nUpdate it");
    // Only the two indexes of the tables that were built are present.
    EXPECT_EQ(column(path, "select name from sqlite_master where type='index' order by name;"),
              QStringList({"SelectionsIndex", "TranslationsIndex"}));
    EXPECT_EQ(column(path, "select count(*) from sqlite_master where name in ('Selections','Translations','Folders');"),
              QStringList({"3"}));
    // LastDB is written even though the Images table could not be created.
    EXPECT_EQ(ProfileFile(ProgramPaths::settingsIniPath()).readString("Configuration", "LastDB"), path);
}

// A path inside a folder that does not exist gives one open-failure box, and no settings file is
// written.
TEST(Schemas, unopenableCatalogueWritesNothing)
{
    TempProgramFolder folder;
    ScriptedUi ui;
    ui.answerBox(MsgResult::Ok);
    const QString path = folder.file("no/such/folder/x.db");
    CreateCatalogueDatabase(path);
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Cannot open '" + path + "'\r\n"));
    EXPECT_FALSE(QFile::exists(ProgramPaths::settingsIniPath()));
}
