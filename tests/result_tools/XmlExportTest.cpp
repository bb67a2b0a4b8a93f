/*
 * Tests the XML export of search results, covering the helpers that split lists, escape text into
 * ISO-8859-1 lines and name thumbnails, and the export window from end to end. For each result,
 * the fixture inserts a row into the Images table and appends the same folder and file to the
 * current search's result lists. It then runs the export through frmExportXML's button handler and
 * reads XML/Marbotane.xml back from the test folder. Failures are provoked by an SQLite authorizer
 * that refuses one chosen SELECT, a catalogue path that does not exist, and a lowered file size
 * limit. Message boxes are answered in advance through the fixture's ui recorder.
 */
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>

#include "ResultToolsFixture.h"
#include "common/TextHelpers.h"
#include "platform/ThumbStore.h"
#include "support/ProgramRun.h"
#include "tools/XmlExport.h"
#include "tools/frmExportXML.h"

namespace {

using Values = QMap<QString, QString>;

int DeniedSelect = 0; // the n-th image statement of a connection is refused (0: none)
// Counts the SELECT authorizations seen by Authorize; a test sets it to zero before installing the
// authorizer, so the count starts with the export's own statements.
int SelectsSeen = 0;

// Every SELECT authorization advances SelectsSeen while DeniedSelect is positive, and only the
// request whose count equals DeniedSelect gets SQLITE_DENY, which makes that statement fail to
// prepare. Because && short-circuits, nothing is counted while DeniedSelect is 0. With
// DeniedSelect = 2, the second image's query fails and every other one proceeds.
int Authorize(void*, int action, const char*, const char*, const char*, const char*)
{
    if (action == SQLITE_SELECT && DeniedSelect > 0 && ++SelectsSeen == DeniedSelect)
        return SQLITE_DENY;
    return SQLITE_OK;
}

class XmlExportTest : public ResultToolsTest {
protected:
    // Drops the connection hook and the denial, so that later tests open the catalogue without the
    // authorizer.
    ~XmlExportTest() override
    {
        SetConnectionSetup({});
        DeniedSelect = 0;
    }

    // Builds an insert with one quoted cell per Images column, in ImagesColumnNames order. Folder
    // and File take the arguments, any other column takes its entry from values, and absent
    // columns get QMap::value's empty default. The same image is then registered as a result, so
    // the table row and the result lists stay in step.
    void addRow(const QString& imageFolder, const QString& file, const Values& values = {})
    {
        QStringList cells;
        for (const QString& c : ImagesColumnNames())
            cells << SqlQuoted(c == QLatin1String("Folder") ? imageFolder
                               : c == QLatin1String("File") ? file
                                                            : values.value(c));
        exec(QStringLiteral("insert into Images values(") + cells.join(u',') + QStringLiteral(");"));
        addResult(imageFolder, file);
    }
    // Used on its own, this makes a result that has no table row. ResultCount is recomputed from
    // ResultFiles on each call, so it matches the three parallel lists.
    static void addResult(const QString& imageFolder, const QString& file)
    {
        ResultSet& rs = CurrentSearch().results;
        rs.ResultFolders << imageFolder;
        rs.ResultFiles << file;
        rs.ResultCheckMarks << QString();
        rs.ResultCount = qint32(rs.ResultFiles.size());
    }
    // Reads the file as Latin-1, the encoding the export declares, so each byte maps to one QChar.
    QString exportText() const { return QString::fromLatin1(folder.read("XML/Marbotane.xml")); }
    // The lines of the export between the root's start and its end.
    QStringList body() const
    {
        // Drops the three header lines (declaration, comment, root start) and the last two pieces:
        // the root's end line and the empty string after the final CRLF. For n body lines the
        // split gives n + 5 pieces, and mid(3, n) returns exactly the body.
        QStringList lines = exportText().split("\r\n");
        return lines.mid(3, lines.size() - 5);
    }
    // Each call opens a fresh window. An optThumbnails value of 0 writes thumbnails and 1 leaves
    // them out. An empty or blank title writes no Title element.
    void runExport(const QString& title = QString(), bool thumbnails = false)
    {
        frmExportXML w;
        w.txtXMLTitle->setText(title);
        w.optThumbnails->setValue(thumbnails ? 0 : 1);
        w.cmdExportXML_Click();
    }
};

} // namespace

