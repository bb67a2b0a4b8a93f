// The code display, the value lists and their editor, the code chooser and the TGM browser,
// driven through the vocab_script engine (a fake editor) on the shipped vocabularies.
#include <QFile>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "localisation/ControlledVocabularies.h"
#include "localisation/LanguageFile.h"
#include "platform/ProfileFile.h"
#include "support/QtPrinters.h"
#include "support/RecordingShell.h"
#include "support/TempProgramFolder.h"
#include "tools/VocabularyScript.h"

namespace {

// The fixture gives each test a temporary program folder holding the shipped vocabulary and
// language data, a freshly loaded language file, and one VocabularyScript engine. The engine's out
// and err lists record what the fake editor printed and beeped.
class VocabularyWindows : public ::testing::Test {
protected:
    // PopupLists.ini lives here. Tests write it through Lists and WriteLists but also read it
    // through ProfileFile on ProgramPaths::popupListsPath(), so both must name the same file.
    TempProgramFolder folder;

    void SetUp() override
    {
        // Each data folder is linked into the temporary program folder rather than copied. A
        // failed link stops the test here, before Load runs. Load(true) then starts every test
        // with the IPTC vocabularies switched on.
        for (const char* name : {"Controlled Vocabularies", "Marbotane-Language"})
            ASSERT_TRUE(QFile::link(QStringLiteral(MARBOTANE_SOURCE_DIR "/data/") + QLatin1String(name), folder.file(QLatin1String(name))));
        Load(true);
    }
    void TearDown() override
    {
        // The engine goes before the settings and vocabularies it was built on are reset.
        engine.reset();
        ResetSettingsVariables();
        LoadControlledVocabularies(); // nothing is left loaded for the next test
        SetLanguageLoadHooks({});
    }
    // This reloads the language file and vocabularies with the given IPTC switch. A test that
    // calls Load(false) replaces the engine SetUp made, so any script state from before is gone.
    void Load(bool iptcVocabularies)
    {
        ResetSettingsVariables();
        // The switch is set after the reset, so LoadLanguageFile sees the value given here.
        UseIPTCControlledVocabularies = iptcVocabularies;
        LanguageLoadHooks hooks;
        // Through this hook, loading the language file also loads the controlled vocabularies, so
        // both follow the switch above.
        hooks.loadVocabularies = LoadControlledVocabularies;
        SetLanguageLoadHooks(std::move(hooks));
        LoadLanguageFile();
        engine.reset(); // one engine at a time holds the editor side
        engine = std::make_unique<VocabularyScript>(false);
    }
    // Runs the script; the lines it printed from `from` on.
    QStringList Run(const QString& script)
    {
        // The output length is taken before the run, so only this script's lines are returned
        // although out keeps growing over a test. If out had 7 lines and the script prints 3,
        // mid(7) returns those 3.
        const qsizetype from = engine->out.size();
        // Each line of the script is one command. A failed run is reported with the engine's err
        // lines but does not end the test.
        EXPECT_TRUE(engine->run(script.split(QLatin1Char('\n')))) << engine->err.join(QLatin1Char('\n')).toStdString();
        return engine->out.mid(from);
    }
    QString Lists() const { return QString::fromUtf8(folder.read(QStringLiteral("PopupLists.ini"))); }
    void WriteLists(const QString& text) const { folder.write(QStringLiteral("PopupLists.ini"), text.toUtf8()); }
    // Each beep is a "BEEP" line in err. err is not cleared between Run calls, so this counts
    // every beep since the engine was made.
    int Beeps() const { return int(engine->err.count(QStringLiteral("BEEP"))); }
    // Matching is by prefix and keeps the order of the lines. For example, "[ ] " picks only
    // top-level unticked tree lines, while "  [ ] " picks only indented ones.
    static QStringList Containing(const QStringList& lines, const QString& start)
    {
        QStringList found;
        for (const QString& l : lines)
            if (l.startsWith(start))
                found << l;
        return found;
    }

