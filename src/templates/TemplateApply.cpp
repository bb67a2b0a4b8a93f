// Applying a template to one JPEG file (see TemplateApply.h).
#include "templates/TemplateApply.h"

#include "catalogue/FolderScan.h"
#include "catalogue/ScanImage.h"
#include "catalogue/Schemas.h"
#include "common/LanguageTexts.h"
#include "common/TextHelpers.h"
#include "formats/CustomDatasetNumber.h"
#include "formats/ExtendedXmp.h"
#include "formats/IimWriter.h"
#include "formats/ImageMetadata.h"
#include "formats/JpegFileWriting.h"
#include "formats/JpegSegments.h"
#include "formats/MetadataField.h"
#include "formats/MetadataReader.h"
#include "formats/Utf8.h"
#include "formats/XmlDocument.h"
#include "formats/XmpUpdate.h"
#include "platform/FileWriting.h"
#include "platform/LargeBlocks.h"
#include "platform/ThumbStore.h"
#include "templates/TemplateVariables.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QByteArray kPacketBegin("<?xpacket begin=");
const QByteArray kPacketEnd("<?xpacket end=");
const QString kClear = QStringLiteral("$clear");
// The 2 length bytes and the identifier stand before the packet in an XMP segment.
constexpr qsizetype kXmpSegmentOverhead = 2 + qsizetype(XmpSegmentIdentifier.size());
constexpr qsizetype kNewPacketRoom = 4096;
constexpr qsizetype kGrowthPadding = 2048;
constexpr qsizetype kSegmentLengthMax = 0xFFFF;

// A template column by name; a row shorter than the table reads as empty.
class TemplateRow {
public:
    explicit TemplateRow(const QStringList& row) : row_(row) {}
    QString operator[](const QString& column) const
    {
        const qsizetype at = TemplatesColumnNames().indexOf(column);
        return at >= 0 && at < row_.size() ? row_[at] : QString();
    }

private:
    const QStringList& row_;
};

// The time created in both forms: IIM hhmmss with an optional zone +hhmm, XMP hh:mm:ss with
// +hh:mm. Accepts either form and the template's plain hhmmss; a text that is no time keeps
// itself for IIM and gives XMP no time.
struct TimeForms {
    QString iim;
    QString xmp;
};

TimeForms CreatedTimeForms(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{2}):?(\\d{2})(?::?(\\d{2}))?(?:[.,]\\d+)?(Z|([+-])(\\d{2}):?(\\d{2}))?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch() || m.captured(1).toInt() > 23 || m.captured(2).toInt() > 59 || m.captured(3).toInt() > 59)
        return {text, QString()};
    const QString hh = m.captured(1), mm = m.captured(2);
    const QString ss = m.captured(3).isEmpty() ? QStringLiteral("00") : m.captured(3);
    TimeForms forms{hh + mm + ss, hh + u':' + mm + u':' + ss};
    if (m.captured(4) == u"Z") {
        forms.iim += QStringLiteral("+0000");
        forms.xmp += u'Z';
    } else if (!m.captured(4).isEmpty()) {
        forms.iim += m.captured(5) + m.captured(6) + m.captured(7);
        forms.xmp += m.captured(5) + m.captured(6) + u':' + m.captured(7);
    }
    return forms;
}

// An XMP time without a zone that gives the clock time of a 2:60 with one names the same
// instant: many writers leave the zone out of XMP.
bool NamesTheIimTimeWithoutItsZone(const QString& xmpTime, const QString& iimTime)
{
    const TimeForms xmp = CreatedTimeForms(xmpTime), iim = CreatedTimeForms(iimTime);
    return !xmp.xmp.isEmpty() && xmp.iim.size() == 6 && !iim.xmp.isEmpty() && iim.iim.size() > 6
        && iim.iim.startsWith(xmp.iim);
}

// F25: a twin replaces its IIM value only when present and not empty, and a time created
// without a zone does not take the zone away from 2:60.
void TakeXmpTwins(ImageMetadata& md, const BatchRead& read, QStringList& keywords, QStringList& categories)
{
    for (int row = 0; row < IimFieldCount; ++row) {
        const MetadataField& field = FieldAt(row);
        if (!field.XmpTwinMember)
            continue;
        QString twin = md.*(field.XmpTwinMember);
        if (twin.isEmpty())
            continue;
        if (field.ValueMember == &ImageMetadata::CreatedDate)
            twin.remove(u'-');
        if (field.ValueMember == &ImageMetadata::CreatedTime && NamesTheIimTimeWithoutItsZone(twin, md.CreatedTime))
            continue;
        md.*(field.ValueMember) = twin;
    }
    if (!md.XmpKeywords.isEmpty())
        keywords = read.xmpKeywords;
    if (!md.XmpSupplementalCategory.isEmpty())
        categories = read.xmpSupplementalCategories;
}

