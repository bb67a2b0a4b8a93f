// The fixture of the catalogue window tests: a program folder with an empty catalogue in use,
// texts that read as their own key names, a recorder standing for the main window, and small
// helpers that put rows into the catalogue and read them back.
#pragma once

#include <QDir>
#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

#include "catalogue/CatalogueCheck.h"
#include "catalogue/CatalogueSettings.h"
#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "catalogue/frmDatabase.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"

// What the catalogue window asked of the main window.
struct MainWindowRecorder {
    // Each total the window reported, in the order it came.
    QList<qint32> totals;
    QStringList paths;
    int gridClears = 0;
    int selectionCounts = 0;
    QList<TranslationCheckBox> translationStates;
    int focusTaken = 0;

    // The lambdas capture this, so the recorder must outlive the window; assigning a new value to
    // host, as one test does, keeps the same object and so the same captured pointer.
    CatalogueWindowHost callbacks()
    {
        CatalogueWindowHost h;
        h.showImageTotal = [this](qint32 total) { totals << total; };
        h.showCataloguePath = [this](const QString& path) { paths << path; };
        h.clearThumbnailGrid = [this] { ++gridClears; };
        // Counted only when a database handle is passed, so a call with null leaves the count
        // unchanged.
        h.updateSelectionCount = [this](sqlite3* db) {
            if (db)
                ++selectionCounts;
        };
        h.showTranslationCheckBox = [this](TranslationCheckBox state) { translationStates << state; };
        h.takeFocus = [this] { ++focusTaken; };
        return h;
    }
};

// Each test gets a new temporary program folder holding an empty catalogue that is already in use.
class CatalogueWindowTest : public ::testing::Test {
protected:
    struct FolderRow {
        QString folder, files, lastScan;
    };
    struct ImageRow {
        QString folder, file;
    };

    void SetUp() override
    {
        ResetSettingsVariables();
        // Each key's text is its part after the slash, e.g. "Interface/Total" reads "Total", so
        // the tests expect key names in place of translated captions and messages.
        for (const char* key :
             {"Interface/DefineDatabase", "Interface/Database", "Interface/Total", "Interface/SelectDatabase",
              "Interface/CreateDatabase", "Interface/CompactDatabase", "Interface/AddFolder", "Interface/RemoveFolder",
              "Interface/AnalyseFolder", "Interface/Stop", "Interface/Exit", "Interface/ScannedFolders",
              "Interface/Status", "Interface/CountFiles", "Interface/LastAnalyse", "Interface/DBHelp1",
              "Interface/DBHelp2", "Interface/DBHelp3", "Interface/CreateThumbnails",
              "Interface/ThumbnailsAlreadyExist", "Interface/RecreateThumbnails", "Interface/NotRecreateThumbnails",
              "Messages/UpdateSubfolder", "Messages/Unknown", "Messages/ForbiddenFolder", "Messages/SubfolderInList",
              "Messages/SelectFolderToRemove", "Messages/RemoveDatabase", "Messages/OverwriteDatabase",
              "Messages/ElapsedTime", "Messages/UnknownDatabase", "Messages/ChangeDatabase"})
            LanguageTexts::setText(key, QString::fromLatin1(key).section('/', 1));
        // Both texts hold a literal backslash and n, which the window shows as a line break.
        LanguageTexts::setText("Interface/ThumbnailsInStreams", "Thumbnails beside images\\nno image changed");
        LanguageTexts::setText("Messages/TemplateDatabase", "TemplateDatabase\\nChoose another");
        catalogue = folder.file("Images.db");
        CreateCatalogueDatabase(catalogue);
        // The window opens whatever catalogue CatalogueDbPath names when it is built.
        CatalogueDbPath = catalogue;
    }
    // Resets the settings variables so that one test's changes do not carry into the next.
    void TearDown() override { ResetSettingsVariables(); }

    // A folder below the program folder, created, as the folder chooser returns it.
    QString makeFolder(const QString& relative) const
    {
        QDir().mkpath(folder.file(relative));
        // With a trailing slash, matching both the Folders rows and the expected strings of the
        // tests.
        return WithTrailingSlash(folder.file(relative));
    }

    // Opens its own handle for each call and returns each row as its cells joined by "|", e.g.
    // "photos/|3|d"; a failing statement marks the test failed, with the SQL error and statement
    // in the message.
    static QStringList query(const QString& db, const QString& sql)
    {
        QString error;
        DbHandle h = SQLITE_OpenDB(db, error);
        SqlResult r;
        EXPECT_EQ(SQLITE_ExecuteDB(h.get(), sql, r), 0) << r.DbErrorText.toStdString() << " in " << sql.toStdString();
        QStringList rows;
        // Result rows are read from 1 up to ResultRowCount.
        for (int row = 1; row <= r.ResultRowCount; ++row) {
            QStringList cells;
            for (int column = 0; column < r.ResultColCount; ++column)
                cells << r.value(column, row);
            rows << cells.join('|');
        }
        return rows;
    }

    void listFolders(const QList<FolderRow>& rows, const QString& db = QString()) const
    {
        for (const FolderRow& r : rows)
            query(db.isEmpty() ? catalogue : db, "insert into Folders values(" + SqlQuoted(r.folder) + "," +
                                                     SqlQuoted(r.files) + "," + SqlQuoted(r.lastScan) + ");");
    }

    void imagesRows(const QList<ImageRow>& rows) const
    {
        for (const ImageRow& r : rows) {
            QStringList values{SqlQuoted(r.folder), SqlQuoted(r.file)};
            // Pads the two given values with empty strings up to ImagesColumnCount, so that the
            // insert supplies every column of Images.
            while (values.size() < ImagesColumnCount)
                values << "''";
            query(catalogue, "insert into Images values(" + values.join(',') + ");");
        }
    }

    // Ordered by rowid, so the rows come back in the order they were inserted.
    QStringList folderRows() const { return query(catalogue, "select * from Folders order by rowid;"); }
    QStringList imageFolders() const { return query(catalogue, "select Folder from Images order by rowid;"); }

    TempProgramFolder folder;
    ScriptedUi ui;
    QString catalogue;
    MainWindowRecorder host;
};
