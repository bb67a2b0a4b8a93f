/*
 * Tests the display step of frmExportXML: choosing a stylesheet from XML/, transforming the export
 * with it, and opening the result through RecordingShell, which records URLs instead of launching
 * anything. The display helper picks a list entry, calls the button handler, keeps the status
 * label text and returns the opened paths relative to the test folder. Without a stylesheet the
 * export itself opens. With one, the output's extension comes from a top-level comment. Local
 * reads are limited to the stylesheet's and the export's folders, and file writes and network
 * reads are refused. An FO output is passed to fop.sh, which makes a PDF that is then opened.
 */
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "ResultToolsFixture.h"
#include "support/ProgramRun.h"
#include "platform/ThumbStore.h"
#include "support/RecordingShell.h"
#include "tools/XslDisplay.h"
#include "tools/frmExportXML.h"

namespace {

// A one-File export whose name holds a byte outside ASCII, so the text outputs show that name
// re-encoded as two bytes.
const QByteArray MinimalExport = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<IPTCtoXML dategeneration=\"x\">\r\n"
                                 "<File>\r\n<id>1</id>\r\n<Name>a\xE9.jpg</Name>\r\n</File>\r\n</IPTCtoXML>\r\n";

// Builds a text-output stylesheet that prints "names:" and the first Name. before lands at top
// level, between the declaration and the root, where extension comments are looked for. inside
// lands within the root element.
QByteArray Stylesheet(const QByteArray& before, const QByteArray& inside = QByteArray())
{
    return "<?xml version=\"1.0\"?>\n" + before +
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n" + inside +
           "<xsl:output method=\"text\"/>\n"
           "<xsl:template match=\"/\">names:<xsl:value-of select=\"//Name\"/></xsl:template>\n"
           "</xsl:stylesheet>\n";
}

class XslDisplayTest : public ResultToolsTest {
protected:
    // keyTexts makes each listed message's text its last name part, as the expected "Displaying"
    // and "MissingXMLExport" texts show. The fop texts keep a '#' where the boxes show the exit
    // code or the seconds. The time limit is set to 300 here and again in the destructor because
    // one test lowers it.
    XslDisplayTest()
    {
        keyTexts({"Messages/MissingXMLExport", "Messages/AnalysingXSL", "Messages/AnalysingXML",
                  "Messages/TransformingXML", "Messages/Displaying"});
        LanguageTexts::setText("Interface/None3", "(none)");
        LanguageTexts::setText("Messages/FopFailed", "fop.sh failed with exit code #");
        LanguageTexts::setText("Messages/FopTimedOut", "fop.sh did not finish within # s");
        FopTimeLimitSeconds = 300;
    }
    ~XslDisplayTest() override { FopTimeLimitSeconds = 300; }

    void writeExport(const QByteArray& bytes = MinimalExport) { folder.write("XML/Marbotane.xml", bytes); }
    // Chooses the entry and runs the display; gives what was opened.
    QStringList display(const QString& entry)
    {
        // A fresh window on each call reloads the list and the remembered setting. Opened URLs
        // become local paths with the test folder prefix cut off, and the record is cleared so
        // each call returns only its own openings. The button must be enabled again afterwards,
        // whether the display failed or not.
        frmExportXML w;
        const int at = w.lstXSL->findText(entry);
        EXPECT_GE(at, 0) << entry.toStdString();
        w.lstXSL->setCurrentIndex(at);
        w.cmdDisplayXML_Click();
        EXPECT_TRUE(w.cmdDisplayXML->isEnabled());
        message = w.lblDisplayMessage->text();
        QStringList opened;
        for (const QString& url : shell.opened)
            opened << QUrl(url).toLocalFile().mid(folder.path().size());
        shell.opened.clear();
        return opened;
    }
    // Lists the plain files in XML, used to show that a failed transform leaves nothing behind.
    QStringList xmlFiles() const { return QDir(folder.path() + "XML").entryList(QDir::Files); }

    RecordingShell shell;
    QString message;
};

} // namespace

