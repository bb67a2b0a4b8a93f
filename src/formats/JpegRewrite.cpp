// The editor's save into a JPEG file (see JpegRewrite.h). The file is read whole, the old
// Photoshop block and XMP segment are found by walking the markers up to the start of scan,
// the new segments are put in their place, and the new content replaces the file through a
// flushed temporary file in the same folder.
#include "formats/JpegRewrite.h"

#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "formats/CustomDatasetNumber.h"
#include "formats/ExtendedXmp.h"
#include "formats/IimWriter.h"
#include "formats/ImageMetadata.h"
#include "formats/JpegFileWriting.h"
#include "formats/JpegSegments.h"
#include "formats/MetadataField.h"
#include "formats/Utf8.h"
#include "formats/XmlDocument.h"
#include "platform/Clock.h"
#include "platform/FileWriting.h"
#include "platform/ThumbStore.h"
#include "platform/RegularFile.h"
#include "platform/UiServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>


namespace {

constexpr int kXmpPadding = 2048;
constexpr int kSegmentLengthMax = 0xFFFF;

void ShowWriteError(const QString& path, const QString& reason)
{
    ShowMessage("Cannot write file '" + path + "'\r\n" + reason, MsgIcon::Error);
}

// A typed time: the locale's forms (a date may come first), or the IIM form HHMMSS, each with
// an optional zone at the end ("14:30:00+01:00", "143000+0100", "14:30Z").
struct TypedTimeValue {
    QTime time;
    QString iimZone; // "+0100", or "" when none was typed
    QString xmpZone; // "+01:00"
};

TypedTimeValue TypedTime(const QString& typed)
{
    static const QRegularExpression zoneAtEnd(QStringLiteral("(?:([+-])(\\d{2}):?(\\d{2})|Z)$"));
    static const QRegularExpression sixDigits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2})$"));
    QString text = typed.trimmed();
    TypedTimeValue value;
    const auto zone = zoneAtEnd.match(text);
    if (zone.hasMatch() && zone.capturedStart() > 0) {
        if (zone.captured(1).isEmpty()) {
            value.iimZone = "+0000";
            value.xmpZone = "Z";
        } else {
            value.iimZone = zone.captured(1) + zone.captured(2) + zone.captured(3);
            value.xmpZone = zone.captured(1) + zone.captured(2) + ":" + zone.captured(3);
        }
        text = text.left(zone.capturedStart()).trimmed();
    }
    const auto digits = sixDigits.match(text);
    if (digits.hasMatch())
        value.time = QTime(digits.captured(1).toInt(), digits.captured(2).toInt(), digits.captured(3).toInt());
    else if (const auto parsed = Clock::instance().parseTime(text))
        value.time = *parsed;
    if (!value.time.isValid())
        value = TypedTimeValue();
    return value;
}

QString JoinItems(const QStringList& items)
{
    return items.join(QStringLiteral("; "));
}

using M = ImageMetadata;

// The row of the field table whose value is this member of the value set.
const MetadataField& RowOf(MetadataField::Member member)
{
    const auto row = std::find_if(MetadataFields.begin(), MetadataFields.end(),
                                  [member](const MetadataField& field) { return field.ValueMember == member; });
    Q_ASSERT(row != MetadataFields.end());
    return *row;
}

// The value set's value of an IIM row as the editor's fields give it: the row's field text,
// except for the fields edited as lists, list positions, dates and times.
QString EditorIimValue(const MetadataField& field, const EditorFieldValues& v, const ImageMetadata& md,
                       const QStringList& keywords, const QStringList& categories)
{
    const QString text = v.text(field.FieldIndex);
    const MetadataField::Member member = field.ValueMember;
    if (member == &M::Urgency)
        return v.urgencyPosition >= 0 && v.urgencyPosition <= 8 ? QString::number(v.urgencyPosition + 1) : QString();
    if (member == &M::ObjectCycle) {
        static const char* const cycles[] = {"a", "p", "b"};
        return v.objectCyclePosition >= 0 && v.objectCyclePosition <= 2 ? QString(cycles[v.objectCyclePosition]) : QString();
    }
    if (member == &M::Keywords)
        return JoinItems(keywords);
    if (member == &M::SupplementalCategory)
        return JoinItems(categories);
    if (member == &M::Byline)
        return text.isEmpty() ? QString() : JoinItems(SplitMultipleValues(text));
    if (member == &M::ReleaseDate || member == &M::CreatedDate)
        return IimDateOfTyped(text);
    if (member == &M::ReleaseTime)
        return v.storedTimes.contains(field.FieldIndex) ? v.storedTimes.value(field.FieldIndex)
                                                        : WithLocalZone(IimTimeOfTyped(text), md.ReleaseDate);
    return text;
}