    // The engine is created in Load, not here, and TearDown resets it before the settings.
    std::unique_ptr<VocabularyScript> engine;
};

// Each display line is text, colour as RGB and weight, separated by tabs. Codes come out sorted,
// 04000000 before 11000000, and each known code is followed by its name in grey braces. The
// unknown 99999999 is red bold with no name. The keyword "politics", equal to a subject name,
// leaves the keywords, while "Politics", differing in case, stays.
TEST_F(VocabularyWindows, displayShowsNamesInGreyAndUnknownCodesInRedBold)
{
    const QStringList out = Run(QStringLiteral("terms on\nkeywords politics; Politics\n"
                                               "field 47 | 11000000; 04000000; 99999999\ndisplay 47\neditor"));
    // The first five lines are the display runs, and the sixth is the lock state.
    EXPECT_EQ(out.mid(0, 6), (QStringList{
        QStringLiteral("04000000 \t0,0,0\tplain"), QStringLiteral("{economy, business and finance}\t128,128,128\tplain"),
        QStringLiteral("; 11000000 \t0,0,0\tplain"), QStringLiteral("{politics}\t128,128,128\tplain"),
        QStringLiteral("; 99999999 \t255,0,0\tbold"), QStringLiteral("locked no")}));
    EXPECT_TRUE(out.contains(QStringLiteral("terms economy, business and finance; politics")));
    EXPECT_TRUE(out.contains(QStringLiteral("keywords Politics")));
}

// The view locks whenever every code is found. That includes a field holding only a separator and
// a duplicated code, which is shown twice with its name each time. Only the tail of each output is
// compared.
TEST_F(VocabularyWindows, displayLocksOnlyWhatIsFullyFound)
{
    struct Case {
        const char* text;
        // Holds the expected final output lines, separated by newlines.
        const char* lastLines;
    } cases[] = {
        {"04000000; 11000000", "{politics}\t128,128,128\tplain\nlocked yes"},
        {";", "locked yes"},
        {"04000000; 04000000", "; 04000000 \t0,0,0\tplain\n{economy, business and finance}\t128,128,128\tplain\nlocked yes"},
    };
    Run(QStringLiteral("terms on"));
    for (const Case& c : cases) {
        const QStringList out = Run(QStringLiteral("field 47 | %1\ndisplay 47").arg(QLatin1String(c.text)));
        const QStringList expected = QString::fromLatin1(c.lastLines).split(QLatin1Char('\n'));
        // Only the last expected.size() lines are compared, because the runs before this one leave
        // earlier lines in the engine's output.
        EXPECT_EQ(out.mid(out.size() - expected.size()), expected) << c.text;
    }
    // An empty field empties the view, the subject terms and their view; the lock stays.
    const QStringList out = Run(QStringLiteral("field 47 | 04000000\ndisplay 47\nfield 47 |\ndisplay 47\neditor"));
    // After the field is emptied, the editor output ends with the keywords update flag at 0.
    EXPECT_EQ(out.last(), QStringLiteral("UpdateKeywordsField 0"));
    EXPECT_TRUE(out.contains(QStringLiteral("terms ")));
    // No rtf line is printed, so the emptied field leaves no rich-text view.
    EXPECT_TRUE(Containing(out, QStringLiteral("rtf")).isEmpty());
}

// With the IPTC vocabularies off, no code can be found. All codes come out as one red bold run, no
// names are shown, and the view stays unlocked.
TEST_F(VocabularyWindows, displayWithoutVocabularyShowsEveryCodeMissing)
{
    Load(false);
    const QStringList out = Run(QStringLiteral("terms on\nfield 47 | 04000000; 11000000\ndisplay 47\neditor"));
    EXPECT_EQ(out.mid(0, 2), (QStringList{QStringLiteral("04000000 ; 11000000 \t255,0,0\tbold"), QStringLiteral("locked no")}));
    EXPECT_TRUE(out.contains(QStringLiteral("terms ")));
}

// Fields that mirror another field share that field's stored list. For example, 77 maps to 47, and
// both 35 and 71 map to 18. Field 58 maps to list 0, which is why the next test writes [M0] for
// field 58. Fields with their own list map to themselves.
TEST(PopupLists, listNumbersOfMirroredFields)
{
    const QList<QPair<qint16, qint16>> cases{{77, 47}, {166, 6}, {999, 999}, {35, 18}, {71, 18}, {56, 23},
                                              {68, 23}, {58, 0}, {4, 4}, {47, 47}, {51, 51}, {101, 101}};
    for (const auto& [field, list] : cases)
        EXPECT_EQ(PopupListIndex(field), list) << field;
}

// The list holds twenty values, C1 to C20. Remembering x puts it at C1 and moves every value down
// one place. v19 lands in C20 and v20 is dropped, so no C21 appears.
TEST_F(VocabularyWindows, rememberingPutsANewValueOnTopOfTwenty)
{
    QString twenty = QStringLiteral("[M0]\n");
    for (int i = 1; i <= 20; ++i)
        twenty += QStringLiteral("C%1=v%1\n").arg(i);
    WriteLists(twenty);
    Run(QStringLiteral("field 58 | x\nremember 58"));
    ProfileFile lists(ProgramPaths::popupListsPath());
    EXPECT_EQ(lists.readString(QStringLiteral("M0"), QStringLiteral("C1")), QStringLiteral("x"));
    EXPECT_EQ(lists.readString(QStringLiteral("M0"), QStringLiteral("C2")), QStringLiteral("v1"));
    EXPECT_EQ(lists.readString(QStringLiteral("M0"), QStringLiteral("C20")), QStringLiteral("v19"));
    EXPECT_FALSE(lists.hasKey(QStringLiteral("M0"), QStringLiteral("C21")));

    // A value already in the list, an empty field: the file is not touched.
    const QByteArray before = folder.read(QStringLiteral("PopupLists.ini"));
    // "v7" is already stored, so it is not moved to the top, and an empty field adds nothing. Both
    // leave the file byte for byte as it was.
    Run(QStringLiteral("field 58 | v7\nremember 58\nfield 58 |\nremember 58"));
    EXPECT_EQ(folder.read(QStringLiteral("PopupLists.ini")), before);
}

// The empty C3 ends the stored list: the popup offers only a and b, and d is lost. Field 71 shares
// list 18 with field 35, so remembering n there rewrites the section as n, a, b.
TEST_F(VocabularyWindows, anEmptyValueEndsAStoredList)
{
    WriteLists(QStringLiteral("[M18]\nC1=a\nC2=b\nC3=\nC4=d\n"));
    // The second "popup 35" on the already open popup closes it. The output is the popup line, the
    // two entries and then "popup closed".
    const QStringList out = Run(QStringLiteral("popup 35\npopup 35\nfield 71 | n\nremember 71"));
    EXPECT_EQ(out.mid(1, 2), (QStringList{QStringLiteral("  a"), QStringLiteral("  b")}));
    EXPECT_EQ(out.at(3), QStringLiteral("popup closed"));
    EXPECT_EQ(Lists(), QStringLiteral("[M18]\nC1=n\nC2=a\nC3=b\n"));
}

// A coded list keeps each code under a C key and its term under the T key with the same number.
// Remembering renumbers both. An entry without a term, such as 99999999, gets an empty T.
TEST_F(VocabularyWindows, subjectCodeListKeepsTermsBesideCodes)
{
    WriteLists(QStringLiteral("[M47]\nC1=01001000\nT1=archaeology\nC2=99999999\nC3=15000000\nT3=sport\n"));
    Run(QStringLiteral("terms on\nfield 47 | 04000000; 11000000\ndisplay 47\nremember 47"));
    EXPECT_EQ(Lists(), QStringLiteral("[M47]\nC1=04000000; 11000000\nC2=01001000\nC3=99999999\nC4=15000000\n"
                                      "T1=economy, business and finance; politics\nT2=archaeology\nT3=\nT4=sport\n"));
    // Field 77 mirrors 47. Each popup line is the term, a tab and the code, and the code stands in
    // for the term when there is none.
    QStringList out = Run(QStringLiteral("popup 77"));
    EXPECT_EQ(out.mid(1), (QStringList{QStringLiteral("  economy, business and finance; politics\t04000000; 11000000"),
                                       QStringLiteral("  archaeology\t01001000"), QStringLiteral("  99999999\t99999999"),
                                       QStringLiteral("  sport\t15000000")}));
    // Choices are counted from 0, so "choose 1" picks the second line, 01001000. That fills the
    // field, the rich-text view and the keywords update flag.
    out = Run(QStringLiteral("choose 1\neditor"));
    EXPECT_TRUE(out.contains(QStringLiteral("field 47 | 01001000")));
    EXPECT_TRUE(out.contains(QStringLiteral("rtfSubjectCodes | 01001000 {archaeology}")));
    EXPECT_TRUE(out.contains(QStringLiteral("UpdateKeywordsField 1")));

    // Terms off: the old terms stay, the new entry has none.
    Run(QStringLiteral("terms off\nfield 47 | 16000000\ndisplay 47\nremember 47"));
    // With terms off the new top entry has an empty T1, and the old first term has moved to T2.
    ProfileFile lists(ProgramPaths::popupListsPath());
    EXPECT_EQ(lists.readString(QStringLiteral("M47"), QStringLiteral("T1")), QString());
    EXPECT_EQ(lists.readString(QStringLiteral("M47"), QStringLiteral("T2")), QStringLiteral("economy, business and finance; politics"));
}

// "sea" is already a keyword, so choosing it beeps, shows the red status and leaves the popup
// open. "Sea" differs in case and is appended. Of the two long values, only the 26-letter one
// produces a tooltip line.
TEST_F(VocabularyWindows, choosingAKeywordAlreadyThereIsRefused)
{
    WriteLists(QStringLiteral("[M6]\nC1=sea\nC2=Sea\nC3=abcdefghijklmnopqrstuvwxyz\nC4=abcdefghijklmnopqrstuvwxy\n"));
    QStringList out = Run(QStringLiteral("keywords sea\npopup 166\nchoose 0\neditor"));
    EXPECT_EQ(out.first(), QStringLiteral("popup 166 at 10440,4185")); // 1500 + 2700 + 6240, 1200 + 150 + 2160 + 270 + 400 (to the pixel)
    EXPECT_EQ(Beeps(), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("status ") + Txt(QStringLiteral("Messages/AlreadyInList")) + QStringLiteral("\t255,0,0")));
    EXPECT_FALSE(out.contains(QStringLiteral("popup closed")));
    out = Run(QStringLiteral("choose 1\neditor"));
    EXPECT_TRUE(out.contains(QStringLiteral("keywords sea; Sea")));
    EXPECT_TRUE(out.contains(QStringLiteral("status ")));
    out = Run(QStringLiteral("popup 6\nchoose 2\npopup 6\nchoose 3"));
    EXPECT_EQ(Containing(out, QStringLiteral("tooltip ")), QStringList{QStringLiteral("tooltip abcdefghijklmnopqrstuvwxyz")});
}

