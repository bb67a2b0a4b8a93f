// The controlled-vocabulary loader: which file each vocabulary takes for the language, which
// switches load what, and what a broken file, an encoding declaration, a foreign prefix and a
// missing parser leave behind. The last test reads the shipped files through vocabulary_dump.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include "common/Settings.h"
#include "formats/XmlDocument.h"
#include "localisation/ControlledVocabularies.h"
#include "localisation/LanguageFile.h"
#include "vocabularies/NewsCodes.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TempProgramFolder.h"

namespace {

// Writes small vocabulary files into a temporary program folder and checks, through the shared
// globals, which file each vocabulary loads and what root and file name it leaves. NewsMl,
// Countries and Tgm build minimal documents whose sizes the tests count back. The fixture starts
// every test from default settings and an empty language code; afterwards it clears any injected
// parser failure and reloads. A load is either direct, or requested and then made by the first
// reader, and the file chosen follows CurrentLanguageCode at that moment. The last test checks the
// shipped files and reads them through vocabulary_dump in three languages.
QByteArray NewsMl(int topics, const char* revision)
{
    // The revision goes into NewsIdentifier and each topic gets its index as FormalName, so
    // NewsMl(3, "19") yields three Topic elements that a test can count through the TopicSet path.
    QByteArray xml = "<?xml version='1.0' encoding='UTF-8'?><NewsML><NewsItem><Identification><NewsIdentifier>"
                     "<RevisionId>" + QByteArray(revision) + "</RevisionId></NewsIdentifier></Identification><TopicSet>";
    for (int i = 0; i < topics; ++i)
        xml += "<Topic><FormalName>" + QByteArray::number(i) + "</FormalName></Topic>";
    return xml + "</TopicSet></NewsItem></NewsML>";
}

QByteArray Countries(const QByteArray& firstName, const QByteArray& encoding = "UTF-8")
{
    // The encoding is written only into the declaration and firstName's bytes are inserted as
    // given, so Latin-1 bytes passed with "ISO-8859-1" test that the declaration decides how they
    // are read; the second entry is left empty.
    return "<?xml version='1.0' encoding='" + encoding + "'?><ISO_3166-1_List_en><ISO_3166-1_Entry><ISO_3166-1_Country_name>" +
           firstName + "</ISO_3166-1_Country_name></ISO_3166-1_Entry><ISO_3166-1_Entry/></ISO_3166-1_List_en>";
}

QByteArray Tgm(int sections)
{
    QByteArray xml = "<tgm>";
    // Sections are named by letters from 'A', so Tgm(3) gives sections A, B and C, each with a
    // single item.
    for (int i = 0; i < sections; ++i)
        xml += "<section name='" + QByteArray(1, char('A' + i)) + "'><item><MT>t</MT></item></section>";
    return xml + "</tgm>";
}

class ControlledVocabulariesTest : public ProgramFolderTest {
protected:
    ControlledVocabulariesTest()
    {
        // Defaults for every test, so switches changed by one test (the PRISM, IPTC or TGM ones)
        // do not reach the next; the empty code means plain file names unless a test sets one.
        ResetSettingsVariables();
        CurrentLanguageCode.clear();
    }
    ~ControlledVocabulariesTest() override
    {
        // Cleared before the closing load so that load is not itself cut short by the injected
        // failure.
        InjectXmlParserFailure(0);
        ResetSettingsVariables();
        CurrentLanguageCode.clear();
        LoadControlledVocabularies(); // leaves no document of this folder behind
    }
    void put(const QString& name, const QByteArray& bytes) const
    {
        // Names are relative to the Controlled Vocabularies folder of the fixture's temporary
        // program folder.
        folder.write(QStringLiteral("Controlled Vocabularies/") + name, bytes);
    }
    // Every vocabulary with a plain file; subject codes, countries and TGM I also in French.
    void putAll() const
    {
        // The French subject codes have four topics and the plain ones three, so a topic count
        // tells which file was parsed, not only its name.
        put("iptc/iptc-subjectcode/iptc-subjectcode.xml", NewsMl(3, "19"));
        put("iptc/iptc-subjectcode/iptc-subjectcode_fr.xml", NewsMl(4, "19"));
        put("iptc/iptc-scene/iptc-scene.xml", NewsMl(2, "7"));
        put("iptc/iptc-genre/iptc-genre.xml", NewsMl(5, "20240213"));
        put("ISO-3166/iso_3166-1_list.xml", Countries("FRANCE"));
        put("tgm/tgm1.xml", Tgm(3));
        put("tgm/tgm2.xml", Tgm(2));
        // The file binds pcv to the PRISM namespace; it is parsed only in tests that set
        // UsePrismControlledVocabularies.
        put("prism/prism-category.xml",
            "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' "
            "xmlns:pcv='http://prismstandard.org/namespaces/1.2/pcv/'><pcv:Descriptor/></rdf:RDF>");
    }
    // Tests compare file globals with this because a vocabulary that was skipped or had no file
    // keeps its full path, while a parsed one keeps its bare name.
    QString path(const QString& relative) const { return folder.path() + QStringLiteral("Controlled Vocabularies/") + relative; }
};

TEST_F(ControlledVocabulariesTest, aRequestedLoadWaitsForTheFirstWindowThatNeedsTheVocabularies)
{
    putAll();
    ScriptedUi ui;
    // Only marks the load as wanted: both roots stay null until a reader needs them.
    RequestControlledVocabularies();
    EXPECT_TRUE(SubjectCodeRoot.isNull());
    EXPECT_TRUE(CountryCodeRoot.isNull());

    // Loaded for the language of the moment the first reader asks.
    CurrentLanguageCode = QStringLiteral("fr");
    // The reader triggers the pending load while the code is "fr", so the French subject-code file
    // is chosen.
    EXPECT_FALSE(NewsCodeRootOf(47).isNull());
    EXPECT_EQ(SubjectCodeFile, "iptc-subjectcode_fr.xml");
    EXPECT_FALSE(CountryCodeRoot.isNull());

    // Once loaded, later readers take what is there.
    const XmlDocument* loaded = SubjectCodeDocument.get();
    // Nothing was requested since, so the same document object stays.
    EnsureControlledVocabularies();
    EXPECT_EQ(SubjectCodeDocument.get(), loaded);

    // A direct load answers a request made before it.
    RequestControlledVocabularies();
    // The code is cleared between request and load, so the plain file name shows the direct load
    // ran with it; Ensure afterwards keeps that document instead of loading again.
    CurrentLanguageCode.clear();
    LoadControlledVocabularies();
    loaded = SubjectCodeDocument.get();
    EnsureControlledVocabularies();
    EXPECT_EQ(SubjectCodeDocument.get(), loaded);
    EXPECT_EQ(SubjectCodeFile, "iptc-subjectcode.xml");
}

TEST_F(ControlledVocabulariesTest, eachVocabularyTakesItsLanguageFormOrFallsBackOnItsPlainForm)
{
    putAll();
    // Genre then has no file, so its root stays null and its file global holds the full path.
    QFile::remove(path("iptc/iptc-genre/iptc-genre.xml"));
    // Found for "fr" although its name is in upper case, and kept with its case as written.
    put("tgm/TGM1_FR.XML", Tgm(1));                       // letter case of the name differs
    // A folder under the French country-list name must not count, so countries fall back on the
    // plain file.
    QDir().mkpath(path("ISO-3166/iso_3166-1_list_fr.xml")); // a folder is no file
    UsePrismControlledVocabularies = true;
    CurrentLanguageCode = QStringLiteral("fr");
    ScriptedUi ui;
    LoadControlledVocabularies();

    EXPECT_EQ(SubjectCodeFile, "iptc-subjectcode_fr.xml");
    // Four topics confirm the French document itself was parsed.
    EXPECT_EQ(SubjectCodeDocument->selectNodes(SubjectCodeRoot, "NewsItem/TopicSet/Topic").size(), 4);
    EXPECT_EQ(SceneFile, "iptc-scene.xml");
    EXPECT_TRUE(GenreRoot.isNull());
    EXPECT_EQ(GenreFile, path("iptc/iptc-genre/iptc-genre.xml"));
    EXPECT_EQ(CountryCodeFile, "iso_3166-1_list.xml");
    EXPECT_EQ(Tgm1File, "TGM1_FR.XML");
    EXPECT_EQ(Tgm2File, "tgm2.xml");
    EXPECT_EQ(PrismCategoryFile, "prism-category.xml");
    // Found through the pcv prefix, which is the one the file uses.
    EXPECT_EQ(PrismCategoryDocument->selectNodes(PrismCategoryRoot, "pcv:Descriptor").size(), 1);

    // Without a code no language form is looked for.
    CurrentLanguageCode.clear();
    LoadControlledVocabularies();
    EXPECT_EQ(SubjectCodeFile, "iptc-subjectcode.xml");
    EXPECT_EQ(Tgm1File, "tgm1.xml");
    // Neither load showed a box: falling back is silent.
    EXPECT_TRUE(ui.boxes().isEmpty());
}

TEST_F(ControlledVocabulariesTest, switchesDecideWhatIsParsedAndTheCountryListAlwaysLoads)
{
    putAll();
    // With tgm2.xml gone Tgm2Root stays null even though TGM is on.
    QFile::remove(path("tgm/tgm2.xml"));
    UseIPTCControlledVocabularies = false;
    ScriptedUi ui;
    LoadControlledVocabularies();
    for (const XmlNode* root : {&SubjectCodeRoot, &SceneRoot, &GenreRoot, &Tgm2Root, &PrismCategoryRoot})
        EXPECT_TRUE(root->isNull());
    EXPECT_EQ(SubjectCodeFile, path("iptc/iptc-subjectcode/iptc-subjectcode.xml"));
    EXPECT_EQ(PrismCategoryFile, path("prism/prism-category.xml"));
    EXPECT_EQ(CountryCodeRoot.name(), "ISO_3166-1_List_en");
    EXPECT_EQ(Tgm1Root.name(), "tgm");

    // Switching back on parses again at the next load; switching off drops the root.
    UseIPTCControlledVocabularies = true;
    // Tgm1Root was parsed in the previous load, yet it is dropped and Tgm1File returns to the full
    // path.
    UseTGM = false;
    LoadControlledVocabularies();
    EXPECT_EQ(SubjectCodeRoot.name(), "NewsML");
    EXPECT_TRUE(Tgm1Root.isNull());
    EXPECT_EQ(Tgm1File, path("tgm/tgm1.xml"));
    EXPECT_TRUE(ui.boxes().isEmpty());
}

TEST_F(ControlledVocabulariesTest, brokenFilesLoseTheirRootSilentlyAndDeclaredEncodingsAreHonoured)
{
    putAll();
    // Unclosed elements make the parse fail: SceneRoot is null but SceneFile keeps the bare name,
    // unlike a skipped or missing vocabulary.
    put("iptc/iptc-scene/iptc-scene.xml", "<NewsML><NewsItem>");
    // The first byte of the name is Latin-1; read under the declared encoding it must come out as
    // Å.
    put("ISO-3166/iso_3166-1_list.xml", Countries("\xC5LAND ISLANDS", "ISO-8859-1"));
    // PRISM written with another prefix for its namespace; an entity is never expanded.
    put("prism/prism-category.xml",
        "<!DOCTYPE r [<!ENTITY e 'EXPANDED'>]><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#' "
        "xmlns:cv='http://prismstandard.org/namespaces/1.2/pcv/'><cv:Descriptor><cv:label>&e;</cv:label></cv:Descriptor>"
        "<cv:Descriptor/><pcv:Descriptor xmlns:pcv='urn:other'/></rdf:RDF>");
    UsePrismControlledVocabularies = true;
    ScriptedUi ui;
    LoadControlledVocabularies();

    EXPECT_TRUE(SceneRoot.isNull());
    EXPECT_EQ(SceneFile, "iptc-scene.xml");
    EXPECT_EQ(CountryCodeRoot.firstChild().firstChild().text(), QString::fromUtf8("ÅLAND ISLANDS"));
    // The query prefix matches both descriptors in the PRISM namespace though the file writes it
    // as cv, but not the element named pcv:Descriptor bound to another namespace.
    const QList<XmlNode> descriptors = PrismCategoryDocument->selectNodes(PrismCategoryRoot, "pcv:Descriptor");
    ASSERT_EQ(descriptors.size(), 2);
    // The label holds only &e;, and as the entity is not expanded the first descriptor's text is
    // empty.
    EXPECT_EQ(descriptors[0].text(), "");
    EXPECT_TRUE(ui.boxes().isEmpty());
    EXPECT_EQ(ui.beeps(), 0);
}

TEST_F(ControlledVocabulariesTest, missingParserStopsAtTheFailingVocabularyAndLeavesTheLaterOnesAsTheyWere)
{
    putAll();
    ScriptedUi ui;
    LoadControlledVocabularies();
    // Roots of a full load made before the failing one, compared afterwards by identity.
    const XmlNode oldSubject = SubjectCodeRoot, oldTgm1 = Tgm1Root, oldTgm2 = Tgm2Root;

    CurrentLanguageCode = QStringLiteral("fr");
    InjectXmlParserFailure(4); // the country list, fourth to be created
    // The scripted UI answers the error box with Ok.
    ui.answerBox(MsgResult::Ok);
    LoadControlledVocabularies();
    ASSERT_EQ(ui.beeps(), 1);
    ASSERT_EQ(ui.boxes().size(), 1);
    EXPECT_EQ(ui.boxes()[0].icon, MsgIcon::Error);
    EXPECT_EQ(ui.boxes()[0].title, "Marbotane - 2.1.8");
    EXPECT_EQ(ui.boxes()[0].text, "parser MSXML v. 6.0 not installed");

    EXPECT_FALSE(SubjectCodeRoot.isNull());
    // A new root, since subject codes were parsed again before the failure.
    EXPECT_NE(SubjectCodeRoot, oldSubject);
    EXPECT_EQ(SubjectCodeFile, "iptc-subjectcode_fr.xml");
    EXPECT_FALSE(SceneRoot.isNull());
    EXPECT_FALSE(GenreRoot.isNull());
    EXPECT_TRUE(CountryCodeRoot.isNull());
    // The TGM roots are the very nodes of the earlier load and remain usable, while Tgm1File
    // already shows the full path.
    EXPECT_EQ(Tgm1Root, oldTgm1);
    EXPECT_EQ(Tgm2Root, oldTgm2);
    EXPECT_EQ(Tgm1Root.name(), "tgm"); // still alive
    EXPECT_EQ(Tgm1File, path("tgm/tgm1.xml"));
}

// The shipped files, as the built program folder holds them.
QString RunDump(const QString& folder, const QString& language)
{
    // Runs the dump tool with the folder and language name, waits up to two minutes and returns
    // whatever it wrote to standard output.
    QProcess p;
    p.start(QStringLiteral(MARBOTANE_PROGRAM_DIR "/../tools/vocabulary_dump"), {folder, language});
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ShippedVocabularies, lieInTheProgramFolderUnchangedAndLoadInEnglishFrenchAndGerman)
{
    const QString source = QStringLiteral(MARBOTANE_SOURCE_DIR "/data/Controlled Vocabularies/");
    const QString shipped = QStringLiteral(MARBOTANE_PROGRAM_DIR "/Controlled Vocabularies/");
    int files = 0;
    // Every source file must be found byte for byte in the built program folder.
    for (QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        QFile a(file), b(shipped + QDir(source).relativeFilePath(file));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) << qPrintable(file);
        EXPECT_TRUE(a.readAll() == b.readAll()) << qPrintable(file);
        ++files;
    }
    EXPECT_EQ(files, 11); // nine vocabularies, the sample keyword catalogue and their credits