class Merge {
public:
    Merge(const TemplateRow& row, TemplateApplyMode mode, const QString& fileName, const QString& folder)
        : row_(row), mode_(mode), fileName_(fileName), folder_(folder)
    {
    }

    bool replaces(const QString& t, bool imageValueEmpty) const
    {
        return (!t.isEmpty() && mode_ == TemplateApplyMode::OverwriteNonEmpty) || mode_ == TemplateApplyMode::OverwriteAll
            || imageValueEmpty;
    }

    // A field whose new value comes through the template directives.
    void decoded(const QString& column, QString& value) const
    {
        const QString t = row_[column];
        if (replaces(t, value.isEmpty()))
            value = DecodeTemplateVariables(t, value, fileName_, folder_);
    }

    // A field that takes the template's text itself ("$clear" empties it).
    void literal(const QString& column, QString& value) const
    {
        const QString t = row_[column];
        if (replaces(t, value.isEmpty()))
            value = t.contains(kClear) ? QString() : t;
    }

private:
    const TemplateRow& row_;
    TemplateApplyMode mode_;
    QString fileName_;
    QString folder_;
};

void MergeKeywords(const QString& t, TemplateApplyMode mode, TemplateKeywordOptions options,
                   QStringList& templateItems, QStringList& keywords)
{
    if (t == kClear) {
        keywords.clear();
        templateItems.clear();
    }
    const bool change = (!t.isEmpty() && (options.removeKeywords || options.addKeywords))
        || mode == TemplateApplyMode::OverwriteAll || keywords.isEmpty();
    if (!change)
        return;
    if (options.removeKeywords) {
        keywords.removeIf([&](const QString& k) { return templateItems.contains(k); });
        return;
    }
    if (!options.addKeywords)
        keywords.clear();
    for (const QString& item : std::as_const(templateItems))
        if (!options.addKeywords || !keywords.contains(item))
            keywords << item;
}

// Custom datasets: the template's replace the image's when the image has none or in mode 2.
// Returns whether they were replaced.
bool MergeCustomDatasets(const TemplateRow& row, TemplateApplyMode mode, ImageMetadata& md,
                         QStringList& skipped)
{
    if (!md.Customized.isEmpty() && mode != TemplateApplyMode::OverwriteAll)
        return false;
    md.CustomDatasetNumbers.fill(-1);
    for (QString& v : md.CustomDatasetValues)
        v.clear();
    QStringList lines;
    for (int i = 0; i < CustomDatasetSlotCount; ++i) {
        const QString t = row["Customized" + QString::number(i + 1)];
        const qsizetype slash = t.indexOf(u'/');
        if (t.isEmpty() || slash < 0)
            continue;
        const std::optional<int> number = AllowedCustomDatasetNumber(t.left(slash));
        if (!number) {
            skipped << t;
            continue;
        }
        const QString value = t.mid(slash + 1);
        if (value.isEmpty())
            continue;
        md.CustomDatasetNumbers[i] = qint16(*number);
        md.CustomDatasetValues[i] = value;
        lines << Txt(QStringLiteral("Interface/Field")) + u' ' + QString::number(*number) + QStringLiteral(": ") + value;
    }
    md.Customized = lines.join(QStringLiteral("\r\n"));
    return true;
}

// The record-2 datasets in ascending number, lists item by item, the custom ones last. Values
// are cut for the datasets only; the value set keeps them whole.
QByteArray BuildDatasets(const ImageMetadata& md, const QStringList& keywords, const QStringList& categories,
                         const QString& createdTimeIim, const QList<QPair<int, QByteArray>>& extraCustom,
                         bool oldBlockUtf8)
{
    QList<CustomDataset> custom;
    for (int i = 0; i < CustomDatasetSlotCount; ++i)
        if (md.CustomDatasetNumbers[i] != -1)
            custom.append({md.CustomDatasetNumbers[i], md.CustomDatasetValues[i]});
    IimDatasetList stream(oldBlockUtf8);
    AppendFieldDatasets(stream, md, keywords, categories, createdTimeIim, custom);
    // Datasets beyond the slots go back byte for byte (in UTF-8 when the record changes to it).
    for (const auto& [number, bytes] : extraCustom)
        stream.appendKept(number, bytes);
    return stream.stream();
}

