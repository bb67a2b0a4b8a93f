// Catalogue statements, name checks, copies and the e-mail text of the image commands.
#include "mainwindow/ImageOperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "catalogue/FolderScan.h"
#include "catalogue/ScanImage.h"
#include "catalogue/SqliteAccess.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/TextHelpers.h"
#include "platform/FileWriting.h"
#include "platform/RegularFile.h"
#include "platform/ThumbStore.h"
#include "platform/UiServices.h"
#include "search/ResultSet.h"

namespace {

// This is the line break of the e-mail body and of the rotation error message.
const QString CrLf = QStringLiteral("\r\n");

} // namespace

// ---- catalogue ----

QString DeleteImageRowStatement(const QString& folder, const QString& file)
{
    // Both values are passed through SqlQuoted and compared by equality, so only the row with this
    // exact folder and file matches.
    return QStringLiteral("delete from Images where (Folder=") + SqlQuoted(folder) + QStringLiteral(") and (File=")
           + SqlQuoted(file) + QStringLiteral(");");
}

std::optional<qint32> RecountFolders(sqlite3* db)
{
    SqlResult folders;
    // If the folder list cannot be read, no Files count is changed and the caller gets nothing
    // instead of a total.
    if (!ExecuteReporting(db, QStringLiteral("select Folder from Folders;"), folders,
                          QStringLiteral("Cannot get Folders")))
        return std::nullopt;
    qint32 total = 0;
    SqlResult r;
    // Rows of an SqlResult are counted from 1, so value(0, row) is column 0 of data row 'row'.
    for (int row = 1; row <= folders.ResultRowCount; ++row) {
        const QString folder = folders.value(0, row);
        // With the trailing slash, the folder "/a/b" counts "/a/b/x.jpg" and "/a/b/c/y.jpg" but
        // not "/a/bc/z.jpg". If this count fails, the folder's Files value stays as it was and
        // nothing is added to the total.
        if (!ExecuteReporting(db,
                              QStringLiteral("select count(*) from Images where ")
                                  + FolderPrefixCondition(WithTrailingSlash(folder)) + QLatin1Char(';'),
                              r, QStringLiteral("Cannot count data")))
            continue;
        const QString count = r.value(0, 1);
        // A count that does not parse adds 0.
        total += count.toInt();
        // The update's result is ignored: the count stays in the total even if it could not be
        // stored.
        ExecuteReporting(db,
                         QStringLiteral("update Folders set Files=") + SqlQuoted(count) + QStringLiteral(" where (Folder=")
                             + SqlQuoted(folder) + QStringLiteral(");"),
                         r, QStringLiteral("Cannot set data"));
    }
    return total;
}

std::optional<QSize> TurnImageFile(const QString& path, QuarterTurn turn)
{
    QSize turned;
    QString reason;
    // RotateJpegFile fills in the new pixel size and, on failure, the reason.
    if (!RotateJpegFile(path, turn, turned, reason)) {
        // Every '%' in the message text is replaced by the path.
        ShowMessage(Txt(QStringLiteral("Messages/CannotRotate")).replace(QLatin1Char('%'), path) + CrLf + reason,
                    MsgIcon::Error);
        return std::nullopt;
    }
    // A thumbnail of the file before the turn is never kept.
    const ScanImage measured = MeasureScanImage(path, QStringLiteral("1"), QFileInfo(path).suffix().toUpper(), true,
                                                ThumbnailMaxPixels);
    // A failed write still counts as a successful turn; the caller gets the new size.
    if (!ThumbStore::write(path, measured.thumbnail))
        ThumbStore::remove(path);
    return turned;
}

bool UpdateTurnedImageRow(sqlite3* db, const QString& folder, const QString& file)
{
    // If the file cannot be rescanned, the function returns false without any message or
    // statement.
    const std::optional<QStringList> row = RescannedJpegRow(folder, file);
    if (!row)
        return false;
    SqlResult r;
    return ExecuteReporting(db, ImagesRowUpdateStatement(*row, std::nullopt), r, QStringLiteral("Cannot set data"));
}

// ---- result set ----

int FindResultEntry(const ResultSet& results, const QString& folder, const QString& file)
{
    // The limit is the smallest of ResultCount and the two list sizes, so a count larger than the
    // lists never indexes past them. A match at index 0 returns 1, and 0 means not found.
    const qsizetype last = qMin<qsizetype>(results.ResultCount, qMin(results.ResultFolders.size(), results.ResultFiles.size()));
    for (qsizetype i = 0; i < last; ++i)
        if (results.ResultFolders.at(i) == folder && results.ResultFiles.at(i) == file)
            return int(i + 1);
    return 0;
}

void BlankResultEntry(ResultSet& results, int entry)
{
    // A 0 from FindResultEntry leaves the result unchanged. The entry is cleared rather than
    // removed so the numbers of later entries stay the same.
    if (entry < 1)
        return;
    results.ResultFolders[entry - 1].clear();
    results.ResultFiles[entry - 1].clear();
}

