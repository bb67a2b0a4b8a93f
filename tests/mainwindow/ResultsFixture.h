// A main window on a temporary program folder with a catalogue of its own, for the tests of the
// result page, the search panel, the metadata view and the preview: rows are added by column
// name, pictures are written as real files, and the result set can be filled directly.
#pragma once

#include <QColor>
#include <QImage>
#include <QMap>
#include <gtest/gtest.h>
#include <memory>

#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "mainwindow/MainWindowState.h"
#include "mainwindow/ResultsPage.h"
#include "mainwindow/SearchPanel.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/ProfileFile.h"
#include "search/SearchCatalogue.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"
#include "widgets/cTooltip.h"

class ResultsFixture : public ::testing::Test {
protected:
    using Row = QMap<QString, QString>;

    ResultsFixture()
    {
        ResetSettingsVariables();
        CurrentSearch() = SearchSession();
        ShiftPressed = false;
        CatalogueDbPath = folder.file(QStringLiteral("Images.db"));
        CreateCatalogueDatabase(CatalogueDbPath);
        w = std::make_unique<frmMarbotane>();
        page = ResultsPage::of(w.get());
        panel = SearchPanel::of(w.get());
    }
    ~ResultsFixture() override
    {
        w.reset();
        ReleaseTooltipObject();
        CurrentSearch() = SearchSession();
    }

    // Rows of Images; Folder defaults to the program folder, File to image<n>.jpg.
    void addImages(const QList<Row>& rows)
    {
        QString error;
        DbHandle db = SQLITE_OpenDB(CatalogueDbPath, error);
        ASSERT_TRUE(db) << error.toStdString();
        SqlResult result;
        for (const Row& row : rows) {
            QStringList values;
            for (const QString& column : ImagesColumnNames()) {
                QString value = row.value(column);
                if (column == QLatin1String("File") && value.isEmpty())
                    value = QStringLiteral("image%1.jpg").arg(++added_);
                if (column == QLatin1String("Folder") && value.isEmpty())
                    value = folder.path();
                values << SqlQuoted(value);
            }
            ASSERT_EQ(SQLITE_ExecuteDB(db.get(), QStringLiteral("insert into Images values (") + values.join(u',') + QStringLiteral(");"),
                                       result),
                      0)
                << result.DbErrorText.toStdString();
        }
    }

    // The first column of what a statement on the catalogue returns (the statement must succeed).
    QStringList queryColumn(const QString& sql)
    {
        QString error;
        DbHandle db = SQLITE_OpenDB(CatalogueDbPath, error);
        SqlResult r;
        EXPECT_EQ(SQLITE_ExecuteDB(db.get(), sql, r), 0) << r.DbErrorText.toStdString();
        QStringList values;
        for (int row = 1; row <= r.ResultRowCount; ++row)
            values << r.value(0, row);
        return values;
    }

    // A result set of n entries named e<i>.jpg in the program folder; the listed entries are
    // deleted ones (no folder, no file).
    void fillResults(int n, const QList<int>& deleted = {})
    {
        ResultSet& rs = CurrentSearch().results;
        rs.clear();
        for (int i = 1; i <= n; ++i) {
            const bool gone = deleted.contains(i);
            rs.ResultFolders << (gone ? QString() : folder.path());
            rs.ResultFiles << (gone ? QString() : QStringLiteral("e%1.jpg").arg(i));
            rs.ResultCheckMarks << QString();
            rs.ResultTooltips << QString();
        }
        rs.ResultCount = n;
        rs.PageCount = PageCountFor(n);
        rs.PageFirstIndex = 1;
    }

    // A JPEG of one colour.
    QString writeJpeg(const QString& name, const QSize& size, const QColor& colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = folder.file(name);
        EXPECT_TRUE(image.save(path, "JPG"));
        return path;
    }

    QString setting(const QString& section, const QString& key) const
    {
        return ProfileFile(folder.file(QStringLiteral("Marbotane.ini"))).readString(section, key);
    }

    QStringList slotNames() const
    {
        QStringList names;
        for (int i = 0; i < frmMarbotane::SlotCount; ++i)
            names << page->SlotFile(i);
        return names;
    }

    TempProgramFolder folder;
    ScriptedUi ui;
    std::unique_ptr<frmMarbotane> w;
    ResultsPage* page = nullptr;
    SearchPanel* panel = nullptr;
    int added_ = 0;
};