// The list holds the none text and each regular, non-hidden file in XML whose suffix is xsl in any
// case, all sorted, which leaves out notes.txt, .hidden.xsl and the dir.xsl folder. A remembered
// name must match exactly, so "B.xsl" does not select "b.XSL".
TEST_F(XslDisplayTest, theListOffersNoStylesheetAndTheStylesheetFilesAndChoosesTheRememberedOne)
{
    folder.write("XML/b.XSL", Stylesheet(""));
    folder.write("XML/a.xsl", Stylesheet(""));
    folder.write("XML/.hidden.xsl", Stylesheet(""));
    folder.write("XML/notes.txt", "x");
    QDir().mkpath(folder.path() + "XML/dir.xsl");
    struct Case {
        const char* remembered;
        const char* chosen;
    };
    // Unknown, wrongly cased and empty names all end on "(none)", which is also the first entry
    // here.
    const Case cases[] = {{"b.XSL", "b.XSL"}, {"gone.xsl", "(none)"}, {"B.xsl", "(none)"}, {"", "(none)"}};
    for (const Case& c : cases) {
        WriteTextSetting("XML", "XSLFile", c.remembered);
        frmExportXML w;
        QStringList entries;
        for (int i = 0; i < w.lstXSL->count(); ++i)
            entries << w.lstXSL->itemText(i);
        EXPECT_EQ(entries, QStringList({"(none)", "a.xsl", "b.XSL"}));
        EXPECT_EQ(w.lstXSL->currentText(), c.chosen) << c.remembered;
    }
    // An empty setting takes the first entry, a stylesheet when its name sorts first.
    LanguageTexts::setText("Interface/None3", "none");
    // '(' sorts before letters and 'n' after 'a', so only the renamed none entry lets a.xsl become
    // the first entry.
    WriteTextSetting("XML", "XSLFile", "");
    frmExportXML w;
    EXPECT_EQ(w.lstXSL->currentText(), "a.xsl");
}

// With no export, nothing opens and one warning names the missing path. The remembered a.xsl stays
// although "(none)" was chosen, so the setting is saved only once an export is found.
TEST_F(XslDisplayTest, withoutAnExportTheBoxNamesTheFileAndTheSettingStays)
{
    folder.write("XML/a.xsl", Stylesheet(""));
    WriteTextSetting("XML", "XSLFile", "a.xsl");
    ui.answerBox(MsgResult::Ok);
    EXPECT_TRUE(display("(none)").isEmpty());
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Warning);
    EXPECT_EQ(ui.boxes()[0].text, "MissingXMLExport\r\n" + folder.file("XML/Marbotane.xml"));
    EXPECT_EQ(ReadTextSetting("XML", "XSLFile"), "a.xsl");
}

// With an export present, choosing none opens Marbotane.xml itself, saves "(none)" as the setting
// and shows no box.
TEST_F(XslDisplayTest, noStylesheetOpensTheExportItself)
{
    writeExport();
    EXPECT_EQ(display("(none)"), QStringList({"XML/Marbotane.xml"}));
    EXPECT_EQ(ReadTextSetting("XML", "XSLFile"), "(none)");
    EXPECT_TRUE(ui.boxes().isEmpty());
}

// Only comments before the stylesheet root count, and "extension=" must be lower case. Blanks
// around the comment text are ignored. Of several top-level comments, the last one naming an
// extension wins, and a later comment without one does not reset it. With no such comment, the
// output is .htm.
TEST_F(XslDisplayTest, theOutputTakesTheExtensionOfTheLastTopLevelCommentThatNamesOne)
{
    writeExport();
    struct Case {
        QByteArray before, inside;
        const char* output;
    };
    const Case cases[] = {
        {"", "", "XML/Marbotane.htm"},
        {"<!--  extension=html  -->\n", "", "XML/Marbotane.html"},
        {"", "<!-- extension=html -->\n", "XML/Marbotane.htm"},
        {"<!-- EXTENSION=txt -->\n", "", "XML/Marbotane.htm"},
        {"<!-- extension=txt --><!-- extension=html --><!-- a comment -->\n", "", "XML/Marbotane.html"},
    };
    for (const Case& c : cases) {
        folder.write("XML/s.xsl", Stylesheet(c.before, c.inside));
        EXPECT_EQ(display("s.xsl"), QStringList({c.output})) << c.before.constData() << c.inside.constData();
        // The transform's text gets a CRLF appended, and the name's byte comes out re-encoded.
        EXPECT_EQ(folder.read(c.output), "names:a\xC3\xA9.jpg\r\n");
        EXPECT_EQ(message, "Displaying");
    }
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_EQ(ReadTextSetting("XML", "XSLFile"), "s.xsl");
}

