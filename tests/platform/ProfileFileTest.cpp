// The settings-file engine, checked on the bytes of real files.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <csignal>
#include <sys/resource.h>

#include "platform/ProfileFile.h"
#include "support/TempProgramFolder.h"

namespace {

// The comments and blank lines let the tests check that each write leaves every other byte as it
// was.
const QByteArray kSample =
    "; settings\n"
    "[Configuration]\n"
    "Language=English\n"
    "; the catalogue\n"
    "LastDB=/old/Images.db\n"
    "\n"
    "[SearchOptions]\n"
    "WholeWord=0\n"
    "\n"
    "[Search]\n"
    "Contents1=rain\n";

// Each test works on one settings file in the fixture's folder. put overwrites it, and bytes reads
// it back raw.
class ProfileFileTest : public ProgramFolderTest {
protected:
    QString ini() const { return folder.file(QStringLiteral("Marbotane.ini")); }
    QByteArray bytes() const { return folder.read(QStringLiteral("Marbotane.ini")); }
    void put(const QByteArray& b) const { folder.write(QStringLiteral("Marbotane.ini"), b); }
};

} // namespace

// Section and key match without regard to case. Only the value after '=' changes, and the line
// keeps its stored spelling LastDB.
TEST_F(ProfileFileTest, writingAKeyChangesExactlyThatLine)
{
    put(kSample);
    ProfileFile f(ini());
    ASSERT_TRUE(f.writeString(QStringLiteral("configuration"), QStringLiteral("LASTDB"), QStringLiteral("/p/Images.db")));
    QByteArray expected = kSample;
    expected.replace("LastDB=/old/Images.db", "LastDB=/p/Images.db");
    EXPECT_EQ(bytes(), expected);
    EXPECT_EQ(f.readString(QStringLiteral("Configuration"), QStringLiteral("LastDB")), QStringLiteral("/p/Images.db"));
}

// A new key goes after the last key of its section, so it lands before the blank line that closes
// Configuration. A new section is appended at the end with no blank line before it.
TEST_F(ProfileFileTest, missingKeyGoesToTheEndOfItsSectionAndMissingSectionToTheEndOfTheFile)
{
    put(kSample);
    ProfileFile f(ini());
    ASSERT_TRUE(f.writeString(QStringLiteral("Configuration"), QStringLiteral("EditIPTC"), QStringLiteral("1")));
    ASSERT_TRUE(f.writeString(QStringLiteral("XML"), QStringLiteral("XMLTitle"), QStringLiteral("Results")));
    QByteArray expected = kSample;
    expected.replace("LastDB=/old/Images.db\n", "LastDB=/old/Images.db\nEditIPTC=1\n");
    expected += "[XML]\nXMLTitle=Results\n";
    EXPECT_EQ(bytes(), expected);
    EXPECT_EQ(f.sectionNames(), (QStringList{QStringLiteral("Configuration"), QStringLiteral("SearchOptions"),
                                             QStringLiteral("Search"), QStringLiteral("XML")}));
}

