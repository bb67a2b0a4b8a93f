// The folder scan engine: for each ticked folder row it replaces the folder's rows of Images by
// one row per file found below it (metadata, file dates and size, pixel size, optional
// thumbnail), then stores the folder's count and scan date in Folders, all in one transaction.
// The catalogue window drives it through ScanView (its rows in; bold rows, progress lines and the
// preview out) and stops it with cancel(); the engine yields to the event loop after every file.
#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

#include "catalogue/SqliteAccess.h"

struct sqlite3;
struct ImageMetadata;
struct MetadataField;
struct SqlResult;

// One row of the catalogue window's folder list.
struct ScanFolderRow {
    QString folder;     // full path, ending with "/"
    bool ticked = false;
    int parentRow = 0;  // 0 for a folder of table Folders; else the 1-based row of its listed parent
};

// What the window gives and shows. Rows are read when the loop reaches them, so a row ticked
// during the scan is scanned.
class ScanView {
public:
    virtual ~ScanView() = default;
    virtual int folderRowCount() const = 0;
    virtual ScanFolderRow folderRow(int index) const = 0; // index from 0
    virtual void setFolderRowBold(int index, bool bold) {}
    // The progress list, newest line first, at most 100 lines.
    virtual void progressChanged(const QStringList& newestFirst) {}
    // The thumbnail just made, and the size of the preview box in twips that fits it.
    virtual void showPreview(const QImage& thumbnail, const QSize& boxTwips) {}
    virtual void clearPreview() {}
};

enum class ScanOutcome {
    Scanned,            // the transaction was stored (also when stopped or when some rows failed)
    Failed,             // the catalogue stayed locked, the transaction was undone or could not be
                        // stored: nothing of the scan was kept
    UnknownCatalogue,   // no catalogue path or no such file: the caller empties its path
    OpenFailed,         // the catalogue could not be opened
    TransactionFailed,  // the transaction could not begin
    Busy                // another long operation holds the catalogue
};

struct ScanSettings {
    QString catalogueDbPath;
    bool createThumbnails = false;
    bool reCreateThumbnails = false;
};

// What the scan knows of one file from its folder listing.
struct ScannedFile {
    QString folder;          // ends with "/"
    QString name;
    QDateTime created;       // invalid when the file system keeps no creation time
    QDateTime lastWritten;
    qint64 size = 0;
};

inline constexpr int ThumbnailMaxPixels = 420;
inline constexpr int ProgressLineLimit = 100;

class FolderScan {
public:
    explicit FolderScan(ScanView& view);

    // Runs the whole scan over the view's ticked rows. elapsedText() afterwards holds the status
    // line, also after a failure that stopped the scan early (not for UnknownCatalogue and Busy);
    // after a failure it says so before the time.
    ScanOutcome run(const ScanSettings& settings);
    // Stops the scan before the next file or folder (the window's Cancel button and close request).
    void cancel() { ScanCancelled = true; }
    bool cancelled() const { return ScanCancelled; }
    qint32 scanFileCount() const { return ScanFileCount; }
    // The files and folders of the walked folders left out because their names are not UTF-8
    // (see unreachableNames), and the note that says so, naming the first by its path or by its
    // name alone (as the status line ends when there are any); empty when there are none.
    qint32 unreachableNameCount() const { return UnreachableNameCount; }
    QString unreachableNamesText(bool fullPath = true) const;
    // The temporary files of writes cut short more than an hour ago that the walk removed
    // (counted in the status line when there are any).
    qint32 removedLeftoverCount() const { return LeftoverCount; }

