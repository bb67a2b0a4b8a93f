// The folder scan: one transaction over all ticked folders; for each one its old rows are
// deleted by an exact prefix test, the folder is walked (files in name order, then subfolders;
// dot-folders, links to folders and the temporary files of the program's writes are passed over,
// those of writes cut short long ago removed), each file is read, measured, optionally
// thumbnailed and inserted, and the folder's count and date go into Folders.
#include "catalogue/FolderScan.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>
#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include "catalogue/CatalogueSettings.h"
#include "catalogue/ScanImage.h"
#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/BusyGuard.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "formats/ImageMetadata.h"
#include "formats/MetadataField.h"
#include "formats/MetadataReader.h"
#include "formats/XmlDocument.h"
#include "platform/Clock.h"
#include "platform/FileWriting.h"
#include "platform/ThumbStore.h"
#include "platform/UiServices.h"

namespace {
constexpr int TwipsPerPixel = 15;

// The date and the time texts of a moment in the program's zone, as year/month/day and
// hour:minute:second on the 24-hour clock.
void appendLocalDateAndTime(QStringList& values, const QDateTime& moment, const QTimeZone& zone)
{
    const QDateTime local = moment.toTimeZone(zone);
    values << local.toString(QStringLiteral("yyyy/MM/dd")) << local.toString(QStringLiteral("HH:mm:ss"));
}

// The file's creation date and time, then its last write date and time, as its Images row stores
// them ("yyyy/MM/dd", "HH:mm:ss" in the program's zone); the creation is the last write when the
// file system keeps no creation time.
QStringList FileDateValues(const ScannedFile& file)
{
    QStringList values;
    // Asking for the zone reads the system's zone files: once per row is enough.
    const QTimeZone zone = Clock::instance().timeZone();
    appendLocalDateAndTime(values, file.created.isValid() ? file.created : file.lastWritten, zone);
    appendLocalDateAndTime(values, file.lastWritten, zone);
    return values;
}

bool nameOrder(const QString& a, const QString& b)
{
    const int blind = QString::compare(a, b, Qt::CaseInsensitive);
    return blind != 0 ? blind < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

// A folder's entries as the walk needs them: regular files (or links to them) with their
// listing data, and the subfolders to walk. Links to folders are left out so that no loop can
// form; so are folders whose name begins with "." and anything that is neither file nor folder.
// The temporary files of the program's own writes are no images of their own: they are listed
// apart.
struct FolderListing {
    QList<QFileInfo> files;
    QStringList subfolders;
    QList<QFileInfo> writeTemporaries;
};

// The names in the folder that no path of the program can reach: Qt names files in UTF-8, so a
// name in another encoding (Latin-1 bytes from an old archive) cannot go to a QString and back,
// and Qt's own listing leaves it out without a word. Counted are those the walk would have taken:
// files, and folders whose name does not begin with ".". Shown with the bytes that are not
// UTF-8 replaced.
QStringList unreachableNames(const QString& folder)
{
    QStringList names;
#ifdef Q_OS_UNIX
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == ".." || QFile::encodeName(QFile::decodeName(name)) == name)
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, 0) != 0)
            continue;
        // A link to a folder is not walked (see listFolder): only a folder of its own counts.
        struct stat own {};
        const bool realFolder = S_ISDIR(info.st_mode) &&
                                ::fstatat(::dirfd(dir), entry->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0 &&
                                S_ISDIR(own.st_mode);
        if (S_ISREG(info.st_mode) || (realFolder && !name.startsWith('.')))
            names.append(QString::fromUtf8(name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), nameOrder);
#else
    Q_UNUSED(folder);
#endif
    return names;
}

FolderListing listFolder(const QString& folder)
{
    FolderListing listing;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (!entry.isSymLink() && !entry.fileName().startsWith(QLatin1Char('.')))
                listing.subfolders.append(entry.fileName());
        } else if (entry.isFile()) {
            (IsWriteTemporaryName(entry.fileName()) ? listing.writeTemporaries : listing.files).append(entry);
        }
    }
    std::sort(listing.files.begin(), listing.files.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return nameOrder(a.fileName(), b.fileName()); });
    std::sort(listing.subfolders.begin(), listing.subfolders.end(), nameOrder);
    return listing;
}
} // namespace

QString ScanColumnValue(const MetadataField& field, const ImageMetadata& metadata)
{
    if (!field.ValueMember)
        return metadata.CopyrightMarked == 0 ? QString() : QString::number(metadata.CopyrightMarked);
    if (field.XmpTwinMember && !(metadata.*field.XmpTwinMember).isEmpty())
        return metadata.*field.XmpTwinMember;
    return metadata.*field.ValueMember;
}