void RenameResultEntry(ResultSet& results, int entry, const QString& newFile)
{
    if (entry >= 1)
        results.ResultFiles[entry - 1] = newFile;
}

// ---- file names ----

bool HasForbiddenNameCharacter(const QString& name)
{
    // Only single characters are checked; an empty name returns false.
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : name)
        if (forbidden.contains(c))
            return true;
    return false;
}

bool NameUsedInFolder(const QString& folder, const QString& name)
{
    // The folder must end with its separator, because the name is appended to it directly. The
    // listing that follows catches names that differ only in case, such as "IMG.JPG" and
    // "img.jpg", on a file system that tells them apart.
    if (QFileInfo::exists(folder + name))
        return true;
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// ---- copies ----

bool CopyFileWhole(const QString& source, const QString& target, QString& reason)
{
    QFile in(source);
    if (!OpenRegularFile(in, QIODevice::ReadOnly, reason))
        return false;
    // The writers' temporary file: a copy cut short leaves a hidden file that no scan catalogues
    // and that a later scan removes, never a half picture under a picture's name.
    ReplacingFile out(target);
    if (!out.open(reason))
        return false;
    // A 1 MiB buffer, left uninitialised because each read overwrites the part that is used.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0) {
            reason = in.errorString();
            return false;
        }
        if (n == 0)
            break;
        if (!out.write(QByteArrayView(buffer.constData(), n), reason))
            return false;
    }
    if (!out.commit(reason))
        return false;
    // The modification time is set only after the commit, through a separate open that never
    // creates a file. If that open fails, the copy still reports success.
    QFile written(target);
    if (written.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        written.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    return true;
}

namespace {
// "name (n).ext" (or "name (n)" without an extension).
QString NumberedCopyName(const QString& file, int n)
{
    // dot > 0 means a leading dot is not taken as an extension: ".hidden" becomes ".hidden (2)",
    // and "a.b.jpg" becomes "a.b (2).jpg".
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    const QString number = QStringLiteral(" (%1)").arg(n);
    return dot > 0 ? file.left(dot) + number + file.mid(dot) : file + number;
}
} // namespace