// An entry keeps a blank before the ';' ("Paris ") but loses leading blanks. Empty pieces are
// dropped, yet "\"\"" keeps an empty entry once one quote per end is removed. Duplicates stay, and
// an empty value gives no entries.
TEST(XmlExportLines, listSplittingKeepsABlankBeforeTheSeparatorAndDropsOneQuoteAtEachEnd)
{
    const std::pair<const char*, QStringList> cases[] = {
        {"Paris; paris;Paris ;\"Lyon\"", {"Paris", "paris", "Paris ", "Lyon"}},
        {";;A", {"A"}},
        {"A; A; B", {"A", "A", "B"}},
        {"  A  ;  ", {"A  "}},
        {"\"\"; x", {"", "x"}},
        {"", {}},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(SplitExportList(QString::fromUtf8(value)), expected) << value;
}

TEST(XmlExportLines, escapedValuesBecomeIso88591BytesWithReferencesBeyond)
{
    const std::pair<const char*, QByteArray> cases[] = {
        {"a & b < c > \" '", "a &amp; b &lt; c &gt; &quot; &apos;"},
        {"5 \u20AC", "5 <euro/>"},
        {"wait\u2026", "wait..."},
        {"a\u0001b\u001Ec\td", "a b-c\td"},
        {"\u0141\u00E9", "&#321;\xE9"},
        {"\U0001F600", "&#128512;"},
    };
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(ExportLineBytes(EscapeXmlText(QString::fromUtf8(text))), bytes + "\r\n") << text;
}

// take replaces the extension with "jpg" and keeps the base's case. It adds _2, _3… when a base
// was already taken ignoring case: "a", "a", "A" give a.jpg, a_2.jpg, A_3.jpg. A name without an
// extension gets none added.
TEST(XmlExportLines, thumbnailNamesAreUniqueIgnoringCase)
{
    ThumbnailNames names;
    EXPECT_EQ(names.take("a.JPG"), "a.jpg");
    EXPECT_EQ(names.take("a.tif"), "a_2.jpg");
    EXPECT_EQ(names.take("A.jpeg"), "A_3.jpg");
    EXPECT_EQ(names.take("README"), "README");
    EXPECT_EQ(names.take("readme"), "readme_2");
    EXPECT_EQ(FileExtension("README"), "");
    EXPECT_EQ(FileExtension("x.tar.gz"), "gz");
}

// Equal counts of "\n" and "\r\n" mean every line break has its CR. The title is escaped in the
// file but saved raw in the settings. The xmllint check, skipped when xmllint is absent, requires
// a well-formed file.
TEST_F(XmlExportTest, theFileOpensWithTheDeclarationCommentAndDateAndEveryLineEndsWithCrLf)
{
    addRow("/p/", "a.jpg", {{"Keywords", "x"}});
    runExport("A & B");
    const QString text = exportText();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n"
                                "<!-- Created with Marbotane version 2.1.8 [Halvoric] -->\r\n"
                                "<IPTCtoXML dategeneration=\"Saturday, December 24, 2011 12:00\">\r\n"
                                "<Title>A &amp; B</Title>\r\n<File>\r\n"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("</File>\r\n</IPTCtoXML>\r\n"));
    EXPECT_EQ(text.count("\n"), text.count("\r\n"));
    EXPECT_EQ(ReadTextSetting("XML", "XMLTitle"), "A & B");
    SKIP_UNLESS_INSTALLED("xmllint");
    const ProgramRun lint = RunProgram("xmllint", {"--noout", folder.file("XML/Marbotane.xml")});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.constData();
}