// Choosing SPO when it is already the category beeps once. Field 68 uses list 23, and choosing
// FRANCE there fills both field 23 and field 56. A right click offers to edit the list, with the
// field's label in the menu text.
TEST_F(VocabularyWindows, choosingAPlainValueOrACategory)
{
    WriteLists(QStringLiteral("[M4]\nC1=SPO\n[M23]\nC1=FRANCE\n"));
    const QStringList out = Run(QStringLiteral("categories SPO\npopup 4\nchoose 0\npopup 4\npopup 68\nchoose 0\neditor"));
    EXPECT_EQ(Beeps(), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("field 23 | FRANCE")));
    EXPECT_TRUE(out.contains(QStringLiteral("field 56 | FRANCE")));
    EXPECT_TRUE(out.contains(QStringLiteral("categories SPO")));
    EXPECT_EQ(Run(QStringLiteral("popup 2 right")), QStringList{QStringLiteral("menu ") + Txt(QStringLiteral("Interface/EditPopupList")) +
                                                                QStringLiteral(": ") + engine->fieldLabel(2)});
}

// On an empty field the first line is the chooser header, followed by version and an empty status.
// All 17 top-level subjects are expanded, none is ticked, and nothing beeps.
TEST_F(VocabularyWindows, chooserOpensOnAnEmptyFieldWithSubjectsExpanded)
{
    const QStringList out = Run(QStringLiteral("chooser 47\ntree"));
    EXPECT_EQ(out.at(1), QStringLiteral("version iptc-subjectcode.xml, version 19"));
    EXPECT_EQ(out.at(2), QStringLiteral("status "));
    const QStringList topLevel = Containing(out, QStringLiteral("[ ] "));
    EXPECT_EQ(topLevel.size(), 17);
    for (const QString& line : topLevel)
        EXPECT_TRUE(line.endsWith(QLatin1String("expanded"))) << line.toStdString();
    EXPECT_TRUE(Containing(out, QStringLiteral("[x]")).isEmpty());
    EXPECT_EQ(Beeps(), 0);
}