// The XMP segment for the packet: LF line ends, the trailer last with one LF after it, and
// spaces just before the trailer filling the room. The old segment's room is kept when the
// packet fits; else a new segment of 4096 characters of room, or one just large enough plus
// up to 2048 spaces. Empty when the packet cannot fit one segment.
QByteArray XmpSegmentFor(QByteArray packet, qsizetype oldLength, bool readOnly)
{
    packet.replace("\r\n", "\n");
    QByteArray trailer = readOnly ? QByteArray("<?xpacket end='r'?>") : QByteArray("<?xpacket end='w'?>");
    const qsizetype end = packet.lastIndexOf(kPacketEnd);
    if (end >= 0) {
        const qsizetype close = packet.indexOf("?>", end);
        trailer = close >= 0 ? packet.mid(end, close + 2 - end) : packet.mid(end) + "?>";
        packet.truncate(end);
    }
    if (!packet.startsWith(kPacketBegin))
        packet.prepend(XmpPacketHeader() + '\n');
    while (packet.endsWith(' '))
        packet.chop(1);
    if (!packet.endsWith('\n'))
        packet.append('\n');
    const qsizetype needed = packet.size() + trailer.size() + 1;

    qsizetype room = oldLength - kXmpSegmentOverhead;
    if (needed > room) {
        if (oldLength <= 0 && needed <= kNewPacketRoom) {
            room = kNewPacketRoom;
        } else {
            const qsizetype left = kSegmentLengthMax - kXmpSegmentOverhead - needed;
            if (left < 0)
                return {};
            room = needed + std::min(kGrowthPadding, left);
        }
    }
    QByteArray segment;
    segment.reserve(2 + kXmpSegmentOverhead + room);
    segment.append(char(0xFF)).append(char(JpegApp1)).append(WordToBytes(qint32(kXmpSegmentOverhead + room)));
    segment.append(XmpSegmentIdentifier.data(), qsizetype(XmpSegmentIdentifier.size())).append(packet).append(room - needed, ' ').append(trailer).append('\n');
    return segment;
}

} // namespace

QStringList SplitTemplateList(const QString& text)
{
    QStringList items;
    for (const QString& piece : text.split(u';')) {
        const QString item = TrimBlanks(piece);
        if (!item.isEmpty())
            items << item;
    }
    return items;
}

QStringList SubjectTermsForCodes(const QString& codes, const QList<SubjectTopic>& topics)
{
    QStringList list;
    for (const QString& code : codes.split(u';'))
        list << code.trimmed();
    QStringList terms;
    for (const SubjectTopic& topic : topics)
        for (const QString& code : std::as_const(list))
            if (!code.isEmpty() && code == topic.code)
                terms << topic.term;
    return terms;
}

