// The editor_dump tool as its users drive it: mouse, typing, list and file-dialog actions reach
// the editor's real handlers, shell requests are printed instead of done, and bad actions or
// windows are refused with their exit codes.
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QMap>
#include <QRegularExpression>

#include "EditorFixture.h"
#include "formats/MetadataReader.h"
#include "support/JpegBuilder.h"
#include "support/ProgramRun.h"
#include "support/TinyDictionary.h"

namespace {

QString DumpTool() { return QStringLiteral(MARBOTANE_PROGRAM_DIR "/../tools/editor_dump"); }

class EditorDumpToolTest : public EditorFixture {
protected:
    QString image;
    EditorDumpToolTest()
    {
        image = folder.write("a.jpg", JpegBuilder().addIim({{5, "Old title"}}).build());
        exec(CatalogueDbPath, "insert into Images (Folder, File) values (" + SqlQuoted(folder.path()) + ", 'a.jpg');");
    }
    ProgramRun run(const QStringList& actions, const QStringList& extra = {})
    {
        QStringList args{"--program-folder", folder.path(), "--image", image};
        args << extra;
        for (const QString& a : actions)
            args << "--do" << a;
        return RunProgram(DumpTool(), args);
    }
    // The lines "name.Property=value" printed after the load (step 0) or an action, by name.
    static QMap<QString, QString> step(const QByteArray& out, int n)
    {
        QMap<QString, QString> lines;
        bool inside = false;
        for (const QByteArray& raw : out.split('\n')) {
            const QString line = QString::fromUtf8(raw);
            if (line.startsWith("# step "))
                inside = line.mid(7).toInt() == n;
            else if (inside && line.contains(u'='))
                lines.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
        }
        return lines;
    }
};

TEST_F(EditorDumpToolTest, actionsReachTheEditorsHandlers)
{
    const QString xmp = folder.path() + "out.xmp";
    const ProgramRun r = run({"type:txtIPTC(60)=Smith", "select:lstUrgency=2", "dblclick:ImageThumbSmall", "click:AdvancedXMP",
                              "file:" + xmp, "press:lblSaveXMP", "press:lblSaveXMP", "type:txtIPTC(0)=New title", "press:cmdOK"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // Typing in a field runs its change handler: the twins follow.
    const QMap<QString, QString> typed = step(r.out, 1);
    EXPECT_EQ(typed.value("txtIPTC(60).Text"), "Smith");
    EXPECT_EQ(typed.value("txtIPTC(9).Text"), "Smith");
    EXPECT_EQ(typed.value("txtIPTC(75).Text"), "Smith");
    EXPECT_EQ(step(r.out, 2).value("lstUrgency.ListIndex"), "2");
    // The double-click on the small picture asks the desktop to open the image.
    EXPECT_TRUE(r.err.contains("[open] " + image.toUtf8() + "\n")) << r.err.constData();
    // The file dialog took the queued path; the packet went there. The answer served one
    // dialog: the second is cancelled, so no overwrite question comes.
    QFile packet(xmp);
    ASSERT_TRUE(packet.open(QIODevice::ReadOnly));
    EXPECT_TRUE(packet.readAll().contains("Smith"));
    EXPECT_FALSE(r.err.contains("[question]")) << r.err.constData();
    // A press on Save is a real click: the file is written and the editor closes.
    EXPECT_EQ(step(r.out, 9).value("frmEditIPTC.Loaded"), "False");
    ImageMetadata written;
    ReadImageMetadata(image, written);
    EXPECT_EQ(written.ObjectName, "New title");
}

TEST_F(EditorDumpToolTest, aDialogOpensByItsClassAndItsControlsTakeTheActions)
{
    const ProgramRun r = RunProgram(DumpTool(), {"--program-folder", folder.path(), "--window", "frmIPTCCustomizedFieldNames",
                                                 "--do", "type:txtIndexCustomized(2)=25", "--do", "leave:txtIndexCustomized(2)"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QMap<QString, QString> opened = step(r.out, 0);
    EXPECT_EQ(opened.value("frmIPTCCustomizedFieldNames.Visible"), "True");
    EXPECT_EQ(opened.value("frmIPTCCustomizedFieldNames.cmdOK.Enabled"), "True");
    EXPECT_FALSE(opened.contains("frmEditIPTC.Caption"));
    // A control whose name holds its index already is printed and found under that one name.
    EXPECT_TRUE(opened.contains("frmIPTCCustomizedFieldNames.txtIndexCustomized(0).Text"));
    EXPECT_EQ(step(r.out, 1).value("frmIPTCCustomizedFieldNames.txtIndexCustomized(2).Text"), "25");
    const QMap<QString, QString> left = step(r.out, 2);
    EXPECT_EQ(left.value("frmIPTCCustomizedFieldNames.cmdOK.Enabled"), "False");
    EXPECT_EQ(left.value("frmIPTCCustomizedFieldNames.lblStatus.ForeColor"), "255,0,0");
    EXPECT_TRUE(r.err.contains("[beep]"));
}

TEST_F(EditorDumpToolTest, noWindowPrintsAControlWithItsIndexTwice)
{
    const QRegularExpression twice(QStringLiteral("\\(\\d+\\)\\(\\d+\\)"));
    for (const char* window : {"frmIPTCCustomizedFieldNames", "frmEditIPTCOptions", "frmXMPCustomized", "frmFolder",
                               "frmSpellCheck", ""}) {
        SCOPED_TRACE(window);
        const ProgramRun r = *window ? RunProgram(DumpTool(), {"--program-folder", folder.path(), "--window", window})
                                     : run({"open:frmApplyTemplate"});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        for (const QString& name : step(r.out, 0).keys() + step(r.out, 1).keys())
            EXPECT_FALSE(twice.match(name).hasMatch()) << name.toStdString();
    }
}

TEST_F(EditorDumpToolTest, spellAnswersTheSpellingDialogsInTurn)
{
    WriteTinyDictionary(folder);
    const ProgramRun r = run({"type:txtIPTC(30)=teh dgo zzx", "spell:Change=the", "spell:IgnoreOnce",
                              "click:cmdSpellChecker(30)"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.err.contains("[spell] teh\n[spell] dgo\n[spell] zzx\n")) << r.err.constData();
    EXPECT_EQ(step(r.out, 4).value("txtIPTC(74).Text"), "the dgo zzx");
}

TEST_F(EditorDumpToolTest, controlsArePrintedWhereTheyAreDrawnAndIndexedControlsByTheirIndex)
{
    // A slot picture of 60 x 20 pixels: the small picture takes its size, not its design box.
    QImage slot(60, 20, QImage::Format_RGB32);
    slot.fill(Qt::red);
    const QString png = folder.path() + "slot.png";
    ASSERT_TRUE(slot.save(png));
    const ProgramRun opened = run({}, {"--slot-picture", png});
    ASSERT_EQ(opened.exitCode, 0) << opened.err.constData();
    const QMap<QString, QString> loaded = step(opened.out, 0);
    EXPECT_EQ(loaded.value("ImageThumbSmall.Left"), "120");
    EXPECT_EQ(loaded.value("ImageThumbSmall.Width"), "900");
    EXPECT_EQ(loaded.value("ImageThumbSmall.Height"), "300");
    EXPECT_EQ(loaded.value("lblOpen.Top"), "4980");

    // The applier's option buttons carry their index, and an action names one by it.
    const ProgramRun r = RunProgram(DumpTool(), {"--program-folder", folder.path(), "--do", "open:frmApplyTemplate",
                                                 "--do", "press:optKeepOriginalIPTC(2)"});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QMap<QString, QString> before = step(r.out, 1), after = step(r.out, 2);
    for (int i = 0; i < 3; ++i) {
        const QString value = QStringLiteral("frmApplyTemplate.optKeepOriginalIPTC(%1).Value").arg(i);
        EXPECT_EQ(before.value(value), i == 0 ? "True" : "False") << i;
        EXPECT_EQ(after.value(value), i == 2 ? "True" : "False") << i;
    }
    EXPECT_FALSE(before.contains("frmApplyTemplate.optKeepOriginalIPTC.Value"));
}

TEST_F(EditorDumpToolTest, refusesUnknownControlsAndWindows)
{
    struct Case {
        QStringList args;
        int exitCode;
        const char* message;
    };
    const QList<Case> cases = {
        {{"--do", "press:noSuchControl"}, 1, "cannot run press:noSuchControl"},
        {{"--do", "select:lstUrgency=40"}, 1, "cannot run select:lstUrgency=40"},
        {{"--do", "type:cmdOK=text"}, 1, "cannot run type:cmdOK=text"},
        {{"--do", "key:txtIPTC(0)=Tab"}, 1, "cannot run key:txtIPTC(0)=Tab"},
        {{"--window", "frmNoSuchWindow"}, 2, "no window frmNoSuchWindow"},
        {{"--do", "spell:Change"}, 1, "cannot run spell:Change"},
        {{"--do", "spell:Close=x"}, 1, "cannot run spell:Close=x"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = run({}, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.constData();
    }
}

} // namespace