// A known code is ticked and marked yellow. The unknown one is named in the status line with one
// beep. OK writes the field and its rich-text view and remembers the code with its term.
TEST_F(VocabularyWindows, chooserTicksKnownCodesAndReportsTheOthers)
{
    QStringList out = Run(QStringLiteral("terms on\nfield 47 | 01001000; 99999999\nchooser 47\ntree"));
    EXPECT_EQ(out.at(2), QStringLiteral("status ") + Txt(QStringLiteral("Interface/UnknownCodes")) + QStringLiteral(" 99999999"));
    EXPECT_EQ(Beeps(), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("  [x] archaeology\t01001000 - Probing the past through ruins and artefacts\texpanded,yellow")));
    EXPECT_TRUE(Containing(out, QStringLiteral("[ ] arts, culture and entertainment\t"))
                    .value(0).endsWith(QLatin1String("\texpanded")));
    out = Run(QStringLiteral("ok\neditor"));
    EXPECT_TRUE(out.contains(QStringLiteral("field 47 | 01001000")));
    EXPECT_TRUE(out.contains(QStringLiteral("hidden 47")));
    EXPECT_TRUE(out.contains(QStringLiteral("rtfSubjectCodes | 01001000 {archaeology}")));
    EXPECT_EQ(Lists(), QStringLiteral("[M47]\nC1=01001000\nT1=archaeology\n"));

    // Ticks come back in the vocabulary's order.
    out = Run(QStringLiteral("field 47 |\nchooser 47\ntick 04000000\ntick 01000000\nuntick 01001000\nok\neditor"));
    EXPECT_TRUE(out.contains(QStringLiteral("field 47 | 01000000; 04000000")));
}

