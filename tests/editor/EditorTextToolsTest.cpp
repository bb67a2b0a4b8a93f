// The editor's text tools: the accent conversion both ways, the check of the legacy IIM
// lengths, and the case change of a field.
#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QListWidget>
#include <QTest>

#include "EditorFixture.h"
#include "platform/Clock.h"
#include "support/JpegBuilder.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

class EditorTextToolsTest : public EditorFixture {
protected:
    frmEditIPTC& openImage()
    {
        // Writes a fresh image built by JpegBuilder with nothing added into the fixture folder,
        // then opens the editor on it, so each test starts from the same loaded state.
        folder.write("a.jpg", JpegBuilder().build());
        return open();
    }
    // The status label's colour is read from its WindowText palette entry, which is where the
    // length check's blue or red result is compared.
    static QColor colour(const QLabel* l) { return l->palette().color(QPalette::WindowText); }
    static QString report(const QString& label, int limit)
    {
        // Builds the expected line of a length report: '#' in the message becomes the field's
        // label and '%' becomes its limit, e.g. the caption label and 5000.
        return Txt("Messages/InvalidLength").replace('#', label).replace('%', QString::number(limit));
    }
};

TEST_F(EditorTextToolsTest, accentsConvertFieldsAndListsBothWaysAndTheLinkNamesTheNextDirection)
{
    frmEditIPTC& w = openImage();
    const QString mac = Txt("Interface/MacintoshAccents"), windows = Txt("Interface/WindowsAccents");
    // Before any click, the link names the Mac-to-Windows direction.
    ASSERT_EQ(w.lblAccents->text(), mac + " -> " + windows);
    // "Ž" is 0x8E in Windows, the byte of "é" in Mac Roman.
    w.txtIPTC[30]->setText(QString::fromUtf8("caf\u017D"));
    w.txtIPTC[18]->setText(QString::fromUtf8("Jos\u017D"));
    // A plain ASCII field is set to show that characters the table leaves alone pass through
    // unchanged.
    w.txtIPTC[0]->setText("plain");
    w.lstKeywords->addItem(QString::fromUtf8("\u017Dt\u017D"));
    w.lstSupplementalCategories->addItem(QString::fromUtf8("Ca\u017D"));
    // One click converts every text field and both lists at once, then flips the label and the
    // AccentsToWindows flag.
    emit w.lblAccents->clicked();
    EXPECT_EQ(w.txtIPTC[30]->text(), QString::fromUtf8("caf\u00E9"));
    EXPECT_EQ(w.txtIPTC[0]->text(), "plain");
    // The IPTC Core byline is not converted itself: it follows its twin.
    EXPECT_EQ(w.txtIPTC[35]->text(), QString::fromUtf8("Jos\u00E9"));
    EXPECT_EQ(items(w.lstKeywords), QStringList{QString::fromUtf8("\u00E9t\u00E9")});
    EXPECT_EQ(items(w.lstSupplementalCategories), QStringList{QString::fromUtf8("Ca\u00E9")});
    EXPECT_EQ(w.lblAccents->text(), windows + " -> " + mac);
    EXPECT_FALSE(w.AccentsToWindows);

    // A second click runs the table the other way and restores the original text in fields and
    // lists alike.
    emit w.lblAccents->clicked();
    EXPECT_EQ(w.txtIPTC[30]->text(), QString::fromUtf8("caf\u017D"));
    EXPECT_EQ(items(w.lstKeywords), QStringList{QString::fromUtf8("\u017Dt\u017D")});
    EXPECT_EQ(w.lblAccents->text(), mac + " -> " + windows);

    // Every character goes through the table, whatever set the text was written in.
    w.txtIPTC[30]->setText(QString::fromUtf8("\u20AC"));
    emit w.lblAccents->clicked();
    EXPECT_EQ(w.txtIPTC[30]->text(), QString::fromUtf8("\u00C4"));
}

