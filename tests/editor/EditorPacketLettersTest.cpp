// The editor shows the letters another program wrote as character references, or as raw Latin-1
// and Windows-1252 bytes, as those letters, and a Save that edits another field writes each of
// them so that exiftool reads it, in the XMP and in the IIM twin, whichever reader took the
// packet and wherever the packet lies.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

#include "EditorFixture.h"
#include "support/ProgramRun.h"
#include "support/TypeText.h"
#include "widgets/TextBox.h"

#include "formats/PacketLetters.h"

using namespace PacketLetters;

namespace {

class EditorPacketLetters : public EditorFixture {};

} // namespace

TEST_F(EditorPacketLetters, aSaveThatEditsTheHeadlineKeepsEveryLetterOfTheOtherFields)
{
    SKIP_UNLESS_INSTALLED("exiftool");
    SKIP_UNLESS_INSTALLED("exiv2");
    for (const Case& c : Cases()) {
        if (c.form == Form::Version2)
            continue; // a packet that cannot be read: the save keeps it byte for byte (tested elsewhere)
        SCOPED_TRACE(c.name());
        const QString path = folder.write("a.jpg", Picture(c.form, c.declarations, c.inTheExtension));
        frmEditIPTC& w = open();
        constexpr int city = 20, headline = 25, credit = 26, source = 28;
        EXPECT_EQ(w.txtIPTC[credit]->text(), kCredit);
        EXPECT_EQ(w.txtIPTC[city]->text(), kCity);
        if (RawBytes(c.form)) {
            EXPECT_EQ(w.txtIPTC[source]->text(), kSource);
        }
        w.txtIPTC[headline]->setFocus();
        TypeText(w.txtIPTC[headline], QString::fromUtf8("Caf\u00e9"));
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(ui.boxes().isEmpty());
        close();
        const QJsonObject after = ExiftoolTags(path);
        EXPECT_EQ(after.value("XMP-photoshop:Headline"), QString::fromUtf8("Caf\u00e9"));
        EXPECT_EQ(after.value("XMP-photoshop:Credit"), kCredit);
        EXPECT_EQ(after.value("XMP-photoshop:City"), kCity);
        EXPECT_EQ(after.value("IPTC:Credit"), kCredit);
        EXPECT_EQ(after.value("IPTC:City"), kCity);
        if (RawBytes(c.form)) {
            EXPECT_EQ(after.value("XMP-photoshop:Source"), kSource);
            EXPECT_EQ(after.value("XMP-my:Note"), kNote);
        }
        ExpectExiftoolValidates(path);
        // exiv2's XMP toolkit refuses an element of thousands of declarations, written by whomever.
        if (c.declarations < 1000)
            ExpectExiv2ReadsCleanly(path);
        if (c.form == Form::NameBeyondAscii) {
            EXPECT_EQ(after.value("XMP-my:Caf"), QString::fromUtf8("Wert \u00e9"));
        }
    }
}
