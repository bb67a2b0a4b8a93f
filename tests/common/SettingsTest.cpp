// The settings variables as the start-up reads them from "Marbotane.ini", and the helpers that
// the windows use to write their sections back.
#include <gtest/gtest.h>

#include <QFile>

#include "common/Settings.h"
#include "platform/Clock.h"
#include "support/TempProgramFolder.h"

namespace {

// Works on its base class's program folder; writeIni and ini go through its folder member to write
// and read the settings file directly.
class SettingsTest : public ProgramFolderTest {
protected:
    // The settings are global variables, so they are reset both before and after each test;
    // otherwise one test's values would change the defaults the next one checks.
    SettingsTest() { ResetSettingsVariables(); }
    ~SettingsTest() override { ResetSettingsVariables(); }

    // Replaces the whole file, so each case in a loop starts from its own text only.
    void writeIni(const QByteArray& text) { folder.write(QStringLiteral("Marbotane.ini"), text); }
    QByteArray ini() const { return folder.read(QStringLiteral("Marbotane.ini")); }

    // Runs the section readers in one go, the main window's with an empty placement as its current
    // values; the tests then check the globals these readers set.
    static void readStartUpSections()
    {
        ReadMainWindowSettings({});
        ReadExternalApplicationsSettings();
        ReadConfigurationSettings();
        ReadIPTCModifiedSettings();
        ReadSearchOptionsSettings();
        ReadEditIPTCOptionsSettings();
        ReadCustomizedFieldNamesSettings();
        ReadXMPCustomizedSettings();
        ReadKCDatabaseSetting();
    }
};

// With no settings file every reader keeps its default and none creates the file; the check on the
// file is repeated after the two direct helpers at the end.
TEST_F(SettingsTest, withoutAFileEveryVariableKeepsItsDefaultAndNoFileAppears)
{
    readStartUpSections();
    EXPECT_FALSE(ReadLastDB().has_value());
    EXPECT_TRUE(ReadSearchHistory(QStringLiteral("Search")).isEmpty());
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Marbotane.ini"))));

    EXPECT_TRUE(SearchAllIPTC);
    EXPECT_TRUE(SearchFolderNames);
    EXPECT_TRUE(SearchFileNames);
    EXPECT_FALSE(SearchKeywords);
    EXPECT_FALSE(WholeWord);
    EXPECT_EQ(IndexSortedBy, -1);
    EXPECT_EQ(IndexIPTCField, -1);
    EXPECT_EQ(TranslationDirection, 0);
    EXPECT_EQ(SlideshowTemporisation, 30);
    EXPECT_EQ(SlideshowBackgroundColor, SystemColourAppWorkspace);
    EXPECT_EQ(TooltipsBackColor, 0);
    EXPECT_EQ(DefaultCacheSize, QStringLiteral("200000"));
    EXPECT_EQ(CurrentLanguage, QStringLiteral("English"));
    EXPECT_EQ(KCDatabaseFile, QStringLiteral("English (sample).db"));
    EXPECT_TRUE(UseThumbnails);
    EXPECT_FALSE(CreateThumbnails);
    EXPECT_TRUE(EditOnDoubleClick);
    EXPECT_TRUE(DisplayTooltipsCaption);
    EXPECT_TRUE(ShowIPTCPanels);
    EXPECT_FALSE(UsePrismControlledVocabularies);
    EXPECT_TRUE(SaveFirstVersion);
    EXPECT_FALSE(SaveOriginalFile);
    // The direct helpers fall back too: ConfirmProcess reads as set and ApplyTemplateOption as 0
    // when the key is missing.
    EXPECT_TRUE(ReadFlagSetting(QStringLiteral("Configuration"), QStringLiteral("ConfirmProcess")));
    EXPECT_EQ(ReadNumberSetting(QStringLiteral("Configuration"), QStringLiteral("ApplyTemplateOption")), 0);
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Marbotane.ini"))));
}

TEST_F(SettingsTest, textsAndFlagsFollowTheirReadingRules)
{
    struct Case {
        const char* file;
        const bool* flag;
        bool expected;
    };
    // EditOnDoubleClick stays set for "false" and for an empty value, and among these only "0"
    // clears it; DisplayImageOption is set by "1" but not by "yes" or "01"; the lower-case section
    // and key still clear SearchAllIPTC, so names match without regard to case.
    const Case flags[] = {
        {"[Configuration]\nEditIPTC=false\n", &EditOnDoubleClick, true},
        {"[Configuration]\nEditIPTC=0\n", &EditOnDoubleClick, false},
        {"[Configuration]\nEditIPTC=\n", &EditOnDoubleClick, true},
        {"[Configuration]\nDisplayImage=yes\n", &DisplayImageOption, false},
        {"[Configuration]\nDisplayImage=1\n", &DisplayImageOption, true},
        {"[Configuration]\nDisplayImage=01\n", &DisplayImageOption, false},
        {"[searchoptions]\nsearchalliptc=0\n", &SearchAllIPTC, false},
        {"[EditIPTCOptions]\nPrismControlledVocabularies=1\n", &UsePrismControlledVocabularies, true},
    };
    for (const Case& c : flags) {
        ResetSettingsVariables();
        writeIni(c.file);
        readStartUpSections();
        EXPECT_EQ(*c.flag, c.expected) << c.file;
    }

    // An empty language keeps English, and a Language key under another section is ignored.
    const std::pair<const char*, const char*> languages[] = {
        {"[Configuration]\nLanguage=\n", "English"},
        {"[configuration]\nlanguage=French\n", "French"},
        {"[Other]\nLanguage=German\n", "English"},
    };
    for (const auto& [file, expected] : languages) {
        ResetSettingsVariables();
        writeIni(file);
        readStartUpSections();
        EXPECT_EQ(CurrentLanguage, QLatin1String(expected)) << file;
    }
}

TEST_F(SettingsTest, numbersTakeTheLeadingNumberAndKeepTheDefaultWhenOutOfRange)
{
    struct Case {
        const char* file;
        qint32 (*variable)();
        qint32 expected;
    };
    // Numbers take the leading number and round a half to the even neighbour: 2abc gives 2, 2.5
    // gives 2, 3.5 gives 4, and abc gives 0 rather than the default. A value outside the
    // variable's range keeps the default: IndexSortedBy takes -32768 but not 70000, Translation
    // refuses 7 and -1, and SlideshowTemporisation takes 70000 but falls back to 30 for
    // 99999999999.
    const Case cases[] = {
        {"[SearchOptions]\nTranslation=7\n", +[] { return qint32(TranslationDirection); }, 0},
        {"[SearchOptions]\nTranslation=2\n", +[] { return qint32(TranslationDirection); }, 2},
        {"[SearchOptions]\nTranslation=-1\n", +[] { return qint32(TranslationDirection); }, 0},
        {"[IPTCModified]\nModified=70000\n", +[] { return qint32(ModifiedFilter); }, 0},
        {"[SearchOptions]\nIndexSortedBy=70000\n", +[] { return qint32(IndexSortedBy); }, -1},
        {"[SearchOptions]\nIndexSortedBy=-32768\n", +[] { return qint32(IndexSortedBy); }, -32768},
        {"[Configuration]\nSlideshowTemporisation=2abc\n", +[] { return qint32(SlideshowTemporisation); }, 2},
        {"[Configuration]\nSlideshowTemporisation=2.5\n", +[] { return qint32(SlideshowTemporisation); }, 2},
        {"[Configuration]\nSlideshowTemporisation=3.5\n", +[] { return qint32(SlideshowTemporisation); }, 4},
        {"[Configuration]\nSlideshowTemporisation=abc\n", +[] { return qint32(SlideshowTemporisation); }, 0},
        {"[Configuration]\nSlideshowTemporisation=70000\n", +[] { return qint32(SlideshowTemporisation); }, 70000},
        {"[Configuration]\nSlideshowTemporisation=99999999999\n", +[] { return qint32(SlideshowTemporisation); }, 30},
        {"[Configuration]\nTooltipsBackColor=16711680\n", +[] { return qint32(TooltipsBackColor); }, 16711680},
    };
    // Each row reaches its variable through a small function, since the variables differ in type
    // and are widened here to qint32.
    for (const Case& c : cases) {
        ResetSettingsVariables();
        writeIni(c.file);
        readStartUpSections();
        const qint32 value = c.variable();
        EXPECT_EQ(value, c.expected) << c.file;
    }
    // The stored colour keeps red in the low byte: 16711680 is 255 times 65536, so its third byte,
    // 255, becomes the blue channel.
    EXPECT_EQ(ColourFromSetting(16711680), QColor(0, 0, 255));

    // The direct helpers read the file on their own: ApplyTemplateOption=3 still comes back as 0
    // and AllFields=x as set, while AllFields=0 clears the flag.
    writeIni("[Configuration]\nApplyTemplateOption=3\n[Statistics]\nAllFields=x\n");
    EXPECT_EQ(ReadNumberSetting(QStringLiteral("Configuration"), QStringLiteral("ApplyTemplateOption")), 0);
    EXPECT_TRUE(ReadFlagSetting(QStringLiteral("Statistics"), QStringLiteral("AllFields")));
    writeIni("[Statistics]\nAllFields=0\n");
    EXPECT_FALSE(ReadFlagSetting(QStringLiteral("Statistics"), QStringLiteral("AllFields")));
}

TEST_F(SettingsTest, savedVariablesAreReadBackByTheStartUp)
{
    SearchAllIPTC = false;
    IndexSortedBy = -1;
    SlideshowTemporisation = 45;
    TooltipsBackColor = SettingFromColour(QColor(0, 0, 255));
    DestinationFolder = QStringLiteral("/photos/été/ü €/");
    SaveSetting(SearchAllIPTC);
    SaveSetting(IndexSortedBy);
    SaveSetting(SlideshowTemporisation);
    SaveSetting(TooltipsBackColor);
    SaveSetting(DestinationFolder);
    // Each key lands in its own section, and sections follow the order of first write. A false
    // flag is written as 0, and IndexSortedBy is written even at its default of -1.
    EXPECT_EQ(ini(), QByteArray("[SearchOptions]\nSearchAllIPTC=0\nIndexSortedBy=-1\n"
                                "[Configuration]\nSlideshowTemporisation=45\nTooltipsBackColor=16711680\n"
                                "DestinationFolder=/photos/\xC3\xA9t\xC3\xA9/\xC3\xBC \xE2\x82\xAC/\n"));

    // After the reset SearchAllIPTC is true and the slideshow delay 30 again, so the checks below
    // can only pass through the file.
    ResetSettingsVariables();
    readStartUpSections();
    EXPECT_FALSE(SearchAllIPTC);
    EXPECT_EQ(SlideshowTemporisation, 45);
    EXPECT_EQ(TooltipsBackColor, 16711680);
    EXPECT_EQ(DestinationFolder, QStringLiteral("/photos/été/ü €/"));
}

TEST_F(SettingsTest, longAndMultiLineTextsComeBackWhole)
{
    const QString longPath = QStringLiteral("/") + QString(299, QLatin1Char('d'));
    const QString caption = QStringLiteral("first line\nsecond line\\n");
    WriteTextSetting(QStringLiteral("Configuration"), QStringLiteral("LastDB"), longPath);
    WriteTextSetting(QStringLiteral("Configuration"), QStringLiteral("QuickAddCaption"), caption);
    EXPECT_EQ(ReadLastDB().value_or(QString()), longPath);
    EXPECT_EQ(ReadTextSetting(QStringLiteral("Configuration"), QStringLiteral("QuickAddCaption")), caption);
    // Three lines in all, the section header and one per key, so the caption's real line break is
    // stored without splitting its line.
    EXPECT_EQ(ini().count('\n'), 3);
}

// Keys Contents1 to Contents12 with 3 missing: reading takes only keys 1 to 10, skips the gap and
// ignores 11 and 12, giving nine items.
TEST_F(SettingsTest, searchHistoriesReadTenKeysAndAreWrittenWithoutGaps)
{
    QByteArray file = "[Search]\n";
    for (int n : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12})
        file += "Contents" + QByteArray::number(n) + "=s" + QByteArray::number(n) + "\n";
    writeIni(file + "[Other]\nx=1\n");
    const QStringList history = ReadSearchHistory(QStringLiteral("Search"));
    EXPECT_EQ(history, QStringList({"s1", "s2", "s4", "s5", "s6", "s7", "s8", "s9", "s10"}));