TEST_F(EditorTextToolsTest, lengthCheckReportsEachOverlongTextAgainstItsLimit)
{
    frmEditIPTC& w = openImage();
    // Within every limit: blue, no beep.
    w.txtIPTC[30]->setText(QString(5000, 'c'));
    w.txtIPTC[31]->setText(QString(512, 'l'));
    w.lstKeywords->addItem(QString(64, 'k'));
    emit w.lblControlFieldsLength->clicked();
    EXPECT_EQ(w.lblStatus->text(), Txt("Interface/ControlLengthsOK"));
    EXPECT_EQ(colour(w.lblStatus), QColor(0, 0, 255));
    EXPECT_EQ(ui.beeps(), 0);

    // One over each: fields in index order, then keywords, then categories; one beep.
    w.txtIPTC[30]->setText(QString(5001, 'c'));
    w.txtIPTC[31]->setText(QString(513, 'l'));
    w.lstKeywords->addItem(QString(65, 'k'));
    w.lstSupplementalCategories->addItem(QString(33, 's'));
    emit w.lblControlFieldsLength->clicked();
    // Categories are reported under the label of field 4, and the lines are joined with CRLF in
    // the order fields, keywords, categories.
    const QStringList lines = {report(w.lblTxtIPTC[30]->text(), 5000), report(w.lblTxtIPTC[31]->text(), 512),
                               report(w.lblKeyword->text(), 64), report(w.lblTxtIPTC[4]->text(), 32)};
    EXPECT_EQ(w.lblStatus->text(), lines.join("\r\n"));
    EXPECT_EQ(colour(w.lblStatus), QColor(255, 0, 0));
    EXPECT_EQ(w.lblStatus->font().pointSizeF(), 8);
    EXPECT_EQ(ui.beeps(), 1);
}

TEST_F(EditorTextToolsTest, lengthCheckCountsTheBytesASaveWrites)
{
    const QString japanese = QString::fromUtf8("日"), accented = QString::fromUtf8("é");
    // Dataset 90 holding ESC % G marks the IIM block as UTF-8, so every non-ASCII letter counts as
    // several bytes even when Windows-1252 could hold it.
    const QByteArray utf8Block = JpegBuilder().addIim({{90, "\x1B%G", 1}, {5, "t"}}).build();
    const struct {
        const char* name;
        QByteArray file;
        QString caption;
        QString keyword;
        bool reported;
    } cases[] = {
        {"1667 of a 3-byte letter: 5001 bytes", JpegBuilder().build(), japanese.repeated(1667), "", true},
        {"1666 of a 3-byte letter: 4998 bytes", JpegBuilder().build(), japanese.repeated(1666), "", false},
        {"Windows-1252 letters: one byte each", JpegBuilder().build(), accented.repeated(5000), "", false},
        {"the same once a keyword needs UTF-8", JpegBuilder().build(), accented.repeated(5000), QString::fromUtf8("日本"), true},
        {"the same in a file whose IIM is UTF-8", utf8Block, accented.repeated(2501), "", true},
    };
    // Each case writes its own file and opens a new editor, so the charset is decided from that
    // case's file and values only.
    for (const auto& c : cases) {
        folder.write("a.jpg", c.file);
        frmEditIPTC& w = open();
        w.txtIPTC[30]->setText(c.caption);
        if (!c.keyword.isEmpty())
            w.lstKeywords->addItem(c.keyword);
        // A real mouse click is used here rather than emitting the signal, so the label's own
        // click handling is exercised too.
        QTest::mouseClick(w.lblControlFieldsLength, Qt::LeftButton);
        EXPECT_EQ(w.lblStatus->text(), c.reported ? report(w.lblTxtIPTC[30]->text(), 5000) : Txt("Interface/ControlLengthsOK"))
            << c.name;
        // Closing between cases keeps one case's editor state out of the next.
        close();
    }
}

