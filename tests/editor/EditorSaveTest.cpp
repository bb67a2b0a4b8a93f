// Ending an edit: Save into the file and its catalogue row or into a template's row, what each
// failure leaves, the thumbnail's tooltip, the read-only mark, the .xmp file and Cancel.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "EditorFixture.h"
#include "common/BusyGuard.h"
#include "editor/EditorSaveStatements.h"
#include "formats/JpegRewrite.h"
#include "formats/MetadataField.h"
#include "formats/MetadataReader.h"
#include "platform/Clock.h"
#include "platform/FileStamp.h"
#include "support/FileOwner.h"
#include "support/HeldLock.h"
#include "support/JpegBuilder.h"
#include "support/KeptTimesRewrite.h"
#include "support/NanosecondTimes.h"
#include "support/ScannedRow.h"
#include "support/ProgramRun.h"
#include "widgets/ClickLabel.h"
#include "widgets/TextBox.h"
#include "widgets/cTooltip.h"

#include "formats/WriteTestHelpers.h"

using namespace WriteTest;

namespace {

class EditorSaveTest : public EditorFixture {
protected:
    PinnedClock clock; // en_US, 2011-12-24 12:00
    void SetUp() override { Clock::install(&clock); }

    // The image a.jpg of the program folder with its catalogue row.
    QString addImage(const QByteArray& jpeg = JpegBuilder().build())
    {
        const QString path = folder.write("a.jpg", jpeg);
        exec(CatalogueDbPath, "insert into Images (Folder, File, Width, Height, CheckMark, FileSize) values (" +
                                  SqlQuoted(folder.path()) + ", 'a.jpg', '16', '16', 'marked', '1234');");
        return path;
    }
    QMap<QString, QString> imageRow(const QString& file = "a.jpg")
    {
        return firstRow(CatalogueDbPath, "select * from Images where File=" + SqlQuoted(file) + ";");
    }
    QMap<QString, QString> templateRow(const QString& name)
    {
        return firstRow(ProgramPaths::templatesDbPath(), "select * from Templates where Name=" + SqlQuoted(name) + ";");
    }
    static QByteArray dataset(const QByteArray& file, int number)
    {
        for (const Dataset& d : IimDatasets(file))
            if (d.number == number)
                return d.value;
        return {};
    }
    bool editorOpen() const { return editor && editor->isVisible(); }
};

// The revision date of a row takes the locale's date separator.
TEST(EditorSaveStatements, revisionDateTakesTheLocaleSeparator)
{
    const std::pair<QLocale, const char*> locales[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "2011/12/24"},
        {QLocale(QLocale::German, QLocale::Germany), "2011.12.24"},
        {QLocale(QLocale::Dutch, QLocale::Netherlands), "2011-12-24"},
    };
    for (const auto& [locale, expected] : locales) {
        PinnedClock clock(QTimeZone::utc(), locale);
        EXPECT_EQ(CatalogueRevisionDate(QDate(2011, 12, 24), clock.dateSeparator()), expected) << expected;
    }
}

TEST_F(EditorSaveTest, imageSaveRewritesTheFileAndOnlyItsOwnColumnsOfTheRow)
{
    // Another program's XMP property must survive.
    const QByteArray foreign = JpegBuilder::xmpPacket(
        "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/'><xmp:Rating>4</xmp:Rating></rdf:Description>");
    const QString sub = folder.path() + "a'b/";
    const QString path = folder.write("a'b/c'd.jpg", JpegBuilder().addXmp(foreign).build());
    exec(CatalogueDbPath, "insert into Images (Folder, File, Width, Height, CheckMark, FileSize, FileLastWriteDate) values (" +
                              SqlQuoted(sub) + ", 'c''d.jpg', '16', '16', 'marked', '1234', '2011/01/01');");
    EditedImageFolder = sub;
    EditedImageFile = "c'd.jpg";
    frmEditIPTC& w = open();
    w.txtIPTC[0]->setText("O'Brien");
    w.txtIPTC[13]->setText("12/24/2011");
    w.txtIPTC[14]->setText("14:30:00");
    w.cmdOK->click();
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_FALSE(editorOpen());
    EXPECT_TRUE(main->isEnabled());

    QMap<QString, QString> row = firstRow(CatalogueDbPath, "select * from Images;");
    EXPECT_EQ(row["ObjectName"], "O'Brien");
    // The row holds the time as the packet does: with the zone 2:60 carries.
    EXPECT_EQ(row["CreatedTime"], "14:30:00+00:00");
    EXPECT_EQ(row["LastRevisionDate"], "2011/12/24");
    EXPECT_EQ(row["LastRevisionTime"], "12:00:00 PM");
    // The file's size and dates are those of the file written; the user's mark stays.
    for (const auto& [column, value] : {std::pair{"Width", "16"}, {"Height", "16"}, {"CheckMark", "marked"}})
        EXPECT_EQ(row[column], value) << column;
    EXPECT_EQ(row["FileSize"], QString::number(QFileInfo(path).size()));
    EXPECT_NE(row["FileLastWriteDate"], "2011/01/01");
    QByteArray file = folder.read("a'b/c'd.jpg");
    EXPECT_EQ(dataset(file, 5), "O'Brien");
    // IIM times carry their zone: local time is UTC here.
    EXPECT_EQ(dataset(file, 60), "143000+0000");

    // Texts too long for their datasets are cut there only.
    frmEditIPTC& again = open();
    again.txtIPTC[30]->setText(QString(6000, 'c'));
    again.txtIPTC[31]->setText(QString(600, 'l'));
    again.cmdOK->click();
    row = firstRow(CatalogueDbPath, "select * from Images;");
    // The row holds what a scan of the file stores: the whole caption of the packet, the local
    // caption as its dataset holds it.
    EXPECT_EQ(row["Caption"].size(), 6000);
    EXPECT_EQ(row["LocalCaption"].size(), 512);
    file = folder.read("a'b/c'd.jpg");
    EXPECT_EQ(dataset(file, 120).size(), 5000);
    EXPECT_EQ(dataset(file, 121).size(), 512);
    EXPECT_TRUE(file.contains(QByteArray(6000, 'c')));
    close();

    SKIP_UNLESS_INSTALLED("exiftool");
    const ProgramRun r = RunProgram("exiftool", {"-j", "-a", "-G1", "-n", path});
    const QJsonObject t = QJsonDocument::fromJson(r.out).array().at(0).toObject();
    EXPECT_EQ(t.value("IPTC:ObjectName"), "O'Brien");
    EXPECT_EQ(t.value("XMP-dc:Title"), "O'Brien");
    EXPECT_EQ(t.value("XMP-dc:Description").toString().size(), 6000);
    EXPECT_EQ(t.value("XMP-xmp:Rating"), 4);
    // Within the lengths of the IIM standard the file is valid for both readers.
    frmEditIPTC& normal = open();
    normal.txtIPTC[30]->setText("Caption");
    normal.txtIPTC[31]->setText("Local");
    normal.cmdOK->click();
    ExpectExiftoolValidates(path);
    SKIP_UNLESS_INSTALLED("exiv2");
    const QByteArray exiv2 = ExpectExiv2ReadsCleanly(path);
    EXPECT_TRUE(QString::fromLatin1(exiv2).contains(QRegularExpression("Iptc.Application2.ObjectName +O'Brien\n")))
        << exiv2.constData();
}

