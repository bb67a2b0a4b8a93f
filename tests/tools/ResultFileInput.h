// What the result-tool test tools share: the result they work on (the lines "folder<TAB>file" of
// a file, or every image of the catalogue in its table order when no file is given), and a
// picture of their window.
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <optional>
#include <QFileInfo>
#include <QPixmap>
#include <QString>
#include <QThread>
#include <QWidget>

#include "catalogue/SqliteAccess.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "localisation/LanguageFile.h"
#include "search/SearchCatalogue.h"

// A result tool's command line: "--NAME VALUE" for the names of valueOptions, "--NAME" alone for
// those of flagOptions, and one or two operands (the catalogue, then the result file).
struct ResultToolArguments {
    QHash<QString, QString> values;
    QSet<QString> flags;
    QStringList operands;
    QString value(const char* name) const { return values.value(QLatin1String(name)); }
    bool has(const char* name) const { return flags.contains(QLatin1String(name)); }
};
// nullopt for an unknown option, an option without its value, or a wrong number of operands.
inline std::optional<ResultToolArguments> ParseResultToolArguments(const QStringList& args, const QStringList& valueOptions,
                                                                   const QStringList& flagOptions)
{
    ResultToolArguments parsed;
    for (int i = 0; i < args.size(); ++i) {
        if (valueOptions.contains(args[i]) && i + 1 < args.size()) {
            parsed.values.insert(args[i], args[i + 1]);
            ++i;
        } else if (flagOptions.contains(args[i])) {
            parsed.flags.insert(args[i]);
        } else if (args[i].startsWith(QLatin1String("--"))) {
            return std::nullopt;
        } else {
            parsed.operands << args[i];
        }
    }
    if (parsed.operands.isEmpty() || parsed.operands.size() > 2)
        return std::nullopt;
    return parsed;
}

// Starts the program of a tool in its program folder: the folder, its settings and language.
inline void StartToolProgram(const QString& programFolder)
{
    ProgramPaths::setProgramFolder(QFileInfo(programFolder).absoluteFilePath());
    ReadConfigurationSettings();
    LoadLanguageFile();
}

// Starts the program of a result tool on a catalogue: its program folder (by default the
// catalogue's folder), settings and language, and the catalogue as the current one.
inline void StartResultTool(const QString& catalogueArgument, const QString& programFolder)
{
    const QString catalogue = QFileInfo(catalogueArgument).absoluteFilePath();
    StartToolProgram(programFolder.isEmpty() ? QFileInfo(catalogue).absolutePath() : programFolder);
    CatalogueDbPath = catalogue;
}

// Fills the current result; false (with a message on standard error) when a file cannot be read.
inline bool LoadToolResult(const QString& catalogue, const QString& resultFile)
{
    ResultSet& rs = CurrentSearch().results;
    rs.clear();
    auto add = [&rs](const QString& folder, const QString& file) {
        rs.ResultFolders << folder;
        rs.ResultFiles << file;
        rs.ResultCheckMarks << QString();
        rs.ResultTooltips << QString();
    };
    if (!resultFile.isEmpty()) {
        QFile in(resultFile);
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qUtf8Printable(resultFile));
            return false;
        }
        // Line by line: a result of a hundred thousand images should cost what the program's
        // own result set costs, not the file twice over.
        while (!in.atEnd()) {
            QByteArray line = in.readLine();
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            if (line.isEmpty())
                continue;
            const QString text = QString::fromUtf8(line);
            add(text.section(u'\t', 0, 0), text.section(u'\t', 1));
        }
    } else {
        QString error;
        DbHandle db = SQLITE_OpenDB(catalogue, error, DbOpenMode::ReadOnly);
        SqlResult r;
        if (db && SQLITE_ExecuteDB(db.get(), QStringLiteral("select Folder,File from Images;"), r) == 0)
            for (int row = 1; row <= r.ResultRowCount; ++row)
                add(r.value(0, row), r.value(1, row));
    }
    rs.ResultCount = qint32(rs.ResultFiles.size());
    rs.PageCount = PageCountFor(rs.ResultCount);
    rs.PageFirstIndex = 1;
    return true;
}

// Shows the window, lets it paint, and saves a picture of it (nothing for an empty path).
inline void SaveWindowPicture(QWidget& window, const QString& path)
{
    if (path.isEmpty())
        return;
    window.show();
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    window.grab().save(path);
}