// CR LF to LF, then the blanks at both ends removed.
QByteArray PacketForSegment(QByteArray packet)
{
    packet.replace("\r\n", "\n");
    qsizetype first = 0, last = packet.size();
    while (first < last && packet[first] == ' ')
        ++first;
    while (last > first && packet[last - 1] == ' ')
        --last;
    return packet.mid(first, last - first);
}

} // namespace

// An IIM time is eleven characters, HHMMSS and the zone: a time typed without one is local
// time, so it gets the offset in force then (the date written, else today).
QString WithLocalZone(const QString& iimTime, const QString& iimDate)
{
    static const QRegularExpression bare(QStringLiteral("^\\d{6}$"));
    if (!bare.match(iimTime).hasMatch())
        return iimTime;
    QDate date = QDate::fromString(iimDate, "yyyyMMdd");
    if (!date.isValid())
        date = Clock::instance().today();
    const int offset = Clock::instance().utcOffsetSeconds(date, QTime::fromString(iimTime, "HHmmss"));
    const int minutes = std::abs(offset) / 60;
    return iimTime + (offset < 0 ? u'-' : u'+') + QStringLiteral("%1%2").arg(minutes / 60, 2, 10, QChar(u'0')).arg(minutes % 60, 2, 10, QChar(u'0'));
}

QString IimDateOfTyped(const QString& typed)
{
    static const QRegularExpression iimDate(QStringLiteral("^\\d{8}$"));
    const QString text = typed.trimmed();
    // The IIM form is taken too, so that a value shown as the file holds it survives a save.
    if (iimDate.match(text).hasMatch() && QDate::fromString(text, "yyyyMMdd").isValid())
        return text;
    const auto date = Clock::instance().parseDate(text);
    return date ? date->toString("yyyyMMdd") : QString();
}

QString IimTimeOfTyped(const QString& typed)
{
    const TypedTimeValue value = TypedTime(typed);
    if (value.time.isValid())
        return value.time.toString("HHmmss") + value.iimZone;
    return IimDateOfTyped(typed).isEmpty() ? QString() : QStringLiteral("000000");
}

RewriteOptions RewriteOptionsFromSettings()
{
    RewriteOptions options;
    options.saveOriginalFile = SaveOriginalFile;
    options.saveFirstVersion = SaveFirstVersion;
    options.saveFolder = SaveFolder.isEmpty() ? QString() : WithTrailingSlash(SaveFolder);
    options.keepCreationDate = KeepCreationDate;
    options.addSubjectTermsInKeywords = AddSubjectTermsInKeywords;
    options.createThumbnails = CreateThumbnails;
    options.panels = XmpPanelSettingsFromSettings();
    return options;
}

QByteArray SkeletonXmpPacket()
{
    static const QByteArray skeleton = XmpPacketHeader() + "<x:xmpmeta xmlns:x='adobe:ns:meta/' x:xmptk='XMP toolkit 3.0-29, framework 1.6'>"
          "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' xmlns:iX='http://ns.adobe.com/iX/1.0/'>"
          "<rdf:Description rdf:about='' xmlns:Iptc4xmpCore='http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/'></rdf:Description>"
          "<rdf:Description rdf:about='' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'></rdf:Description>"
          "<rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'></rdf:Description>"
          "<rdf:Description rdf:about='' xmlns:xapRights='http://ns.adobe.com/xap/1.0/rights/'></rdf:Description>"
          "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'></rdf:Description>"
          "</rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
    return skeleton;
}

QString BackupPathFor(const QString& saveFolder, const QString& imagePath)
{
    QString inner = QDir::cleanPath(QFileInfo(imagePath).absoluteFilePath());
    while (inner.startsWith('/'))
        inner.remove(0, 1);
    inner.remove(':'); // a drive letter becomes a folder name
    return WithTrailingSlash(saveFolder) + inner;
}

bool MakeBackup(const QByteArray& original, const QString& imagePath, const RewriteOptions& options, QString& reason)
{
    if (!options.saveOriginalFile)
        return true;
    // The user asked for the original to be kept: without its folder there is no backup, and
    // writing anyway would lose the original for good.
    if (options.saveFolder.isEmpty() || !QFileInfo(options.saveFolder).isDir()) {
        reason = "The backup folder '" + options.saveFolder + "' does not exist";
        return false;
    }
    const QString backup = BackupPathFor(options.saveFolder, imagePath);
    if (options.saveFirstVersion && QFileInfo::exists(backup))
        return true;
    if (!QDir().mkpath(QFileInfo(backup).absolutePath())) {
        reason = "Cannot create the folder of the backup copy '" + backup + "'";
        return false;
    }
    QString why;
    if (!WriteWholeFile(backup, {original}, why)) {
        reason = "Cannot write the backup copy '" + backup + "': " + why;
        return false;
    }
    return true;
}

