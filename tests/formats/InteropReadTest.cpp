// Files written by exiftool and by exiv2 read here with the values those tools read from them:
// metadata_dump's JSON is compared field by field with exiftool's JSON for the same file.
// Skipped where the tools are not installed.
#include "support/JpegBuilder.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// Waits up to 60 seconds; on a timeout, a crash or a non-zero exit it records a non-fatal failure
// and returns empty bytes, so the JSON parsed from it is empty and later comparisons fail on their
// own.
QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

QString dumpTool()
{
    return QDir(QStringLiteral(MARBOTANE_PROGRAM_DIR)).absoluteFilePath(QStringLiteral("../tools/metadata_dump"));
}

// Arrays are joined with "; ", so ["un", "deux"] gives "un; deux"; scalars go through QVariant, so
// booleans and numbers also become text.
QString joined(const QJsonValue& value)
{
    if (!value.isArray())
        return value.toVariant().toString();
    QStringList items;
    for (const QJsonValue& item : value.toArray())
        items << item.toVariant().toString();
    return items.join(QStringLiteral("; "));
}

// exiftool reports line breaks as "\n" while the value set holds "\r\n".
QString crlf(QString text) { return text.replace(u'\n', QStringLiteral("\r\n")); }

// What exiftool reads, turned into the form the value set holds it in.
struct Mapping {
    const char* exiftoolKey;
    const char* member;
    // Turns exiftool's JSON value into the string the value set holds for the member.
    QString (*form)(const QJsonValue&);
};
// XMP-photoshop:DateCreated feeds two members: "2011:12:24 14:30:00+01:00" gives "2011-12-24" from
// its first 10 characters and "14:30:00+01:00" from character 11 on; IIM "2011:12:24" loses its
// colons to give "20111224", and "14:30:00+01:00" is cut to "14:30:00"; Marked true gives "1" and
// anything else gives "2".
const Mapping mappings[] = {
    {"IPTC:ObjectName", "ObjectName", joined},
    {"IPTC:Keywords", "Keywords", joined},
    {"IPTC:By-line", "Byline", joined},
    {"IPTC:City", "City", joined},
    {"IPTC:Caption-Abstract", "Caption", [](const QJsonValue& v) { return crlf(joined(v)); }},
    {"IPTC:DateCreated", "CreatedDate", [](const QJsonValue& v) { return joined(v).remove(u':'); }},
    {"IPTC:TimeCreated", "CreatedTime", [](const QJsonValue& v) { return joined(v).left(8); }},
    {"XMP-dc:Title", "XmpObjectName", joined},
    {"XMP-dc:Subject", "XmpKeywords", joined},
    {"XMP-dc:Creator", "XmpByline", joined},
    {"XMP-dc:Description", "XmpCaption", [](const QJsonValue& v) { return crlf(joined(v)); }},
    {"XMP-photoshop:City", "XmpCity", joined},
    {"XMP-photoshop:DateCreated", "XmpCreatedDate", [](const QJsonValue& v) { return joined(v).left(10).replace(u':', u'-'); }},
    {"XMP-photoshop:DateCreated", "XmpCreatedTime", [](const QJsonValue& v) { return joined(v).mid(11); }},
    {"XMP-xmpRights:Marked", "CopyrightMarked", [](const QJsonValue& v) { return QString(v.toBool() ? "1" : "2"); }},
    {"XMP-iptcCore:CreatorCity", "CoreCiAdrCity", joined},
};

class InteropRead : public ProgramFolderTest {
protected:
    // exiv2 stays optional here, since only one test needs it.
    void SetUp() override
    {
        exiftool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
        exiv2 = QStandardPaths::findExecutable(QStringLiteral("exiv2"));
        if (exiftool.isEmpty())
            GTEST_SKIP() << "exiftool is not installed";
        if (!QFile::exists(dumpTool()))
            GTEST_SKIP() << "metadata_dump is not built";
    }