// Each value is refused: xml in any case (which would name the export itself), a relative path, a
// blank, an empty value, a line break, and a 17-character value. Each gives one error box and
// stops at TransformingXML. No new file appears in XML, the export is unchanged, and nothing is
// written above the XML folder.
TEST_F(XslDisplayTest, anExtensionThatCannotNameAFileBesideTheExportFails)
{
    writeExport();
    for (const char* extension : {"xml", "XmL", "../x", "a b", "", "a\nb", "abcdefghijklmnopq"}) {
        ui.clearRecords();
        ui.answerBox(MsgResult::Ok);
        folder.write("XML/s.xsl", Stylesheet(QByteArray("<!--extension=") + extension + "-->"));
        EXPECT_TRUE(display("s.xsl").isEmpty()) << extension;
        ASSERT_EQ(ui.boxes().size(), 1) << extension;
        EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
        EXPECT_EQ(message, "TransformingXML");
    }
    EXPECT_EQ(xmlFiles(), QStringList({"Marbotane.xml", "s.xsl"}));
    EXPECT_EQ(folder.read("XML/Marbotane.xml"), MinimalExport);
    EXPECT_FALSE(QFile::exists(folder.path() + "x"));
}

// A malformed stylesheet gives one box titled for the transform that names the file, the line and
// column, and the text of the line where parsing stopped, and the status stays at AnalysingXSL. A
// malformed export with a good stylesheet gives the XML box instead and stops at AnalysingXML.
TEST_F(XslDisplayTest, aStylesheetOrExportThatDoesNotParseIsReportedWithTheLineItStopsAt)
{
    writeExport();
    folder.write("XML/bad.xsl", "<?xml version=\"1.0\"?>\n<xsl:stylesheet>\n<a></b>\n</xsl:stylesheet>\n");
    ui.answerBox(MsgResult::Ok);
    EXPECT_TRUE(display("bad.xsl").isEmpty());
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].title, "Error loading the Transform");
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("XSL file: bad.xsl\r\n\r\n")) << ui.boxes()[0].text.toStdString();
    EXPECT_TRUE(ui.boxes()[0].text.contains(" line: 3 col: ")) << ui.boxes()[0].text.toStdString();
    EXPECT_TRUE(ui.boxes()[0].text.endsWith(" text: <a></b>")) << ui.boxes()[0].text.toStdString();
    EXPECT_EQ(message, "AnalysingXSL");

    ui.clearRecords();
    folder.write("XML/s.xsl", Stylesheet(""));
    writeExport("<?xml version=\"1.0\"?>\n<IPTCtoXML>\n<File>\n<id></File>\n</IPTCtoXML>\n");
    ui.answerBox(MsgResult::Ok);
    EXPECT_TRUE(display("s.xsl").isEmpty());
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].title, "Error loading the XML");
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("XML file: Marbotane.xml\r\n")) << ui.boxes()[0].text.toStdString();
    EXPECT_TRUE(ui.boxes()[0].text.contains(" line: 4 col: ")) << ui.boxes()[0].text.toStdString();
    EXPECT_TRUE(ui.boxes()[0].text.endsWith(" text: <id></File>")) << ui.boxes()[0].text.toStdString();
    EXPECT_EQ(message, "AnalysingXML");
}

// Relative hrefs resolve against the stylesheet's folder, so xsl:import, xsl:include and
// document() all reach parts/ below XML. Each case overwrites Marbotane.htm, and its text begins
// with the piece that was read.
TEST_F(XslDisplayTest, aStylesheetMayReadLocalStylesheetsAndDocumentsBesideIt)
{
    writeExport();
    folder.write("XML/parts/base.xsl",
                 "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                 "<xsl:template name=\"from\">from base;</xsl:template></xsl:stylesheet>");
    folder.write("XML/parts/other.xml", "<?xml version=\"1.0\"?><o>from other;</o>");
    struct Case {
        QByteArray top, call;
    };
    const Case cases[] = {
        {"<xsl:import href=\"parts/base.xsl\"/>", "<xsl:call-template name=\"from\"/>"},
        {"<xsl:include href=\"parts/base.xsl\"/>", "<xsl:call-template name=\"from\"/>"},
        {"", "<xsl:value-of select=\"document('parts/other.xml')/o\"/>"},
    };
    for (const Case& c : cases) {
        folder.write("XML/s.xsl", "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">" +
                                      c.top + "<xsl:output method=\"text\"/><xsl:template match=\"/\">" + c.call +
                                      "<xsl:value-of select=\"//Name\"/></xsl:template></xsl:stylesheet>");
        EXPECT_EQ(display("s.xsl"), QStringList({"XML/Marbotane.htm"})) << c.top.constData() << c.call.constData();
        // Only the document() case has an empty top, which selects the text from other.xml.
        const QByteArray expected = c.top.isEmpty() ? "from other;a\xC3\xA9.jpg\r\n" : "from base;a\xC3\xA9.jpg\r\n";
        EXPECT_EQ(folder.read("XML/Marbotane.htm"), expected) << c.top.constData();
    }
    EXPECT_TRUE(ui.boxes().isEmpty());
}

