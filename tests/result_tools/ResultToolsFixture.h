// The fixture of the result tools tests: a program folder with a catalogue of its own, texts
// that read as their own key names, a pinned clock, scripted boxes, and a host that records
// what the tools asked of the main window.
#pragma once

#include <QFile>
#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/BusyGuard.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "platform/Clock.h"
#include "search/SearchCatalogue.h"
#include "search/SelectionCount.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"
#include "tools/ResultToolsHost.h"

// Each test gets a fresh temporary program folder holding its own catalogue and ini, a pinned
// clock, scripted boxes and a host whose callbacks record calls instead of reaching a main window.
class ResultToolsTest : public ::testing::Test {
protected:
    // One recorded showMark call: the image folder, the file name and the mark text.
    struct MarkChange {
        QString folder, file, mark;
    };

    // Globals are reset before the catalogue path is set and the database created, and the host is
    // replaced before its three callbacks are installed, so nothing from an earlier test remains.
    ResultToolsTest()
    {
        ResetSettingsVariables();
        Clock::install(&clock);
        CurrentSearch() = SearchSession();
        CatalogueDbPath = folder.file(QStringLiteral("Images.db"));
        CreateCatalogueDatabase(CatalogueDbPath);
        ResultToolsHost& host = ResultTools();
        host = ResultToolsHost();
        // Each selection count update records how many images are marked in the database it is
        // given.
        host.updateSelectionCount = [this](sqlite3* db) { counts << CountMarkedImages(db); };
        host.showMark = [this](const QString& f, const QString& file, const QString& m) { marks << MarkChange{f, file, m}; };
        host.showMarkedImages = [this] { ++listings; };
    }
    // The host's callbacks capture this fixture, so the host is reset here before the fixture's
    // members are destroyed.
    ~ResultToolsTest() override
    {
        ResultTools() = ResultToolsHost();
        CurrentSearch() = SearchSession();
        LanguageTexts::clear();
        ResetSettingsVariables();
    }

    // Each key reads as its own name ("Messages/NameSelection" gives "NameSelection").
    static void keyTexts(const QStringList& keys)
    {
        for (const QString& key : keys)
            LanguageTexts::setText(key, key.section(u'/', 1));
    }

    // Opens a new catalogue handle for each statement; a failed ASSERT returns from this helper
    // only.
    void exec(const QString& sql)
    {
        QString error;
        DbHandle db = SQLITE_OpenDB(CatalogueDbPath, error);
        ASSERT_TRUE(db) << error.toStdString();
        SqlResult r;
        ASSERT_EQ(SQLITE_ExecuteDB(db.get(), sql, r), 0) << r.DbErrorText.toStdString() << " in " << sql.toStdString();
    }
    // Returns each result row as its cells joined with "|"; rows are read from 1 to
    // ResultRowCount, as SqlResult numbers them.
    QStringList column(const QString& sql)
    {
        QString error;
        DbHandle db = SQLITE_OpenDB(CatalogueDbPath, error);
        SqlResult r;
        EXPECT_EQ(SQLITE_ExecuteDB(db.get(), sql, r), 0) << r.DbErrorText.toStdString();
        QStringList rows;
        for (int i = 1; i <= r.ResultRowCount; ++i) {
            QStringList cells;
            for (int c = 0; c < r.ResultColCount; ++c)
                cells << r.value(c, i);
            rows << cells.join(u'|');
        }
        return rows;
    }
    // Builds one quoted value per catalogue column in schema order, putting the folder, file and
    // mark in their columns and an empty string everywhere else.
    void addImage(const QString& imageFolder, const QString& file, const QString& mark = QString())
    {
        QStringList values;
        for (const QString& c : ImagesColumnNames())
            values << SqlQuoted(c == QLatin1String("Folder") ? imageFolder
                                : c == QLatin1String("File")  ? file
                                : c == QLatin1String("CheckMark") ? mark
                                                                  : QString());
        exec(QStringLiteral("insert into Images values(") + values.join(u',') + QStringLiteral(");"));
    }
    // Folder|File|CheckMark of every image, by folder and file.
    QStringList imageMarks() { return column(QStringLiteral("select Folder,File,CheckMark from Images order by Folder,File;")); }

    // A missing ini reads as an empty string; settingsFileExists tells that apart from an empty
    // file.
    QString settingsText() const
    {
        QFile f(folder.file(QStringLiteral("Marbotane.ini")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    bool settingsFileExists() const { return QFile::exists(folder.file(QStringLiteral("Marbotane.ini"))); }

    TempProgramFolder folder;
    PinnedClock clock;
    ScriptedUi ui;
    // counts, marks and listings collect what the tools asked of the host, in call order.
    QList<qint32> counts;
    QList<MarkChange> marks;
    int listings = 0;
};