    // Writing under "search" replaces the "[Search]" section, so section names match without
    // regard to case. The new section goes after [Other] with the name as written, numbered from 1
    // without gaps, so s4 becomes Contents3.
    WriteSearchHistory(QStringLiteral("search"), history);
    EXPECT_EQ(ini(), QByteArray("[Other]\nx=1\n[search]\nContents1=s1\nContents2=s2\nContents3=s4\nContents4=s5\n"
                                "Contents5=s6\nContents6=s7\nContents7=s8\nContents8=s9\nContents9=s10\n"));
    // An empty history removes the section entirely.
    WriteSearchHistory(QStringLiteral("Search"), {});
    EXPECT_EQ(ini(), QByteArray("[Other]\nx=1\n"));
}

// Numbered keys fill the slot with the same number in the XMP and custom-field tables, while
// ApplicationName2 fills slot 1 of the external applications. Empty words stop at the first
// missing number, so Word3, after the gap at Word2, is not read.
TEST_F(SettingsTest, numberedFamiliesLandInTheirSlots)
{
    writeIni("[XMPCustomized]\nPanel2=News\nNS2=http://example.com/n/\nPrefix2=nw\nLabel2_10=Desk\nName2_10=desk\n"
             "[CustomizedFieldNames]\nIndex3=200\nName3=Desk\nIndex7=201\nName7=Shift\n"
             "[ExternalApplications]\nApplicationName2=Viewer\nApplicationPath2=/usr/bin/viewer\n"
             "[EmptyWords]\nWord0=the\nWord1=a\nWord3=of\n");
    readStartUpSections();
    EXPECT_EQ(XmpCustomPanelNames[2], QStringLiteral("News"));
    EXPECT_EQ(XmpCustomPrefixes[2], QStringLiteral("nw"));
    EXPECT_EQ(XmpCustomLabels[2][10], QStringLiteral("Desk"));
    EXPECT_EQ(XmpCustomNames[2][10], QStringLiteral("desk"));
    EXPECT_TRUE(XmpCustomLabels[1][10].isEmpty());
    EXPECT_TRUE(XmpCustomLabels[2][1].isEmpty());
    for (int i = 0; i < CustomizedFieldCount; ++i) {
        EXPECT_EQ(CustomizedFieldNumbers[i].isEmpty(), i != 3 && i != 7) << i;
        EXPECT_EQ(CustomizedFieldLabels[i].isEmpty(), i != 3 && i != 7) << i;
    }
    EXPECT_EQ(CustomizedFieldNumbers[7], QStringLiteral("201"));
    EXPECT_EQ(ExternalAppNames[1], QStringLiteral("Viewer"));
    EXPECT_EQ(ExternalAppPaths[1], QStringLiteral("/usr/bin/viewer"));
    EXPECT_EQ(ReadEmptyWords(), QStringList({"the", "a"}));

    WriteEmptyWords({QStringLiteral("le"), QStringLiteral("la")});
    EXPECT_EQ(ReadEmptyWords(), QStringList({"le", "la"}));
    EXPECT_TRUE(ini().endsWith("[EmptyWords]\nWord0=le\nWord1=la\n"));
}