// The file data columns follow the fixed id, extension, Name, Dir and FullName lines, and
// CheckMark and SupportIPTC appear nowhere. SupplementalCategory keeps its duplicate A. The
// keywords come out ordered ignoring case, with Paris before paris as given, and the bare LF
// inside one keyword survives while the caption's CRLF is removed. A title of blanks writes no
// Title element and saves an empty setting.
TEST_F(XmlExportTest, aBlockHoldsTheFileDataAndTheMetadataInTableOrder)
{
    addRow("/p/", "README",
           {{"ObjectName", "Obj"},
            {"SupplementalCategory", "A; A; B"},
            {"Keywords", "Paris; paris;Paris ;\"Lyon\"; line\nbreak"},
            {"Caption", "l1\r\nl2 5\u20AC"},
            {"FileSize", "1234"},
            {"FileCreationDate", "2011/12/24"},
            {"SupportIPTC", "1"},
            {"Height", "80"},
            {"CheckMark", "12/24/2011 10:00:00"}});
    runExport("   ");
    EXPECT_EQ(body(), QStringList({"<File>", "<id>1</id>", "<extension></extension>", "<Name>README</Name>",
                                   "<Dir>/p/</Dir>", "<FullName>/p/README</FullName>",
                                   "<FileCreationDate>2011/12/24</FileCreationDate>", "<FileSize>1234</FileSize>",
                                   "<Height>80</Height>", "<iptc>", "<ObjectName>Obj</ObjectName>",
                                   "<SupplementalCategory>A</SupplementalCategory>",
                                   "<SupplementalCategory>A</SupplementalCategory>",
                                   "<SupplementalCategory>B</SupplementalCategory>", "<Keyword>line\nbreak</Keyword>",
                                   "<Keyword>Lyon</Keyword>", "<Keyword>Paris</Keyword>", "<Keyword>paris</Keyword>",
                                   "<Keyword>Paris </Keyword>", "<Caption>l1l2 5<euro/></Caption>", "</iptc>",
                                   "</File>"}));
    EXPECT_FALSE(exportText().contains("<Title>"));
    EXPECT_TRUE(settingsText().contains("[XML]\nXMLTitle=\n")) << settingsText().toStdString();
}

// The row with only empty columns gets no iptc block, so two files give one block. "Paris; Paris"
// is written once.
TEST_F(XmlExportTest, anImageWithoutMetadataHasNoIptcBlockAndRepeatedKeywordsComeOnce)
{
    addRow("/p/", "a.jpg");
    addRow("/p/", "b.jpg", {{"Keywords", "Paris; Paris"}});
    runExport();
    const QString text = exportText();
    EXPECT_EQ(text.count("<iptc>"), 1);
    EXPECT_EQ(text.count("<Keyword>Paris</Keyword>"), 1);
    EXPECT_EQ(text.count("<File>"), 2);
}