CopyOutcome CopyResultFiles(const ResultSet& results, const QString& destinationFolder)
{
    CopyOutcome outcome;
    const qsizetype last = qMin<qsizetype>(results.ResultCount, qMin(results.ResultFolders.size(), results.ResultFiles.size()));
    // Names are compared folded: a copy onto a card or a shared disk meets names that differ
    // only in case as one file.
    const auto fold = [](const QString& name) { return name.toCaseFolded(); };
    // The folder's names before the run, read once: a numbered name is chosen among them and
    // the run's own, without listing the folder again for every candidate.
    QSet<QString> present;
    for (const QString& entry :
         QDir(destinationFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        present.insert(fold(entry));
    // Names this run has filled. Result images that already lie in the destination keep their
    // place: no other image of the result is written over them.
    QSet<QString> taken;
    // In-place entries are found before any copying, so that an earlier entry with the same name
    // is numbered instead of overwriting them. A missing source has an empty canonical path and is
    // never treated as in place.
    QList<bool> inPlace(last, false);
    for (qsizetype i = 0; i < last; ++i) {
        const QString file = results.ResultFiles.at(i);
        if (file.isEmpty())
            continue;
        const QString canonicalSource = QFileInfo(results.ResultFolders.at(i) + file).canonicalFilePath();
        inPlace[i] = !canonicalSource.isEmpty()
                     && canonicalSource == QFileInfo(destinationFolder + file).canonicalFilePath();
        if (inPlace[i])
            taken.insert(fold(file));
    }
    for (qsizetype i = 0; i < last; ++i) {
        const QString file = results.ResultFiles.at(i);
        if (file.isEmpty())
            continue; // deleted since the search
        // withFile also counts in-place entries and entries whose copy fails.
        ++outcome.withFile;
        if (inPlace[i])
            continue; // the file is already where it would go
        const QString source = results.ResultFolders.at(i) + file;
        QString name = file;
        // Only names this run has already filled are numbered. A name that was in the folder
        // before the run and is not taken is replaced by the copy. Example: "a.jpg" taken and "a
        // (2).jpg" present gives "a (3).jpg".
        if (taken.contains(fold(file))) {
            // A numbered name that no file of the folder has, from before the run or from it.
            int n = 2;
            do
                name = NumberedCopyName(file, n++);
            while (taken.contains(fold(name)) || present.contains(fold(name)));
        }
        const QString target = destinationFolder + name;
        QString reason;
        if (!CopyFileWhole(source, target, reason)) {
            // Because of the post-increment, the source and reason are kept only for the first
            // failure.
            if (outcome.failed++ == 0) {
                outcome.firstFailed = source;
                outcome.firstFailedReason = reason;
            }
            continue;
        }
        // Only a successful copy claims its name, so a failed target name stays free for later
        // entries.
        taken.insert(fold(name));
        if (name != file)
            ++outcome.renamed;
        // The thumbnail copy's result is ignored; the file copy counts either way.
        ThumbStore::copy(source, target);
    }
    return outcome;
}

// ---- e-mail ----

namespace {

// The label keys of the body, by column of Images (1 File .. 53 XMPCustomized).
const char* const MailLabelKeys[54] = {
    nullptr,
    "Interface/ImageLabel",
    "Interface/IPTCObjectName",
    "Interface/IPTCEditStatus",
    "Interface/IPTCUrgency",
    "Interface/IPTCCategory",
    "Interface/IPTCSupplementalCategory",
    "Interface/IPTCFixtureIdentifier",
    "Interface/IPTCKeywords",
    "Interface/IPTCReleaseDate",
    "Interface/IPTCReleaseTime",
    "Interface/IPTCSpecialInstructions",
    "Interface/IPTCReferenceService",
    "Interface/IPTCReferenceDate",
    "Interface/IPTCReferenceNumber",
    "Interface/IPTCDateCreated",
    "Interface/IPTCTimeCreated",
    "Interface/IPTCOriginatingProgram",
    "Interface/IPTCProgramVersion",
    "Interface/IPTCObjectCycle",
    "Interface/IPTCByline",
    "Interface/IPTCBylineTitle",
    "Interface/IPTCCity",
    "Interface/IPTCProvinceState",
    "Interface/IPTCCountryCode",
    "Interface/IPTCCountryName",
    "Interface/IPTCTransmissionReference",
    "Interface/IPTCHeadline",
    "Interface/IPTCCredit",
    "Interface/IPTCContact",
    "Interface/IPTCSource",
    "Interface/IPTCCopyrightNotice",
    "Interface/IPTCCaption",
    "Interface/IPTCLocalCaption",
    "Interface/IPTCCaptionWriter",
    "Interface/IPTCImageType",
    "Interface/IPTCCustomized",
    "Interface/CopyrightStatus",
    "Interface/CopyrightURL",
    "Interface/IPTCCoreRightsUsageTerms",
    "Interface/IPTCCoreContactAddress",
    "Interface/IPTCCoreContactCity",
    "Interface/IPTCCoreContactStateProvince",
    "Interface/IPTCCorePostalCode",
    "Interface/IPTCCoreContactCountry",
    "Interface/IPTCCorePhone",
    "Interface/IPTCCoreEMail",
    "Interface/IPTCCoreWebsite",
    "Interface/IPTCCoreSubjectCode",
    "Interface/IPTCCoreIntellectualGenre",
    "Interface/IPTCCoreScene",
    "Interface/IPTCCoreLocation",
    "Interface/IPTCCoreISOCountryCode",
    "Interface/CustomizedPanel",
};

// These are indexes into the row in the order of "select *". Index 0 has no label and is never
// read.
constexpr int FileColumn = 1;
constexpr int CopyrightStatusColumn = 37;
constexpr int LastMailColumn = 53;

QString CopyrightStatusText(const QString& value)
{
    // Only "1" and "2" have their own text; any other value is shown as unknown.
    if (value == QLatin1String("1"))
        return Txt(QStringLiteral("Interface/CopyrightCopyrighted"));
    if (value == QLatin1String("2"))
        return Txt(QStringLiteral("Interface/CopyrightPublicDomain"));
    return Txt(QStringLiteral("Interface/CopyrightUnknown"));
}

} // namespace

QString MailBodyOfRow(const QStringList& row)
{
    QString body;
    // A row shorter than 54 columns stops at its last column. A row with no columns gives last =
    // -1, and the body is empty.
    const int last = qMin<int>(LastMailColumn, int(row.size()) - 1);
    for (int c = FileColumn; c <= last; ++c) {
        const QString raw = row.at(c);
        if (raw.isEmpty())
            continue;
        // Emptiness is tested before trimming, so a value of blanks alone still gets a line with
        // an empty value.
        QString value = TrimBlanks(raw);
        while (value.endsWith(QLatin1Char('\r')) || value.endsWith(QLatin1Char('\n')))
            value.chop(1);
        if (c == CopyrightStatusColumn)
            value = CopyrightStatusText(value);
        const QString label = Txt(QLatin1String(MailLabelKeys[c]));
        // The rule's length is the label's length plus the untrimmed file value's length. A
        // 5-character label and "a.jpg" give 10 '=' characters.
        if (c == FileColumn)
            body += QString(label.size() + raw.size(), QLatin1Char('=')) + CrLf;
        body += label + QStringLiteral(": ") + value + CrLf;
    }
    return body;
}

QString MailTrailer()
{
    // The leading CR LF leaves a blank line after a body whose last line already ends in CR LF.
    return CrLf + TxtWithLineBreaks(QStringLiteral("Interface/EmailMessageTrailer")) + QLatin1Char(' ')
           + QLatin1String(ProductWebAddress);
}

QStringList MailArguments(const QString& subject, const QString& body, const QStringList& attachments)
{
    // Each value is one argument of its own, so the body and subject need no quoting. Each
    // attachment adds an "--attach" and path pair, in list order.
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), subject, QStringLiteral("--body"), body};
    for (const QString& file : attachments)
        arguments << QStringLiteral("--attach") << file;
    return arguments;
}
