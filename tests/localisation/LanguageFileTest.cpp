// The language loader: which elements of a language file reach the text table, and what a
// missing section, a broken file or a hostile file leaves behind.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "localisation/LanguageFile.h"
#include "support/TempProgramFolder.h"

namespace {

// Writes small language files into the temporary program folder and runs LoadLanguageFile on them,
// checking what reaches the text table read by Txt and what lands in CurrentLanguageCode. fillOld
// first sets every text to "old" and the code to "xx", so a value that survives shows what a load
// left alone. Hooks set through SetLanguageLoadHooks run for each key, then once for the field
// lists, then once for the vocabularies; the destructor clears them with the settings. Other tests
// check the compiled key tables against the key list in the sources, English fallback for later
// keys, file-name case and the read-ahead.
class LanguageFileTest : public ProgramFolderTest {
protected:
    LanguageFileTest()
    {
        // Each test loads Test.xml unless it sets another language.
        CurrentLanguage = QStringLiteral("Test");
        CurrentLanguageCode.clear();
    }
    ~LanguageFileTest() override
    {
        // Cleared so hooks capturing locals of a finished test are never called again.
        SetLanguageLoadHooks({});
        ResetSettingsVariables();
        CurrentLanguageCode.clear();
    }

    void load(const QByteArray& xml)
    {
        folder.write(QStringLiteral("Marbotane-Language/Test.xml"), xml);
        LoadLanguageFile();
    }
    // Fills every text of both sections with "old" and the code with "xx".
    static void fillOld()
    {
        for (const char* k : InterfaceKeys())
            LanguageTexts::setText(QStringLiteral("Interface/") + QLatin1String(k), QStringLiteral("old"));
        for (const char* k : MessagesKeys())
            LanguageTexts::setText(QStringLiteral("Messages/") + QLatin1String(k), QStringLiteral("old"));
        CurrentLanguageCode = QStringLiteral("xx");
    }
};

TEST(LanguageKeys, tablesHoldEveryKeyOnceInReadingOrder)
{
    // Sizes of the compiled tables; adding or removing a key changes them.
    ASSERT_EQ(InterfaceKeys().size(), 442u);
    ASSERT_EQ(MessagesKeys().size(), 83u);
    EXPECT_STREQ(InterfaceKeys().front(), "File");
    EXPECT_STREQ(InterfaceKeys()[22], "Cancel");
    EXPECT_STREQ(InterfaceKeys().back(), "PropertiesState");
    EXPECT_STREQ(MessagesKeys().front(), "UnknownDatabase");
    EXPECT_STREQ(MessagesKeys().back(), "TrashFolderNotPrivate");
    for (auto keys : {InterfaceKeys(), MessagesKeys()}) {
        QStringList names;
        for (const char* k : keys)
            names << QLatin1String(k);
        // removeDuplicates returns how many names it dropped, so zero means every name is unique.
        EXPECT_EQ(names.removeDuplicates(), 0);
    }

    // The compiled tables are generated from the key list kept in the sources: a stale
    // generation shows here.
    QFile list(QStringLiteral(MARBOTANE_SOURCE_DIR "/src/localisation/LanguageKeys.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
    // One "Section/Key" line per key, blank lines skipped.
    QStringList listed = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList compiled;
    for (const char* k : InterfaceKeys())
        compiled << QStringLiteral("Interface/") + QLatin1String(k);
    for (const char* k : MessagesKeys())
        compiled << QStringLiteral("Messages/") + QLatin1String(k);
    // Order counts: the list must match the compiled tables line for line.
    EXPECT_EQ(compiled, listed);

    // The same key name in both sections stays two texts, since the section is part of the key.
    LanguageTexts::clear();
    LanguageTexts::setText(QStringLiteral("Interface/ReadOnlyMetadata"), QStringLiteral("caption"));
    LanguageTexts::setText(QStringLiteral("Messages/ReadOnlyMetadata"), QStringLiteral("message"));
    EXPECT_EQ(Txt(QStringLiteral("Interface/ReadOnlyMetadata")), QStringLiteral("caption"));
    EXPECT_EQ(Txt(QStringLiteral("Messages/ReadOnlyMetadata")), QStringLiteral("message"));
    LanguageTexts::clear();
}

TEST_F(LanguageFileTest, aSectionThatIsThereReplacesEveryTextOfIt)
{
    fillOld();
    // Only exact-case names count (cancel is ignored), the first of two Open elements wins and the
    // unknown Extra is dropped; every other Interface text becomes empty, while Messages, absent
    // here, keeps "old".
    load("<AnyRoot LanguageCode=\"fr\"><Interface><Cancel>Annuler</Cancel><cancel>x</cancel>"
         "<Open>Ouvrir</Open><Open>second</Open><Extra>e</Extra></Interface></AnyRoot>");
    EXPECT_EQ(Txt("Interface/Cancel"), QStringLiteral("Annuler"));
    EXPECT_EQ(Txt("Interface/Open"), QStringLiteral("Ouvrir"));
    EXPECT_EQ(Txt("Interface/File"), QString());
    EXPECT_EQ(Txt("Interface/SelectExternalApplication"), QString());
    EXPECT_EQ(Txt("Interface/ReadOnlyMetadata"), QString());
    EXPECT_EQ(Txt("Messages/ReadOnlyMetadata"), QStringLiteral("old"));
    // Taken from the root's attribute whatever the root is named.
    EXPECT_EQ(CurrentLanguageCode, QStringLiteral("fr"));
}

// A translation older than some of the program's keys: each key added after the first language
// files that its section lacks takes the English file's text; a key of the first files that it
// lacks stays empty, as does a key written empty or one that neither file has; a section the
// translation lacks is left as it was, and English itself lacks nothing to fill.
TEST_F(LanguageFileTest, aLaterKeyTheSectionLacksTakesTheEnglishText)
{
    // The English file that later keys fall back on.
    folder.write(QStringLiteral("Marbotane-Language/English.xml"),
                 "<L LanguageCode=\"en\"><Interface><Cancel>Cancel</Cancel><File>File</File><SpellClose>Close</SpellClose>"
                 "<SpellChange>Change</SpellChange><PropertiesName>Name:</PropertiesName></Interface>"
                 "<Messages><UnknownDatabase>Unknown catalogue:</UnknownDatabase>"
                 "<CannotRotate>Cannot rotate '%'</CannotRotate></Messages></L>");
    QStringList told;
    // Records the SpellClose text at the moment its hook runs, showing the English text is already
    // set by then.
    SetLanguageLoadHooks({[&](const QString& key) {
                              if (key == QLatin1String("Interface/SpellClose"))
                                  told << Txt(key);
                          },
                          {}, {}});
    fillOld();
    // SpellClose and PropertiesName come from English; File is absent too but stays empty, and
    // PropertiesState is in neither file.
    load("<r LanguageCode=\"fr\"><Interface><Cancel>Annuler</Cancel><SpellChange></SpellChange></Interface></r>");
    EXPECT_EQ(Txt("Interface/Cancel"), QStringLiteral("Annuler"));
    EXPECT_EQ(Txt("Interface/SpellClose"), QStringLiteral("Close"));
    EXPECT_EQ(Txt("Interface/PropertiesName"), QStringLiteral("Name:"));
    EXPECT_EQ(Txt("Interface/SpellChange"), QString()) << "written empty";
    EXPECT_EQ(Txt("Interface/File"), QString()) << "a key of the first files";
    EXPECT_EQ(Txt("Interface/PropertiesState"), QString()) << "in neither file";
    EXPECT_EQ(Txt("Messages/UnknownDatabase"), QStringLiteral("old"));
    EXPECT_EQ(CurrentLanguageCode, QStringLiteral("fr"));
    EXPECT_EQ(told, QStringList{QStringLiteral("Close")}) << "the caption is set from the English text";

    // No code and only Messages: UnknownDatabase is translated and CannotRotate, missing here, is
    // taken from English.
    load("<r><Messages><UnknownDatabase>Catalogue introuvable :</UnknownDatabase></Messages></r>");
    EXPECT_EQ(Txt("Messages/UnknownDatabase"), QStringLiteral("Catalogue introuvable :"));
    EXPECT_EQ(Txt("Messages/CannotRotate"), QStringLiteral("Cannot rotate '%'"));

    fillOld();
    // The lower-case name still finds English.xml, and PropertiesState, missing from it, stays
    // empty.
    CurrentLanguage = QStringLiteral("english");
    LoadLanguageFile();
    EXPECT_EQ(Txt("Interface/SpellClose"), QStringLiteral("Close"));
    EXPECT_EQ(Txt("Interface/PropertiesState"), QString());
    EXPECT_EQ(CurrentLanguageCode, QStringLiteral("en"));
}

TEST_F(LanguageFileTest, aSectionOrFileThatIsMissingLeavesTheTextsAsTheyWere)
{
    struct Case {
        const char* name;
        QByteArray xml;
        const char* cancel;
        const char* unknownDatabase;
        const char* code;
    };
    // In "only Messages" the code stays xx although the root declares de; in "default namespace"
    // the sections are in a namespace, no section matches and nothing changes; a nested Messages
    // is not a section.
    const Case cases[] = {
        {"only Messages", "<r LanguageCode=\"de\"><Messages><UnknownDatabase>m</UnknownDatabase></Messages></r>",
         "old", "m", "xx"},
        {"Messages inside Interface",
         "<r LanguageCode=\"de\"><Interface><Cancel>c</Cancel><Messages><UnknownDatabase>m</UnknownDatabase>"
         "</Messages></Interface></r>",
         "c", "old", "de"},
        {"no LanguageCode", "<r><Interface><Cancel>c</Cancel></Interface></r>", "c", "old", "xx"},
        {"default namespace",
         "<r xmlns=\"urn:x\" LanguageCode=\"de\"><Interface><Cancel>c</Cancel></Interface>"
         "<Messages><UnknownDatabase>m</UnknownDatabase></Messages></r>",
         "old", "old", "xx"},
        {"not well-formed", "<r LanguageCode=\"de\"><Interface><Cancel>c</Cancel></Interface>", "old", "old", "xx"},
        {"empty file", "", "old", "old", "xx"},
    };
    for (const Case& c : cases) {
        fillOld();
        load(c.xml);
        EXPECT_EQ(Txt("Interface/Cancel"), QLatin1String(c.cancel)) << c.name;
        EXPECT_EQ(Txt("Messages/UnknownDatabase"), QLatin1String(c.unknownDatabase)) << c.name;
        EXPECT_EQ(CurrentLanguageCode, QLatin1String(c.code)) << c.name;
    }

    fillOld();
    // No file for this language: texts and code stay as they were.
    CurrentLanguage = QStringLiteral("Missing");
    LoadLanguageFile();
    EXPECT_EQ(Txt("Interface/Cancel"), QStringLiteral("old"));
    EXPECT_EQ(CurrentLanguageCode, QStringLiteral("xx"));
}

TEST_F(LanguageFileTest, aKeysTextIsItsWholeContentAsWritten)
{
    // The text joins everything inside the key: nested element text and CDATA are kept, entities
    // resolved, outer spaces kept, CR LF turned into LF, comments dropped and the raw byte read
    // under the declared encoding.
    load("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
         "<r><Interface><Cancel> a<b>x</b>&amp;y<![CDATA[z]]> </Cancel>"
         "<Open>line\r\n\tnext &#233;\xE9</Open><File><!-- c -->F</File></Interface></r>");
    EXPECT_EQ(Txt("Interface/Cancel"), QStringLiteral(" ax&yz "));
    EXPECT_EQ(Txt("Interface/Open"), QStringLiteral("line\n\tnext éé"));
    EXPECT_EQ(Txt("Interface/File"), QStringLiteral("F"));
}

TEST_F(LanguageFileTest, declaredEntitiesAreNeitherLoadedNorExpanded)
{
    // A file the external entity names; its content must never appear.
    const QString secret = folder.write(QStringLiteral("secret.txt"), "SECRET");
    load("<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY ext SYSTEM \"file://" + secret.toUtf8()
         + "\">\n<!ENTITY int \"inner\">\n]>\n"
           "<r LanguageCode=\"en\"><Interface><Cancel>[&ext;]</Cancel><Open>[&int;]</Open></Interface></r>");
    // Both references give nothing, yet the rest of the file, code included, still loads.
    EXPECT_EQ(Txt("Interface/Cancel"), QStringLiteral("[]"));
    EXPECT_EQ(Txt("Interface/Open"), QStringLiteral("[]"));
    EXPECT_EQ(CurrentLanguageCode, QStringLiteral("en"));
}

TEST_F(LanguageFileTest, hooksRunAfterEachKeyThenFieldListsThenVocabularies)
{
    QStringList calls;
    // The key hook records two keys with the text already set; the other hooks record their order
    // and the code seen by the vocabulary hook.
    SetLanguageLoadHooks({[&](const QString& key) {
                              if (key == QLatin1String("Interface/Cancel") || key == QLatin1String("Messages/TemplateDatabase"))
                                  calls << key + QLatin1Char('=') + Txt(key);
                          },
                          [&] { calls << QStringLiteral("fields"); },
                          [&] { calls << QStringLiteral("vocabularies ") + CurrentLanguageCode; }});
    load("<r LanguageCode=\"fr\"><Interface><Cancel>Annuler</Cancel></Interface>"
         "<Messages><TemplateDatabase>T</TemplateDatabase></Messages></r>");
    EXPECT_EQ(calls, QStringList({"Interface/Cancel=Annuler", "Messages/TemplateDatabase=T", "fields", "vocabularies fr"}));

    calls.clear();
    CurrentLanguage = QStringLiteral("Missing");
    LoadLanguageFile();
    // Missing file: no key hooks run, but the field-list and vocabulary hooks still do, with the
    // code left from before.
    EXPECT_EQ(calls, QStringList({"fields", "vocabularies fr"}));
}

} // namespace

TEST_F(LanguageFileTest, aFileIsFoundWhateverTheCaseOfItsName)
{
    // An upper-case extension still matches the language German.
    folder.write(QStringLiteral("Marbotane-Language/German.XML"),
                 "<L LanguageCode=\"de\"><Interface><Cancel>Abbrechen</Cancel></Interface></L>");
    CurrentLanguage = QStringLiteral("German");
    LoadLanguageFile();
    EXPECT_EQ(Txt("Interface/Cancel"), QStringLiteral("Abbrechen"));
    EXPECT_EQ(CurrentLanguageCode, QStringLiteral("de"));
}

// The start reads the settings' language file ahead, on a thread; only the first load, and only
// when it loads that same file, takes what it read.
TEST_F(LanguageFileTest, aFileReadAheadServesOnlyTheFirstLoadOfThatFile)
{
    // The settings name Test, which is the file the read-ahead reads.
    folder.write(QStringLiteral("Marbotane.ini"), "[Configuration]\r\nLanguage=Test\r\n");
    folder.write(QStringLiteral("Marbotane-Language/Test.xml"),
                 "<r LanguageCode=\"fr\"><Interface><Cancel>Annuler</Cancel></Interface></r>");
    folder.write(QStringLiteral("Marbotane-Language/Other.xml"),
                 "<r LanguageCode=\"de\"><Interface><Cancel>Abbrechen</Cancel></Interface></r>");
    {
        // Reads the settings' language file, Test.xml, ahead of any load.
        const LanguageFileReadAhead ahead;
        // Another language chosen meanwhile: its own file.
        CurrentLanguage = QStringLiteral("Other");
        // Other is not the file read ahead, so this load reads Other.xml itself.
        LoadLanguageFile();
        EXPECT_EQ(Txt("Interface/Cancel"), QStringLiteral("Abbrechen"));
        CurrentLanguage = QStringLiteral("Test");
        LoadLanguageFile();
        // Test.xml has not changed yet, so its text is Annuler whichever copy served the load.
        EXPECT_EQ(Txt("Interface/Cancel"), QStringLiteral("Annuler"));
        EXPECT_EQ(CurrentLanguageCode, QStringLiteral("fr"));
        // A later load reads the file as it is then.
        folder.write(QStringLiteral("Marbotane-Language/Test.xml"),
                     "<r LanguageCode=\"it\"><Interface><Cancel>Annulla</Cancel></Interface></r>");
        // After the file was rewritten the load reads it anew, not the copy read ahead.
        LoadLanguageFile();
        EXPECT_EQ(Txt("Interface/Cancel"), QStringLiteral("Annulla"));
        EXPECT_EQ(CurrentLanguageCode, QStringLiteral("it"));
    }
    // Left untaken, it is simply dropped.
    { const LanguageFileReadAhead unused; }
    LoadLanguageFile();
    EXPECT_EQ(Txt("Interface/Cancel"), QStringLiteral("Annulla"));
}