// xsl:document and the saxon:output extension element each try to write a file outside XML, while
// document() and xsl:import try a local http URL. Each must give one box naming its refusal and
// leave no file behind.
TEST_F(XslDisplayTest, aStylesheetMayNeitherWriteFilesNorReachTheNetwork)
{
    writeExport();
    const QString outside = folder.path() + "outside.txt";
    // Each is refused by the security preferences themselves, not by a missing extension or a
    // connection that fails.
    struct Case {
        QByteArray stylesheet;
        QString refusal;
    };
    const Case cases[] = {
        {"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:template match=\"/\"><xsl:document href=\"" + outside.toUtf8() + "\">x</xsl:document>"
         "</xsl:template></xsl:stylesheet>",
         "File write for " + outside + " refused"},
        {"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
         "xmlns:saxon=\"http://icl.com/saxon\" extension-element-prefixes=\"saxon\">"
         "<xsl:template match=\"/\"><saxon:output href=\"" + outside.toUtf8() + "\">x</saxon:output>"
         "</xsl:template></xsl:stylesheet>",
         "File write for " + outside + " refused"},
        {"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:template match=\"/\"><xsl:value-of select=\"document('http://127.0.0.1:9/x.xml')\"/>"
         "</xsl:template></xsl:stylesheet>",
         "Network file read for http://127.0.0.1:9/x.xml refused"},
        {"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:import href=\"http://127.0.0.1:9/x.xsl\"/></xsl:stylesheet>",
         "Network file read for http://127.0.0.1:9/x.xsl refused"},
    };
    for (const Case& c : cases) {
        ui.clearRecords();
        ui.answerBox(MsgResult::Ok);
        folder.write("XML/w.xsl", c.stylesheet);
        EXPECT_TRUE(display("w.xsl").isEmpty()) << c.stylesheet.constData();
        EXPECT_EQ(ui.boxes().size(), 1) << c.stylesheet.constData();
        // Reads the text only when a box exists, so a missing box fails the expectations instead
        // of indexing an empty list.
        const QString text = ui.boxes().isEmpty() ? QString() : ui.boxes()[0].text;
        EXPECT_TRUE(text.contains(c.refusal)) << c.refusal.toStdString() << " in " << text.toStdString();
        EXPECT_FALSE(QFile::exists(outside));
    }
}