// Writing keeps a row only when its number parses as a number above 0 and its name is set. It
// replaces the whole section, so the old Index1 row is gone.
TEST_F(SettingsTest, customFieldNamesKeepOnlyCompleteNumberedRows)
{
    writeIni("[CustomizedFieldNames]\nIndex1=150\nName1=Old\n");
    std::array<QString, CustomizedFieldCount> numbers, labels;
    numbers[3] = "200";
    labels[3] = "Desk";
    numbers[7] = "201";
    labels[7] = "Shift";
    numbers[8] = "abc"; // not a number
    labels[8] = "x";
    numbers[9] = "0"; // not above 0
    labels[9] = "y";
    numbers[10] = "202"; // no name
    numbers[11] = "2.5"; // kept as typed: the window's check takes it, as dataset 2
    labels[11] = "Half";
    WriteCustomizedFieldNames(numbers, labels);
    EXPECT_EQ(ini(), QByteArray("[CustomizedFieldNames]\nIndex3=200\nName3=Desk\nIndex7=201\nName7=Shift\nIndex11=2.5\nName11=Half\n"));

    // Under a locale whose decimal separator is ",", a number typed with it is kept too.
    PinnedClock french(QTimeZone::utc(), QLocale(QLocale::French, QLocale::France));
    Clock::install(&french);
    numbers[3] = "2,5";
    // Under the French locale "2,5" passes and "2.5" in row 11 still passes, while "1,5,0" drops
    // row 9.
    numbers[9] = "1,5,0"; // no number
    labels[9] = "y";
    WriteCustomizedFieldNames(numbers, labels);
    EXPECT_EQ(ini(), QByteArray("[CustomizedFieldNames]\nIndex3=2,5\nName3=Desk\nIndex7=201\nName7=Shift\nIndex11=2.5\nName11=Half\n"));
}

