// The index of marked images that every catalogue gets when it is opened: the count and the
// list of marked images read it instead of every row, the list keeps the table's order, and a
// catalogue that cannot take it is left as it is without a word.
#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

QStringList Column(sqlite3* db, const QString& sql, int column = 0)
{
    SqlResult r;
    EXPECT_EQ(SQLITE_ExecuteDB(db, sql, r), 0) << r.DbErrorText.toStdString();
    QStringList values;
    for (int row = 1; row <= r.ResultRowCount; ++row)
        values << r.value(column, row);
    return values;
}

} // namespace

TEST(MarkedImagesIndex, countsAndListsTheMarkedImagesInTableOrderFromTheIndex)
{
    TempProgramFolder folder;
    ScriptedUi ui;
    UiServices::install(&ui);
    QString error;
    DbHandle db = SQLITE_OpenDB(folder.file("Images.db"), error, DbOpenMode::Create);
    ASSERT_TRUE(db) << error.toStdString();
    // A catalogue of an earlier version: its tables, no index of marks. Marks in no order.
    Column(db.get(), "create table Images (" + ImagesColumnNames().join(',') + ");");
    for (const char* row : {"('a', 'zz')", "('b', '')", "('c', 'aa')", "('d', NULL)", "('e', 'mm')", "('f', 'aa')"})
        Column(db.get(), QStringLiteral("insert into Images (File, CheckMark) values %1;").arg(QLatin1String(row)));
    const QString marked = QStringLiteral("select File from Images where (CheckMark != '');");
    const QStringList withoutIndex = Column(db.get(), marked);
    ASSERT_EQ(withoutIndex, QStringList({"a", "c", "e", "f"}));

    EnsureMarkedImagesIndex(db.get());
    EnsureMarkedImagesIndex(db.get()); // a second time changes nothing
    EXPECT_EQ(Column(db.get(), "select name from sqlite_master where type = 'index';"),
              QStringList{"IndexImagesMarked"});
    for (const QString& sql : {QStringLiteral("select count(*) from Images where CheckMark != '';"), marked})
        EXPECT_TRUE(Column(db.get(), "explain query plan " + sql, 3).join(' ').contains("USING INDEX IndexImagesMarked"))
            << sql.toStdString();
    EXPECT_EQ(Column(db.get(), marked), withoutIndex);
    EXPECT_EQ(Column(db.get(), "select count(*) from Images where CheckMark != '';"), QStringList{"4"});
    // Marks set and cleared later are found the same way.
    Column(db.get(), "update Images set CheckMark = 'b' where File = 'b'; update Images set CheckMark = '' where File = 'a';");
    EXPECT_EQ(Column(db.get(), marked), QStringList({"b", "c", "e", "f"}));
    db.reset();

    // A catalogue that cannot be written keeps its layout, and nobody is told.
    DbHandle plain = SQLITE_OpenDB(folder.file("Old.db"), error, DbOpenMode::Create);
    Column(plain.get(), "create table Images (" + ImagesColumnNames().join(',') + ");");
    plain.reset();
    DbHandle readOnly = SQLITE_OpenDB(folder.file("Old.db"), error, DbOpenMode::ReadOnly);
    ASSERT_TRUE(readOnly) << error.toStdString();
    EnsureMarkedImagesIndex(readOnly.get());
    EXPECT_TRUE(Column(readOnly.get(), "select name from sqlite_master where type = 'index';").isEmpty());
    EXPECT_TRUE(ui.boxes().isEmpty());
    UiServices::install(nullptr);
}