// Six document() targets reach secret.xml above XML: through .., a path through parts/.., an
// absolute path, a file URL, a file link and a folder link inside XML. Two imports reach
// outside.xsl through .. and through the folder link. Each is refused with "Local file read for …
// refused" and leaves no output, so a link is judged by where it points.
TEST_F(XslDisplayTest, aStylesheetReadsNothingOutsideTheExportFolder)
{
    writeExport();
    folder.write("secret.xml", "<?xml version=\"1.0\"?><s>SECRET</s>");
    folder.write("outside.xsl", "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                "<xsl:template name=\"from\">SECRET</xsl:template></xsl:stylesheet>");
    QDir().mkpath(folder.path() + "XML/parts");
    ASSERT_TRUE(QFile::link(folder.path() + "secret.xml", folder.path() + "XML/parts/link.xml"));
    ASSERT_TRUE(QFile::link(folder.path(), folder.path() + "XML/up"));
    const QByteArray secret = folder.path().toUtf8() + "secret.xml";
    const QByteArray documents[] = {
        "../secret.xml", "parts/../../secret.xml", secret, "file://" + secret, "parts/link.xml", "up/secret.xml",
    };
    QList<QByteArray> stylesheets;
    for (const QByteArray& d : documents)
        stylesheets << "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                       "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                       "<xsl:value-of select=\"document('" + d + "')/s\"/></xsl:template></xsl:stylesheet>";
    for (const char* href : {"../outside.xsl", "up/outside.xsl"})
        stylesheets << "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                       "<xsl:import href=\"" + QByteArray(href) + "\"/><xsl:output method=\"text\"/>"
                       "<xsl:template match=\"/\"><xsl:call-template name=\"from\"/></xsl:template></xsl:stylesheet>";
    for (const QByteArray& stylesheet : stylesheets) {
        // Labels every failure in this pass with the stylesheet being tried.
        SCOPED_TRACE(stylesheet.constData());
        ui.clearRecords();
        ui.answerBox(MsgResult::Ok);
        folder.write("XML/r.xsl", stylesheet);
        EXPECT_TRUE(display("r.xsl").isEmpty());
        ASSERT_EQ(ui.boxes().size(), 1);
        EXPECT_TRUE(ui.boxes()[0].text.contains("Local file read for ")) << ui.boxes()[0].text.toStdString();
        EXPECT_TRUE(ui.boxes()[0].text.contains(" refused")) << ui.boxes()[0].text.toStdString();
        EXPECT_FALSE(QFile::exists(folder.path() + "XML/Marbotane.htm"));
    }

    // The stylesheet's own folder and the export's stay readable, through a link too.
    ASSERT_TRUE(QFile::link(folder.path() + "XML/parts", folder.path() + "XML/same"));
    folder.write("XML/parts/inside.xml", "<?xml version=\"1.0\"?><s>inside;</s>");
    ui.clearRecords();
    // Reads the same file once through the folder link and once by absolute path; both pass,
    // giving "inside;" twice.
    folder.write("XML/r.xsl", "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                              "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                              "<xsl:value-of select=\"document('same/inside.xml')/s\"/>"
                              "<xsl:value-of select=\"document('" + folder.path().toUtf8() + "XML/parts/inside.xml')/s\"/>"
                              "</xsl:template></xsl:stylesheet>");
    EXPECT_EQ(display("r.xsl"), QStringList({"XML/Marbotane.htm"}));
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_EQ(folder.read("XML/Marbotane.htm"), "inside;inside;\r\n");
}

// An FO extension in capitals makes the transform write Marbotane.fo in lower case, then run
// XML/fop.sh, from the script's own folder. A copying script succeeds quietly. A non-executable
// one gives a start error. One that writes a PDF and exits 3 is reported and its PDF still opens.
// One still running after the limit is stopped, and its partial PDF is removed. The stale PDF must
// not survive a failed start.
TEST_F(XslDisplayTest, formattingObjectsRunFopShOnceThenThePdfOpens)
{
    writeExport();
    folder.write("XML/fo.xsl", Stylesheet("<!-- extension=FO -->"));
    folder.write("XML/Marbotane.pdf", "stale");
    struct Case {
        QByteArray script;
        bool executable;
        int boxes;
        const char* boxStart;
        bool pdfLeft;
    };
    // The third script writes 30 stderr lines and the box starts at line11, so only the last 20
    // lines (11 to 30) are shown.
    const Case cases[] = {
        {"#!/bin/sh\ncd \"$(dirname \"$0\")\"\necho run >> runs.log\ncp Marbotane.fo Marbotane.pdf\n", true, 0, "", true},
        {"#!/bin/sh\nexit 0\n", false, 1, "Error starting App:\r\nApp: ", false},
        {"#!/bin/sh\ncd \"$(dirname \"$0\")\"\necho '%PDF-1.4' > Marbotane.pdf\n"
         "for i in $(seq 1 30); do echo line$i >&2; done\nexit 3\n",
         true, 1, "fop.sh failed with exit code 3\r\nline11\r\n", true},
        {"#!/bin/sh\ncd \"$(dirname \"$0\")\"\necho part > Marbotane.pdf\nsleep 30\n", true, 1,
         "fop.sh did not finish within 1 s", false},
    };
    // One second, so the sleeping script is stopped quickly.
    FopTimeLimitSeconds = 1;
    for (const Case& c : cases) {
        ui.clearRecords();
        // Queues exactly as many answers as the boxes this case expects.
        for (int i = 0; i < c.boxes; ++i)
            ui.answerBox(MsgResult::Ok);
        const QString script = folder.write("XML/fop.sh", c.script);
        QFile::setPermissions(script, c.executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                   : QFile::ReadOwner | QFile::WriteOwner);
        // The script works in its own folder, wherever the program runs from.
        const QString before = QDir::currentPath();
        QDir::setCurrent(QDir::tempPath());
        const QStringList opened = display("fo.xsl");
        QDir::setCurrent(before);
        EXPECT_EQ(ui.boxes().size(), c.boxes) << c.script.constData();
        if (c.boxes > 0) {
            EXPECT_TRUE(ui.boxes()[0].text.startsWith(c.boxStart)) << ui.boxes()[0].text.toStdString();
        }
        EXPECT_EQ(QFile::exists(folder.file("XML/Marbotane.pdf")), c.pdfLeft) << c.script.constData();
        // The PDF opens when there is one, also after a failure; a stopped run leaves none.
        EXPECT_EQ(opened, c.pdfLeft ? QStringList({"XML/Marbotane.pdf"}) : QStringList()) << c.script.constData();
        // Every case writes the lower-case FO file first, even those whose script cannot start.
        EXPECT_EQ(folder.read("XML/Marbotane.fo").startsWith("names:"), true);
        EXPECT_FALSE(QFile::exists(folder.file("XML/Marbotane.FO")));
        // The script that succeeds makes its PDF of the formatting objects just written.
        if (c.boxes == 0) {
            // The copied text shows the script read this run's FO and not the stale PDF.
            EXPECT_TRUE(folder.read("XML/Marbotane.pdf").startsWith("names:")) << folder.read("XML/Marbotane.pdf").constData();
        }
    }
    // Only the first script logs, so a single line shows that one display ran fop.sh once.
    EXPECT_EQ(folder.read("XML/runs.log"), "run\n");
}