    // A fresh folder with copies of the source files, so the dump reads exactly these.
    TempProgramFolder folder;
    QDir().mkpath(folder.path() + "Controlled Vocabularies");
    for (QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        const QString target = folder.path() + "Controlled Vocabularies/" + QDir(source).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
    // A minimal German file: it gives the language code "de", which picks the German vocabulary
    // forms.
    folder.write("Marbotane-Language/German.xml", "<Language LanguageCode='de'><Interface/></Language>");
    for (const char* language : {"English", "French"})
        QFile::copy(QStringLiteral(MARBOTANE_SOURCE_DIR "/data/Marbotane-Language/") + language + ".xml",
                    folder.path() + "Marbotane-Language/" + language + ".xml");
    // Turns PRISM on through the settings file; the expected PRISM line still shows no root and
    // the full path.
    folder.write("Marbotane.ini", "[EditIPTCOptions]\nPrismControlledVocabularies=1\n");

    const QString prism = folder.path() + "Controlled Vocabularies/prism/prism-category.xml";
    // One tab-separated line per vocabulary in load order; the file column holds the bare name for
    // a parsed file and the full path otherwise.
    EXPECT_EQ(RunDump(folder.path(), "English"),
              "SubjectCode\tiptc-subjectcode.xml\tNewsML\t1404\t19\n"
              "Scene\tiptc-scene.xml\tNewsML\t24\t20141103\n"
              "Genre\tiptc-genre.xml\tNewsML\t58\t20240213\n"
              "CountryCode\tiso_3166-1_list.xml\tISO_3166-1_List_en\t249\t-\n"
              "Tgm1\ttgm1.xml\ttgm\t31\t-\n"
              "Tgm2\ttgm2.xml\ttgm\t28\t-\n"
              "PrismCategory\t" + prism + "\t-\t0\t-\n");
    const QStringList french = RunDump(folder.path(), "French").split('\n');
    // Seven lines and the empty piece after the last newline.
    ASSERT_EQ(french.size(), 8);
    EXPECT_TRUE(french[0].startsWith("SubjectCode\tiptc-subjectcode_fr.xml\tNewsML\t1404\t"));
    EXPECT_TRUE(french[1].startsWith("Scene\tiptc-scene.xml\t"));
    // The French country list has its own file and its own root element name.
    EXPECT_TRUE(french[3].startsWith("CountryCode\tiso_3166-1_list_fr.xml\tISO_3166-1_List_fr\t249"));
    EXPECT_TRUE(french[4].startsWith("Tgm1\ttgm1.xml\t"));
    const QStringList german = RunDump(folder.path(), "German").split('\n');
    ASSERT_EQ(german.size(), 8);
    // German has a scene form but no subject-code form, so subject codes fall back on the plain
    // file.
    EXPECT_TRUE(german[1].startsWith("Scene\tiptc-scene_de.xml\tNewsML\t24\t"));
    EXPECT_TRUE(german[0].startsWith("SubjectCode\tiptc-subjectcode.xml\t"));
}

} // namespace
