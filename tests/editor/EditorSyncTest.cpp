// The editor once it has read the file: the "[*] " marks of catalogue values that differ from
// the file, the custom dataset rows, the "[#] " marks and the window's state when IIM and XMP
// differ, the view switch with its question, the read-only box, the local date and time forms
// and the small thumbnail.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>

#include "EditorFixture.h"
#include "catalogue/FolderScan.h"
#include "catalogue/SqliteAccess.h"
#include "formats/MetadataReader.h"
#include "formats/WriteTestHelpers.h"
#include "platform/Clock.h"
#include "support/JpegBuilder.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"

namespace {

// Marked labels and warnings are drawn exactly in this colour; the tests compare against it with
// ==.
const QColor Red(255, 0, 0);

QByteArray Description(const QByteArray& properties)
{
    // The four namespaces are declared on the description itself, so a test passes only its
    // property elements.
    return "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
           " xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'"
           " xmlns:Iptc4xmpCore='http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/'"
           " xmlns:xapRights='http://ns.adobe.com/xap/1.0/rights/'>"
        + properties + "</rdf:Description>";
}

// The default trailer marks the packet writable; the read-only test passes end='r' instead.
QByteArray Packet(const QByteArray& properties, const QByteArray& trailer = "<?xpacket end='w'?>")
{
    return JpegBuilder::xmpPacket(Description(properties), trailer);
}

// Labels are looked up by their interface key, so the tests do not depend on the words of one
// language.
QString Label(const char* key) { return Txt(QStringLiteral("Interface/") + QLatin1String(key)); }
QColor Fore(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

class EditorSyncTest : public EditorFixture {
protected:
    EditorSyncTest()
    {
        // The pinned clock uses UTC and the United Kingdom English locale, which is why short
        // dates read 31/12/2011.
        Clock::install(&clock);
    }
    // Uninstalling the clock at the end keeps the pinned clock from reaching other tests.
    ~EditorSyncTest() override { Clock::install(nullptr); }

    // The edited image a.jpg, with its catalogue row when columns are given.
    void image(const QList<IimDataset>& iim, const QByteArray& packet,
               const QList<std::pair<QString, QString>>& catalogue = {})
    {
        JpegBuilder jpeg(90, 60);
        // An empty dataset list means no IIM block, and an empty packet means no XMP segment, so a
        // test can build a file with either, both or neither.
        if (!iim.isEmpty())
            jpeg.addIim(iim);
        if (!packet.isEmpty())
            jpeg.addXmp(packet);
        folder.write("a.jpg", jpeg.build());
        QString error;
        DbHandle db = SQLITE_OpenDB(CatalogueDbPath, error, DbOpenMode::Create);
        SqlResult r;
        // The table is emptied first, so the catalogue ends up with exactly one row, the one for
        // a.jpg.
        SQLITE_ExecuteDB(db.get(), QStringLiteral("delete from Images;"), r);
        // Folder and File are always set; any given columns are added after them, with values
        // quoted by SqlQuoted.
        QStringList names{"Folder", "File"}, values{SqlQuoted(folder.path()), SqlQuoted("a.jpg")};
        for (const auto& [column, value] : catalogue) {
            names << column;
            values << SqlQuoted(value);
        }
        // A failed insert stops the test and prints the database's error text.
        ASSERT_EQ(SQLITE_ExecuteDB(db.get(), QStringLiteral("insert into Images (%1) values (%2);").arg(names.join(u','), values.join(u',')), r), 0)
            << r.DbErrorText.toStdString();
    }
    QString text(int i) const { return editor->txtIPTC[i]->text(); }
    bool frameOpen() const
    {
        // The choice between IIM and XMP counts as offered only when the frame and both of its
        // radio buttons are enabled.
        return ControlEnabled(editor->FrameMetadata) && ControlEnabled(editor->optMetadata.button(0))
            && ControlEnabled(editor->optMetadata.button(1));
    }
    // Every label that carries the mark.
    QList<int> marked(const QString& mark) const
    {
        // Field labels are reported by their index; the keyword label, which has no index, is
        // reported as -6.
        QList<int> found;
        for (int i : editor->lblTxtIPTC.indexes())
            if (editor->lblTxtIPTC[i]->text().contains(mark))
                found << i;
        if (editor->lblKeyword->text().contains(mark))
            found << -6;
        return found;
    }
    void close()
    {
        if (editor)
            editor->close();
        // The shared metadata of the current image is also reset to a default value between opens.
        CurrentImageMetadata() = ImageMetadata();
    }

    // This member stays installed in the clock from the constructor to the destructor.
    PinnedClock clock{QTimeZone::utc(), QLocale(QLocale::English, QLocale::UnitedKingdom)};
};

TEST_F(EditorSyncTest, catalogueValuesThatDifferFromTheFileAreMarked)
{
    struct Case {
        int field;
        int dataset;
        const char* column;
        QByteArray catalogue;
        QByteArray file;
        bool mark;
    };
    // The cases show that CRLF against LF and a dropped tab count as equal, while case and
    // trailing spaces count as different. CreatedDate in two forms counts as equal, but
    // ReleaseDate and ReferenceDate in the same two forms count as different, and CreatedTime is
    // not marked.
    const Case cases[] = {
        {0, 5, "ObjectName", "Title", "Title", false},
        {30, 120, "Caption", "One\r\nTwo", "One\nTwo", false},
        {9, 40, "SpecialInstructions", "a\tb", "ab", false},
        {20, 90, "City", "Paris", "PARIS", true},
        {21, 95, "ProvinceState", "Nord ", "Nord", true},
        {13, 55, "CreatedDate", "2011-12-31", "20111231", false},
        {7, 30, "ReleaseDate", "2011-12-31", "20111231", true},
        {11, 47, "ReferenceDate", "2011-12-31", "20111231", true},
        {14, 60, "CreatedTime", "10:00:00", "143512", false},
        {25, 105, "Headline", "", "From the file", true},
        {26, 110, "Credit", "Agency", "", true},
        {6, 25, "Keywords", "a; b", "b", true},
        // The scan stores the packet's value where there is one: equal to it is no change.
        {28, 115, "Source", "XmpSrc", "IimSrc", false},
    };
    QList<IimDataset> iim;
    QList<std::pair<QString, QString>> row;
    for (const Case& c : cases) {
        if (!c.file.isEmpty())
            iim << IimDataset{c.dataset, c.file};
        row << std::pair{QString::fromLatin1(c.column), QString::fromLatin1(c.catalogue)};
    }
    // With this extra dataset the file holds the keywords b then a, against the catalogue's "a;
    // b", and this counts as a difference.
    iim << IimDataset{25, "a"};
    // The packet holds only Source, equal to the catalogue row, which the last case relies on.
    image(iim, Packet("<photoshop:Source>XmpSrc</photoshop:Source>"), row);
    for (bool withIim : {true, false}) {
        if (!withIim)
            image({}, {}, row);
        frmEditIPTC& w = open();
        for (const Case& c : cases) {
            // Against an empty file, every non-empty catalogue value differs, except the created
            // time in field 14, which is never marked.
            const bool expected = withIim ? c.mark : !c.catalogue.isEmpty() && c.field != 14;
            // The keywords field's mark sits on the keyword label, not on field 6's own label.
            QLabel* label = c.field == 6 ? static_cast<QLabel*>(w.lblKeyword) : w.lblTxtIPTC[c.field];
            // The packet's "[#] " marks stand before these.
            EXPECT_EQ(label->text().contains("[*] "), expected) << c.field << withIim;
            if (expected) {
                EXPECT_EQ(Fore(label), Red) << c.field << withIim;
            }
        }
        // The mark stands right before the label text, after any "[#] ".
        EXPECT_TRUE(w.lblTxtIPTC[20]->text().endsWith("[*] " + Label("IPTCCity")));
        EXPECT_FALSE(w.lblTxtIPTC[6]->text().contains("[*] "));
        EXPECT_TRUE(w.lblKeyword->text().endsWith("[*] " + Label("Keyword")));
        // lblModified is shown whenever any label carries "[*] ".
        EXPECT_TRUE(ControlVisible(w.lblModified));
        close();
    }

    // Nothing differs: no mark and no legend.
    image({{120, "Same"}}, {}, {{"Caption", "Same"}});
    // A caption equal in file and catalogue gives no mark, so the legend stays hidden.
    frmEditIPTC& same = open();
    EXPECT_TRUE(marked("[*] ").isEmpty());
    EXPECT_FALSE(ControlVisible(same.lblModified));
}

TEST_F(EditorSyncTest, anXmpOnlyFileUnchangedSinceItsScanShowsNoMark)
{
    // The row is built from the file by ImagesRowValues and ImagesInsertStatement, so it holds
    // exactly what those functions store for this packet.
    auto scanned = [this](const QByteArray& packet) {
        image({}, packet);
        ImageMetadata read;
        XmlDocument document;
        ReadImageMetadata(folder.file("a.jpg"), read, document);
        const QStringList values = ImagesRowValues({folder.path(), "a.jpg", {}, {}, 0}, read, "90", "60");
        QString error;
        DbHandle db = SQLITE_OpenDB(CatalogueDbPath, error, DbOpenMode::Create);
        SqlResult r;
        SQLITE_ExecuteDB(db.get(), QStringLiteral("delete from Images;"), r);
        ASSERT_EQ(SQLITE_ExecuteDB(db.get(), ImagesInsertStatement(values), r), 0) << r.DbErrorText.toStdString();
    };
    // The description with a newline, the non-ASCII keyword and city, and the date all have to
    // read back from the file as equal to what the row stores.
    const QByteArray properties = "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>Two\nlines</rdf:li></rdf:Alt></dc:description>"
                                  "<dc:subject><rdf:Bag><rdf:li>flood</rdf:li><rdf:li>Łódź</rdf:li></rdf:Bag></dc:subject>"
                                  "<photoshop:City>Łódź</photoshop:City>"
                                  "<photoshop:DateCreated>2011-03-05</photoshop:DateCreated>";
    scanned(Packet("<photoshop:Headline>Rain</photoshop:Headline>" + properties));
    frmEditIPTC& w = open();
    EXPECT_TRUE(marked("[*] ").isEmpty()) << w.lblTxtIPTC[25]->text().toStdString();
    EXPECT_FALSE(ControlVisible(w.lblModified));
    close();

    // Another program changes the headline in the packet after the scan.
    JpegBuilder jpeg(90, 60);
    // Only the headline changes; the catalogue row stays as it was scanned.
    jpeg.addXmp(Packet("<photoshop:Headline>Flood</photoshop:Headline>" + properties));
    folder.write("a.jpg", jpeg.build());
    frmEditIPTC& again = open();
    // Only the headline's field 25 is marked.
    EXPECT_EQ(marked("[*] "), QList<int>{25});
    EXPECT_TRUE(ControlVisible(again.lblModified));
}

TEST_F(EditorSyncTest, customDatasetRowsAndTheirFieldFollowTheFileAndTheOptions)
{
    // The file's datasets decide the rows: 240 gets its configured label and a locked number; 241,
    // with no exact match, gets the generic label and an editable number. "241x" and "0241" match
    // no dataset in the file and produce no row.
    CustomizedFieldNumbers[0] = "241x";
    CustomizedFieldNumbers[1] = "240";
    CustomizedFieldLabels[1] = "Job";
    CustomizedFieldNumbers[2] = "0241";
    CustomizedFieldLabels[2] = "Never";
    image({{240, "job value"}, {241, "other value"}}, {});
    for (bool panel : {true, false}) {
        ShowIPTCCustomizedPanel = panel;
        frmEditIPTC& w = open();
        EXPECT_EQ(w.lblCustomized[0]->text(), "Job");
        EXPECT_EQ(w.txtIndexCustomized[0]->text(), "240");
        EXPECT_TRUE(w.txtIndexCustomized[0]->isReadOnly());
        // A locked number box is drawn with the button colour as its base.
        EXPECT_EQ(w.txtIndexCustomized[0]->palette().color(QPalette::Base), QGuiApplication::palette().color(QPalette::Button));
        EXPECT_EQ(w.txtCustomized[0]->text(), "job value");
        EXPECT_EQ(w.lblCustomized[1]->text(), Label("Field"));
        EXPECT_EQ(w.txtIndexCustomized[1]->text(), "241");
        EXPECT_FALSE(w.txtIndexCustomized[1]->isReadOnly());
        EXPECT_EQ(w.txtCustomized[1]->text(), "other value");
        for (int i : {0, 1})
            EXPECT_TRUE(ControlEnabled(w.cmdSpellCheckerCustomized[i]));
        // The other fourteen rows stay empty, with the generic label and their spell buttons
        // disabled.
        for (int i = 2; i < 16; ++i) {
            EXPECT_EQ(w.lblCustomized[i]->text(), Label("Field"));
            EXPECT_EQ(w.txtIndexCustomized[i]->text() + w.txtCustomized[i]->text(), "");
            EXPECT_FALSE(ControlEnabled(w.cmdSpellCheckerCustomized[i]));
        }
        // Field 34 and its label are shown only when the custom panel is hidden.
        EXPECT_EQ(ControlVisible(w.txtIPTC[34]), !panel);
        EXPECT_EQ(ControlVisible(w.lblTxtIPTC[34]), !panel);
        close();
    }
}

TEST_F(EditorSyncTest, equalStandardsOpenSynchronisedInTheXmpView)
{
    // The IIM time 143512 differs from the packet's 10:00:00, and the caption differs only in CRLF
    // against LF, yet the standards count as synchronised, so the created time is not compared.
    image({{5, "Title"}, {25, "a"}, {25, "b"}, {55, "20111231"}, {60, "143512"}, {120, "One\r\nTwo"}},
          Packet("<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>Title</rdf:li></rdf:Alt></dc:title>"
                 "<dc:subject><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li></rdf:Bag></dc:subject>"
                 "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>One\nTwo</rdf:li></rdf:Alt></dc:description>"
                 "<photoshop:DateCreated>2011-12-31T10:00:00</photoshop:DateCreated>"
                 "<photoshop:History>Saved twice</photoshop:History>"),
          {{"ObjectName", "Title"}});
    frmEditIPTC& w = open();
    // No question box opens when the editor is opened.
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_EQ(w.optMetadata.value(), 1);
    EXPECT_TRUE(marked("[#] ").isEmpty());
    EXPECT_EQ(w.lblMetadataSynchronized->text(), "IPTC and XMP metadata are synchronized.");
    EXPECT_NE(Fore(w.lblMetadataSynchronized), Red);
    EXPECT_FALSE(ControlEnabled(w.FrameMetadata));
    EXPECT_FALSE(ControlEnabled(w.optMetadata.button(0)));
    EXPECT_FALSE(ControlEnabled(w.optMetadata.button(1)));
    // The history text comes from the packet.
    EXPECT_EQ(w.rtfHistory->toPlainText(), "Saved twice");
    // The XMP view: the date in the short form, the packet's time as read.
    EXPECT_EQ(text(13), "31/12/2011");
    EXPECT_EQ(text(14), "10:00:00");
    EXPECT_EQ(w.lstKeywords->count(), 2);
}

TEST_F(EditorSyncTest, differingStandardsAreMarkedAndOfferTheChoice)
{
    image({{90, "Paris"}, {105, "Same"}},
          Packet("<photoshop:City>PARIS</photoshop:City><photoshop:Headline>Same</photoshop:Headline>"),
          {{"City", "Lyon"}, {"Headline", "Same"}});
    frmEditIPTC& w = open();
    // The twin mark comes before the catalogue mark; the row's Lyon differs from the file's value
    // as well.
    EXPECT_EQ(w.lblTxtIPTC[20]->text(), "[#] [*] " + Label("IPTCCity"));
    EXPECT_EQ(Fore(w.lblTxtIPTC[20]), Red);
    EXPECT_EQ(marked("[#] "), QList<int>{20});
    EXPECT_EQ(w.lblMetadataSynchronized->text(), "[#] IPTC and XMP metadata differ.\r\nChoose which values to show:");
    EXPECT_EQ(Fore(w.lblMetadataSynchronized), Red);
    EXPECT_TRUE(frameOpen());
    // The field shows the packet's value in the XMP view.
    EXPECT_EQ(text(20), "PARIS");
    close();

    // A packet and no IIM: each twin with a value differs; with no value at all, they agree.
    image({}, Packet("<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>T</rdf:li></rdf:Alt></dc:title>"
                     "<photoshop:City>PARIS</photoshop:City>"));
    open();
    // A twin with a value in the packet and none in the IIM counts as different, so title (0) and
    // city (20) are marked.
    EXPECT_EQ(marked("[#] "), QList<int>({0, 20}));
    EXPECT_TRUE(frameOpen());
    close();
    // History has no IIM twin, so the standards agree, and the frame stays closed.
    image({}, Packet("<photoshop:History>h</photoshop:History>"));
    frmEditIPTC& empty = open();
    EXPECT_TRUE(marked("[#] ").isEmpty());
    EXPECT_FALSE(frameOpen());
    EXPECT_EQ(empty.lblMetadataSynchronized->text(), "IPTC and XMP metadata are synchronized.");
}

TEST_F(EditorSyncTest, withoutPacketTheIimViewShowsDatesAndTimesInTheLocalForms)
{
    struct Case {
        QByteArray releaseDate, releaseTime, createdTime;
        const char *date, *time, *created;
    };
    // A valid date becomes dd/MM/yyyy, and a valid time becomes hh:mm:ss with its zone offset
    // dropped; malformed values are shown as stored, and 240000 becomes 24:00:00.
    const Case cases[] = {
        {"20111231", "143512+0100", "143512", "31/12/2011", "14:35:12", "14:35:12"},
        {"2011123", "253000", "2460", "2011123", "253000", "2460"},
        {"2011123x", "14x512", "240000", "2011123x", "14x512", "24:00:00"},
        {"20111331", "", "", "20111331", "", ""},
    };
    for (const Case& c : cases) {
        QList<IimDataset> iim{{120, "Caption"}};
        // Only non-empty values are written as datasets, so empty cases leave their fields empty.
        for (const auto& [n, v] : {std::pair{30, c.releaseDate}, {35, c.releaseTime}, {60, c.createdTime}})
            if (!v.isEmpty())
                iim << IimDataset{n, v};
        image(iim, {});
        frmEditIPTC& w = open();
        EXPECT_EQ(text(7), c.date);
        EXPECT_EQ(text(8), c.time);
        EXPECT_EQ(text(14), c.created);
        EXPECT_EQ(w.optMetadata.value(), 0);
        EXPECT_EQ(w.lblMetadataSynchronized->text(), "This file has no XMP metadata.\r\nIPTC values are shown.");
        EXPECT_FALSE(frameOpen());
        EXPECT_EQ(w.rtfHistory->toPlainText(), "");
        EXPECT_EQ(text(30), "Caption");
        close();
    }

    // A packet cut short holds nothing: the IIM values are shown as for a file without one.
    const QByteArray packet = Packet("<photoshop:City>PARIS</photoshop:City>");
    // The first 120 bytes of the packet do not make a readable packet, and the editor falls back
    // to the IIM view with the "no XMP" message.
    image({{120, "C"}}, packet.left(120));
    frmEditIPTC& w = open();
    EXPECT_EQ(w.optMetadata.value(), 0);
    EXPECT_EQ(text(30), "C");
    EXPECT_EQ(w.lblMetadataSynchronized->text(), "This file has no XMP metadata.\r\nIPTC values are shown.");
    EXPECT_FALSE(frameOpen());
}

class EditorSwitchTest : public EditorSyncTest {
protected:
    // IIM-only and XMP-only values beside one twin that differs.
    void differingImage(const QByteArray& trailer = "<?xpacket end='w'?>")
    {
        // The IIM alone holds datasets 7, 30 and 118; the packet alone holds the contact email,
        // subject code, web statement and Marked; the city is in both, in different case, and the
        // keywords differ too.
        image({{7, "Status"}, {30, "20111231"}, {118, "Desk"}, {90, "Paris"}, {25, "iim"}},
              Packet("<photoshop:City>PARIS</photoshop:City>"
                     "<dc:subject><rdf:Bag><rdf:li>xmp</rdf:li><rdf:li>two</rdf:li></rdf:Bag></dc:subject>"
                     "<Iptc4xmpCore:CreatorContactInfo rdf:parseType='Resource'>"
                     "<Iptc4xmpCore:CiEmailWork>desk@example.org</Iptc4xmpCore:CiEmailWork>"
                     "</Iptc4xmpCore:CreatorContactInfo>"
                     "<Iptc4xmpCore:SubjectCode><rdf:Bag><rdf:li>04000000</rdf:li></rdf:Bag></Iptc4xmpCore:SubjectCode>"
                     "<xapRights:WebStatement>http://example.org/rights</xapRights:WebStatement>"
                     "<xapRights:Marked>True</xapRights:Marked>",
                     trailer),
              {{"City", "Lyon"}});
    }
    // What must stay whatever the view shows.
    void expectUntwinnedValues()
    {
        frmEditIPTC& w = *editor;
        EXPECT_EQ(text(1), "Status");
        EXPECT_EQ(text(7), "31/12/2011");
        EXPECT_EQ(text(27), "Desk");
        EXPECT_EQ(text(43), "desk@example.org");
        EXPECT_EQ(text(47), "04000000");
        EXPECT_EQ(text(49), "http://example.org/rights");
        EXPECT_EQ(w.lstCopyrightStatus->currentIndex(), 1);
        EXPECT_TRUE(ControlEnabled(w.lblLink[2]));
        EXPECT_TRUE(ControlEnabled(w.lblLink[0]));
    }
    void choose(int index, MsgResult answer)
    {
        // The answer is given before the click, because the switch asks its question inside the
        // button's handler.
        ui.clearRecords();
        ui.answerBox(answer);
        editor->optMetadata.button(index)->click();
    }
};

TEST_F(EditorSwitchTest, aRefusedSwitchChangesNothing)
{
    differingImage();
    frmEditIPTC& w = open();
    const EditorFieldValues before = w.FieldValues();
    choose(0, MsgResult::No);
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].title, "Marbotane 2.1.8");
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui.boxes()[0].buttons, MsgButtons::YesNo);
    // The view switch asks a single yes/no question.
    EXPECT_EQ(ui.boxes()[0].text, "Replace the values shown by the IPTC values of the file?");
    const EditorFieldValues after = w.FieldValues();
    EXPECT_EQ(after.texts, before.texts);
    EXPECT_EQ(after.keywords, before.keywords);
    EXPECT_EQ(after.copyrightStatusPosition, before.copyrightStatusPosition);
    // A refusal also puts the radio buttons back on the XMP view.
    EXPECT_EQ(w.optMetadata.value(), 1);
    EXPECT_TRUE(w.optMetadata.button(1)->isChecked());
    EXPECT_FALSE(w.optMetadata.button(0)->isChecked());
    EXPECT_TRUE(frameOpen());
}