QString FolderPrefixCondition(const QString& folder)
{
    const QString quoted = SqlQuoted(folder);
    return QLatin1String("(substr(Folder,1,length(") + quoted + QLatin1String("))=") + quoted + QLatin1Char(')');
}

QString ImagesInsertStatement(const QStringList& values)
{
    QString sql = QStringLiteral("insert into Images values(");
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            sql += QLatin1Char(',');
        sql += SqlQuoted(values.at(i));
    }
    return sql + QLatin1String(");");
}

QString ElapsedTimeText(qint64 seconds)
{
    qint64 minutes = seconds / 60;
    const qint64 rest = seconds % 60;
    qint64 hours = 0;
    if (minutes >= 60) {
        hours = minutes / 60;
        minutes %= 60;
    }
    return QStringLiteral(" %1 %2 h %3 min %4 s")
        .arg(Txt(QStringLiteral("Messages/ElapsedTime")))
        .arg(hours)
        .arg(minutes)
        .arg(rest);
}

QSize StretchImageThumb(const QSize& pictureTwips)
{
    constexpr int MaxWidth = 1800, MaxHeight = 1200;
    if (pictureTwips.isEmpty())
        return QSize();
    if (pictureTwips.width() <= MaxWidth && pictureTwips.height() <= MaxHeight)
        return pictureTwips;
    // Scaled by the tighter of the two limits, so that a panorama is never distorted.
    const double scale = std::min(double(MaxWidth) / pictureTwips.width(), double(MaxHeight) / pictureTwips.height());
    return QSize(std::min(MaxWidth, qRound(pictureTwips.width() * scale)),
                 std::min(MaxHeight, qRound(pictureTwips.height() * scale)));
}

ScannedFile ScannedFileOf(const QString& folder, const QFileInfo& entry)
{
    return ScannedFile{folder, entry.fileName(), entry.birthTime(), entry.lastModified(), entry.size()};
}

QStringList ImagesRowValues(const ScannedFile& file, const ImageMetadata& metadata, const QString& width,
                            const QString& height)
{
    QStringList values;
    values.reserve(65);
    values << file.folder << file.name;
    for (const MetadataField& field : MetadataFields)
        values << ScanColumnValue(field, metadata);
    values << FileDateValues(file);
    values << QString::number(file.size) << QString() << QString() << metadata.SupportIptcValue << width << height
           << QString();
    return values;
}

ScannedImage ScanImageFile(const ScannedFile& file, ScanThumbnail thumbnail)
{
    const QString path = file.folder + file.name;
    ImageMetadata metadata;
    // A tree of its own, let go of at once: the shared one belongs to the editor, and would
    // hold a packet of megabytes after the scan.
    XmlDocument document;
    ReadImageMetadata(path, metadata, document);
    const bool makeThumbnail = metadata.SupportIptcValue != QLatin1String("0") &&
                               (thumbnail == ScanThumbnail::Always ||
                                (thumbnail == ScanThumbnail::WhenMissing && !ThumbStore::exists(path)));
    const ScanImage image = MeasureScanImage(path, metadata.SupportIptcValue, FileExtensionOf(file.name),
                                             makeThumbnail, ThumbnailMaxPixels, metadata.JpegFrameSize);
    return ScannedImage{ImagesRowValues(file, metadata, image.width, image.height), image.thumbnail};
}

std::optional<QStringList> RescannedJpegRow(const QString& folder, const QString& file)
{
    // The read is the program's own, no access: the file keeps the access time its writer left.
    const AccessTimeKept accessTime(folder + file);
    // The file's own entry, as the folder listing gives it to the scan.
    const ScannedImage scanned = ScanImageFile(ScannedFileOf(folder, QFileInfo(folder + file)), ScanThumbnail::None);
    if (scanned.values.value(ImagesColumnNames().indexOf(QLatin1String("SupportIPTC"))) != QLatin1String("1"))
        return std::nullopt;
    return scanned.values;
}

BoundStatement ImagesRowUpdate(const QStringList& values, const std::optional<RowRevision>& revision)
{
    const QStringList& columns = ImagesColumnNames();
    BoundStatement update{QStringLiteral("update Images set "), {}};
    for (qsizetype i = 2; i < columns.size(); ++i) {
        const QString& column = columns.at(i);
        QString value = values.value(i);
        if (column == QLatin1String("CheckMark"))
            continue;
        if (column == QLatin1String("LastRevisionDate") || column == QLatin1String("LastRevisionTime")) {
            if (!revision)
                continue;
            value = column == QLatin1String("LastRevisionDate") ? revision->date : revision->time;
        }
        if (!update.values.isEmpty())
            update.sql += QLatin1Char(',');
        update.sql += column + QLatin1String("=?");
        update.values << value;
    }
    update.sql += QLatin1String(" where (Folder=?) and (File=?);");
    update.values << values.value(0) << values.value(1);
    return update;
}

