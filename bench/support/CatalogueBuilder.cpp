// Builds the benchmark catalogue: an Images table with every catalogue column and the path index, captions from the
// corpus generator, folders of 500 files, one image in 50 marked, and planted copies on request.
#include "support/CatalogueBuilder.h"

#include "catalogue/Schemas.h"
#include "support/CorpusGenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <sqlite3.h>

#include <deque>
#include <random>

// Rows, seed and duplicatePercent all go into the file name, so each combination gets its own
// catalogue; percent 0 uses the search name without a percent.
QString EnsureBenchCatalogue(int rows, quint32 seed, int duplicatePercent)
{
    const QString name = duplicatePercent > 0
                             ? QStringLiteral("marbotane-bench-duplicates-%1-%2-%3.db").arg(rows).arg(seed).arg(duplicatePercent)
                             : QStringLiteral("marbotane-bench-search-%1-%2.db").arg(rows).arg(seed);
    const QString path = QDir::temp().filePath(name);
    // A missing or zero-byte file is rebuilt; any non-empty file is reused as it is, without
    // checking its rows.
    if (QFileInfo(path).size() > 0)
        return path;
    const QString building = path + QStringLiteral(".part");
    // A part file left by an interrupted build is removed, so the rows start from an empty
    // database.
    QFile::remove(building);
    sqlite3* db = nullptr;
    sqlite3_open(building.toUtf8().constData(), &db);
    const QStringList columns = ImagesColumnNames();
    sqlite3_exec(db, ("create table Images (" + columns.join(',') + ");").toUtf8().constData(), nullptr, nullptr,
                 nullptr);
    // The "begin" here is closed by the "commit" after the index, so all inserts go in one
    // transaction.
    sqlite3_exec(db, "create table Translations (word1, word2); begin;", nullptr, nullptr, nullptr);
    QStringList marks(columns.size(), QStringLiteral("?"));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, ("insert into Images values (" + marks.join(',') + ");").toUtf8().constData(), -1, &st,
                       nullptr);
    std::mt19937 rng(seed);
    // Integer division: 10 gives a copy every 10th row, 30 gives every 3rd (about 33%), and
    // anything above 100 gives 0, so no copies.
    const int copyEvery = duplicatePercent > 0 ? 100 / duplicatePercent : 0;
    constexpr int CopyDistance = 7;
    // Holds the last seven rows, copies included; once it is full, its front entry is the row
    // seven back.
    std::deque<QMap<QString, QString>> recent;
    for (int i = 0; i < rows; ++i) {
        const CorpusCaption c = MakeCaption(seed * 104729u + quint32(i));
        QMap<QString, QString> row;
        row["File"] = QStringLiteral("img%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
        row["Headline"] = c.headline;
        row["Caption"] = c.caption;
        row["Keywords"] = c.keywords.join(QStringLiteral("; "));
        row["Byline"] = c.byline;
        row["City"] = c.city;
        row["Country"] = c.country;
        row["Credit"] = QStringLiteral("Agency");
        row["Copyright"] = QStringLiteral("© ") + c.byline;
        row["FileSize"] = QString::number(std::uniform_int_distribution<int>(200000, 9000000)(rng));
        row["Width"] = QStringLiteral("3000");
        row["Height"] = QStringLiteral("2000");
        row["SupportIPTC"] = QStringLiteral("1");
        row["CheckMark"] = i % 50 == 0 ? QStringLiteral("2024-05-01 10:00:00") : QString();
        if (copyEvery > 0) {
            // A copy waits until seven rows exist, so with copyEvery 1 rows 0 to 6 are still
            // originals.
            if (i % copyEvery == copyEvery - 1 && int(recent.size()) >= CopyDistance)
                row = recent[recent.size() - CopyDistance];
            recent.push_back(row);
            if (recent.size() > CopyDistance)
                recent.pop_front();
        }
        // Set after any copy, from the row's own index: row 12345 gets /photos/2002/4/, with a new
        // folder every 500 rows and a new year every 5000.
        row["Folder"] = QStringLiteral("/photos/%1/%2/").arg(2000 + i / 5000).arg(i / 500 % 10);
        for (int k = 0; k < columns.size(); ++k) {
            // Columns the row does not fill are bound as empty text; SQLITE_TRANSIENT makes SQLite
            // copy v before it goes out of scope.
            const QByteArray v = row.value(columns.at(k)).toUtf8();
            sqlite3_bind_text(st, k + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // The index every catalogue has, by which a result page reads its tooltips.
    sqlite3_exec(db, "create index IndexImagesPath on Images(Folder ASC,File ASC); commit;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The rename comes only after the close, so the final name appears only for a complete file.
    QFile::rename(building, path);
    return path;
}

void WarmFileCache(const QString& path)
{
    QFile warm(path);
    // A file that does not open is skipped without a message; otherwise it is read in 1 MiB chunks
    // until a read comes back empty.
    if (warm.open(QIODevice::ReadOnly))
        while (!warm.read(1 << 20).isEmpty()) {
        }
}