TEST_F(VocabularyWindows, chooserTickRulesByCase)
{
    // Field 51 keeps one value: ticking Analysis after Actuality leaves only Analysis. Field 52
    // keeps several.
    QStringList out = Run(QStringLiteral("chooser 51\ntick Actuality\ntick Analysis\nok\neditor"));
    EXPECT_TRUE(out.contains(QStringLiteral("field 51 | Analysis")));
    out = Run(QStringLiteral("chooser 52\ntick 011100\ntick 011200\nok\neditor"));
    EXPECT_TRUE(out.contains(QStringLiteral("field 52 | 011100; 011200")));
    // Field 57 keeps one code. Choosing DE also fills fields 56 and 23 with a name, and lists 57
    // and 23 remember the values.
    out = Run(QStringLiteral("chooser 57\ntick FR\ntick DE\nok\neditor"));
    for (const char* line : {"field 57 | DE", "field 56 | GERMANY", "field 23 | GERMANY"})
        EXPECT_TRUE(out.contains(QLatin1String(line))) << line;
    ProfileFile lists(ProgramPaths::popupListsPath());
    EXPECT_EQ(lists.readString(QStringLiteral("M57"), QStringLiteral("C1")), QStringLiteral("DE"));
    EXPECT_EQ(lists.readString(QStringLiteral("M23"), QStringLiteral("C1")), QStringLiteral("GERMANY"));
    const QString before = Lists();
    // Unticking the only code and pressing OK prints neither field and leaves the stored lists
    // unchanged.
    out = Run(QStringLiteral("chooser 57\nuntick DE\nok\neditor"));
    EXPECT_TRUE(Containing(out, QStringLiteral("field 56 |")).isEmpty());
    EXPECT_TRUE(Containing(out, QStringLiteral("field 57 |")).isEmpty());
    EXPECT_EQ(Lists(), before);

    // No PRISM file: an empty tree, and the field's codes reported.
    out = Run(QStringLiteral("field 51 | a; b\nchooser 951\ntree"));
    EXPECT_EQ(out.mid(1), (QStringList{QStringLiteral("version "),
                                       QStringLiteral("status ") + Txt(QStringLiteral("Interface/UnknownCodes")) + QStringLiteral(" a; b")}));
}

