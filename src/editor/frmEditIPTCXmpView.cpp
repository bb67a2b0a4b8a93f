// The Advanced panel's view of the packet a save would write: the fields gathered for the
// save engine, the packet rebuilt without touching the file, then streamed through an
// indenting XML writer and coloured, markup grey and content blue.
#include "editor/frmEditIPTC.h"

#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <libxml/xmlreader.h>
#include <libxml/xmlwriter.h>

#include <memory>

#include "common/EditorSession.h"
#include "editor/EditorText.h"
#include "formats/ImageMetadata.h"
#include "formats/MetadataReader.h"
#include "formats/XmlDocument.h"
#include "platform/FileWriting.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

using Reader = std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)>;
using Buffer = std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)>;
using Writer = std::unique_ptr<xmlTextWriter, decltype(&xmlFreeTextWriter)>;

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// A value longer than a text box holds whole is shown as the box shows it, by its beginning and
// an ellipsis: laying out a line of megabytes would freeze the view. The view is only looked at;
// the .xmp save writes the packet itself. Characters are counted by their UTF-8 lead bytes.
const xmlChar* Shown(const xmlChar* value, QByteArray& piece)
{
    if (!value)
        return value;
    const char* text = reinterpret_cast<const char*>(value);
    qsizetype characters = 0, cut = 0;
    for (const char* c = text; *c; ++c) {
        if ((uchar(*c) & 0xC0) == 0x80)
            continue;
        if (characters == TextBox::ShownPiece)
            cut = c - text;
        if (++characters > TextBox::LongText) {
            piece = QByteArray(text, cut) + "\xE2\x80\xA6";
            return X(piece.constData());
        }
    }
    return value;
}

// Copies every parse event of the reader to the writer until the end or the first error.
void CopyEvents(xmlTextReader* reader, xmlTextWriter* writer)
{
    QByteArray piece;
    while (xmlTextReaderRead(reader) == 1) {
        const xmlChar* name = xmlTextReaderConstName(reader);
        const xmlChar* value = Shown(xmlTextReaderConstValue(reader), piece);
        switch (xmlTextReaderNodeType(reader)) {
        case XML_READER_TYPE_ELEMENT: {
            const bool empty = xmlTextReaderIsEmptyElement(reader) == 1;
            xmlTextWriterStartElement(writer, name);
            while (xmlTextReaderMoveToNextAttribute(reader) == 1)
                xmlTextWriterWriteAttribute(writer, xmlTextReaderConstName(reader), Shown(xmlTextReaderConstValue(reader), piece));
            if (empty)
                xmlTextWriterEndElement(writer);
            break;
        }
        case XML_READER_TYPE_END_ELEMENT: xmlTextWriterFullEndElement(writer); break;
        case XML_READER_TYPE_TEXT: xmlTextWriterWriteString(writer, value); break;
        case XML_READER_TYPE_CDATA: xmlTextWriterWriteCDATA(writer, value); break;
        case XML_READER_TYPE_PROCESSING_INSTRUCTION: xmlTextWriterWritePI(writer, name, value); break;
        case XML_READER_TYPE_COMMENT: xmlTextWriterWriteComment(writer, value); break;
        default: break; // blanks between elements: the writer indents by itself
        }
    }
}

void SilentReaderError(void*, const char*, xmlParserSeverities, xmlTextReaderLocatorPtr) {}

} // namespace

EditorFieldValues frmEditIPTC::FieldValues() const
{
    EditorFieldValues v;
    for (int i : txtIPTC.indexes())
        v.texts.insert(i, txtIPTC[i]->text());
    v.keywords = ListItems(lstKeywords);
    v.supplementalCategories = ListItems(lstSupplementalCategories);
    v.subjectTerms = ListItems(lstAddSubjectTermsInKeywords);
    v.urgencyPosition = lstUrgency->currentIndex() < 0 ? 9 : lstUrgency->currentIndex();
    v.objectCyclePosition = lstObjectCycle->currentIndex() < 0 ? 3 : lstObjectCycle->currentIndex();
    v.copyrightStatusPosition = qMax(0, lstCopyrightStatus->currentIndex());
    for (int i = 0; i < 16; ++i) {
        v.customNumbers[std::size_t(i)] = txtIndexCustomized[i]->text();
        v.customValues[std::size_t(i)] = txtCustomized[i]->text();
    }
    v.readOnlyMetadata = chkReadOnlyMetadata->isChecked();
    for (auto it = shownTimes_.cbegin(); it != shownTimes_.cend(); ++it)
        if (!it->second.isEmpty() && txtIPTC[it.key()]->text() == it->first)
            v.storedTimes.insert(it.key(), it->second);
    const QPixmap picture = ImageThumbSmall->pixmap();
    if (!picture.isNull())
        v.smallPicture = picture.toImage();
    return v;
}

