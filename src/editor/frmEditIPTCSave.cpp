// Ending an edit: Save (the JPEG file and its catalogue row, or the template's row, then the
// thumbnail's tooltip), and the packet saved as an .xmp file.
// Save keeps the window open with the edits whenever nothing could be stored, so that no typing
// is lost to a locked database or a read-only folder.
#include "editor/frmEditIPTC.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>

#include "catalogue/FolderScan.h"
#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/BusyGuard.h"
#include "common/EditorSession.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "editor/EditorSaveStatements.h"
#include "formats/ImageMetadata.h"
#include "formats/JpegFileWriting.h"
#include "formats/JpegSegments.h"
#include "platform/Clock.h"
#include "platform/FileStamp.h"
#include "platform/FileWriting.h"
#include "platform/RegularFile.h"
#include "platform/UiServices.h"
#include "search/ResultSet.h"
#include "search/SearchCatalogue.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

constexpr int TooltipLength = 150;

// Whether the image's packet points to an extension that the file holds but that cannot be read:
// the packet shown lacks what could not be read. Opening the file is no access (see ReadImageFile).
bool HoldsUnreadableXmpExtension(const QString& path)
{
    const AccessTimeKept accessTime(path);
    QFile file(path);
    if (!OpenRegularFile(file))
        return false;
    const QByteArray image = file.readAll();
    return FindOldXmpSegment(image, WalkJpegSegments(ByteReader(image)).segments).extensionUnreadable;
}

// Once the file is written the window closes, whatever becomes of the row: a value too long to
// edit, which its boxes and the value set hold, is let go of before the file is read again for
// the row and the row is stored, each of which holds it again several times over.
void LetGoOfLongValues(QWidget* window, ImageMetadata& metadata)
{
    for (TextBox* box : window->findChildren<TextBox*>()) {
        if (box->text().size() <= TextBox::LongText)
            continue;
        // Nothing reacts: the window reads its boxes no more.
        const QSignalBlocker quiet(box);
        box->setText(QString());
    }
    for (const ImageMetadataTextMember& member : ImageMetadataTextMembers) {
        if ((metadata.*member.Member).size() > TextBox::LongText)
            metadata.*member.Member = QString();
    }
}

} // namespace

// ---- Save ----

void frmEditIPTC::cmdOK_Click()
{
    // A batch or scan holds the value set and the databases.
    if (BusyGuard::refuseIfBusy())
        return;
    if (!TemplateEditMode && !ConfirmWriteOverChangedFile())
        return;
    // 1. Nothing can be touched while the save runs; the panels get back the state they had
    // (the read-only look disables some) when the window stays open.
    QList<bool> frameEnabled;
    for (int i = 0; i <= 16; ++i) {
        frameEnabled << FrameIPTC[i]->isEnabled();
        FrameIPTC[i]->setEnabled(false);
    }
    cmdOK->setEnabled(false);
    cmdCancel->setEnabled(false);
    bool stored = false;
    {
        WaitCursor wait;
        stored = TemplateEditMode ? SaveTemplateRow() : SaveImageFileAndRow();
    }
    // 4.-6.
    for (int i = 0; i <= 16; ++i)
        FrameIPTC[i]->setEnabled(frameEnabled.at(i));
    cmdOK->setEnabled(true);
    cmdCancel->setEnabled(true);
    if (stored)
        close();
}

bool frmEditIPTC::SaveTemplateRow()
{
    SqlResult result;
    DbHandle db = OpenDatabaseReporting(ProgramPaths::templatesDbPath(), result);
    if (!db)
        return false;
    // The name as the user sees it; the statement doubles its apostrophes again.
    const QString name = QString(TemplateEditName).replace(QStringLiteral("''"), QStringLiteral("'"));
    const QString sql = TemplateSaveStatement(FieldValues(), name, Clock::instance().shortDateText(Clock::instance().today()));
    const bool updated = ExecuteReporting(db.get(), sql, result, QStringLiteral("Cannot update data"));
    SQLITE_CloseDB(db);
    return updated;
}

bool frmEditIPTC::ConfirmWriteOverChangedFile()
{
    const QString path = EditedImageFolder + EditedImageFile;
    // The stamp comes from the file opened now, before any look by path: a network share may
    // answer a look by path from what it cached before another workstation's rewrite. A file
    // gone since the read, or one that cannot be read, is the writer's to report.
    const qint64 openedAt = NowNs();
    QFile file(path);
    if (!OpenRegularFile(file, QIODevice::ReadOnly | QIODevice::Unbuffered))
        return true;
    const std::optional<FileStamp> now = StampOf(file);
    if (!now)
        return true;
    std::optional<FileReading> shown;
    {
        // Comparing the bytes is no access of the file either (see ReadImageFile).
        const AccessTimeKept accessTime(path);
        if (knownFile_ && HoldsBytesOf(*knownFile_, *now, file))
            return true;
        // Taken before the question: a change made while it is open asks again.
        shown = ReadingOf(file, openedAt);
    }
    // Not held open while the question waits.
    file.close();
    if (ShowMessage(Txt(QStringLiteral("Messages/FileChangedSinceOpened")).replace(u'%', path), MsgIcon::Question,
                    MsgButtons::YesNo) != MsgResult::Yes)
        return false;
    // The user has seen this state of the file: only another change asks again.
    knownFile_ = shown;
    return true;
}