// A missing key keeps the current value passed in; the last case shows that a negative width keeps
// it too, while a non-numeric height reads as 0.
TEST_F(SettingsTest, mainWindowPlacementFallsBackOnTheWindowsOwnValues)
{
    const MainWindowPlacement current{100, 200, 10635, 7410, 0};
    struct Case {
        const char* file;
        MainWindowPlacement expected;
    };
    // A stored WindowState of 1 comes back as 2 and 5 as 0, and MainWindowState is set to the
    // returned state in every case.
    const Case cases[] = {
        {"", {100, 200, 10635, 7410, 0}},
        {"[MainWindow]\nLeft=15\nTop=30\nWidth=9000\nHeight=6000\nWindowState=0\n", {15, 30, 9000, 6000, 0}},
        {"[MainWindow]\nWindowState=1\n", {100, 200, 10635, 7410, 2}},
        {"[MainWindow]\nWindowState=5\nWidth=-20\nHeight=x\n", {100, 200, 10635, 0, 0}},
    };
    for (const Case& c : cases) {
        writeIni(c.file);
        const MainWindowPlacement p = ReadMainWindowSettings(current);
        EXPECT_EQ(std::tie(p.left, p.top, p.width, p.height, p.state),
                  std::tie(c.expected.left, c.expected.top, c.expected.width, c.expected.height, c.expected.state))
            << c.file;
        EXPECT_EQ(MainWindowState, p.state);
    }

    // Width and height given as nullopt leave their keys untouched, so the last case's Width=-20
    // and Height=x stay. WindowState is rewritten where it stands, and the new Left and Top are
    // appended.
    WriteWindowPlacement(QStringLiteral("MainWindow"), 15, 30, std::nullopt, std::nullopt, 2);
    EXPECT_EQ(ini(), QByteArray("[MainWindow]\nWindowState=2\nWidth=-20\nHeight=x\nLeft=15\nTop=30\n"));
}

// Checks the count of the built declarations, their first and last entries and that single blanks
// separate them; the selection string must equal the full one.
TEST(XmpNamespaces, elevenDeclarationsSeparatedBySingleBlanks)
{
    SetXmpNamespaceDeclarations();
    EXPECT_EQ(XmpNamespaceDeclarations.count(QStringLiteral("xmlns:")), 11);
    EXPECT_TRUE(XmpNamespaceDeclarations.startsWith(QStringLiteral("xmlns:x='adobe:ns:meta/' xmlns:rdf=")));
    EXPECT_TRUE(XmpNamespaceDeclarations.endsWith(QStringLiteral("xmlns:Iptc4xmpCore='http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/'")));
    EXPECT_FALSE(XmpNamespaceDeclarations.contains(QStringLiteral("  ")));
    EXPECT_EQ(XmpSelectionNamespaces, XmpNamespaceDeclarations);
}

} // namespace