// A wire file: full IIM and a thin packet. The XMP view shows the IIM values the packet lacks, so
// a save with no edit keeps them in the file and the row and writes their twins.
TEST_F(EditorSaveTest, anUnchangedSaveKeepsTheIimValuesThePacketLacksAndWritesTheirTwins)
{
    const QString path = addImage(JpegBuilder(64, 48)
                                      .addIim({{25, "harbour"}, {25, "boats"}, {55, "20111231"}, {90, "Genoa"},
                                               {105, "Boats at dawn"}, {110, "Wire"}, {115, "Agency"}, {120, "Quay"}})
                                      .addXmp(JpegBuilder::xmpPacket(
                                          "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
                                          "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>Quay</rdf:li></rdf:Alt>"
                                          "</dc:description></rdf:Description>"))
                                      .build());
    frmEditIPTC& w = open();
    EXPECT_EQ(w.optMetadata.value(), 1);
    EXPECT_EQ(w.txtIPTC[25]->text(), "Boats at dawn");
    EXPECT_EQ(w.txtIPTC[20]->text(), "Genoa");
    EXPECT_EQ(w.txtIPTC[13]->text(), "12/31/2011");
    EXPECT_EQ(w.lstKeywords->count(), 2);
    // The difference is still told, and the IIM view can still be chosen.
    EXPECT_TRUE(w.lblTxtIPTC[25]->text().startsWith("[#] "));
    EXPECT_FALSE(w.lblTxtIPTC[30]->text().startsWith("[#] "));
    EXPECT_TRUE(w.lblMetadataSynchronized->text().startsWith("[#] "));
    EXPECT_TRUE(ControlEnabled(w.optMetadata.button(0)));

    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_FALSE(editorOpen());
    const QByteArray file = folder.read("a.jpg");
    QMap<int, QList<QByteArray>> iim;
    for (const Dataset& d : IimDatasets(file))
        iim[d.number] << d.value;
    const QMap<int, QList<QByteArray>> expectedIim{{25, {"harbour", "boats"}}, {55, {"20111231"}}, {90, {"Genoa"}},
                                                   {105, {"Boats at dawn"}}, {110, {"Wire"}},   {115, {"Agency"}},
                                                   {120, {"Quay"}}};
    EXPECT_EQ(iim, expectedIim);
    // The row as a scan stores the file: the date as the packet now writes it.
    const QMap<QString, QString> row = imageRow();
    for (const auto& [column, value] : {std::pair{"Keywords", "harbour; boats"}, {"CreatedDate", "2011-12-31"}, {"City", "Genoa"},
                                        {"Headline", "Boats at dawn"}, {"Credit", "Wire"}, {"Source", "Agency"},
                                        {"Caption", "Quay"}})
        EXPECT_EQ(row[column], value) << column;

    SKIP_UNLESS_INSTALLED("exiftool");
    const ProgramRun r = RunProgram("exiftool", {"-j", "-XMP:all", path});
    const QJsonObject t = QJsonDocument::fromJson(r.out).array().at(0).toObject();
    EXPECT_EQ(t.value("Subject"), (QJsonArray{"harbour", "boats"}));
    EXPECT_EQ(t.value("DateCreated"), "2011:12:31");
    for (const auto& [tag, value] : {std::pair{"City", "Genoa"}, {"Headline", "Boats at dawn"}, {"Credit", "Wire"},
                                     {"Source", "Agency"}, {"Description", "Quay"}})
        EXPECT_EQ(t.value(tag), value) << tag;
    ExpectExiftoolValidates(path);
}

TEST_F(EditorSaveTest, aSaveKeepsTheOwnerGroupAndModeOfTheFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file another owner";
    const QString path = addImage();
    const Owner owner{1234, 4321, 0640};
    GiveTo(path, owner);
    frmEditIPTC& w = open();
    w.txtIPTC[25]->setText("Floods");
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    EXPECT_EQ(dataset(folder.read("a.jpg"), 105), "Floods");
    EXPECT_EQ(OwnerOf(path), owner);
}

// "Keep the original date and time": the file keeps both its times, to the nanosecond, through
// the save and the read that gives the catalogue its row.
TEST_F(EditorSaveTest, aSaveThatKeepsTheDateKeepsTheModificationAndAccessTimes)
{
    KeepCreationDate = true;
    const QString path = addImage();
    const NanosecondTimes times = PastNanosecondTimes();
    ASSERT_TRUE(SetNanosecondTimes(path, times));
    frmEditIPTC& w = open();
    w.txtIPTC[25]->setText("Floods");
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    ASSERT_TRUE(ui.boxes().isEmpty());
    EXPECT_EQ(NanosecondTimesOf(path), times);
    EXPECT_EQ(imageRow()["Headline"], "Floods");
    EXPECT_EQ(dataset(folder.read("a.jpg"), 105), "Floods"); // read last: a read is an access
}