namespace {

// The new file of an image: the segments made for it, and the pieces of the file in their order,
// which point into those segments and into the image.
struct NewFile {
    QByteArray app13;
    QByteArray xmpSegment;
    JpegXmp xmp;
    QList<QByteArrayView> pieces;
};

// ApplyTemplateToBytes, leaving the new file in pieces.
bool RewriteWithTemplate(const QByteArray& image, const QString& fileName, const QString& folder,
                         const QStringList& templateRow, TemplateApplyMode mode, TemplateKeywordOptions keywordOptions,
                         TemplateLists lists, const XmpPanelSettings& panels, ImageMetadata& md, NewFile& newFile,
                         TemplateApplyResult& result)
{
    md = ImageMetadata();
    const JpegLayout layout = WalkJpegSegments(ByteReader(image));
    result.reason = JpegRewriteRefusal(image, layout);
    if (!result.reason.isEmpty())
        return false;
    md.IsJpegFile = true;

    XmlDocument document;
    BatchRead read;
    ReadImageMetadataFromBytes(image, QStringLiteral("JPG"), md, document, &read);
    if (md.XmpFound && !read.packetParsed) {
        // It could only be replaced by a packet without its other values.
        result.reason = QStringLiteral("The XMP packet cannot be read.");
        return false;
    }
    const OldPhotoshopBlock oldBlock = FindOldPhotoshopBlock(image, layout.segments);
    OldXmpSegment oldXmp = FindOldXmpSegment(image, layout.segments, &read.mergedXmp);
    if (oldXmp.extensionUnreadable) {
        result.reason = UnreadableXmpExtensionReason();
        return false;
    }

    QStringList keywords = read.keywords;
    QStringList categories = read.supplementalCategories;
    if (md.XmpFound)
        TakeXmpTwins(md, read, keywords, categories);

    const TemplateRow row(templateRow);
    const Merge merge(row, mode, fileName, folder);
    // A release time the template brings gets the local zone, as the editor writes it; the
    // image's own stays as it is.
    const QString readReleaseTime = md.ReleaseTime;
    for (int r = 0; r < IimFieldCount; ++r) {
        const MetadataField& field = FieldAt(r);
        QString& value = md.*(field.ValueMember);
        const QString column = QString::fromLatin1(field.TemplatesColumn);
        if (field.DatasetNumber == 20 || field.DatasetNumber == 25)
            continue;
        if (field.DatasetNumber == 7 || field.DatasetNumber == 10 || field.DatasetNumber == 75)
            merge.literal(column, value);
        else
            merge.decoded(column, value);
    }

    const QString categoryTemplate = row[QStringLiteral("SupplementalCategory")];
    if (categoryTemplate == kClear) {
        categories.clear();
        lists.supplementalCategories.clear();
    }
    if (merge.replaces(categoryTemplate, categories.isEmpty()))
        categories = lists.supplementalCategories;
    MergeKeywords(row[QStringLiteral("Keywords")], mode, keywordOptions, lists.keywords, keywords);
    if (md.ReleaseTime != readReleaseTime)
        md.ReleaseTime = WithLocalZone(md.ReleaseTime, md.ReleaseDate);
    md.Keywords = keywords.join(QStringLiteral("; "));
    md.SupplementalCategory = categories.join(QStringLiteral("; "));

    const QString status = row[QStringLiteral("XMPCopyrightStatus")];
    if (merge.replaces(status, md.CopyrightMarked == 0)) {
        bool numeric = false;
        const int number = status.trimmed().toInt(&numeric);
        md.CopyrightMarked = qint16(numeric && (number == 1 || number == 2) ? number : 0);
    }
    md.CopyrightMarkedText = md.CopyrightMarked == 0 ? QString() : QString::number(md.CopyrightMarked);
    for (int r = IimFieldCount + 1; r < XmpCustomizedRow; ++r) {
        const MetadataField& field = FieldAt(r);
        if (field.ValueMember)
            merge.decoded(QString::fromLatin1(field.TemplatesColumn), md.*(field.ValueMember));
    }
    md.XMPCustomized.clear();
    for (int p = 1; p <= 3; ++p)
        for (int j = 1; j <= 10; ++j)
            merge.decoded("XMPCustomized" + QString::number((p - 1) * 10 + j), md.XmpCustomValues[XmpCustomSlot(p, j)]);
    for (int p = 1; p <= 3; ++p)
        for (int j = 1; j <= 10; ++j)
            if (const QString& v = md.XmpCustomValues[XmpCustomSlot(p, j)]; !v.isEmpty())
                md.XMPCustomized += (md.XMPCustomized.isEmpty() ? QString() : QStringLiteral("; ")) + v;

    const bool customReplaced = MergeCustomDatasets(row, mode, md, result.skippedCustomValues);

    // The time created: 2:60 in its IIM form, the packet and the catalogue in the XMP form. A
    // time without a zone, from the template or the image, is local time and gets the offset in
    // force then, as the editor writes it: 2:60 has its eleven characters.
    TimeForms time = CreatedTimeForms(md.CreatedTime);
    time.iim = WithLocalZone(time.iim, md.CreatedDate);
    // The packet names the same instant as 2:60, zone included.
    if (const QString xmp = IIMTimeToXMPTime(time.iim); !xmp.isEmpty())
        time.xmp = xmp;
    const QByteArray datasets = BuildDatasets(md, keywords, categories, time.iim,
                                              customReplaced ? QList<QPair<int, QByteArray>>() : read.extraCustomDatasets,
                                              oldBlock.utf8);
    std::optional<QByteArray> app13 = BuildApp13Segment(datasets, oldBlock.keptResources);
    if (!app13) {
        result.reason = QStringLiteral("The IPTC data exceed the 65,506 bytes that one JPEG segment can hold.");
        return false;
    }

    md.XmpPacket = oldXmp.span.found() ? oldXmp.packet : SkeletonXmpPacket();
    const QString createdTime = md.CreatedTime;
    md.CreatedTime = time.xmp;
    // The read parsed the same packet already, unless the file had none or the read cut it.
    // The tree it leaves goes on to the split.
    UpdateXMPPacket(md, keywords, categories, panels,
                    read.packetParsed && read.parsedPacket == md.XmpPacket ? &document : nullptr, &document);
    md.CreatedTime = time.xmp.isEmpty() ? createdTime : time.xmp;
    // The old packet and its copies are done with: a packet of megabytes is not held three
    // times over while it is split and the file is put together.
    read.mergedXmp = MergedXmpPacket();
    read.parsedPacket.clear();
    oldXmp.packet.clear();
    // A packet too large for one segment continues in extension segments.
    std::optional<JpegXmp> xmp = PackageXmpForJpeg(md.XmpPacket, &document);
    document = XmlDocument();
    const QByteArray xmpSegment = xmp ? XmpSegmentFor(xmp->standardPacket, oldXmp.span.found() ? oldXmp.span.size - 2 : 0,
                                                      md.ReadOnlyMetadata)
                                      : QByteArray();
    if (xmpSegment.isEmpty()) {
        result.reason = QStringLiteral("The XMP packet exceeds what one JPEG segment can hold.");
        return false;
    }

    newFile.app13 = std::move(*app13);
    newFile.xmpSegment = xmpSegment;
    newFile.xmp = std::move(*xmp);
    newFile.pieces = RewrittenJpegPieces(image, newFile.app13,
                                         QList<QByteArrayView>{newFile.xmpSegment} + newFile.xmp.extensionSegments(),
                                         oldBlock.span, oldXmp);
    return true;
}

} // namespace

