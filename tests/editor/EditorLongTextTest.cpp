// A value of megabytes in a field the editor shows: the window shows its beginning, the user
// cannot change it by typing, and a save of another field writes it back as the file held it.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "EditorFixture.h"
#include "formats/MetadataReader.h"
#include "support/JpegBuilder.h"
#include "support/ProgramRun.h"
#include "support/TypeText.h"
#include "vocabularies/PopupLists.h"
#include "widgets/TextBox.h"

#include "formats/WriteTestHelpers.h"

using namespace WriteTest;

namespace {

class EditorLongTextTest : public EditorFixture {
protected:
    // A picture whose standard packet holds a headline and points to an extension holding the
    // given descriptions, in chunks of 65,000 bytes.
    QString addImageWithExtension(const QByteArray& descriptions)
    {
        const QByteArray extension = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                                     "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>" +
                                     descriptions + "</rdf:RDF></x:xmpmeta>";
        const QByteArray guid = XmpExtensionGuid(extension);
        JpegBuilder builder;
        builder.addXmp(JpegBuilder::xmpPacket(
            "<rdf:Description rdf:about='' xmlns:xmpNote='http://ns.adobe.com/xmp/note/' "
            "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'><xmpNote:HasExtendedXMP>" + guid +
            "</xmpNote:HasExtendedXMP><photoshop:Headline>Old headline</photoshop:Headline></rdf:Description>"));
        for (qsizetype offset = 0; offset < extension.size(); offset += 65000)
            builder.addSegment(JpegApp1, ChunkPayload(guid, quint32(extension.size()), quint32(offset), extension.mid(offset, 65000)));
        return folder.write("a.jpg", builder.build());
    }
    void clickNode(const char* key)
    {
        QTreeWidgetItem* node = editor->NodeByKey(key);
        editor->treePanels->scrollToItem(node);
        QTest::mouseClick(editor->treePanels->viewport(), Qt::LeftButton, {}, editor->treePanels->visualItemRect(node).center());
    }
};

} // namespace

// The City of a phone's extension holds 2 MB, as an attribute or as element text. The City
// boxes show its beginning and take no keys, it is offered neither to the spelling nor to the
// value list, the packet view shows it cut as the boxes do, and a save of the headline typed
// by the user writes it back byte for byte: in the XMP, in the catalogue row, and in the IIM
// twin cut as every long City is.
TEST_F(EditorLongTextTest, aCityOfMegabytesThatTheUserLeavesAloneIsWrittenBackByteForByte)
{
    QByteArray city("Z\xC3\xBCrich ");
    for (qsizetype i = 0; city.size() < 2'000'000; ++i)
        city += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[((i * 2654435761u) >> 13) & 63];
    const QString cityText = QString::fromUtf8(city);
    const QByteArray declaration = "rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'";
    const struct {
        const char* name;
        QByteArray descriptions;
    } forms[] = {
        {"an attribute", "<rdf:Description " + declaration + " photoshop:City='" + city + "'/>"},
        {"element text", "<rdf:Description " + declaration + "><photoshop:City>" + city + "</photoshop:City></rdf:Description>"},
    };
    exec(CatalogueDbPath, "insert into Images (Folder, File) values (" + SqlQuoted(folder.path()) + ", 'a.jpg');");
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const QString path = addImageWithExtension(form.descriptions);
        frmEditIPTC& w = open();
        QApplication::setActiveWindow(&w);
        for (const int field : {20, 54, 66}) {
            EXPECT_TRUE(w.txtIPTC[field]->locked()) << field;
            EXPECT_EQ(w.txtIPTC[field]->toPlainText(), cityText.left(TextBox::ShownPiece) + u'\u2026') << field;
        }
        EXPECT_FALSE(w.cmdSpellChecker[20]->isEnabled());

        clickNode("Origin");
        TextBox* cityBox = w.txtIPTC[20];
        QTest::mouseClick(cityBox->viewport(), Qt::LeftButton);
        QTest::keyClick(cityBox, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(cityBox, Qt::Key_Backspace);
        TypeText(cityBox, "x");
        TextBox* headline = w.txtIPTC[25];
        QTest::mouseClick(headline->viewport(), Qt::LeftButton);
        QTest::keyClick(headline, Qt::Key_A, Qt::ControlModifier);
        TypeText(headline, "Harbour at dawn");
        EXPECT_TRUE(ReadPopupList(PopupListIndex(20)).texts.isEmpty());

        clickNode("AdvancedXMP");
        const QString view = w.rtfXMP->toPlainText();
        EXPECT_TRUE(view.contains(cityText.left(TextBox::ShownPiece) + u'\u2026'));
        EXPECT_LT(view.size(), 10 * TextBox::ShownPiece);

        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(ui.boxes().isEmpty());
        EXPECT_FALSE(editor && editor->isVisible());
        ImageMetadata written;
        ReadImageMetadata(path, written);
        EXPECT_TRUE(written.XmpCity == cityText);
        EXPECT_EQ(written.City, cityText.left(255));
        EXPECT_EQ(written.XmpHeadline, "Harbour at dawn");
        EXPECT_EQ(written.Headline, "Harbour at dawn");
        EXPECT_TRUE(firstRow(CatalogueDbPath, "select City from Images;").value("City") == cityText);
        if (!QStandardPaths::findExecutable("exiftool").isEmpty()) {
            EXPECT_TRUE(RunProgram("exiftool", {"-b", "-XMP-photoshop:City", path}).out == city);
        }
    }
}