// Two stored thumbnails whose base names clash become a.jpg and a_2.jpg, and none.jpg, which has
// no stored thumbnail, gets neither a file nor a ThumbName. The stale old.jpg is removed. Each
// file must start as a JPEG and decode at the original 60x40 size.
TEST_F(XmlExportTest, storedThumbnailsBecomeJpegFilesWithUniqueNamesAndOldOnesGo)
{
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString pics = folder.path() + "pics/";
    QDir().mkpath(pics);
    ASSERT_TRUE(ThumbStore::write(pics + "a.JPG", picture));
    ASSERT_TRUE(ThumbStore::write(pics + "a.tif", picture));
    addRow(pics, "a.JPG");
    addRow(pics, "a.tif");
    addRow(pics, "none.jpg");
    folder.write("XML/thumbs/old.jpg", "old");
    runExport(QString(), true);
    const QString thumbs = folder.path() + "XML/thumbs/";
    EXPECT_EQ(QDir(thumbs).entryList(QDir::Files), QStringList({"a.jpg", "a_2.jpg"}));
    for (const QString name : {"a.jpg", "a_2.jpg"}) {
        const QByteArray jpeg = folder.read("XML/thumbs/" + name);
        EXPECT_TRUE(jpeg.startsWith("\xFF\xD8\xFF")) << name.toStdString();
        EXPECT_EQ(QImage::fromData(jpeg).size(), QSize(60, 40));
    }
    const QString text = exportText();
    EXPECT_TRUE(text.contains("<ThumbName>" + thumbs + "a.jpg</ThumbName>\r\n"));
    EXPECT_TRUE(text.contains("<ThumbName>" + thumbs + "a_2.jpg</ThumbName>\r\n"));
    EXPECT_EQ(text.count("<ThumbName>"), 2);

    // Without thumbnails the earlier ones are deleted all the same.
    runExport();
    EXPECT_TRUE(QDir(thumbs).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(exportText().contains("<ThumbName>"));
    // Skipped without exiftool; the third run writes the thumbnails again so the external tools
    // can check a.jpg's structure.
    SKIP_UNLESS_INSTALLED("exiftool");
    runExport(QString(), true);
    ExpectExiftoolValidates(thumbs + "a.jpg");
    ExpectExiv2ReadsCleanly(thumbs + "a.jpg");
}

// Results are 1 a, 2 b, 3 c (in the lists only) and 4 d. Denying the second SELECT fails b's
// statement, giving the one "Cannot get data" box and no id 2. c has no row, so no block and no
// box appear for it. d still gets id 4, so ids follow result positions, not written blocks.
TEST_F(XmlExportTest, aFailingStatementSkipsItsImageAndAMissingRowIsPassedOverSilently)
{
    addRow("/p/", "a.jpg");
    addRow("/p/", "b.jpg");
    addResult("/gone/", "c.jpg");
    addRow("/p/", "d.jpg");
    DeniedSelect = 2;
    SelectsSeen = 0;
    SetConnectionSetup([](sqlite3* db) { sqlite3_set_authorizer(db, Authorize, nullptr); });
    ui.answerBox(MsgResult::Ok);
    runExport();
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Cannot get data\r\n")) << ui.boxes()[0].text.toStdString();
    const QString text = exportText();
    EXPECT_TRUE(text.contains("<id>1</id>"));
    EXPECT_FALSE(text.contains("<id>2</id>"));
    EXPECT_FALSE(text.contains("<id>3</id>"));
    EXPECT_TRUE(text.contains("<id>4</id>"));
}

// Even with the catalogue unopenable, the file is still written with its header, title and root
// end but no File block, and one box names the path.
TEST_F(XmlExportTest, aCatalogueThatCannotBeOpenedGivesOneBoxAndAFileWithoutBlocks)
{
    addRow("/p/", "a.jpg");
    CatalogueDbPath = folder.file("missing.db");
    ui.answerBox(MsgResult::Ok);
    runExport("T");
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Cannot open '" + CatalogueDbPath + "'\r\n"));
    EXPECT_EQ(body(), QStringList({"<Title>T</Title>"})) << exportText().toStdString();
    EXPECT_TRUE(exportText().endsWith("<Title>T</Title>\r\n</IPTCtoXML>\r\n"));
}

// The first export succeeds and its bytes are kept. The second adds a 4000-character caption and
// thumbnails under a 1024-byte file size limit. It must give one "Cannot create" box and leave the
// earlier file byte for byte, with no other file beside it in XML and nothing, hidden files
// included, in thumbs.
TEST_F(XmlExportTest, aFileThatCannotBeWrittenLeavesTheEarlierExportWhole)
{
    // A noisy picture, whose thumbnail cannot be written whole either.
    QImage picture(200, 150, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 97 + y * 31) % 256, (x * y * 13) % 256, (x * 7 + y * 151) % 256));
    const QString pics = folder.path() + "pics/";
    QDir().mkpath(pics);
    ASSERT_TRUE(ThumbStore::write(pics + "a.jpg", picture));
    addRow(pics, "a.jpg", {{"Caption", QString(4000, u'x')}});
    runExport("first");
    const QByteArray earlier = folder.read("XML/Marbotane.xml");
    ASSERT_FALSE(earlier.isEmpty());
    ui.clearRecords();

    // Even root may write no more than 1 KB per file now.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the test
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    ui.answerBox(MsgResult::Ok);
    runExport("second", true);
    // Restored before any ASSERT, because a failing ASSERT returns from the test and would leave
    // the small limit and the ignored signal for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Cannot create '" + folder.file("XML/Marbotane.xml") + "'\r\n"))
        << ui.boxes()[0].text.toStdString();
    EXPECT_EQ(folder.read("XML/Marbotane.xml"), earlier);
    EXPECT_EQ(QDir(folder.path() + "XML").entryList(QDir::Files), QStringList({"Marbotane.xml"}));
    EXPECT_EQ(QDir(folder.path() + "XML/thumbs").entryList(QDir::Files | QDir::Hidden), QStringList());
}

// With no result the export button starts disabled. The window restores the saved title, sets
// optThumbnails to 0 and creates XML/thumbs. After a row is added, a new window enables the
// button.
TEST_F(XmlExportTest, theWindowOpensWithTheRememberedTitleAndDisablesExportWithoutAResult)
{
    WriteTextSetting("XML", "XMLTitle", "Remembered");
    {
        frmExportXML w;
        EXPECT_FALSE(w.cmdExportXML->isEnabled());
        EXPECT_EQ(w.txtXMLTitle->text(), "Remembered");
        EXPECT_EQ(w.optThumbnails->value(), 0);
        EXPECT_TRUE(QFileInfo(folder.path() + "XML/thumbs").isDir());
    }
    addRow("/p/", "a.jpg");
    frmExportXML w;
    EXPECT_TRUE(w.cmdExportXML->isEnabled());
}