TEST_F(EditorSwitchTest, switchingShowsTheOtherTwinsAndKeepsEverythingElse)
{
    differingImage();
    frmEditIPTC& w = open();
    const QString cityLabel = w.lblTxtIPTC[20]->text();
    const QString state = w.lblMetadataSynchronized->text();
    expectUntwinnedValues();
    choose(0, MsgResult::Yes);
    ASSERT_EQ(ui.boxes().size(), 1);
    // The IIM city reaches field 20 and its twins 54 and 66.
    for (int i : {20, 54, 66})
        EXPECT_EQ(text(i), "Paris") << i;
    EXPECT_EQ(w.lstKeywords->count(), 1);
    EXPECT_EQ(w.lblStatus->text(), "");
    // The switch clears the status and leaves it at 8 points.
    EXPECT_EQ(w.lblStatus->font().pointSizeF(), 8);
    expectUntwinnedValues();
    choose(1, MsgResult::Yes);
    EXPECT_EQ(text(20), "PARIS");
    EXPECT_EQ(w.lstKeywords->count(), 2);
    choose(0, MsgResult::Yes);
    // Switching back to IIM gives the same label and state text as on opening, so switches never
    // change the marks.
    EXPECT_EQ(w.lblTxtIPTC[20]->text(), cityLabel);
    EXPECT_EQ(w.lblMetadataSynchronized->text(), state);
    expectUntwinnedValues();

    // Whatever the view, a save keeps every value that no view switch shows.
    for (int view : {1, 0}) {
        if (view == 1)
            choose(1, MsgResult::Yes);
        const EditorFieldValues v = w.FieldValues();
        EXPECT_EQ(v.text(1), "Status");
        EXPECT_EQ(v.text(27), "Desk");
        EXPECT_EQ(v.text(43), "desk@example.org");
        EXPECT_EQ(v.text(47), "04000000");
        EXPECT_EQ(v.copyrightStatusPosition, 1);
        // The image is saved over itself; the packet then kept in CurrentImageMetadata must still
        // hold every value only the packet had.
        ASSERT_TRUE(w.WriteIPTC(folder.path() + "a.jpg", folder.path() + "a.jpg", false));
        const QByteArray packet = CurrentImageMetadata().XmpPacket;
        for (const char* kept : {"desk@example.org", "04000000", "http://example.org/rights"})
            EXPECT_TRUE(packet.contains(kept)) << kept << view;
    }
}