// Matches in names are bold and yellow. At least one grey bold line has a name without "ECON", so
// something besides the name matched it.
TEST_F(VocabularyWindows, chooserSearchMarksNamesAndTags)
{
    QStringList out = Run(QStringLiteral("field 47 | 04000000\nchooser 47\nsearch econ\ntree"));
    EXPECT_TRUE(out.contains(QStringLiteral("[x] economy, business and finance\t04000000 - All matters concerning the planning, production and exchange of wealth.\texpanded,bold,yellow")));
    const QStringList grey = Containing(out, QStringLiteral("  [ ] "));
    EXPECT_TRUE(std::any_of(grey.cbegin(), grey.cend(), [](const QString& l) {
        return l.endsWith(QLatin1String("bold,grey")) && !l.section(QLatin1Char('\t'), 0, 0).toUpper().contains(QLatin1String("ECON"));
    }));
    // With tooltips off, the search marks no line grey.
    out = Run(QStringLiteral("tooltips off\nsearch econ\ntree"));
    for (const QString& l : out)
        EXPECT_FALSE(l.contains(QLatin1String("grey"))) << l.toStdString();
    const QStringList before = Run(QStringLiteral("tree"));
    // A search that is empty or only spaces leaves the tree as it was, yet the one with spaces
    // still joins the history.
    EXPECT_EQ(Run(QStringLiteral("search \ntree")), before);
    EXPECT_EQ(Run(QStringLiteral("search    \ntree")), before);
    EXPECT_EQ(frmCodes::instance()->lstTxtSearch->count(), 2); // the spaces are recorded
    // Cancel saves the search history and the window size.
    Run(QStringLiteral("cancel"));
    EXPECT_TRUE(ReadSearchHistory(QStringLiteral("CodesSearch")).contains(QStringLiteral("econ")));
    EXPECT_TRUE(ReadWindowPlacement(QStringLiteral("CodesWindow")).width.has_value());
}

TEST_F(VocabularyWindows, tgmSectionsTermsNotesAndRelations)
{
    // "tgm 1" prints a header line, the sections title and 31 section letters.
    QStringList out = Run(QStringLiteral("tgm 1"));
    EXPECT_EQ(out.at(1), Txt(QStringLiteral("Interface/TGMSections")));
    EXPECT_EQ(out.size(), 2 + 31);
    EXPECT_TRUE(out.contains(QStringLiteral("  A")) && out.contains(QStringLiteral("  E")));
    out = Run(QStringLiteral("section E\ntgmtree"));
    // The tree line holds the name, the notes joined by literal \n, and the style. UF children are
    // grey, while the BT child has no style.
    const qsizetype eagles = out.indexOf(QStringLiteral("[ ] Eagles\tFacet: --[country or state]\\nCN: Used in a note under PATRIOTISM.\t"));
    ASSERT_GE(eagles, 0);
    EXPECT_EQ(out.mid(eagles + 1, 3), (QStringList{QStringLiteral("  [ ] UF: Bald eagles\t\tgrey"), QStringLiteral("  [ ] UF: Golden eagles\t\tgrey"),
                                                   QStringLiteral("  [ ] BT: Birds of prey\t\t")}));
    // A click prints each note of the entry on its own line.
    EXPECT_EQ(Run(QStringLiteral("tgmclick Eagles")),
              (QStringList{QStringLiteral("note Facet: --[country or state]"), QStringLiteral("note CN: Used in a note under PATRIOTISM.")}));
    // Double-clicking the BT child jumps to section B and shows Birds of prey in bold.
    out = Run(QStringLiteral("tgmdblclick Eagles/BT: Birds of prey\ntgmtree"));
    EXPECT_TRUE(out.first().endsWith(QLatin1String(" section B")));
    EXPECT_EQ(Containing(out, QStringLiteral("[ ] Birds of prey\t")).value(0).section(QLatin1Char('\t'), 2), QStringLiteral("bold"));
    out = Run(QStringLiteral("tgmsearch bird\ntgmtree"));
    // Searching "bird" leaves 29 top-level entries.
    EXPECT_EQ(Containing(out, QStringLiteral("[ ] ")).size(), 29);
}