// The row a save leaves is the one a scan of the file just written stores, column for column.
TEST_F(EditorSaveTest, theRowASaveLeavesIsWhatAScanOfTheFileStores)
{
    const struct {
        const char* name;
        QMap<int, QString> typed;
        QString createdTime; // as a scan stores it
    } cases[] = {
        {"a time typed alone: 2:60 only", {{14, "14:30:00"}}, "14:30:00"},
        {"a date and a zoned time: the packet's time", {{13, "7/14/2019"}, {14, "14:30:00+01:00"}, {8, "9:00"}},
         "14:30:00+01:00"},
        {"texts beyond their datasets and XMP-only fields",
         {{31, QString(600, 'l')}, {30, QString::fromUtf8("Café")}, {38, QString::fromUtf8("Łódź")}, {101, "mine"}}, ""},
    };
    for (const auto& c : cases) {
        exec(CatalogueDbPath, "delete from Images;");
        addImage();
        frmEditIPTC& w = open();
        for (auto it = c.typed.cbegin(); it != c.typed.cend(); ++it)
            w.txtIPTC[it.key()]->setText(it.value());
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        ASSERT_TRUE(ui.boxes().isEmpty()) << c.name;
        ASSERT_FALSE(editorOpen()) << c.name;
        const QMap<QString, QString> row = imageRow();
        const QMap<QString, QString> scanned = ScannedRow(folder.path(), "a.jpg");
        ASSERT_FALSE(scanned.isEmpty()) << c.name;
        EXPECT_EQ(row["CreatedTime"], c.createdTime) << c.name;
        // Every column but the catalogue's own revision and mark: the file's size and dates too.
        EXPECT_NE(row["FileSize"], "1234") << c.name;
        for (const QString& column : ImagesColumnNames()) {
            if (column.startsWith("LastRevision") || column == "CheckMark")
                continue;
            EXPECT_EQ(row[column], scanned[column]) << c.name << ": " << column.toStdString();
        }
        EXPECT_EQ(row["LastRevisionDate"], "2011/12/24") << c.name;
        EXPECT_EQ(row["CheckMark"], "marked") << c.name;
    }
}

TEST_F(EditorSaveTest, timesLeftAloneKeepTheFormTheFileHeld)
{
    addImage(JpegBuilder().addIim({{35, "101500-0500"}, {60, "143512+0100"}}).build());
    frmEditIPTC& w = open();
    ASSERT_EQ(w.txtIPTC[14]->text(), "2:35:12 PM");
    w.txtIPTC[25]->setText("Headline");
    w.cmdOK->click();
    QByteArray file = folder.read("a.jpg");
    EXPECT_EQ(dataset(file, 35), "101500-0500");
    EXPECT_EQ(dataset(file, 60), "143512+0100");
    // A changed time takes the typed form, with the zone typed or else the local one.
    frmEditIPTC& again = open();
    again.txtIPTC[8]->setText("9:00");
    again.txtIPTC[14]->setText("14:35:12-0300");
    again.cmdOK->click();
    file = folder.read("a.jpg");
    EXPECT_EQ(dataset(file, 35), "090000+0000");
    EXPECT_EQ(dataset(file, 60), "143512-0300");
}

TEST_F(EditorSaveTest, templateSaveStoresTheConvertedFieldsWholeInItsOwnRow)
{
    addTemplate("Photographer's", {{"Status", "1"}});
    addTemplate("AxB", {{"Caption", "other"}});
    addTemplate("A_B", {});
    frmEditIPTC& w = openTemplate("Photographer's");
    w.txtIPTC[30]->setText(QString(6000, 'c'));
    w.txtIPTC[14]->setText("14:05");
    w.txtIPTC[13]->setText("3/5/2011");
    w.txtIPTC[7]->setText("$clear");
    w.txtIPTC[9]->setText("$clear");
    w.txtIPTC[18]->setText("Smith, Jones; Smith");
    w.txtIPTC[101]->setText("it's mine");
    w.lstUrgency->setCurrentIndex(9);
    w.lstObjectCycle->setCurrentIndex(3);
    w.lstCopyrightStatus->setCurrentIndex(2);
    w.lstKeywords->addItems({"k1", "k2"});
    w.lstAddSubjectTermsInKeywords->addItem("term");
    w.txtIndexCustomized[0]->setText("200");
    w.txtCustomized[0]->setText("x");
    w.txtCustomized[1]->setText("no number");
    const QString sql = TemplateSaveStatement(w.FieldValues(), "Photographer's", "12/24/2011");
    // 34 IIM columns, 16 custom rows, 16 XMP columns, 30 user-defined fields, the date.
    EXPECT_EQ(sql.count("='"), 34 + 16 + 16 + 30 + 1);
    EXPECT_TRUE(sql.startsWith("Update Templates set ObjectName='',"));
    EXPECT_TRUE(sql.contains(",ImageType='',Customized1='200/x',Customized2='',"));
    EXPECT_TRUE(sql.contains(",Customized16='',XMPCopyrightStatus='2',"));
    EXPECT_TRUE(sql.contains(",CoreCountryCode='',XMPCustomized1='it''s mine',XMPCustomized2='',"));
    EXPECT_TRUE(sql.endsWith(",XMPCustomized30='',LastRevisionDate='12/24/2011' where(Name = 'Photographer''s');"));
    w.cmdOK->click();
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_FALSE(editorOpen());

    const QMap<QString, QString> row = templateRow("Photographer's");
    EXPECT_EQ(row["Caption"].size(), 6000);
    const std::pair<const char*, const char*> expected[] = {
        {"CreatedTime", "140500"}, {"CreatedDate", "20110305"}, {"ReleaseDate", ""}, {"SpecialInstructions", "$clear"},
        {"Byline", "Smith; Jones"}, {"Urgency", ""}, {"ObjectCycle", ""}, {"Keywords", "k1; k2"},
        {"Customized1", "200/x"}, {"Customized2", ""}, {"XMPCopyrightStatus", "2"}, {"XMPCustomized1", "it's mine"},
        {"LastRevisionDate", "12/24/2011"}, {"Status", "1"}, {"Name", "Photographer's"},
    };
    for (const auto& [column, value] : expected)
        EXPECT_EQ(row[column], value) << column;

    // The name is compared exactly: "_" is no wildcard.
    openTemplate("A_B").cmdOK->click();
    EXPECT_EQ(templateRow("AxB")["Caption"], "other");
    EXPECT_EQ(templateRow("AxB")["LastRevisionDate"], "");
    EXPECT_EQ(templateRow("A_B")["LastRevisionDate"], "12/24/2011");
}