bool RewriteJpegMetadata(const QString& fileIn, const QString& fileOut, bool flagWrite,
                         const EditorFieldValues& values, const RewriteOptions& options,
                         ImageMetadata& md)
{
    const EditorFieldValues& v = values;

    // Reading. The whole file is read before anything else happens.
    QFile input(fileIn);
    QByteArray image;
    bool readOk = OpenRegularFile(input);
    FileTimes times;
    if (readOk) {
        times = FileTimesOf(fileIn);
        readOk = ReadWholeFile(input, image);
        input.close();
    }
    if (!readOk) {
        ShowMessageTitled(ProductName, "Error reading file ...", MsgIcon::Error);
        return false;
    }
    md.IsJpegFile = image.size() >= 2 && uchar(image[0]) == 0xFF && uchar(image[1]) == 0xD8;
    md.XmpFound = false;

    // Only JPEG content whose markers are whole is ever written; an empty file has nothing to
    // preview either.
    const JpegLayout layout = md.IsJpegFile ? WalkJpegSegments(ByteReader(image)) : JpegLayout();
    if (flagWrite) {
        const QString refusal = JpegRewriteRefusal(image, layout);
        if (!refusal.isEmpty()) {
            ShowWriteError(fileOut, refusal);
            return false;
        }
    }
    if (image.isEmpty())
        return false;

    const QList<JpegSegment>& segments = layout.segments;
    const OldPhotoshopBlock oldBlock = FindOldPhotoshopBlock(image, segments);

    // Editor fields into the value set, row by row of the field table.
    QStringList keywordList = v.keywords;
    if (options.addSubjectTermsInKeywords)
        keywordList += v.subjectTerms;
    const QStringList& categoryList = v.supplementalCategories;
    for (int row = 0; row < IimFieldCount; ++row) {
        const MetadataField& field = FieldAt(row);
        if (field.ValueMember != &M::CreatedTime)
            md.*(field.ValueMember) = EditorIimValue(field, v, md, keywordList, categoryList);
    }
    // The time created goes to 2:60 as HHMMSS with its zone when one was typed (or as the file
    // held it, when it was left alone); the value set keeps it as the XMP side writes it,
    // "14:30:00+01:00".
    const int createdTimeField = RowOf(&M::CreatedTime).FieldIndex;
    const bool createdTimeKept = v.storedTimes.contains(createdTimeField);
    const TypedTimeValue createdTime = TypedTime(createdTimeKept ? v.storedTimes.value(createdTimeField) : v.text(createdTimeField));
    const QString createdTimeIim = createdTimeKept ? v.storedTimes.value(createdTimeField)
                                   : createdTime.time.isValid() ? WithLocalZone(createdTime.time.toString("HHmmss") + createdTime.iimZone, md.CreatedDate)
                                                                : QString();
    // The XMP side names the same instant as 2:60: its time with the zone written there.
    md.CreatedTime = IIMTimeToXMPTime(createdTimeIim);
    if (md.CreatedTime.isEmpty() && createdTime.time.isValid())
        md.CreatedTime = createdTime.time.toString("HH:mm:ss") + createdTime.xmpZone;

    // The custom rows: a number that is none, or names a dataset of a field of its own, would
    // write a dataset that other programs read as that field (or as garbage).
    QList<CustomDataset> custom;
    QStringList customLines, refusedNumbers;
    for (int i = 0; i < CustomDatasetSlotCount; ++i) {
        const QString& number = v.customNumbers[i];
        const QString& value = v.customValues[i];
        if (number.isEmpty() || value.isEmpty())
            continue;
        const std::optional<int> dataset = AllowedTypedCustomDatasetNumber(number);
        if (!dataset) {
            refusedNumbers << CustomNumberRefusal(CustomNumberCheck::Forbidden, number);
            continue;
        }
        customLines << Txt("Interface/Field") + " " + QString::number(*dataset) + ": " + value;
        custom.append({*dataset, value});
    }
    md.Customized = customLines.join(QStringLiteral("\r\n"));

    IimDatasetList stream(oldBlock.utf8);
    AppendFieldDatasets(stream, md, keywordList, categoryList, createdTimeIim, custom);
    const std::optional<QByteArray> app13 = BuildApp13Segment(stream.stream(), oldBlock.keptResources);

    // XMP-side members.
    md.CopyrightMarked = qint16(v.copyrightStatusPosition >= 1 && v.copyrightStatusPosition <= 2 ? v.copyrightStatusPosition : 0);
    md.CopyrightMarkedText = md.CopyrightMarked == 0 ? QString() : QString::number(md.CopyrightMarked);
    for (int row = CustomizedRow + 1; row < XmpCustomizedRow; ++row) {
        const MetadataField& field = FieldAt(row);
        if (field.ValueMember)
            md.*(field.ValueMember) = v.text(field.FieldIndex);
    }
    md.ReadOnlyMetadata = v.readOnlyMetadata;
    for (int p = 1; p <= 3; ++p)
        for (int j = 1; j <= 10; ++j)
            md.XmpCustomValues[XmpCustomSlot(p, j)] = v.text(XmpCustomFieldIndex(p, j));

    // The tree of the merged packet goes on to the update, and the updated one to the split:
    // a packet of megabytes is parsed once.
    XmlDocument tree;
    // The update takes the tree: the merged packet's bytes are not made when it can.
    const OldXmpSegment oldXmp = FindOldXmpSegment(image, segments, nullptr, &tree, MergedBytes::TreeWhenItEnds);
    md.XmpPacket = oldXmp.span.found() ? oldXmp.packet : SkeletonXmpPacket();
    UpdateXMPPacket(md, keywordList, categoryList, options.panels, oldXmp.span.found() && tree.documentElement() ? &tree : nullptr,
                    &tree);

    if (!flagWrite)
        return true;

    if (oldXmp.extensionUnreadable) {
        ShowWriteError(fileOut, UnreadableXmpExtensionReason());
        return false;
    }

    if (!app13) {
        ShowWriteError(fileOut, "The IPTC data exceed the 65,506 bytes that one JPEG segment can hold.");
        return false;
    }
    // A packet too large for one segment continues in extension segments.
    const std::optional<JpegXmp> xmp = PackageXmpForJpeg(md.XmpPacket, &tree);
    tree = XmlDocument();
    const QByteArray packet = xmp ? PacketForSegment(xmp->standardPacket) : QByteArray();
    // The padding shrinks when a large packet would not fit with all of it; a packet that does
    // not fit even without padding is refused.
    const qsizetype unpadded = 2 + qsizetype(XmpSegmentIdentifier.size()) + packet.size();
    if (!xmp || unpadded > kSegmentLengthMax) {
        ShowWriteError(fileOut, "The XMP packet exceeds the 65,504 bytes that one JPEG segment can hold.");
        return false;
    }
    const qsizetype padding = std::min<qsizetype>(kXmpPadding, kSegmentLengthMax - unpadded);
    const qsizetype xmpLength = unpadded + padding;

    QString reason;
    if (!MakeBackup(image, fileIn, options, reason)) {
        ShowWriteError(fileOut, reason);
        return false;
    }

    // The new file: SOI, the new APP13, then the old content without the replaced segments,
    // the new XMP segment standing where the old one stood (else right after the APP13).
    QByteArray xmpSegment;
    xmpSegment.reserve(xmpLength + 2);
    xmpSegment.append(char(0xFF)).append(char(JpegApp1)).append(WordToBytes(qint32(xmpLength)));
    xmpSegment.append(XmpSegmentIdentifier.data(), qsizetype(XmpSegmentIdentifier.size())).append(packet).append(padding, ' ');

    // The pieces of the new file are written as they stand, without another copy of the image.
    const QList<QByteArrayView> output =
        RewrittenJpegPieces(image, *app13, QList<QByteArrayView>{xmpSegment} + xmp->extensionSegments(), oldBlock.span, oldXmp);

    md.XmpPacket = xmpSegment;
    QFile side(ProgramPaths::advancedXmpPath());
    if (side.open(QIODevice::WriteOnly | QIODevice::Truncate))
        side.write(xmpSegment + "\r\n");
    side.close();

    if (!WriteWholeFile(fileOut, output, reason)) {
        ShowWriteError(fileOut, reason);
        return false;
    }

    if (options.createThumbnails && md.IsJpegFile && !v.smallPicture.isNull())
        ThumbStore::write(fileOut, v.smallPicture);
    if (options.keepCreationDate)
        RestoreFileTimes(fileOut, times);
    if (!refusedNumbers.isEmpty())
        ShowMessage(refusedNumbers.join(QStringLiteral("\r\n")), MsgIcon::Warning);
    return true;
}