bool frmEditIPTC::SaveImageFileAndRow()
{
    ImageMetadata& metadata = CurrentImageMetadata();
    std::optional<ImageMetadata> kept = metadata;
    const QString path = EditedImageFolder + EditedImageFile;
    // The engine shows its own box when it refuses or fails; the file is then as it was, and
    // the window must go on knowing the file as it was read.
    if (!WriteIPTC(path, path, true)) {
        metadata = *kept;
        return false;
    }
    // Once written, the values as read (a packet of megabytes among them) are no longer held.
    kept.reset();
    LetGoOfLongValues(this, metadata);
    // The file is the one this window wrote: a next save writes over it without a question.
    {
        const AccessTimeKept accessTime(path);
        knownFile_ = ReadingOf(path);
    }
    // The file holds the edits now: whatever becomes of the row, the window closes. The row
    // takes the file as a scan would store it, not the fields as typed.
    std::optional<QStringList> row = RescannedJpegRow(EditedImageFolder, EditedImageFile);
    // The thumbnail's tooltip is taken first: the row is then given up to the update.
    RefreshThumbnailTooltips(row);
    bool stored = false;
    SqlResult result;
    DbHandle db = row ? OpenDatabaseReporting(CatalogueDbPath, result) : DbHandle();
    if (db) {
        // Bound, not quoted into the statement: a value of megabytes is neither copied into
        // its text nor parsed by the engine.
        BoundStatement update = ImagesRowUpdate(*row, CatalogueRevisionNow());
        row.reset();
        stored = ExecuteBoundReporting(db.get(), update.sql, std::move(update.values), result,
                                       QStringLiteral("Cannot set data"));
        SQLITE_CloseDB(db);
    }
    // The main window's view shows the row just stored, if it shows this image.
    if (stored && EditorHooks().showSlotRow)
        EditorHooks().showSlotRow(EditedImageSlot);
    return true;
}

void frmEditIPTC::RefreshThumbnailTooltips(const std::optional<QStringList>& row)
{
    if (!EditorHooks().showSlotTooltip)
        return;
    // What the file holds now, as its row stores it; the values written when it cannot be read.
    const ImageMetadata& written = CurrentImageMetadata();
    const auto column = [&row](const char* name, const QString& otherwise) {
        return row ? row->value(ImagesColumnNames().indexOf(QLatin1String(name))) : otherwise;
    };
    const QString headline = column("Headline", written.Headline);
    const QString caption = column("Caption", written.Caption);
    QString tip;
    if (!headline.isEmpty())
        tip = AbbreviateText(headline, TooltipLength);
    else if (!caption.isEmpty())
        tip = AbbreviateText(caption, TooltipLength);
    else // what a search would show for the row now
        tip = ResultTooltip(headline, caption, column("Keywords", written.Keywords), SearchOptionsFromSettings());
    EditorHooks().showSlotTooltip(EditedImageSlot, tip);
}

// ---- the .xmp file ----

void frmEditIPTC::lblSaveXMP_Click()
{
    // An .xmp file would give the packet without what could not be read as the image's whole
    // XMP: refused, as a save of the image is, before a name is asked for.
    if (!TemplateEditMode && HoldsUnreadableXmpExtension(EditedImageFolder + EditedImageFile)) {
        ShowMessage(Txt(QStringLiteral("Messages/UnreadableXmpExtensionSidecar")), MsgIcon::Error);
        return;
    }
    // 1. "my.photo.jpg" gives "my.photo.xmp", "photo" gives "photo.xmp".
    const QString& file = EditedImageFile;
    const qsizetype dot = file.lastIndexOf(u'.');
    const QString proposed = dot >= 0 ? file.left(dot + 1) + QStringLiteral("xmp") : file + QStringLiteral(".xmp");
    // 2.
    const QString path = UiServices::instance().saveFileName(lblSaveXMP->text(), EditedImageFolder + proposed,
                                                             QStringLiteral("XMP (*.xmp)"), false);
    if (path.isEmpty())
        return;
    // 3.
    if (QFileInfo::exists(path) &&
        ShowMessage(Txt(QStringLiteral("Messages/OverwriteXMP")) + QStringLiteral("\r\n") + path, MsgIcon::Question,
                    MsgButtons::YesNo) != MsgResult::Yes)
        return;
    // 4. Through a flushed temporary file renamed over the old one, which stays whole on failure.
    const QByteArray packet = CurrentImageMetadata().XmpPacket;
    const QByteArray end("\r\n");
    QString reason;
    if (!WriteWholeFile(path, {QByteArrayView(packet), QByteArrayView(end)}, reason))
        ShowMessage(QStringLiteral("Cannot write file '") + path + QStringLiteral("'\r\n") + reason, MsgIcon::Error);
}