TEST_F(EditorSwitchTest, anUnchangedSaveAfterSwitchingKeepsTheValuesNoViewShows)
{
    differingImage();
    frmEditIPTC& w = open();
    choose(0, MsgResult::Yes);
    choose(1, MsgResult::Yes);
    // OK saves with no edits after two switches; the file is then read back to check both
    // standards.
    w.cmdOK->click();
    const QByteArray file = folder.read("a.jpg");
    QMap<int, QByteArray> iim;
    for (const WriteTest::Dataset& d : WriteTest::IimDatasets(file))
        iim.insert(d.number, d.value);
    EXPECT_EQ(iim.value(7), "Status");
    // The IIM keeps the date in its stored form, not in the form shown.
    EXPECT_EQ(iim.value(30), "20111231");
    EXPECT_EQ(iim.value(118), "Desk");
    const QByteArray packet = WriteTest::XmpSegmentOf(file);
    for (const char* kept : {"desk@example.org", "04000000", "http://example.org/rights", "PARIS"})
        EXPECT_TRUE(packet.contains(kept)) << kept;
}

TEST_F(EditorSwitchTest, aReadOnlyPacketLocksTheXmpViewOnly)
{
    // The read-only trailer locks the editor only while the XMP view is shown.
    differingImage("<?xpacket end='r'?>");
    frmEditIPTC& w = open();
    const QColor back = w.palette().color(QPalette::Window);
    auto expectLocked = [&](bool locked) {
        EXPECT_EQ(w.chkReadOnlyMetadata->isChecked(), locked);
        // Every frame from 0 to 16 is disabled except frame 14, and the text boxes take the window
        // colour as their base.
        for (int i = 0; i <= 16; ++i)
            EXPECT_EQ(ControlEnabled(w.FrameIPTC[i]), !locked || i == 14) << i;
        for (int i : {0, 20, 43})
            EXPECT_EQ(w.txtIPTC[i]->palette().color(QPalette::Base) == back, locked) << i;
        EXPECT_EQ(w.lblStatus->text(),
                  locked ? "The metadata of this image is read-only.\r\nUntick the read-only box to change it." : "");
        if (locked) {
            EXPECT_EQ(Fore(w.lblStatus), Red);
        }
    };
    expectLocked(true);
    // The IIM view unlocks the editor and clears the status; switching back to XMP locks it again.
    choose(0, MsgResult::Yes);
    expectLocked(false);
    choose(1, MsgResult::Yes);
    expectLocked(true);
}