QString ImagesRowUpdateStatement(const QStringList& values, const std::optional<RowRevision>& revision)
{
    // The same statement with each value quoted in its place (no name or keyword holds a "?").
    const BoundStatement update = ImagesRowUpdate(values, revision);
    QString statement;
    qsizetype next = 0;
    for (const QChar c : update.sql) {
        if (c == u'?' && next < update.values.size())
            statement += SqlQuoted(update.values.at(next++));
        else
            statement += c;
    }
    return statement;
}

FolderScan::FolderScan(ScanView& view) : view_(view) {}

ScanOutcome FolderScan::run(const ScanSettings& settings)
{
    QElapsedTimer timer; // monotonic: a change of the wall clock cannot spoil the figure
    timer.start();
    settings_ = settings;
    progressLines_.clear();
    elapsedText_.clear();
    ScanFileCount = 0;
    UnreachableNameCount = 0;
    FirstUnreachableName.clear();
    LeftoverCount = 0;
    ScanCancelled = false;
    view_.progressChanged(progressLines_);
    view_.clearPreview();

    if (BusyGuard::refuseIfBusy())
        return ScanOutcome::Busy;
    BusyGuard busy;
    const QString& path = settings.catalogueDbPath;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        ShowMessage(Txt(QStringLiteral("Messages/UnknownDatabase")) + QLatin1String("\r\n") + path +
                        QLatin1String("\r\n\r\n") + Txt(QStringLiteral("Messages/ChangeDatabase")),
                    MsgIcon::Error);
        return ScanOutcome::UnknownCatalogue;
    }
    WriteLastCatalogue(path);

    ScanOutcome outcome = ScanOutcome::Scanned;
    failed_ = false;
    SqlResult result;
    if (DbHandle db = OpenDatabaseReporting(path, result)) {
        const QString quotedPath = QLatin1Char('\'') + path + QLatin1Char('\'');
        if (ExecuteReporting(db.get(), QStringLiteral("begin transaction SCAN;"), result,
                             QLatin1String("Cannot begin transaction SCAN ") + quotedPath)) {
            // The row count is read anew each turn: rows may be ticked while the scan yields.
            for (int row = 0; row < view_.folderRowCount() && !stopping(); ++row) {
                if (view_.folderRow(row).ticked)
                    scanTickedRow(db.get(), row);
            }
            if (!failed_)
                execute(db.get(), QStringLiteral("end transaction SCAN;"), result,
                        QLatin1String("Cannot end transaction SCAN ") + quotedPath);
            // A commit refused for any reason leaves the transaction open with its locks: it is
            // undone before the boxes, which wait for no one.
            if (!sqlite3_get_autocommit(db.get())) {
                failed_ = true;
                RollBackOpenTransaction(db.get());
            }
            heldBoxes_.show();
            if (failed_)
                outcome = ScanOutcome::Failed;
        } else {
            outcome = ScanOutcome::TransactionFailed;
        }
        SQLITE_CloseDB(db);
    } else {
        outcome = ScanOutcome::OpenFailed;
    }
    elapsedText_ = ElapsedTimeText(timer.elapsed() / 1000);
    if (outcome != ScanOutcome::Scanned)
        elapsedText_.prepend(QLatin1Char(' ') + Txt(QStringLiteral("Messages/ScanFailed")));
    if (LeftoverCount > 0)
        elapsedText_ += QLatin1String(" - ") + Txt(QStringLiteral("Messages/LeftoversRemoved")).replace(QLatin1Char('#'), QString::number(LeftoverCount));
    // The status line names the file alone: its path would not fit.
    if (UnreachableNameCount > 0)
        elapsedText_ += QLatin1String(" - ") + unreachableNamesText(false);
    return outcome;
}

QString FolderScan::unreachableNamesText(bool fullPath) const
{
    if (UnreachableNameCount == 0)
        return QString();
    const QString first =
        fullPath ? FirstUnreachableName : FirstUnreachableName.mid(FirstUnreachableName.lastIndexOf(QLatin1Char('/')) + 1);
    return Txt(QStringLiteral("Messages/UnreadableNames"))
        .replace(QLatin1Char('#'), QString::number(UnreachableNameCount))
        .replace(QLatin1Char('%'), first);
}

