// The writers run from the command line (template_apply as the batch, metadata_write as the
// editor's save), as processes: a file they refuse gets its reason printed in the language its
// program folder's settings name, and template_apply with "Keep the original date and time"
// leaves both of the file's times as they were, its own read of the file written included.
#include "support/NanosecondTimes.h"
#include "support/ProgramRun.h"
#include "support/TempProgramFolder.h"

#include "formats/WriteTestHelpers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>


using namespace WriteTest;

namespace {

QString Tool(const char* name) { return QStringLiteral(MARBOTANE_PROGRAM_DIR "/../tools/") + name; }

class WriterTools : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        folder.write("template.json", R"({"Name": "t", "Status": "1", "Caption": "Batch caption"})");
        folder.write("values.json", R"({"texts": {"30": "New caption"}})");
    }
    // What the tool printed of its refusal: template_apply's reason, metadata_write's box.
    QString refusal(const QString& tool, const QString& path)
    {
        if (tool == "template_apply") {
            const ProgramRun r = RunProgram(Tool("template_apply"), {"--program-folder", folder.path(), "--mode", "1",
                                                                     folder.file("template.json"), path});
            EXPECT_EQ(r.exitCode, 1) << r.err.constData();
            return QJsonDocument::fromJson(r.out).object().value("reason").toString();
        }
        const ProgramRun r = RunProgram(Tool("metadata_write"), {"--program-folder", folder.path(), path, folder.file("values.json")});
        EXPECT_EQ(r.exitCode, 1) << r.out.constData();
        return QString::fromUtf8(r.err);
    }
};

} // namespace

// The program folder of a test holds no language files: the tools then take the language its
// settings name from the program folder the build lays out.
TEST_F(WriterTools, aFileWhoseExtendedXmpCannotBeReadIsRefusedWithTheReasonInTheSettingsLanguage)
{
    const QByteArray input = WithExtension("a chunk missing").build();
    const QString path = folder.write("x.jpg", input);
    const struct {
        const char* settings;
        const char* reason;
    } languages[] = {
        {"", "The file holds extended XMP that cannot be read (a part is missing or damaged)"},
        {"[Configuration]\nLanguage=French\n", "Le fichier contient un XMP étendu illisible (une partie manque ou est endommagée)"},
    };
    for (const auto& language : languages) {
        folder.write("Marbotane.ini", language.settings);
        for (const QString tool : {"template_apply", "metadata_write"}) {
            SCOPED_TRACE((tool + " " + language.settings).toStdString());
            const QString printed = refusal(tool, path);
            EXPECT_TRUE(printed.contains(QString::fromUtf8(language.reason))) << printed.toStdString();
            EXPECT_EQ(folder.read("x.jpg"), input);
        }
    }
}

TEST_F(WriterTools, templateApplyThatKeepsTheDateLeavesBothTimesAsTheyWere)
{
    const QString path = folder.write("x.jpg", JpegBuilder().addIim({{120, "old"}}).build());
    folder.write("Marbotane.ini", "[EditIPTCOptions]\nKeepCreationDate=1\n");
    // Long ago, the access after the modification: any read would move it.
    const NanosecondTimes times = PastNanosecondTimes();
    ASSERT_TRUE(SetNanosecondTimes(path, times));

    const ProgramRun r = RunProgram(Tool("template_apply"), {"--program-folder", folder.path(), "--mode", "1",
                                                             folder.file("template.json"), path});
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    ASSERT_EQ(QJsonDocument::fromJson(r.out).object().value("values").toObject().value("Caption").toString(), "Batch caption");
    EXPECT_EQ(NanosecondTimesOf(path), times);
}
