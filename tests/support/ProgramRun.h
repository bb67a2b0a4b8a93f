// Running another program from a test (exiftool, exiv2, djpeg, our command-line tools) and
// taking its exit code and both outputs; and the checks that the interoperability tests of
// every writer make with them.
#pragma once

#include <QStandardPaths>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

struct ProgramRun {
    int exitCode = -1; // -1 when it crashed or did not end within two minutes
    QByteArray out;
    QByteArray err;
};

// Skips the calling test when a reader it compares against is not installed. A macro, because
// GTEST_SKIP only leaves the function it stands in: inside a helper the test would run on.
#define SKIP_UNLESS_INSTALLED(tool)                                                               \
    do {                                                                                          \
        if (QStandardPaths::findExecutable(tool).isEmpty())                                       \
            GTEST_SKIP() << tool << " is not installed";                                          \
    } while (false)

inline ProgramRun RunProgram(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    ProgramRun r;
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Every tag exiftool reads of the file, by group and name ("XMP-photoshop:City").
inline QJsonObject ExiftoolTags(const QString& path)
{
    const ProgramRun r = RunProgram("exiftool", {"-j", "-a", "-G1", path});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    return QJsonDocument::fromJson(r.out).array().at(0).toObject();
}

// exiftool validates the file: no warning, no error.
inline void ExpectExiftoolValidates(const QString& path)
{
    const ProgramRun r = RunProgram("exiftool", {"-j", "-validate", "-warning", "-error", "-a", path});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject t = QJsonDocument::fromJson(r.out).array().at(0).toObject();
    EXPECT_EQ(t.value("Validate").toString(), "OK") << r.out.constData();
    EXPECT_FALSE(t.contains("Error")) << r.out.constData();
}

// The warnings of exiftool's validation of the file.
inline QSet<QString> ExiftoolWarnings(const QString& path)
{
    const ProgramRun r = RunProgram("exiftool", {"-j", "-validate", "-warning", "-a", path});
    QSet<QString> warnings;
    const QJsonValue w = QJsonDocument::fromJson(r.out).array().at(0).toObject().value("Warning");
    for (const QJsonValue& item : w.isArray() ? w.toArray() : QJsonArray{w})
        if (!item.toString().isEmpty())
            warnings << item.toString();
    return warnings;
}

// exiv2 reads every value of the file without a warning or an error; gives what it printed
// ("key value" lines).
inline QByteArray ExpectExiv2ReadsCleanly(const QString& path)
{
    const ProgramRun r = RunProgram("exiv2", {"-Pkv", path});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
    return r.out;
}

// djpeg decodes both files to the same pixels, and the second without a warning.
inline void ExpectSamePixels(const QString& before, const QString& after)
{
    const ProgramRun a = RunProgram("djpeg", {before});
    const ProgramRun b = RunProgram("djpeg", {after});
    ASSERT_EQ(a.exitCode, 0);
    ASSERT_EQ(b.exitCode, 0) << b.err.constData();
    EXPECT_FALSE(a.out.isEmpty());
    EXPECT_EQ(a.out, b.out);
    EXPECT_TRUE(b.err.isEmpty()) << b.err.constData();
}
