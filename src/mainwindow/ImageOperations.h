// The work of the image commands of the main window that needs no window: the catalogue
// statements of a delete (row, folder counts) and of a turn, the checks of a new file name,
// finding an image's result entry, copying the result into a folder, and the text of the
// e-mail of the marked images. The handlers in frmMarbotaneImages.cpp call these.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

#include "formats/JpegRotation.h"

struct ResultSet;
struct sqlite3;

// ---- catalogue ----

// "delete from Images where (Folder=...) and (File=...);": the image's own row, by exact values.
QString DeleteImageRowStatement(const QString& folder, const QString& file);
// Every Folders row gets a fresh Files count: the images of its folder and of every folder
// below it, counted by an exact test of the start of the path (never a pattern). Each failure
// is shown once and the next row is counted. Returns the sum of the counts, or nothing when the
// Folders rows could not be read.
std::optional<qint32> RecountFolders(sqlite3* db);
// ---- rotation ----

// Turns the JPEG file a quarter turn without loss and gives it a new thumbnail (made whether or
// not thumbnails are in use). On failure shows "Cannot rotate '<path>'" with the reason and
// leaves file and thumbnail as they were. Returns the new pixel size.
std::optional<QSize> TurnImageFile(const QString& path, QuarterTurn turn);
// The row of a turned JPEG takes every column as a scan of the file as it is now stores it (its
// new pixel size, file size and dates); its revision and mark stay ("Cannot set data" on failure).
bool UpdateTurnedImageRow(sqlite3* db, const QString& folder, const QString& file);

// ---- result set ----

// The first entry (1..ResultCount) that holds exactly this folder and file, or 0.
int FindResultEntry(const ResultSet& results, const QString& folder, const QString& file);
// Blanks that entry (it stays in the result; pages pass over it) or gives it a new file name.
void BlankResultEntry(ResultSet& results, int entry);
void RenameResultEntry(ResultSet& results, int entry, const QString& newFile);

// ---- file names ----

// True when the name holds one of / \ : * ? " < > |.
bool HasForbiddenNameCharacter(const QString& name);
// True when the folder holds an entry of this name, whatever its letter case.
bool NameUsedInFolder(const QString& folder, const QString& name);

// ---- copies ----

struct CopyOutcome {
    int withFile = 0; // entries that name a file
    int failed = 0;   // of those, copies that failed
    int renamed = 0;  // copies made under a new name, their own taken by another image of the run
    QString firstFailed;       // the source of the first copy that failed
    QString firstFailedReason; // and why
};
// Copies each entry's file (and its thumbnail) into the destination folder, replacing a file
// that was there before only with a complete copy. A name that this run has already filled
// (with a copy, or with a result image that lies in the destination) is never written over:
// the later image is copied as "name (2).jpg", "name (3).jpg"..., a name free in the folder.
// Blank entries are passed over; a source that is the target itself is left alone and not
// counted as a failure.
CopyOutcome CopyResultFiles(const ResultSet& results, const QString& destinationFolder);
// Copies one file: written beside the target, flushed and renamed over it, its modification
// time kept. Nothing at the target changes when it fails.
bool CopyFileWhole(const QString& source, const QString& target, QString& reason);

// ---- e-mail ----

// The lines of one image in the body: the rule line and the file line, then one line per
// column 1 to 53 of its Images row ("select *" order) whose value is not empty, each
// "label: value" and CR LF, the copyright status written as its text.
QString MailBodyOfRow(const QStringList& row);
// The end of the body: CR LF, the trailer text with its line breaks, a blank and the address.
QString MailTrailer();
// xdg-email's arguments: the subject, the body and one attachment per file.
QStringList MailArguments(const QString& subject, const QString& body, const QStringList& attachments);