TEST_F(EditorSaveTest, customRowsWithRefusedNumbersAreLeftOutAndNamedInOneBox)
{
    addImage();
    frmEditIPTC& w = open();
    const std::pair<const char*, const char*> rows[] = {{"200", "x"}, {"201", ""}, {"", "y"}, {"0", "z"}, {"25", "k"}};
    for (int i = 0; i < 5; ++i) {
        w.txtIndexCustomized[i]->setText(rows[i].first);
        w.txtCustomized[i]->setText(rows[i].second);
    }
    ui.answerBox(MsgResult::Ok);
    w.cmdOK->click();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].text, "This dataset number cannot be used: 0\r\nThis dataset number cannot be used: 25");
    QList<int> custom;
    for (const Dataset& d : IimDatasets(folder.read("a.jpg")))
        custom << d.number;
    EXPECT_EQ(custom, QList<int>({200}));
    EXPECT_EQ(dataset(folder.read("a.jpg"), 200), "x");
    // As a scan stores the custom datasets: one line each.
    EXPECT_EQ(imageRow()["Customized"], "Field 200: x\r\n");
    EXPECT_FALSE(editorOpen());
}

TEST_F(EditorSaveTest, nothingStoredKeepsTheEditorOpenWithItsEdits)
{
    const QString path = addImage();
    const QByteArray before = folder.read("a.jpg");
    // The engine refuses: the backup folder it must copy the original into has gone.
    SaveOriginalFile = true;
    SaveFolder = folder.path() + "gone/";
    frmEditIPTC& w = open();
    w.txtIPTC[25]->setText("Edited");
    w.chkReadOnlyMetadata->setChecked(true);
    ui.answerBox(MsgResult::Ok);
    w.cmdOK->click();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Cannot write file '" + path + "'\r\n")) << ui.boxes()[0].text.toStdString();
    EXPECT_EQ(folder.read("a.jpg"), before);
    EXPECT_EQ(imageRow()["Headline"], "");
    EXPECT_TRUE(editorOpen());
    EXPECT_EQ(w.txtIPTC[25]->text(), "Edited");
    EXPECT_TRUE(ControlEnabled(w.cmdOK));
    EXPECT_TRUE(ControlEnabled(w.cmdCancel));
    // The panels are as the read-only look left them.
    for (int i = 0; i <= 16; ++i)
        EXPECT_EQ(w.FrameIPTC[i]->isEnabled(), i == 14) << i;
    EXPECT_EQ(CurrentImageMetadata().Headline, "");
    SaveOriginalFile = false;

    // A folder that cannot be written (not for the superuser, who may write anywhere).
    if (geteuid() != 0) {
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        ui.clearRecords();
        ui.answerBox(MsgResult::Ok);
        w.cmdOK->click();
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(ui.boxes().size(), 1);
        EXPECT_EQ(folder.read("a.jpg"), before);
        EXPECT_TRUE(editorOpen());
    }

    // During a batch: a beep, nothing else.
    {
        BusyGuard batch;
        ui.clearRecords();
        w.cmdOK->click();
        EXPECT_EQ(ui.beeps(), 1);
        EXPECT_TRUE(ui.boxes().isEmpty());
        EXPECT_EQ(folder.read("a.jpg"), before);
        EXPECT_TRUE(editorOpen());
    }
    close();

    // A locked templates database.
    addTemplate("t", {{"Caption", "old"}});
    frmEditIPTC& t = openTemplate("t");
    t.txtIPTC[30]->setText("new");
    ShortBusyTimeout shortWait;
    auto lock = std::make_unique<HeldLock>(ProgramPaths::templatesDbPath(), HeldLock::Write, std::chrono::seconds(18));
    ASSERT_TRUE(lock->taken());
    ui.clearRecords();
    ui.answerBox(MsgResult::Ok);
    t.cmdOK->click();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Cannot update data\r\n")) << ui.boxes()[0].text.toStdString();
    EXPECT_TRUE(editorOpen());
    EXPECT_EQ(t.txtIPTC[30]->text(), "new");
    lock.reset();
    EXPECT_EQ(templateRow("t")["Caption"], "old");
    // Once the lock is gone the same window saves.
    ui.clearRecords();
    t.cmdOK->click();
    EXPECT_EQ(templateRow("t")["Caption"], "new");
    EXPECT_FALSE(editorOpen());
}

