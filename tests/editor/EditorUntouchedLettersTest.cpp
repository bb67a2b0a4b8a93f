// The characters that a text box of Qt's would change (a no-break space, the line and paragraph
// separators, the noncharacters it marks frames with) in fields the user does not touch: the
// editor's Save writes them back as exiftool read them before, in the XMP and in the IIM twin,
// in the user's own XMP panels too; and a no-break space the user types or pastes is written as
// one. The template editor stores its values the same way.
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "EditorFixture.h"
#include "formats/MetadataField.h"
#include "support/JpegBuilder.h"
#include "support/ProgramRun.h"
#include "support/TypeText.h"
#include "widgets/TextBox.h"

namespace {

const QString City = QString::fromUtf8("Caf\u00e9\u00a0\u00ab\u00a0Z\u00fcrich\u00a0\u00bb");
const QString Credit = QString::fromUtf8("Agence\u00a0\u00c9cho");
const QString Rights = QString::fromUtf8("\u00a9\u00a02024 Agence");
const QString Headline = QString::fromUtf8("Paris\u00a0: le port\u2028la nuit");
const QString Source = QString::fromUtf8("Bureau\ufdd0Nord");
const QString Job = QString::fromUtf8("N\u00b0\u00a012\u2029B");
const QString DeskCredit = QString::fromUtf8("Desk\u00a0credit");

// The fields, by the tags exiftool gives them, and the value each holds.
const std::pair<const char*, QString> Untouched[] = {
    {"XMP-photoshop:City", City},         {"IPTC:City", City},
    {"XMP-photoshop:Credit", Credit},     {"IPTC:Credit", Credit},
    {"XMP-dc:Rights", Rights},            {"IPTC:CopyrightNotice", Rights},
    {"XMP-photoshop:Headline", Headline}, {"IPTC:Headline", Headline},
    {"XMP-photoshop:Source", Source},     {"IPTC:Source", Source},
    {"XMP-desk:Job", Job},
};

class EditorUntouchedLetters : public EditorFixture {
protected:
    EditorUntouchedLetters()
    {
        XmpCustomPanelNames[1] = QStringLiteral("Desk");
        XmpCustomNamespaces[1] = QStringLiteral("http://example.org/desk/");
        XmpCustomPrefixes[1] = QStringLiteral("desk");
        XmpCustomLabels[1][1] = QStringLiteral("Job");
        XmpCustomNames[1][1] = QStringLiteral("Job");
    }

    // An image whose IIM (declared UTF-8) and XMP hold the values, the caption "Old caption".
    QString addImage()
    {
        const auto u = [](const QString& s) { return s.toUtf8(); };
        const QByteArray packet = JpegBuilder::xmpPacket(
            "<rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/' "
            "xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:desk='http://example.org/desk/'>"
            "<photoshop:City>" + u(City) + "</photoshop:City><photoshop:Credit>" + u(Credit) + "</photoshop:Credit>"
            "<photoshop:Headline>" + u(Headline) + "</photoshop:Headline><photoshop:Source>" + u(Source) +
            "</photoshop:Source><dc:rights><rdf:Alt><rdf:li xml:lang='x-default'>" + u(Rights) +
            "</rdf:li></rdf:Alt></dc:rights><dc:description><rdf:Alt><rdf:li xml:lang='x-default'>Old caption"
            "</rdf:li></rdf:Alt></dc:description><desk:Job>" + u(Job) + "</desk:Job></rdf:Description>");
        return folder.write("a.jpg", JpegBuilder()
                                         .addIim({{90, "\x1B%G", 1}, {90, u(City)}, {110, u(Credit)}, {116, u(Rights)},
                                                  {105, u(Headline)}, {115, u(Source)}, {120, "Old caption"}})
                                         .addXmp(packet)
                                         .build());
    }