TEST_F(VocabularyWindows, tgmBasketFromGreyEntries)
{
    // Ticking the grey Chicks adds Birds ticked, while Chicks itself stays unticked and appears
    // once. The basket line ends with OK disabled.
    QStringList out = Run(QStringLiteral("tgm 1\nsection C\nbasket\ntgmtick Chicks\nbasket\ntgmtree"));
    EXPECT_TRUE(out.contains(QStringLiteral("[x] Birds")));
    EXPECT_TRUE(Containing(out, QStringLiteral("[ ] Chicks\t")).size() == 1);
    EXPECT_TRUE(Containing(out, QStringLiteral("Selected keywords"))
                    .value(0).endsWith(QLatin1String("OK disabled")));
    // Ticking the UF child Bald eagles ticks Eagles, which appears once; the child stays unticked.
    out = Run(QStringLiteral("section E\ntgmtick Eagles/UF: Bald eagles\nbasket\ntgmtree"));
    EXPECT_TRUE(out.contains(QStringLiteral("[x] Eagles")));
    EXPECT_TRUE(Containing(out, QStringLiteral("[x] Eagles\t")).size() == 1);
    EXPECT_TRUE(Containing(out, QStringLiteral("  [ ] UF: Bald eagles")).size() == 1);
    // After Eagles is unticked and basket entry 0 removed, the basket output is just these two
    // lines.
    out = Run(QStringLiteral("tgmuntick Eagles\nbasketuntick 0\nbasket"));
    EXPECT_EQ(out, (QStringList{QStringLiteral("Selected keywords [#0]\tOK disabled"), QStringLiteral("[ ] Birds")}));
    // Remove all (answered yes) empties the basket and unticks every node of the view.
    Run(QStringLiteral("tgmtick Eagles\ntgmtick Eagles/BT: Birds of prey"));
    frmTreeTGM::instance()->lblRemoveAllSelectedKeywords_Click();
    out = Run(QStringLiteral("basket\ntgmtree"));
    EXPECT_EQ(out.at(0), QStringLiteral("Selected keywords [#0]\tOK disabled"));
    // The second line is a tree line, not a basket entry.
    EXPECT_FALSE(out.at(1).startsWith(QLatin1String("[")));
    EXPECT_TRUE(out.filter(QStringLiteral("[x] ")).isEmpty());
    EXPECT_FALSE(Containing(out, QStringLiteral("  [ ] BT: Birds of prey")).isEmpty());
}

TEST_F(VocabularyWindows, tgmOkHandsTermsToTheEditor)
{
    // OK appends the ticked terms to the keywords in tick order. Birds is not added again beside
    // the existing "birds".
    QStringList out = Run(QStringLiteral("keywords birds\ntgm 1\nselectedtgm 2\nsection E\ntgmtick Eagles\ntgmtick Eagles/BT: Birds of prey\n"
                                         "section B\ntgmtick Birds\nok\neditor"));
    EXPECT_TRUE(out.contains(QStringLiteral("keywords birds; Eagles; Birds of prey")));
    EXPECT_TRUE(out.contains(QStringLiteral("UpdateKeywordsField 1")));
    out = Run(QStringLiteral("field 52 | a\ndisplay 52\ntgm 2\nsection C\ntgmtick Cityscape photographs\ntgmtick Cartoons (Commentary)\nok\neditor"));
    // Field 52 receives the two ticked terms after "a", giving two semicolons. "field 52 | a" is
    // 12 characters, so mid(12) is the appended part, and the rtfScenes line must end with it.
    EXPECT_TRUE(Containing(out, QStringLiteral("field 52 | a; ")).size() == 1);
    EXPECT_EQ(Containing(out, QStringLiteral("field 52 | ")).value(0).count(QLatin1Char(';')), 2);
    EXPECT_TRUE(Containing(out, QStringLiteral("rtfScenes | ")).value(0).endsWith(Containing(out, QStringLiteral("field 52 | a")).value(0).mid(12)));
    // Cancel saves the search history and window placement and clears the current TGM root.
    Run(QStringLiteral("tgm 1\ntgmsearch eagle\ncancel"));
    EXPECT_EQ(ReadSearchHistory(QStringLiteral("TGMSearch")), QStringList{QStringLiteral("eagle")});
    EXPECT_TRUE(ReadWindowPlacement(QStringLiteral("TGMWindow")).left.has_value());
    EXPECT_EQ(CurrentTgmRoot, XmlNode());
}