    // Compares every field that exiftool reads with what the program reads; returns the
    // program's values.
    QJsonObject compare(const QString& file)
    {
        const QJsonObject ours = QJsonDocument::fromJson(run(dumpTool(), {file})).object();
        const QJsonObject theirs = QJsonDocument::fromJson(run(exiftool, {"-j", "-G1", file})).array().at(0).toObject();
        int compared = 0;
        for (const Mapping& m : mappings) {
            // Fields exiftool does not report are skipped rather than compared with empty values.
            if (!theirs.contains(QLatin1String(m.exiftoolKey)))
                continue;
            SCOPED_TRACE(m.exiftoolKey);
            EXPECT_EQ(ours.value(QLatin1String(m.member)).toVariant().toString(), m.form(theirs.value(QLatin1String(m.exiftoolKey))));
            ++compared;
        }
        // More than five compared fields are required, so a file where exiftool read almost
        // nothing cannot pass.
        EXPECT_GT(compared, 5);
        return ours;
    }

    QString exiftool, exiv2;
};

} // namespace

TEST_F(InteropRead, readsWhatExiftoolWrote)
{
    const QString file = folder.write("exiftool.jpg", JpegBuilder().build());
    // The output is ignored; run records its own failure. The coded character set is set to UTF-8
    // so the IIM city is stored as UTF-8.
    run(exiftool, {"-overwrite_original", "-codedcharacterset=utf8", "-IPTC:ObjectName=Le titre", "-IPTC:Keywords=un",
                   "-IPTC:Keywords=deux", "-IPTC:By-line=Anne", "-IPTC:By-line=Bob", "-IPTC:Caption-Abstract=ligne 1\nligne 2",
                   "-IPTC:City=Zürich", "-IPTC:DateCreated=20111224", "-IPTC:TimeCreated=14:30:00+01:00",
                   "-XMP-dc:Title=Le titre", "-XMP-dc:Subject=un", "-XMP-dc:Subject=deux", "-XMP-dc:Creator=Anne",
                   "-XMP-dc:Description=ligne 1\nligne 2", "-XMP-photoshop:City=Zürich",
                   "-XMP-photoshop:DateCreated=2011:12:24 14:30:00+01:00", "-XMP-xmpRights:Marked=True",
                   "-XMP-iptcCore:CreatorCity=Lyon", file});
    const QJsonObject ours = compare(file);
    EXPECT_EQ(ours.value("City").toString(), "Zürich");
    EXPECT_EQ(ours.value("Keywords").toString(), "un; deux");
    EXPECT_EQ(ours.value("Caption").toString(), "ligne 1\r\nligne 2");
    EXPECT_EQ(ours.value("XmpCity").toString(), "Zürich");
    EXPECT_EQ(ours.value("CoreCiAdrCity").toString(), "Lyon");
    EXPECT_EQ(ours.value("CopyrightMarkedText").toString(), "Copyrighted");
}

TEST_F(InteropRead, readsWhatExiv2Wrote)
{
    if (exiv2.isEmpty())
        GTEST_SKIP() << "exiv2 is not installed";
    const QString file = folder.write("exiv2.jpg", JpegBuilder().build());
    // exiv2 writes simple properties as attributes, "xmpRights" as the rights prefix and a
    // trailer in double quotes.
    run(exiv2, {"-M", "set Iptc.Application2.ObjectName String Title", "-M", "add Iptc.Application2.Keywords String k1",
                "-M", "add Iptc.Application2.Keywords String k2", "-M", "set Iptc.Application2.City String Paris",
                "-M", "add Iptc.Application2.Byline String Anne", "-M", "set Iptc.Application2.DateCreated Date 2011-12-24",
                "-M", "set Xmp.dc.subject XmpBag k1", "-M", "set Xmp.photoshop.City Zürich",
                "-M", "set Xmp.dc.title lang=x-default Le titre", "-M", "set Xmp.xmpRights.Marked False",
                "-M", "set Xmp.dc.creator XmpSeq Anne", file});
    const QJsonObject ours = compare(file);
    EXPECT_EQ(ours.value("Keywords").toString(), "k1; k2");
    EXPECT_EQ(ours.value("CreatedDate").toString(), "20111224");
    EXPECT_EQ(ours.value("XmpCity").toString(), "Zürich");
    EXPECT_EQ(ours.value("XmpObjectName").toString(), "Le titre");
    EXPECT_EQ(ours.value("CopyrightMarkedText").toString(), "Public Domain");
}