// An extension that the packet points to and the file holds, but that cannot be read, would
// be lost by a save: Save refuses it with the reason and keeps the editor open with its edits.
TEST_F(EditorSaveTest, aFileWhoseExtendedXmpCannotBeReadIsRefusedAndLeftAsItWas)
{
    const QString path = addImage();
    for (const char* form : {"a chunk missing", "a chunk that is not XML", "a chunk repeated with other bytes"}) {
        const QByteArray before = WithExtension(form).build();
        folder.write("a.jpg", before);
        frmEditIPTC& w = open();
        w.txtIPTC[30]->setText("New caption");
        ui.clearRecords();
        ui.answerBox(MsgResult::Ok);
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        ASSERT_EQ(ui.boxes().size(), 1) << form;
        EXPECT_EQ(ui.boxes()[0].text, "Cannot write file '" + path + "'\r\n" + Txt("Messages/UnreadableXmpExtension")) << form;
        EXPECT_EQ(folder.read("a.jpg"), before) << form;
        EXPECT_TRUE(editorOpen()) << form;
        EXPECT_EQ(w.txtIPTC[30]->text(), "New caption") << form;
        EXPECT_EQ(imageRow()["Caption"], "") << form;
        close();
    }
    EXPECT_FALSE(Txt("Messages/UnreadableXmpExtension").isEmpty());
}

namespace {

// exiftool's validation warnings and the values it reads of the large label and the caption.
struct ExiftoolView {
    QSet<QString> warnings;
    QByteArray label;
    QString caption;
};
ExiftoolView ViewOf(const QString& path)
{
    // One run: each reads the 10 MB again.
    const ProgramRun r = RunProgram("exiftool", {"-j", "-a", "-validate", "-warning", "-XMP-xmp:Label", "-XMP-dc:Description", path});
    const QJsonObject t = QJsonDocument::fromJson(r.out).array().at(0).toObject();
    ExiftoolView view{{}, t.value("Label").toString().toUtf8(), t.value("Description").toString()};
    const QJsonValue w = t.value("Warning");
    for (const QJsonValue& item : w.isArray() ? w.toArray() : QJsonArray{w})
        if (!item.toString().isEmpty())
            view.warnings << item.toString();
    return view;
}

// The file with one chunk of its extension written twice, byte for byte.
QByteArray WithChunkRepeated(const QByteArray& file)
{
    for (const QByteArray& s : Segments(file))
        if (IsXmpExtension(s) && s.mid(4 + 35 + 32 + 4, 4) != QByteArray(4, '\0')) {
            QByteArray repeated = file;
            return repeated.insert(file.indexOf(s), s);
        }
    return {};
}

} // namespace