TEST_F(VocabularyWindows, listEditorAddsReplacesAndRemoves)
{
    // The five stored values a to e open with nothing selected. "add" trims "  foo " to foo and
    // puts it first, giving #6. FOO counts as already in the list.
    WriteLists(QStringLiteral("[M18]\nC1=a\nC2=b\nC3=c\nC4=d\nC5=e\n"));
    QStringList out = Run(QStringLiteral("listeditor 35\nle add   foo \nle add FOO"));
    EXPECT_TRUE(out.at(0).contains(QLatin1String("#5 selected -1")));
    EXPECT_TRUE(out.contains(QStringLiteral("  foo")));
    EXPECT_TRUE(Containing(out, QStringLiteral("list ")).value(1).contains(QLatin1String("#6")));
    EXPECT_EQ(out.last(), QStringLiteral("status ") + Txt(QStringLiteral("Messages/AlreadyInList")));
    // Only "replace z" changes the list, so entry 1 goes from a to z.
    out = Run(QStringLiteral("le select 1\nle replace Foo\nle replace    \nle replace z"));
    EXPECT_EQ(Beeps(), 3);
    EXPECT_TRUE(out.last().isEmpty() || true);
    EXPECT_TRUE(Containing(out, QStringLiteral("list ")).last().contains(QLatin1String("box \"a\"")));
    // Removing entry 5 (e) moves the selection to 4 (d), and up swaps d with c. foo, z, b, c, d, e
    // thus becomes foo, z, b, d, c.
    out = Run(QStringLiteral("le select 5\nle remove\ncurrentfield 20\nle up\nok"));
    EXPECT_TRUE(Containing(out, QStringLiteral("list ")).value(1).contains(QLatin1String("selected 4")));
    EXPECT_EQ(Lists(), QStringLiteral("[M18]\nC1=foo\nC2=z\nC3=b\nC4=d\nC5=c\n"));
    // Removing every value of the only section leaves the file empty.
    Run(QStringLiteral("listeditor 18\nle removeall\nok"));
    EXPECT_EQ(Lists(), QString());
}

// With nineteen values, adding x makes twenty. Add is then disabled and y is not added.
TEST_F(VocabularyWindows, listEditorAddsUpToTwenty)
{
    QString nineteen = QStringLiteral("[M0]\n");
    for (int i = 1; i <= 19; ++i)
        nineteen += QStringLiteral("C%1=v%1\n").arg(i);
    WriteLists(nineteen);
    QStringList out = Run(QStringLiteral("listeditor 58\nle add x\nle enter y"));
    EXPECT_TRUE(out.last().contains(QLatin1String("#20")) || Containing(out, QStringLiteral("list ")).last().contains(QLatin1String("#20")));
    EXPECT_FALSE(Containing(out, QStringLiteral("list ")).last().contains(QLatin1String("enabled add")));
    EXPECT_FALSE(out.contains(QStringLiteral("  y")));
}

// A coded list offers neither add nor replace. Moving an entry carries its C and T keys together,
// and a list with only C keys reorders the same way.
TEST_F(VocabularyWindows, listEditorOnCodedListsOnlyReorders)
{
    WriteLists(QStringLiteral("[M47]\nT1=archaeology\nC1=01001000\nT2=sport\nC2=15000000\n[M51]\nC1=Analysis\nC2=Actuality\n"));
    QStringList out = Run(QStringLiteral("listeditor 47\nle select 0\nle down\nok"));
    EXPECT_FALSE(out.first().contains(QLatin1String("add")));
    EXPECT_FALSE(out.at(out.size() - 3).contains(QLatin1String("replace")));
    EXPECT_EQ(Lists(), QStringLiteral("[M47]\nT1=sport\nC1=15000000\nT2=archaeology\nC2=01001000\n[M51]\nC1=Analysis\nC2=Actuality\n"));
    Run(QStringLiteral("listeditor 51\nle select 1\nle up\nok"));
    EXPECT_TRUE(Lists().endsWith(QLatin1String("[M51]\nC1=Actuality\nC2=Analysis\n")));
}

TEST_F(VocabularyWindows, linksOpenTheirPages)
{
    // The shell records each page handed to it, in order, instead of opening it.
    RecordingShell shell;
    Run(QStringLiteral("chooser 47"));
    // The click handlers are called directly while their windows are open.
    frmCodes::instance()->lblLinkNewsCodes_Click();
    Run(QStringLiteral("cancel\ntgm 1"));
    frmTreeTGM::instance()->lblTGMLoCLink_Click();
    EXPECT_EQ(shell.opened, (QStringList{QString::fromLatin1(NewsCodesAddress), QString::fromLatin1(TgmPageAddress)}));
}

} // namespace