TEST_F(EditorSyncTest, theSmallThumbnailKeepsItsProportions)
{
    struct Case {
        QSize slot;
        QSize shown; // pixels; empty: no picture
    };
    const Case cases[] = {
        {{90, 52}, {90, 52}}, {{120, 120}, {101, 101}}, {{200, 122}, {152, 93}}, {{60, 200}, {30, 101}}, {{}, {}},
    };
    image({{120, "C"}}, {});
    for (const Case& c : cases) {
        // The small thumbnail is taken from the main window's first thumbnail slot; an empty slot
        // gives a null pixmap.
        main->ImageThumb[0]->setPixmap(c.slot.isEmpty() ? QPixmap() : QPixmap(c.slot));
        frmEditIPTC& w = open();
        EXPECT_TRUE(ui.boxes().isEmpty());
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(w.ImageThumbSmall->pixmap().isNull());
        } else {
            EXPECT_EQ(w.ImageThumbSmall->size(), c.shown) << c.slot.width() << "x" << c.slot.height();
            EXPECT_TRUE(w.ImageThumbSmall->hasScaledContents());
            // The label next to the thumbnail must start at or after its right edge.
            EXPECT_GE(w.lblOpen->x(), w.ImageThumbSmall->geometry().right());
        }
        close();
    }
}

} // namespace