bool ApplyTemplateToBytes(const QByteArray& image, const QString& fileName, const QString& folder,
                          const QStringList& templateRow, TemplateApplyMode mode, TemplateKeywordOptions keywordOptions,
                          TemplateLists lists, const XmpPanelSettings& panels, ImageMetadata& md,
                          QByteArray& newContent, TemplateApplyResult& result)
{
    NewFile newFile;
    if (!RewriteWithTemplate(image, fileName, folder, templateRow, mode, keywordOptions, std::move(lists), panels, md,
                             newFile, result))
        return false;
    newContent = JoinedBytes(newFile.pieces);
    return true;
}

TemplateApplyResult ApplyTemplateToFile(const QString& path, const QStringList& templateRow, TemplateApplyMode mode,
                                        TemplateKeywordOptions keywordOptions, TemplateLists lists,
                                        const RewriteOptions& options, ImageMetadata& md, QByteArray* batchBuffer)
{
    TemplateApplyResult result;
    const QFileInfo info(path);
    QFile input(path);
    if (!OpenRegularFile(input)) {
        result.reason = QStringLiteral("The file cannot be opened.");
        return result;
    }
    const FileTimes times = FileTimesOf(path);
    QByteArray ownBuffer;
    QByteArray& image = batchBuffer ? *batchBuffer : ownBuffer;
    const bool whole = ReadWholeFile(input, image);
    input.close();
    if (!whole) {
        result.reason = QStringLiteral("The file cannot be read whole.");
        return result;
    }

    NewFile newFile;
    if (!RewriteWithTemplate(image, info.fileName(), info.absolutePath() + u'/', templateRow, mode, keywordOptions,
                             std::move(lists), options.panels, md, newFile, result))
        return result;

    if (!MakeBackup(image, path, options, result.reason))
        return result;
    // The pieces go to the file as they stand, without another copy of the image.
    if (!WriteWholeFile(path, newFile.pieces, result.reason)) {
        result.reason = QStringLiteral("The file cannot be written: ") + result.reason;
        return result;
    }
    result.written = true;

    if (options.createThumbnails) {
        const ScanImage scan = MeasureScanImage(path, QStringLiteral("1"), FileExtensionOf(path), true, ThumbnailMaxPixels);
        if (!scan.thumbnail.isNull())
            ThumbStore::write(path, scan.thumbnail);
    }
    if (options.keepCreationDate)
        RestoreFileTimes(path, times);
    return result;
}