// Skipped without fop. Copies the shipped Contact-sheet.xsl, Gallery.xsl and fop.sh with their
// permissions, exports one result with a stored thumbnail and a euro caption, then displays both
// stylesheets. The Gallery HTML must hold the euro sign and the thumbnail path with '#' and '%'
// percent-escaped. The contact sheet must be a PDF holding an image.
TEST_F(XslDisplayTest, theContactSheetBecomesAPdfThroughFop)
{
    SKIP_UNLESS_INSTALLED("fop");
    for (const char* name : {"Contact-sheet.xsl", "fop.sh", "Gallery.xsl"}) {
        QFile source(QStringLiteral(MARBOTANE_SOURCE_DIR "/data/XML/") + name);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QString copy = folder.write(QStringLiteral("XML/") + name, source.readAll());
        QFile::setPermissions(copy, source.permissions());
    }
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString pics = folder.path() + "pics/";
    QDir().mkpath(pics);
    // "#" and "%" in a name would end or change a thumbnail's URL unless escaped.
    ASSERT_TRUE(ThumbStore::write(pics + "a#%.jpg", picture));
    // The result and row are built inline because this fixture has no addRow. Every cell is empty
    // except folder, file and caption.
    CurrentSearch().results.ResultFolders << pics;
    CurrentSearch().results.ResultFiles << "a#%.jpg";
    CurrentSearch().results.ResultCount = 1;
    QStringList cells;
    for (const QString& c : ImagesColumnNames())
        cells << SqlQuoted(c == "Folder" ? pics : c == "File" ? QString("a#%.jpg") : c == "Caption" ? QString("5 \u20AC") : QString());
    exec("insert into Images values(" + cells.join(',') + ");");
    {
        // Exports with the window's defaults, where optThumbnails 0 writes thumbnails, so both
        // stylesheets find the thumbnail file.
        frmExportXML w;
        w.cmdExportXML_Click();
    }
    EXPECT_EQ(display("Gallery.xsl"), QStringList({"XML/Marbotane.htm"}));
    EXPECT_TRUE(folder.read("XML/Marbotane.htm").contains("5 \xE2\x82\xAC"));
    EXPECT_TRUE(folder.read("XML/Marbotane.htm").contains("XML/thumbs/a%23%25.jpg\"")) << folder.read("XML/Marbotane.htm").constData();
    EXPECT_EQ(display("Contact-sheet.xsl"), QStringList({"XML/Marbotane.pdf"}));
    EXPECT_TRUE(folder.read("XML/Marbotane.pdf").startsWith("%PDF")) << ui.boxes().size();
    // The thumbnail was found and drawn.
    EXPECT_TRUE(folder.read("XML/Marbotane.pdf").contains("/Subtype /Image"));
    EXPECT_TRUE(ui.boxes().isEmpty());
}