    // Shows the panel of the box, clicks into it, selects its text and types or pastes the text.
    void replaceText(TextBox* box, const QString& text, bool paste)
    {
        for (QTreeWidgetItemIterator it(editor->treePanels); *it && !box->isVisible(); ++it) {
            editor->treePanels->scrollToItem(*it);
            QTest::mouseClick(editor->treePanels->viewport(), Qt::LeftButton, {},
                              editor->treePanels->visualItemRect(*it).center());
        }
        ASSERT_TRUE(box->isVisible());
        QTest::mouseClick(box->viewport(), Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        if (paste) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else {
            TypeText(box, text);
        }
    }
};

} // namespace

// Two saves: the first edits the caption alone, the second the credit, typed or pasted with a
// no-break space. Every other field stays as exiftool read it before the first.
TEST_F(EditorUntouchedLetters, aSaveWritesTheFieldsTheUserLeftAloneAsTheyWereAndWhatHeTypedAsTyped)
{
    SKIP_UNLESS_INSTALLED("exiftool");
    for (const bool paste : {false, true}) {
        SCOPED_TRACE(paste ? "pasted" : "typed");
        const QString path = addImage();
        const QJsonObject before = ExiftoolTags(path);
        for (const auto& [tag, value] : Untouched)
            ASSERT_EQ(before.value(tag).toString(), value) << tag;

        frmEditIPTC& w = open();
        QApplication::setActiveWindow(&w);
        EXPECT_EQ(w.txtIPTC[XmpCustomFieldIndex(1, 1)]->text(), Job);
        replaceText(w.txtIPTC[30], QStringLiteral("New caption"), paste);
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(ui.boxes().isEmpty());
        EXPECT_FALSE(editor && editor->isVisible());
        close();
        QJsonObject after = ExiftoolTags(path);
        EXPECT_EQ(after.value("XMP-dc:Description").toString(), "New caption");
        EXPECT_EQ(after.value("IPTC:Caption-Abstract").toString(), "New caption");
        for (const auto& [tag, value] : Untouched)
            EXPECT_EQ(after.value(tag).toString(), before.value(tag).toString()) << tag;

        open();
        QApplication::setActiveWindow(editor);
        replaceText(editor->txtIPTC[26], DeskCredit, paste);
        QTest::mouseClick(editor->cmdOK, Qt::LeftButton);
        EXPECT_TRUE(ui.boxes().isEmpty());
        after = ExiftoolTags(path);
        EXPECT_EQ(after.value("XMP-photoshop:Credit").toString(), DeskCredit);
        EXPECT_EQ(after.value("IPTC:Credit").toString(), DeskCredit);
        for (const auto& [tag, value] : Untouched) {
            if (!QByteArray(tag).endsWith(":Credit")) {
                EXPECT_EQ(after.value(tag).toString(), before.value(tag).toString()) << tag;
            }
        }
        close();
    }
}

// A no-break space typed into a field of the user's own XMP panel is written as one.
TEST_F(EditorUntouchedLetters, aNoBreakSpaceTypedInAFieldOfTheUsersOwnPanelIsWrittenAsOne)
{
    SKIP_UNLESS_INSTALLED("exiftool");
    const QString path = addImage();
    open();
    QApplication::setActiveWindow(editor);
    const QString typed = QString::fromUtf8("N\u00b0\u00a013");
    replaceText(editor->txtIPTC[XmpCustomFieldIndex(1, 1)], typed, false);
    QTest::mouseClick(editor->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(ui.boxes().isEmpty());
    const QJsonObject after = ExiftoolTags(path);
    EXPECT_EQ(after.value("XMP-desk:Job").toString(), typed);
    EXPECT_EQ(after.value("XMP-photoshop:City").toString(), City);
}

// The template editor stores the values it shows as the row held them, and a typed no-break
// space as one.
TEST_F(EditorUntouchedLetters, theTemplateEditorStoresItsValuesAsTheyWereAndAsTyped)
{
    addTemplate("Desk", {{"City", City}, {"Source", Source}, {"Headline", Headline}, {"CoreCiAdrCity", City},
                         {"XMPCustomized1", Job}});
    frmEditIPTC& w = openTemplate("Desk");
    QApplication::setActiveWindow(&w);
    replaceText(w.txtIPTC[26], DeskCredit, false);
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(ui.boxes().isEmpty());
    const QMap<QString, QString> row = firstRow(ProgramPaths::templatesDbPath(), "select * from Templates;");
    const std::pair<const char*, QString> expected[] = {
        {"City", City}, {"Source", Source}, {"Headline", Headline}, {"CoreCiAdrCity", City},
        {"XMPCustomized1", Job}, {"Credit", DeskCredit},
    };
    for (const auto& [column, value] : expected)
        EXPECT_EQ(row.value(column), value) << column;
}