// Phones keep depth maps and whole images as base64 values of 10 MB in Extended XMP, where
// exiftool puts them; other writers repeat a chunk. The editor's Save and the template batch
// read such an extension and keep every byte of it.
TEST_F(EditorSaveTest, extendedXmpWithALargeValueOrARepeatedChunkComesThroughASaveAndABatch)
{
    SKIP_UNLESS_INSTALLED("exiftool");
    const QString tools = QStringLiteral(MARBOTANE_PROGRAM_DIR "/../tools/");
    folder.write("template.json", R"({"Name": "t", "Status": "1", "Caption": "Batch caption"})");
    folder.write("dump/Marbotane.ini", "[XMPCustomized]\nPanel1=Phone\nNS1=http://ns.adobe.com/xap/1.0/\nPrefix1=xmp\nName1_1=Label\n");
    const QString path = addImage(JpegBuilder(64, 48).build());
    const QByteArray untouched = folder.read("a.jpg");
    QByteArray random(7'500'000, '\0');
    for (qsizetype i = 0; i < random.size(); ++i)
        random[i] = char((i * 2654435761u) >> 13);
    const struct {
        const char* name;
        QByteArray label;
        bool repeatChunk;
    } cases[] = {
        {"a value of 10,000,000 bytes", random.toBase64(), false},
        {"a repeated chunk", random.left(150'000).toBase64(), true},
    };
    ASSERT_EQ(cases[0].label.size(), 10'000'000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("a.jpg", untouched);
        folder.write("label.txt", c.label);
        ASSERT_EQ(RunProgram("exiftool", {"-q", "-overwrite_original", "-XMP-xmp:Label<=" + folder.file("label.txt"),
                                          "-XMP-dc:Description=Old caption", path}).exitCode, 0);
        if (c.repeatChunk)
            folder.write("a.jpg", WithChunkRepeated(folder.read("a.jpg")));
        const QList<QByteArray> segments = Segments(folder.read("a.jpg"));
        ASSERT_GE(std::count_if(segments.begin(), segments.end(), IsXmpExtension), c.repeatChunk ? 4 : 100);
        const ExiftoolView before = ViewOf(path);
        ASSERT_EQ(before.label, c.label);
        // Read through a user-defined panel that shows the label, in a program folder of its
        // own: the save and the batch below work without panels.
        const ProgramRun dump = RunProgram(tools + "metadata_dump", {"--program-folder", folder.file("dump"), path});
        EXPECT_TRUE(QJsonDocument::fromJson(dump.out).object().value("XmpCustomValues").toArray().at(0).toString() == c.label);

        frmEditIPTC& w = open();
        EXPECT_EQ(w.txtIPTC[30]->text(), "Old caption");
        w.txtIPTC[30]->setText("New caption");
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(ui.boxes().isEmpty());
        EXPECT_FALSE(editorOpen());
        ExiftoolView after = ViewOf(path);
        EXPECT_EQ(after.label, c.label);
        EXPECT_EQ(after.caption, "New caption");
        EXPECT_TRUE(after.warnings.subtract(before.warnings).isEmpty()) << QStringList(after.warnings.values()).join("; ").toStdString();

        const ProgramRun batch = RunProgram(tools + "template_apply", {"--program-folder", folder.path(), "--mode", "1",
                                                                      folder.file("template.json"), path});
        ASSERT_EQ(batch.exitCode, 0) << batch.out.constData() << batch.err.constData();
        after = ViewOf(path);
        EXPECT_EQ(after.label, c.label);
        EXPECT_EQ(after.caption, "Batch caption");
        EXPECT_TRUE(after.warnings.subtract(before.warnings).isEmpty()) << QStringList(after.warnings.values()).join("; ").toStdString();
    }
}

// Another workstation rewrites the file while the editor is open on it (as metadata_write or a
// batch there would, keeping the file's times): Save asks before writing over that change. No
// leaves the file byte for byte and the editor open with its edits; Yes writes the editor's
// values. A file that only had its mode changed since is saved without a question.
TEST_F(EditorSaveTest, aFileChangedSinceTheOpeningIsWrittenOverOnlyWhenTheUserSaysSo)
{
    LanguageTexts::setText("Messages/FileChangedSinceOpened", "'%' was changed since it was opened");
    const QString path = addImage(JpegBuilder().addIim({{25, "desk"}}).build());
    const auto colleagueAddsAKeyword = [&] {
        EditorFieldValues values;
        values.keywords = QStringList{"desk", "colleague"};
        ImageMetadata written;
        ASSERT_TRUE(RewriteJpegMetadata(path, path, true, values, RewriteOptions(), written));
    };
    const auto clickSave = [&](frmEditIPTC& w) {
        ui.clearRecords();
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    };

    // No: nothing is written.
    frmEditIPTC& w = open();
    w.txtIPTC[30]->setText("my caption");
    colleagueAddsAKeyword();
    const QByteArray colleagues = folder.read("a.jpg");
    ui.answerBox(MsgResult::No);
    clickSave(w);
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui.boxes()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(ui.boxes()[0].text, "'" + path + "' was changed since it was opened");
    EXPECT_EQ(folder.read("a.jpg"), colleagues);
    EXPECT_TRUE(editorOpen());
    EXPECT_EQ(w.txtIPTC[30]->text(), "my caption");
    EXPECT_TRUE(ControlEnabled(w.cmdOK));
    EXPECT_EQ(imageRow()["Caption"], "");

    // Yes, but the write is refused: the next Save writes over the file the user saw without
    // asking again.
    SaveOriginalFile = true;
    SaveFolder = folder.path() + "gone/";
    ui.answerBox(MsgResult::Yes);
    ui.answerBox(MsgResult::Ok);
    clickSave(w);
    ASSERT_EQ(ui.boxes().size(), 2);
    EXPECT_EQ(ui.boxes()[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(ui.boxes()[1].text.startsWith("Cannot write file")) << ui.boxes()[1].text.toStdString();
    EXPECT_EQ(folder.read("a.jpg"), colleagues);
    ASSERT_TRUE(editorOpen());
    SaveOriginalFile = false;
    clickSave(w);
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_FALSE(editorOpen());
    ImageMetadata saved;
    ReadImageMetadata(path, saved);
    EXPECT_EQ(saved.Caption, "my caption");
    EXPECT_EQ(saved.Keywords, "desk") << "the editor's values, as the user chose";
    EXPECT_EQ(imageRow()["Caption"], "my caption");

    // Yes at once.
    frmEditIPTC& again = open();
    again.txtIPTC[30]->setText("second caption");
    colleagueAddsAKeyword();
    ui.answerBox(MsgResult::Yes);
    clickSave(again);
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_FALSE(editorOpen());
    ReadImageMetadata(path, saved);
    EXPECT_EQ(saved.Caption, "second caption");

    // Only the mode changed: no question.
    frmEditIPTC& unchanged = open();
    unchanged.txtIPTC[30]->setText("third caption");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther));
    clickSave(unchanged);
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_FALSE(editorOpen());
    ReadImageMetadata(path, saved);
    EXPECT_EQ(saved.Caption, "third caption");
}

// A colleague saves the file twice with the times kept and the same size: on ext4 the second
// save's rename is given the inode the first one freed, so size, times and inode are all as the
// editor read them and only the status change time and the bytes tell. Save asks about it; a
// change of the status alone (mode, owner, times given back) asks nothing.
TEST_F(EditorSaveTest, aRewriteThatKeepsInodeSizeAndTimesIsAskedAboutButAChangeOfStatusAloneIsNot)
{
    LanguageTexts::setText("Messages/FileChangedSinceOpened", "'%' was changed since it was opened");
    const QString path = addImage(JpegBuilder().addIim({{25, "desk"}}).build());
    const QByteArray name = QFile::encodeName(path);
    const struct {
        const char* change;
        std::function<void()> make;
        bool asks;
    } cases[] = {
        {"two saves of a colleague, times kept",
         [&] {
             RewriteKeepingInodeAndTimes(path, folder.read("a.jpg").replace("desk", "dusk"));
             RewriteKeepingInodeAndTimes(path, folder.read("a.jpg").replace("dusk", "disk"));
         },
         true},
        {"mode", [&] { ASSERT_EQ(::chmod(name.constData(), 0640), 0); }, false},
        {"owner and group",
         [&] {
             // Only root can give the file to another; anyone can give it again.
             const bool root = ::geteuid() == 0;
             ASSERT_EQ(::chown(name.constData(), root ? 1234 : uid_t(-1), root ? 4321 : ::getegid()), 0);
         },
         false},
        {"times given back",
         [&] {
             struct stat st {};
             ASSERT_EQ(::stat(name.constData(), &st), 0);
             const struct timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        const std::optional<FileStamp> opened = StampOf(path);
        frmEditIPTC& w = open();
        w.txtIPTC[30]->setText(c.change);
        c.make();
        const std::optional<FileStamp> changed = StampOf(path);
        ASSERT_TRUE(opened && changed);
        ASSERT_TRUE(SameFileContent(*opened, *changed)) << "only the status change time may tell";
        ASSERT_NE(opened->changedNs, changed->changedNs);
        const QByteArray before = folder.read("a.jpg");
        ui.clearRecords();
        if (c.asks)
            ui.answerBox(MsgResult::No);
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        if (c.asks) {
            ASSERT_EQ(ui.boxes().size(), 1);
            EXPECT_EQ(ui.boxes()[0].text, "'" + path + "' was changed since it was opened");
            EXPECT_EQ(folder.read("a.jpg"), before);
            EXPECT_TRUE(editorOpen());
            close();
        } else {
            EXPECT_TRUE(ui.boxes().isEmpty());
            EXPECT_FALSE(editorOpen());
            EXPECT_EQ(dataset(folder.read("a.jpg"), 120), c.change);
        }
    }
    EXPECT_EQ(dataset(folder.read("a.jpg"), 25), "disk") << "the colleague's keyword, kept through the later saves";
}

TEST_F(EditorSaveTest, aWrittenFileClosesTheEditorWhateverBecomesOfTheRow)
{
    addImage();
    const struct {
        const char* catalogue;
        const char* box;
    } cases[] = {
        {"gone.db", "Cannot open '%1'\r\n"},
        {"noimages.db", "Cannot set data\r\nno such table: Images"},
    };
    exec(folder.path() + "noimages.db", "create table Folders(Folder);");
    for (const auto& c : cases) {
        frmEditIPTC& w = open();
        const QString catalogue = folder.path() + c.catalogue;
        CatalogueDbPath = catalogue;
        w.txtIPTC[25]->setText(c.catalogue);
        ui.clearRecords();
        ui.answerBox(MsgResult::Ok);
        w.cmdOK->click();
        ASSERT_EQ(ui.boxes().size(), 1);
        EXPECT_TRUE(ui.boxes()[0].text.startsWith(QString::fromLatin1(c.box).arg(catalogue))) << ui.boxes()[0].text.toStdString();
        EXPECT_EQ(dataset(folder.read("a.jpg"), 105), c.catalogue);
        EXPECT_FALSE(editorOpen());
        close();
        CatalogueDbPath = ProgramPaths::defaultCatalogueDbPath();
    }
    EXPECT_FALSE(QFile::exists(folder.path() + "gone.db"));
    EXPECT_EQ(imageRow()["Headline"], "");
}

// Another workstation holding the catalogue past the wait: the file is written and one box says
// that its row was not.
TEST_F(EditorSaveTest, catalogueLockedByAnotherInstanceGivesOneBoxAfterTheFileIsWritten)
{
    addImage();
    frmEditIPTC& w = open();
    w.txtIPTC[25]->setText("locked");
    ShortBusyTimeout shortWait;
    HeldLock writer(CatalogueDbPath, HeldLock::Write, std::chrono::seconds(60));
    ASSERT_TRUE(writer.taken());
    ui.clearRecords();
    ui.answerBox(MsgResult::Ok);
    w.cmdOK->click();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].text, "Cannot set data\r\ndatabase is locked (" + CatalogueDbPath + ")");
    EXPECT_EQ(dataset(folder.read("a.jpg"), 105), "locked");
    EXPECT_FALSE(editorOpen());
}

TEST_F(EditorSaveTest, thumbnailTooltipShowsTheWrittenHeadlineOrCaption)
{
    addImage();
    cTooltip& tips = RenewTooltipObject();
    tips.Create(main.get());
    tips.AddTool(main->ImageThumb[0], "before");
    const QString h150 = " " + QString(148, 'h') + "!"; // 150 characters
    const QString w151 = QString("word ").repeated(30) + "w"; // 151 characters
    const struct {
        QString headline, caption, keywords;
        bool keywordTips;
        QString tip;
    } cases[] = {
        {h150, "caption", "", false, h150.trimmed()},
        {w151, "", "", false, QString("word ").repeated(30).trimmed() + " [...]"},
        {"one\r\ntwo\\nthree", "caption", "", false, "one two three"},
        {"", "the caption", "", false, "the caption"},
        {"", "", "k1; k2", true, "k1; k2"},
        {"", "", "k1; k2", false, ""},
    };
    for (const auto& c : cases) {
        DisplayTooltipsKeywords = c.keywordTips;
        frmEditIPTC& w = open();
        w.txtIPTC[25]->setText(c.headline);
        w.txtIPTC[30]->setText(c.caption);
        w.txtIPTC[6]->setText(c.keywords);
        w.PutKeywordsInList();
        w.cmdOK->click();
        EXPECT_EQ(main->lblTxtImage[0]->toolTip(), c.tip) << c.headline.toStdString();
        EXPECT_EQ(tips.ToolText(main->ImageThumb[0]), c.tip) << c.headline.toStdString();
        close();
    }
    ReleaseTooltipObject();
}

TEST_F(EditorSaveTest, readOnlyLookLocksThePanelsAndTheSaveWritesTheTrailer)
{
    addImage();
    CustomizedFieldNumbers[0] = "200";
    CustomizedFieldLabels[0] = "Job";
    frmEditIPTC& w = open();
    w.txtIndexCustomized[1]->setText("200");
    const QColor window = w.palette().color(QPalette::Window);
    const QColor base = QGuiApplication::palette().color(QPalette::Base);
    const QColor face = QGuiApplication::palette().color(QPalette::Button);
    QList<QWidget*> boxes{w.lstCopyrightStatus, w.lstKeywords, w.rtfKeyword, w.rtfScenes, w.txtIPTC[0], w.txtIPTC[77],
                          w.txtIPTC[130], w.txtCustomized[15], w.txtIndexCustomized[0]};
    w.chkReadOnlyMetadata->setChecked(true);
    for (QWidget* box : boxes)
        EXPECT_EQ(box->palette().color(QPalette::Base), window) << box->objectName().toStdString();
    EXPECT_EQ(w.txtIndexCustomized[1]->palette().color(QPalette::Base), window);
    for (int i = 0; i <= 16; ++i)
        EXPECT_EQ(w.FrameIPTC[i]->isEnabled(), i == 14) << i;
    EXPECT_EQ(w.lblStatus->text(), "The metadata of this image is read-only.\r\nUntick the read-only box to change it.");
    EXPECT_EQ(w.lblStatus->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(w.lblStatus->font().pointSizeF(), 8);

    w.chkReadOnlyMetadata->setChecked(false);
    for (QWidget* box : boxes)
        EXPECT_EQ(box->palette().color(QPalette::Base), base) << box->objectName().toStdString();
    EXPECT_EQ(w.txtIndexCustomized[1]->palette().color(QPalette::Base), face);
    for (int i = 0; i <= 16; ++i)
        EXPECT_TRUE(w.FrameIPTC[i]->isEnabled()) << i;
    EXPECT_EQ(w.lblStatus->text(), "");

    w.chkReadOnlyMetadata->setChecked(true);
    w.cmdOK->click();
    const QByteArray packet = XmpSegmentOf(folder.read("a.jpg"));
    EXPECT_TRUE(packet.trimmed().endsWith("<?xpacket end='r'?>")) << packet.right(40).constData();
}

TEST_F(EditorSaveTest, packetSavedAsAnXmpFileBesideTheImage)
{
    const struct {
        const char* image;
        const char* proposed;
    } names[] = {{"photo.jpg", "photo.xmp"}, {"photo", "photo.xmp"}, {"my.photo.jpg", "my.photo.xmp"}};
    for (const auto& n : names) {
        folder.write(n.image, JpegBuilder().build());
        EditedImageFile = n.image;
        frmEditIPTC& w = open();
        ui.clearRecords();
        ui.answerSaveFile("");
        w.lblSaveXMP_Click();
        ASSERT_EQ(ui.dialogs().size(), 1);
        EXPECT_EQ(ui.dialogs()[0].detail, folder.path() + n.proposed);
        EXPECT_EQ(ui.dialogs()[0].title, "Save as .xmp file");
        EXPECT_EQ(ui.dialogs()[0].extra, "XMP (*.xmp)");
        close();
    }

    // The packet the Advanced panel showed last, then CR LF.
    EditedImageFile = "photo.jpg";
    frmEditIPTC& w = open();
    w.txtIPTC[0]->setText("Shown");
    w.treePanels_NodeClick(w.NodeByKey("AdvancedXMP"));
    const QByteArray shown = CurrentImageMetadata().XmpPacket;
    ASSERT_TRUE(shown.contains("Shown"));
    w.txtIPTC[0]->setText("Typed later");
    const QString target = folder.path() + "out.xmp";
    ui.answerSaveFile(target);
    w.lblSaveXMP_Click();
    EXPECT_EQ(folder.read("out.xmp"), shown + "\r\n");

    // An existing file: No leaves it, Yes replaces it whole.
    folder.write("out.xmp", "old");
    ui.clearRecords();
    ui.answerSaveFile(target).answerBox(MsgResult::No);
    w.lblSaveXMP_Click();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Question);
    EXPECT_EQ(ui.boxes()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(ui.boxes()[0].text, "This file already exists. Replace it?\r\n" + target);
    EXPECT_EQ(folder.read("out.xmp"), "old");
    ui.answerSaveFile(target).answerBox(MsgResult::Yes);
    w.lblSaveXMP_Click();
    EXPECT_EQ(folder.read("out.xmp"), shown + "\r\n");

    // A folder that is not there: the box, nothing else.
    ui.clearRecords();
    ui.answerSaveFile(folder.path() + "missing/out.xmp").answerBox(MsgResult::Ok);
    w.lblSaveXMP_Click();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Cannot write file '" + folder.path() + "missing/out.xmp'\r\n"));
    EXPECT_TRUE(editorOpen());
}

// The packet of a file whose extension cannot be read lacks what could not be read: saved as
// an .xmp file it would pass for the image's whole XMP. The link refuses it with the reason
// before a name is asked for; the same file with its extension whole is saved.
TEST_F(EditorSaveTest, anXmpFileOfAnImageWhoseExtendedXmpCannotBeReadIsRefusedWithTheReason)
{
    LanguageTexts::setText("Messages/UnreadableXmpExtensionSidecar", "The .xmp file would lack the extended XMP.");
    addImage();
    for (const char* form : {"a chunk missing", "whole"}) {
        SCOPED_TRACE(form);
        folder.write("a.jpg", WithExtension(form).build());
        frmEditIPTC& w = open();
        w.show();
        QTreeWidgetItem* advanced = w.NodeByKey("AdvancedXMP");
        w.treePanels->scrollToItem(advanced);
        QTest::mouseClick(w.treePanels->viewport(), Qt::LeftButton, {}, w.treePanels->visualItemRect(advanced).center());
        ASSERT_TRUE(w.lblSaveXMP->isVisible());
        ui.clearRecords();
        const QString target = folder.path() + "a.xmp";
        if (QByteArray(form) == "whole") {
            ui.answerSaveFile(target);
            QTest::mouseClick(w.lblSaveXMP, Qt::LeftButton);
            EXPECT_TRUE(ui.boxes().isEmpty());
            EXPECT_TRUE(folder.read("a.xmp").contains("extended caption"));
        } else {
            ui.answerBox(MsgResult::Ok);
            QTest::mouseClick(w.lblSaveXMP, Qt::LeftButton);
            EXPECT_TRUE(ui.dialogs().isEmpty());
            ASSERT_EQ(ui.boxes().size(), 1);
            EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
            EXPECT_EQ(ui.boxes()[0].text, "The .xmp file would lack the extended XMP.");
            EXPECT_FALSE(QFileInfo::exists(target));
        }
        close();
    }
    EXPECT_FALSE(Txt("Messages/UnreadableXmpExtensionSidecar").isEmpty());
}

TEST_F(EditorSaveTest, cancelLeavesFileRowAndTemplateAsTheyWere)
{
    addImage(JpegBuilder().addIim({{120, "Caption"}}).build());
    addTemplate("t", {{"Caption", "kept"}});
    const QByteArray file = folder.read("a.jpg");
    const QMap<QString, QString> row = imageRow();
    const QMap<QString, QString> templ = templateRow("t");
    for (bool onTemplate : {false, true}) {
        frmEditIPTC& w = onTemplate ? openTemplate("t") : open();
        w.txtIPTC[30]->setText("changed");
        w.cmdCancel->click();
        EXPECT_FALSE(editorOpen());
        EXPECT_TRUE(main->isEnabled());
        close();
    }
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_EQ(folder.read("a.jpg"), file);
    EXPECT_EQ(imageRow(), row);
    EXPECT_EQ(templateRow("t"), templ);
}

} // namespace
