// scan_folder CATALOGUE.db FOLDER... [--thumbnails] [--recreate]
//
// Scans folders into a catalogue through the scan engine, exactly as the catalogue window does:
// creates the catalogue when it is missing, lists each folder in Folders when it is not there,
// ticks them all and runs the scan, printing each progress line. --thumbnails makes thumbnails,
// --recreate makes them anew where they exist. The settings file is the one beside the
// catalogue. Boxes are printed on standard error and answered OK, and so is the count of files
// left out because their names are not UTF-8. Exit code 0 when the scan was stored, 1 when it
// failed (nothing was stored) or could not start.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "catalogue/FolderScan.h"
#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "localisation/LanguageFile.h"
#include "tools/ConsoleUi.h"

namespace {
class ConsoleView final : public ScanView {
public:
    explicit ConsoleView(QList<ScanFolderRow> rows) : rows_(std::move(rows)) {}
    int folderRowCount() const override { return int(rows_.size()); }
    ScanFolderRow folderRow(int index) const override { return rows_.at(index); }
    void progressChanged(const QStringList& newestFirst) override
    {
        if (!newestFirst.isEmpty())
            std::printf("%s\n", qUtf8Printable(newestFirst.first()));
    }

private:
    QList<ScanFolderRow> rows_;
};

int usage()
{
    std::fprintf(stderr, "usage: scan_folder CATALOGUE.db FOLDER... [--thumbnails] [--recreate]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ConsoleUi ui;
    UiServices::install(&ui);

    ScanSettings settings;
    QStringList folders;
    const QStringList arguments = app.arguments().mid(1);
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--thumbnails"))
            settings.createThumbnails = true;
        else if (argument == QLatin1String("--recreate"))
            settings.reCreateThumbnails = true;
        else if (argument.startsWith(QLatin1String("--")))
            return usage();
        else if (settings.catalogueDbPath.isEmpty())
            settings.catalogueDbPath = QFileInfo(argument).absoluteFilePath();
        else
            folders << WithTrailingSlash(QFileInfo(argument).absoluteFilePath());
    }
    if (settings.catalogueDbPath.isEmpty() || folders.isEmpty())
        return usage();

    // The English texts of the program folder this build lays out beside the tools; the
    // settings are those beside the catalogue.
    ProgramPaths::setProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../Marbotane"));
    ResetSettingsVariables();
    LoadLanguageFile();
    ProgramPaths::setProgramFolder(QFileInfo(settings.catalogueDbPath).absolutePath());
    if (!QFileInfo::exists(settings.catalogueDbPath))
        CreateCatalogueDatabase(settings.catalogueDbPath);

    QList<ScanFolderRow> rows;
    {
        SqlResult result;
        DbHandle db = OpenDatabaseReporting(settings.catalogueDbPath, result);
        if (!db)
            return 1;
        for (const QString& folder : folders) {
            const QString quoted = SqlQuoted(folder);
            if (!ExecuteReporting(db.get(), QLatin1String("select count(*) from Folders where Folder=") + quoted + ';',
                                  result, QStringLiteral("Cannot get data")))
                return 1;
            if (result.value(0, 1) == QLatin1String("0") &&
                !ExecuteReporting(db.get(), QLatin1String("insert into Folders values(") + quoted + ",'','');", result,
                                  QStringLiteral("Cannot add data")))
                return 1;
            rows.append(ScanFolderRow{folder, true, 0});
        }
    }

    ConsoleView view(rows);
    FolderScan scan(view);
    const ScanOutcome outcome = scan.run(settings);
    std::printf("%s\n", qUtf8Printable(scan.elapsedText()));
    // Names the scan could not read are a warning a script must not miss among the progress lines.
    if (scan.unreachableNameCount() > 0)
        std::fprintf(stderr, "%s\n", qUtf8Printable(scan.unreachableNamesText()));
    UiServices::install(nullptr);
    return outcome == ScanOutcome::Scanned ? 0 : 1;
}