    const QStringList& progressLines() const { return progressLines_; }
    const QString& elapsedText() const { return elapsedText_; }

private:
    void scanTickedRow(sqlite3* db, int index);
    void scanFolder(sqlite3* db, const QString& folder);
    void scanFile(sqlite3* db, const ScannedFile& file);
    void addProgressLine(const QString& line);
    void removeLeftoverWriteTemporaries(const QList<QFileInfo>& temporaries);
    // Runs a statement of the scan. A failure that leaves the catalogue locked or the transaction
    // undone ends the scan (going on would show a box per file and store nothing): the
    // transaction is rolled back, then the boxes are shown. Any other failure lets the scan go
    // on, and its box is held until the transaction has ended.
    bool execute(sqlite3* db, const QString& sql, SqlResult& result, const QString& failureText);
    // True once the Cancel button or a close request (through the busy guard) asked to stop, or
    // the scan failed.
    bool stopping();

    ScanView& view_;
    ScanSettings settings_;
    bool ScanCancelled = false;
    bool failed_ = false;
    HeldFailureBoxes heldBoxes_;
    qint32 ScanFileCount = 0;
    qint32 ImageTotal = 0;
    qint32 UnreachableNameCount = 0;
    QString FirstUnreachableName;
    qint32 LeftoverCount = 0;
    QStringList progressLines_;
    QString elapsedText_;
};

// What the scan takes of the file from its listing entry; folder ends with "/".
ScannedFile ScannedFileOf(const QString& folder, const QFileInfo& entry);
// The 65 values of a file's Images row, in column order (unquoted): the XMP twin of a value
// wins when it is not empty; the revision and mark columns are empty.
QStringList ImagesRowValues(const ScannedFile& file, const ImageMetadata& metadata, const QString& width,
                            const QString& height);

// When the scan makes a file's thumbnail (never for a file that cannot hold metadata).
enum class ScanThumbnail { None, WhenMissing, Always };

// One file as the scan takes it: read, measured and dated; the values of its Images row
// (ImagesRowValues) and the thumbnail made for it, null when none was.
struct ScannedImage {
    QStringList values;
    QImage thumbnail;
};
ScannedImage ScanImageFile(const ScannedFile& file, ScanThumbnail thumbnail);

// The row values a scan of the JPEG file at folder + file would store now (no thumbnail is
// made): what every writer stores in the row of the file it has just written, so that the row
// holds its size, dates and pixel size as well as its metadata. Nothing when no JPEG content can
// be read there: the writers write JPEG content only, and the row then stays as it was.
// The read leaves the file's access time as it was.
std::optional<QStringList> RescannedJpegRow(const QString& folder, const QString& file);

// The revision stamp of a row that a save or a batch has written: date and time as texts.
struct RowRevision {
    QString date;
    QString time;
};
// "update Images set ... where (Folder='...') and (File='...');" giving the row of values' folder
// and file (values as ImagesRowValues gives them) every column in the table's order, each value
// quoted: the revision date and time of revision, or left as they are without one; the mark
// (CheckMark, the user's own) is always left as it is.
QString ImagesRowUpdateStatement(const QStringList& values, const std::optional<RowRevision>& revision);
// The same statement with a "?" for each value, and the values in their order: a value of
// megabytes goes to the engine as it is, never into the statement's text.
struct BoundStatement {
    QString sql;
    QStringList values;
};
BoundStatement ImagesRowUpdate(const QStringList& values, const std::optional<RowRevision>& revision);

// The value a scan stores in the metadata column of field from the file read into metadata:
// a non-empty XMP twin wins over the IIM value; the copyright status is stored as its number,
// empty when not given.
QString ScanColumnValue(const MetadataField& field, const ImageMetadata& metadata);
// "insert into Images values(...);" with every value quoted.
QString ImagesInsertStatement(const QStringList& values);
// The condition that reaches the rows of a folder and of every folder below it, by an exact
// test of the start of Folder (no pattern characters).
QString FolderPrefixCondition(const QString& folder);
// " " + the elapsed-time label + " h h m min s s" for a number of seconds.
QString ElapsedTimeText(qint64 seconds);
// The preview box size in twips for a picture of that size in twips: its own size up to
// 1800 x 1200, else scaled down to fit that box with its proportions kept.
QSize StretchImageThumb(const QSize& pictureTwips);