// Reading a missing file gives the default, an empty section and no names, and leaves no file
// behind. The first write creates the file with just its section and key.
TEST_F(ProfileFileTest, firstWriteCreatesTheFileAndReadingNeverDoes)
{
    ProfileFile f(ini());
    EXPECT_EQ(f.readString(QStringLiteral("Configuration"), QStringLiteral("LastDB"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_TRUE(f.readSection(QStringLiteral("Configuration")).isEmpty());
    EXPECT_TRUE(f.sectionNames().isEmpty());
    EXPECT_FALSE(QFile::exists(ini()));

    ASSERT_TRUE(f.writeString(QStringLiteral("Configuration"), QStringLiteral("LastDB"), QStringLiteral("/p/Images.db")));
    EXPECT_EQ(bytes(), QByteArray("[Configuration]\nLastDB=/p/Images.db\n"));
    EXPECT_EQ(f.readString(QStringLiteral("configuration"), QStringLiteral("lastdb")), QStringLiteral("/p/Images.db"));
}

// Missing folders are not created, so the write fails.
TEST_F(ProfileFileTest, writeFailsWhenTheFolderIsMissing)
{
    ProfileFile f(folder.file(QStringLiteral("no/such/Marbotane.ini")));
    EXPECT_FALSE(f.writeString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")));
}

TEST_F(ProfileFileTest, aWriteTheDiskCannotHoldFailsAndKeepsTheWholeFile)
{
    put(kSample);
    // A file-size limit stands in for a full disk; it binds root too.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // SIGXFSZ is ignored so that passing the limit makes the write fail with an error instead of
    // ending the process. The limit and the handler are both restored before any check.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = ProfileFile(ini()).writeString(QStringLiteral("Configuration"), QStringLiteral("Big"),
                                                         QString(4000, QLatin1Char('x')));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    // The 4000-character value cannot fit under 1024 bytes, so the write fails, and the file must
    // still hold the whole sample.
    EXPECT_FALSE(written);
    EXPECT_EQ(bytes(), kSample);
}

// Each value must read back as written and stay on its line. So the file keeps exactly two line
// feeds, one after the header and one after the key.
TEST_F(ProfileFileTest, valuesRoundTripWhole)
{
    const QString longValue = QString(300, QLatin1Char('x')) + QStringLiteral("é€");
    const QString cases[] = {
        longValue,
        QStringLiteral("line one\r\nline two\nthree"),
        QStringLiteral("C:\\new\\folder\\"),
        QStringLiteral("literal \\n stays"),
        QStringLiteral("a=b; not a comment"),
    };
    ProfileFile f(ini());
    for (const QString& value : cases) {
        ASSERT_TRUE(f.writeString(QStringLiteral("Configuration"), QStringLiteral("QuickAddCaption"), value));
        EXPECT_EQ(f.readString(QStringLiteral("Configuration"), QStringLiteral("QuickAddCaption")), value);
        EXPECT_EQ(bytes().count('\n'), 2) << "a value must stay on its one line";
    }
    // A line feed is stored as backslash-n and a backslash as two backslashes, so a, newline, b,
    // backslash, c is stored as a\nb\\c. That is why a literal backslash-n in a value reads back
    // unchanged.
    f.writeString(QStringLiteral("Configuration"), QStringLiteral("QuickAddCaption"), QStringLiteral("a\nb\\c"));
    EXPECT_EQ(bytes(), QByteArray("[Configuration]\nQuickAddCaption=a\\nb\\\\c\n"));
}

// The name matches regardless of case, and the section goes with its lines and the blank line
// after it. Deleting an absent section succeeds and leaves the bytes as they were.
TEST_F(ProfileFileTest, deletingASectionLeavesItsNeighboursByteIdentical)
{
    put(kSample);
    ProfileFile f(ini());
    ASSERT_TRUE(f.deleteSection(QStringLiteral("searchoptions")));
    QByteArray expected = kSample;
    expected.replace("[SearchOptions]\nWholeWord=0\n\n", "");
    EXPECT_EQ(bytes(), expected);
    EXPECT_FALSE(f.hasKey(QStringLiteral("SearchOptions"), QStringLiteral("WholeWord")));
    EXPECT_TRUE(f.deleteSection(QStringLiteral("NotThere")));
    EXPECT_EQ(bytes(), expected);
}

TEST_F(ProfileFileTest, deletingAKeyRemovesOnlyItsLine)
{
    put(kSample);
    ProfileFile f(ini());
    // "language" matches the stored key "Language", and only that line goes.
    ASSERT_TRUE(f.deleteKey(QStringLiteral("Configuration"), QStringLiteral("language")));
    QByteArray expected = kSample;
    expected.replace("Language=English\n", "");
    EXPECT_EQ(bytes(), expected);
    EXPECT_FALSE(f.hasKey(QStringLiteral("Configuration"), QStringLiteral("Language")));
    // The same key in another section is a different key.
    EXPECT_TRUE(f.hasKey(QStringLiteral("Search"), QStringLiteral("Contents1")));
}

// readSection gives the keys in file order with their stored spelling. writeSection replaces the
// section's lines where they stand and keeps the blank line after them; a section not yet in the
// file is appended.
TEST_F(ProfileFileTest, wholeSectionsAreReadAndReplacedInPlace)
{
    put(kSample);
    ProfileFile f(ini());
    const ProfileEntries config = f.readSection(QStringLiteral("CONFIGURATION"));
    EXPECT_EQ(config, (ProfileEntries{{QStringLiteral("Language"), QStringLiteral("English")},
                                      {QStringLiteral("LastDB"), QStringLiteral("/old/Images.db")}}));

    ASSERT_TRUE(f.writeSection(QStringLiteral("SearchOptions"),
                               {{QStringLiteral("WholeWord"), QStringLiteral("1")}, {QStringLiteral("Translation"), QStringLiteral("2")}}));
    QByteArray expected = kSample;
    expected.replace("WholeWord=0\n", "WholeWord=1\nTranslation=2\n");
    EXPECT_EQ(bytes(), expected);

    ASSERT_TRUE(f.writeSection(QStringLiteral("EmptyWords"), {{QStringLiteral("Word0"), QStringLiteral("the")}}));
    EXPECT_TRUE(bytes().endsWith("[EmptyWords]\nWord0=the\n"));
}

// The file is Windows-1252 with CR LF line ends, and spaces around '=' and at the end are dropped
// on reading. A write rewrites the whole file as UTF-8 with LF only, while untouched lines keep
// their spaces: é becomes C3 A9 and € becomes E2 82 AC.
TEST_F(ProfileFileTest, readsWindowsFilesAndWritesUtf8WithLineFeeds)
{
    // CR LF line ends and Windows-1252 text ("Caf\xE9 \x80" is "Café €").
    put("[Configuration]\r\nDestinationFolder = /photos/Caf\xE9 \x80/ \r\nLanguage=French\r\n");
    ProfileFile f(ini());
    EXPECT_EQ(f.readString(QStringLiteral("Configuration"), QStringLiteral("DestinationFolder")), QStringLiteral("/photos/Café €/"));
    ASSERT_TRUE(f.writeString(QStringLiteral("Configuration"), QStringLiteral("Language"), QStringLiteral("English")));
    EXPECT_EQ(bytes(), QByteArray("[Configuration]\nDestinationFolder = /photos/Caf\xC3\xA9 \xE2\x82\xAC/ \nLanguage=English\n"));
}

// A ']' in a section name, an '=' or a line feed in a key, or an empty section name makes the
// write fail, and the file is never created.
TEST_F(ProfileFileTest, namesThatCannotBeStoredAreRefused)
{
    ProfileFile f(ini());
    EXPECT_FALSE(f.writeString(QStringLiteral("a]b"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(f.writeString(QStringLiteral("S"), QStringLiteral("k=x"), QStringLiteral("v")));
    EXPECT_FALSE(f.writeString(QStringLiteral("S"), QStringLiteral("k\nx"), QStringLiteral("v")));
    EXPECT_FALSE(f.writeString(QString(), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(QFile::exists(ini()));
}

// Only "1" and "0" decide a flag. Any other value, an empty value or a missing key gives the
// default.
TEST_F(ProfileFileTest, flagsAreReadByTheirExactValue)
{
    struct Case { const char* stored; bool defaultOff; bool defaultOn; };
    const Case cases[] = {
        {"1", true, true},     {"0", false, false},  {"-1", false, true}, {"true", false, true},
        {"no", false, true},   {"", false, true},    {nullptr, false, true},
    };
    ProfileFile f(ini());
    for (const Case& c : cases) {
        if (c.stored)
            f.writeString(QStringLiteral("S"), QStringLiteral("Flag"), QString::fromLatin1(c.stored));
        else
            f.deleteKey(QStringLiteral("S"), QStringLiteral("Flag"));
        EXPECT_EQ(f.readFlag(QStringLiteral("S"), QStringLiteral("Flag"), false), c.defaultOff) << (c.stored ? c.stored : "missing");
        EXPECT_EQ(f.readFlag(QStringLiteral("S"), QStringLiteral("Flag"), true), c.defaultOn) << (c.stored ? c.stored : "missing");
    }
    // writeFlag stores true as "1".
    f.writeFlag(QStringLiteral("S"), QStringLiteral("Flag"), true);
    EXPECT_EQ(f.readString(QStringLiteral("S"), QStringLiteral("Flag")), QStringLiteral("1"));
}

// The leading number is taken and rounded half to even: 2.5 gives 2, 3.5 gives 4, 2.51 gives 3,
// -2.5 gives -2. Leading spaces are skipped, ".6" gives 1, and text with no digits gives 0. An
// empty value gives the default 7, as does a number outside the type: 32768 for 16 bits,
// 2147483648 for 32.
TEST_F(ProfileFileTest, numbersTakeTheLeadingNumberRoundedHalfToEven)
{
    struct Case { const char* stored; qint16 as16; qint32 as32; };
    const Case cases[] = {
        {"12", 12, 12},           {"2abc", 2, 2},         {"2.5", 2, 2},          {"3.5", 4, 4},
        {"2.51", 3, 3},           {"-2.5", -2, -2},       {"-3.5", -4, -4},       {"abc", 0, 0},
        {"  7", 7, 7},            {"-", 0, 0},            {".6", 1, 1},           {"32767", 32767, 32767},
        {"32768", 7, 32768},      {"-32769", 7, -32769},  {"2147483648", 7, 7},   {"99999999999999999999", 7, 7},
        {"", 7, 7},
    };
    ProfileFile f(ini());
    for (const Case& c : cases) {
        f.writeString(QStringLiteral("S"), QStringLiteral("N"), QString::fromLatin1(c.stored));
        EXPECT_EQ(f.readNumber16(QStringLiteral("S"), QStringLiteral("N"), 7), c.as16) << c.stored;
        EXPECT_EQ(f.readNumber32(QStringLiteral("S"), QStringLiteral("N"), 7), c.as32) << c.stored;
    }
    f.writeNumber(QStringLiteral("S"), QStringLiteral("N"), -15);
    EXPECT_EQ(f.readString(QStringLiteral("S"), QStringLiteral("N")), QStringLiteral("-15"));
}

// 0x10 + 256·0x20 + 65536·0x30 = 16 + 8192 + 3145728 = 3153936. Values below 0 or from 16777216
// (2^24) up are out of range and give the fallback.
TEST_F(ProfileFileTest, coloursAreRedPlus256GreenPlus65536Blue)
{
    ProfileFile f(ini());
    const QColor fallback(1, 2, 3);
    ASSERT_TRUE(f.writeColour(QStringLiteral("Configuration"), QStringLiteral("TooltipsBackColor"), QColor(0x10, 0x20, 0x30)));
    EXPECT_EQ(f.readString(QStringLiteral("Configuration"), QStringLiteral("TooltipsBackColor")),
              QString::number(0x10 + 256 * 0x20 + 65536 * 0x30));
    EXPECT_EQ(f.readColour(QStringLiteral("Configuration"), QStringLiteral("TooltipsBackColor"), fallback), QColor(0x10, 0x20, 0x30));
    for (const char* outOfRange : {"-1", "16777216"}) {
        f.writeString(QStringLiteral("Configuration"), QStringLiteral("TooltipsBackColor"), QString::fromLatin1(outOfRange));
        EXPECT_EQ(f.readColour(QStringLiteral("Configuration"), QStringLiteral("TooltipsBackColor"), fallback), fallback) << outOfRange;
    }
}

// Names are trimmed and compared without case, É and é included. Reads take the first section of a
// name and the first line of a key in it, so "un" wins and Reste, in the second ÉTÉ, is not seen.
// sectionNames lists each header as stored.
TEST_F(ProfileFileTest, repeatedSectionsAndKeysAndNamesInAnyCase)
{
    const QByteArray file =
        "[ Été ]\n"
        " Mot = un \n"
        "mot=deux\n"
        "\n"
        "[Other]\n"
        "Mot=autre\n"
        "[ÉTÉ]\n"
        "MOT=trois\n"
        "Reste=1\n";
    put(file);
    ProfileFile f(ini());
    // The first section of the name and its first line of the key count.
    EXPECT_EQ(f.readString(QStringLiteral("été"), QStringLiteral("mOT")), QStringLiteral("un"));
    EXPECT_EQ(f.readSection(QStringLiteral("ÉTÉ")), (ProfileEntries{{QStringLiteral("Mot"), QStringLiteral("un")},
                                                                   {QStringLiteral("mot"), QStringLiteral("deux")}}));
    EXPECT_FALSE(f.hasKey(QStringLiteral("Été"), QStringLiteral("Reste")));
    EXPECT_EQ(f.sectionNames(), (QStringList{QStringLiteral("Été"), QStringLiteral("Other"), QStringLiteral("ÉTÉ")}));

    // A write changes the first matching line and rewrites it as key=value without the spaces,
    // keeping the stored spelling Mot. A new key goes at the end of the first section of the name.
    ASSERT_TRUE(f.writeString(QStringLiteral("ÉTÉ"), QStringLiteral("MOT"), QStringLiteral("quatre")));
    QByteArray expected = file;
    expected.replace(" Mot = un \n", "Mot=quatre\n");
    EXPECT_EQ(bytes(), expected);
    ASSERT_TRUE(f.writeString(QStringLiteral("été"), QStringLiteral("Neuf"), QStringLiteral("9")));
    expected.replace("mot=deux\n", "mot=deux\nNeuf=9\n");
    EXPECT_EQ(bytes(), expected);

    // A deletion takes the key out of every section of the name, a section every section of it.
    ASSERT_TRUE(f.deleteKey(QStringLiteral("été"), QStringLiteral("mot")));
    EXPECT_EQ(bytes(), "[ Été ]\nNeuf=9\n\n[Other]\nMot=autre\n[ÉTÉ]\nReste=1\n");
    // writeSection replaces the lines of the first section of the name only, so the second ÉTÉ
    // keeps Reste.
    ASSERT_TRUE(f.writeSection(QStringLiteral("ÉtÉ"), {{QStringLiteral("A"), QStringLiteral("a")}}));
    EXPECT_EQ(bytes(), "[ Été ]\nA=a\n\n[Other]\nMot=autre\n[ÉTÉ]\nReste=1\n");
    ASSERT_TRUE(f.deleteSection(QStringLiteral("été")));
    EXPECT_EQ(bytes(), "[Other]\nMot=autre\n");
}

// Each read sees another program's change at once. The cases are a same-size rewrite, a rewrite
// whose modification time is set back a minute, a file renamed over the name, a removal and a new
// file.
TEST_F(ProfileFileTest, aChangeByAnotherProgramIsSeenAtTheNextCallWhateverItsSizeAndTime)
{
    put("[S]\nKey=1\n");
    ProfileFile f(ini());
    EXPECT_EQ(f.readString(QStringLiteral("S"), QStringLiteral("Key")), QStringLiteral("1"));
    // Rewritten in place at once, with the same size.
    put("[S]\nKey=2\n");
    EXPECT_EQ(f.readString(QStringLiteral("S"), QStringLiteral("Key")), QStringLiteral("2"));
    // Long after the last change, rewritten in place with the same size and given back its time.
    QFile file(ini());
    // Opening the file and setting its time back without writing changes nothing, so the value
    // stays 2.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-60);
    ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(f.readString(QStringLiteral("S"), QStringLiteral("Key")), QStringLiteral("2"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write("[S]\nKey=3\n");
    ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(f.readString(QStringLiteral("S"), QStringLiteral("Key")), QStringLiteral("3"));
    // Another program's rename, and a removal.
    folder.write(QStringLiteral("new.ini"), "[S]\nKey=4\n");
    ASSERT_TRUE(QFile::remove(ini()));
    ASSERT_TRUE(QFile::rename(folder.file(QStringLiteral("new.ini")), ini()));
    EXPECT_EQ(f.readString(QStringLiteral("S"), QStringLiteral("Key")), QStringLiteral("4"));
    // A second ProfileFile on the same path reads the same value, matching "s" and "key" without
    // regard to case.
    EXPECT_EQ(ProfileFile(ini()).readString(QStringLiteral("s"), QStringLiteral("key")), QStringLiteral("4"));
    ASSERT_TRUE(QFile::remove(ini()));
    // After the removal the key is gone, not served from what was read before.
    EXPECT_FALSE(f.hasKey(QStringLiteral("S"), QStringLiteral("Key")));
    // Written anew by another program once it was gone.
    put("[S]\nKey=5\n");
    EXPECT_EQ(f.readString(QStringLiteral("S"), QStringLiteral("Key")), QStringLiteral("5"));
}