void frmEditIPTC::RememberShownTimes()
{
    // The value set holds the time created reformatted and without its zone: the times are
    // taken as the file holds them, through the read the template batch makes.
    ImageMetadata raw;
    const ImageMetadata& shown = CurrentImageMetadata();
    if (!shown.ReleaseTime.isEmpty() || !shown.CreatedTime.isEmpty()) {
        const AccessTimeKept accessTime(EditedImageFolder + EditedImageFile); // see ReadImageFile
        QFile file(EditedImageFolder + EditedImageFile);
        if (file.open(QIODevice::ReadOnly)) {
            XmlDocument document;
            BatchRead batch;
            ReadImageMetadataFromBytes(file.readAll(), FileExtension, raw, document, &batch);
        }
    }
    shownTimes_ = {{8, {txtIPTC[8]->text(), raw.ReleaseTime}}, {14, {txtIPTC[14]->text(), raw.CreatedTime}}};
}

bool frmEditIPTC::WriteIPTC(const QString& sFileIN, const QString& sFileOUT, bool FlagWrite)
{
    return RewriteJpegMetadata(sFileIN, sFileOUT, FlagWrite, FieldValues(), RewriteOptionsFromSettings(),
                               CurrentImageMetadata());
}

void frmEditIPTC::BuildTreeXMP()
{
    const QByteArray packet = CurrentImageMetadata().XmpPacket;
    // 1.-3. A reader that never fetches, loads a DTD or expands an entity, feeding a writer
    // that indents by one tab per level and declares the document standalone. The packet is the
    // one the save engine built from a tree that holds no DTD; a value of more than 10 MB takes
    // the large-document option.
    Reader reader(xmlReaderForMemory(packet.constData(), int(packet.size()), nullptr, "UTF-8",
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE),
                  xmlFreeTextReader);
    Buffer buffer(xmlBufferCreate(), xmlBufferFree);
    if (!buffer)
        return;
    Writer writer(xmlNewTextWriterMemory(buffer.get(), 0), xmlFreeTextWriter);
    if (!writer)
        return;
    xmlTextWriterSetIndent(writer.get(), 1);
    xmlTextWriterSetIndentString(writer.get(), X("\t"));
    xmlTextWriterStartDocument(writer.get(), nullptr, "UTF-8", "yes");
    if (reader) {
        xmlTextReaderSetErrorHandler(reader.get(), SilentReaderError, nullptr);
        CopyEvents(reader.get(), writer.get());
    }
    // What was written up to a parse error is shown as it stands.
    xmlTextWriterFlush(writer.get());
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())), xmlBufferLength(buffer.get()));
    text.replace(u'\t', QStringLiteral("   "));

    // 4.-8.
    rtfXMP->hide();
    rtfXMP->setPlainText(text);
    QTextCursor cursor(rtfXMP->document());
    QTextCharFormat blue;
    blue.setForeground(QColor(0, 0, 255));
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(blue);
    QTextCharFormat grey;
    grey.setForeground(QColor(128, 128, 128));
    // Positions count characters of the document, a line break counting as one, as in the text.
    const QString plain = rtfXMP->toPlainText();
    for (qsizetype s = plain.indexOf(u'<'); s >= 0; s = plain.indexOf(u'<', s + 1)) {
        const qsizetype e = plain.indexOf(u'>', s + 1);
        if (e < 0)
            break;
        cursor.setPosition(int(s));
        cursor.setPosition(int(e + 1), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(grey);
    }
    QTextCursor start(rtfXMP->document());
    start.setPosition(0);
    rtfXMP->setTextCursor(start);
    rtfXMP->show();
}