bool FolderScan::execute(sqlite3* db, const QString& sql, SqlResult& result, const QString& failureText)
{
    // No box while the transaction holds its locks: one left open would keep every other
    // workstation waiting for as long as the box stays.
    const HeldFailureBoxes::Outcome outcome = heldBoxes_.execute(db, sql, result, failureText);
    if (outcome == HeldFailureBoxes::Outcome::Ended)
        failed_ = true;
    return outcome == HeldFailureBoxes::Outcome::Done;
}

void FolderScan::scanTickedRow(sqlite3* db, int index)
{
    const ScanFolderRow row = view_.folderRow(index);
    const QString folder = WithTrailingSlash(row.folder);
    view_.setFolderRowBold(index, true);
    SqlResult result;
    if (execute(db, QLatin1String("delete from Images where ") + FolderPrefixCondition(folder) + QLatin1Char(';'), result,
                QStringLiteral("Cannot remove data"))) {
        ImageTotal = 0;
        scanFolder(db, folder);
        // A temporary subfolder row is counted and dated as its listed parent.
        const QString counted = row.parentRow > 0 ? view_.folderRow(row.parentRow - 1).folder : row.folder;
        if (!failed_ && execute(db,
                                QLatin1String("select count(*) from Images where ") +
                                    FolderPrefixCondition(WithTrailingSlash(counted)) + QLatin1Char(';'),
                                result, QStringLiteral("Cannot count data")))
            ImageTotal = result.value(0, 1).toInt();
        const Clock& now = Clock::instance();
        if (!failed_)
            execute(db,
                    QLatin1String("update Folders set Files=") + SqlQuoted(QString::number(ImageTotal)) +
                        QLatin1String(", LastScan=") + SqlQuoted(now.dateTimeText(now.now())) +
                        QLatin1String(" where (Folder=") + SqlQuoted(counted) + QLatin1String(");"),
                    result, QStringLiteral("Cannot update data"));
    }
    QCoreApplication::processEvents();
    view_.setFolderRowBold(index, false);
}

void FolderScan::scanFolder(sqlite3* db, const QString& folder)
{
    ThumbStore::removeStaleTemporaries(folder);
    const QStringList unreachable = unreachableNames(folder);
    if (!unreachable.isEmpty() && UnreachableNameCount == 0)
        FirstUnreachableName = folder + unreachable.first();
    UnreachableNameCount += qint32(unreachable.size());
    FolderListing listing = listFolder(folder);
    removeLeftoverWriteTemporaries(listing.writeTemporaries);
    for (const QFileInfo& entry : listing.files) {
        if (stopping())
            return;
        scanFile(db, ScannedFileOf(folder, entry));
    }
    for (const QString& name : listing.subfolders) {
        if (stopping())
            return;
        scanFolder(db, folder + name + QLatin1Char('/'));
    }
}

void FolderScan::removeLeftoverWriteTemporaries(const QList<QFileInfo>& temporaries)
{
    // A write takes seconds: one begun more than an hour ago was cut short before its rename,
    // and its target is still whole. A younger one may be another program's write going on.
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (const QFileInfo& temporary : temporaries)
        if (!temporary.isSymLink() && temporary.lastModified().toUTC() < settled && QFile::remove(temporary.filePath()))
            ++LeftoverCount;
}

bool FolderScan::stopping()
{
    if (failed_)
        return true;
    if (BusyGuard::stopRequested())
        ScanCancelled = true;
    return ScanCancelled;
}

void FolderScan::addProgressLine(const QString& line)
{
    progressLines_.prepend(line);
    if (progressLines_.size() > ProgressLineLimit)
        progressLines_.removeLast();
    view_.progressChanged(progressLines_);
}

void FolderScan::scanFile(sqlite3* db, const ScannedFile& file)
{
    ++ImageTotal;
    ++ScanFileCount;
    const QString path = file.folder + file.name;
    addProgressLine(path + QLatin1String(" -> ") + QString::number(ScanFileCount));

    view_.clearPreview();
    const ScanThumbnail thumbnail = !settings_.createThumbnails ? ScanThumbnail::None
                                    : settings_.reCreateThumbnails ? ScanThumbnail::Always
                                                                   : ScanThumbnail::WhenMissing;
    const ScannedImage scanned = ScanImageFile(file, thumbnail);
    if (!scanned.thumbnail.isNull() && ThumbStore::write(path, scanned.thumbnail))
        view_.showPreview(scanned.thumbnail, StretchImageThumb(scanned.thumbnail.size() * TwipsPerPixel));
    // The row is built before the yield: nothing else may change what it is made from.
    const QString sql = ImagesInsertStatement(scanned.values);
    SqlResult result;
    execute(db, sql, result, QStringLiteral("Cannot add data"));
    QCoreApplication::processEvents();
}