// Dates and times are measured in the form the save writes them ("20190714", "143000+0100"),
// and the charset from the values the save writes into the IIM block, not from XMP-only fields.
TEST_F(EditorTextToolsTest, lengthCheckMeasuresDatesTimesAndCharsetAsTheSaveWritesThem)
{
    // The pinned clock fixes the local zone, so a time typed without a zone gets a known offset
    // when measured as the save writes it.
    PinnedClock clock(QTimeZone("Europe/Paris"));
    Clock::install(&clock);
    const QString accented = QString::fromUtf8("é"), japanese = QString::fromUtf8("日");
    const QString city = QString::fromUtf8("Łódź");
    const QByteArray xmpOnly =
        JpegBuilder()
            .addXmp(JpegBuilder::xmpPacket("<rdf:Description rdf:about='' xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>"
                                           "<photoshop:DateCreated>2019-07-14T14:30:00+01:00</photoshop:DateCreated>"
                                           "</rdf:Description>"))
            .build();
    const struct {
        const char* name;
        QByteArray file;
        // Maps a field index to the text typed into it; QMap visits the keys in ascending order.
        QMap<int, QString> typed;
        bool captionReported;
    } cases[] = {
        {"dates in the user's form, times with a zone", JpegBuilder().build(),
         {{7, "14 Jul 2019"}, {8, "14:30:00+01:00"}, {13, "14 Jul 2019"}, {14, "14:30:00+01:00"}}, false},
        {"a time without zone takes the local one", JpegBuilder().build(), {{13, "7/14/2019"}, {14, "2:30:00 PM"}}, false},
        {"an XMP-only file's date and time as read", xmpOnly, {}, false},
        {"3000 \"é\" beside a contact city beyond Windows-1252", JpegBuilder().build(),
         {{30, accented.repeated(3000)}, {38, city}}, false},
        {"the same city in an IIM field makes the block UTF-8", JpegBuilder().build(),
         {{30, accented.repeated(3000)}, {20, city}}, true},
        {"1700 \"日\": 5100 bytes", JpegBuilder().build(), {{30, japanese.repeated(1700)}}, true},
    };
    for (const auto& c : cases) {
        folder.write("a.jpg", c.file);
        frmEditIPTC& w = open();
        for (auto it = c.typed.cbegin(); it != c.typed.cend(); ++it)
            w.txtIPTC[it.key()]->setText(it.value());
        // With nothing typed, this checks that the XMP date filled field 13 and that the time in
        // field 14 was shown with its zone.
        if (c.typed.isEmpty()) {
            EXPECT_FALSE(w.txtIPTC[13]->text().isEmpty()) << c.name;
            EXPECT_EQ(w.txtIPTC[14]->text(), "14:30:00+01:00") << c.name;
        }
        QTest::mouseClick(w.lblControlFieldsLength, Qt::LeftButton);
        EXPECT_EQ(w.lblStatus->text(), c.captionReported ? report(w.lblTxtIPTC[30]->text(), 5000) : Txt("Interface/ControlLengthsOK"))
            << c.name;
        close();
    }
    // Uninstalls the pinned clock so later tests use the normal one; EXPECT failures do not stop
    // the test, so this line is always reached.
    Clock::install(nullptr);
}

TEST_F(EditorTextToolsTest, caseChangeReachesTheKeywordAndCategoryLists)
{
    frmEditIPTC& w = openImage();
    w.txtIPTC[0]->setText(QString::fromUtf8("Quai d'Orsay à Paris"));
    // The upper case must also handle the accented "à", not only ASCII letters.
    w.ChangeCase(0, frmEditIPTC::CaseChange::Upper);
    EXPECT_EQ(w.txtIPTC[0]->text(), QString::fromUtf8("QUAI D'ORSAY À PARIS"));
    w.ChangeCase(0, frmEditIPTC::CaseChange::Lower);
    EXPECT_EQ(w.txtIPTC[0]->text(), QString::fromUtf8("quai d'orsay à paris"));

    w.txtIPTC[6]->setText("night; Paris");
    // Splits the semicolon-separated text of field 6 into keyword list items, so the case change
    // below has a list to act on.
    w.PutKeywordsInList();
    w.ChangeCase(6, frmEditIPTC::CaseChange::Upper);
    EXPECT_EQ(items(w.lstKeywords), (QStringList{"NIGHT", "PARIS"}));

    w.lstSupplementalCategories->addItems({"Sport", "News"});
    // Index 4 reaches the supplemental categories list, the same field whose label the length
    // report uses for categories.
    w.ChangeCase(4, frmEditIPTC::CaseChange::Upper);
    EXPECT_EQ(items(w.lstSupplementalCategories), (QStringList{"SPORT", "NEWS"}));
}

TEST_F(EditorTextToolsTest, caseItemsOfTheFieldMenuActOnTheFieldOfItsTag)
{
    frmEditIPTC& w = openImage();
    w.txtIPTC[6]->setText("night; Paris");
    w.PutKeywordsInList();
    // The menu's tag holds the field index as a string, and the case actions read it to pick their
    // field.
    SetControlTag(w.PopupMenuField, "6");
    w.PopupMenuFieldUppercase->trigger();
    EXPECT_EQ(items(w.lstKeywords), (QStringList{"NIGHT", "PARIS"}));
    // The tag is set again before the second action, so that action reads a known field.
    SetControlTag(w.PopupMenuField, "6");
    w.PopupMenuFieldLowercase->trigger();
    EXPECT_EQ(w.txtIPTC[6]->text(), "night; paris");
    // A menu opened for no field.
    SetControlTag(w.PopupMenuField, "");
    w.PopupMenuFieldUppercase->trigger();
    EXPECT_EQ(w.txtIPTC[6]->text(), "night; paris");
}

} // namespace
