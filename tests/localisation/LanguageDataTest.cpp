// The language files shipped in data/Marbotane-Language: each key of the two sections exactly
// once, none empty, and the placeholders and line-break marks that their windows rely on.
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>

#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "localisation/LanguageFile.h"
#include "support/TempProgramFolder.h"

namespace {

// Checks the shipped English and French language files two ways: raw, by counting the elements
// under each section with a stream reader, and loaded, by reading every text back through Txt
// after LoadLanguageFile. The raw count must show each compiled key once and nothing else. The
// loaded texts must be non-empty, hold no real line break and keep the conventions of their
// windows: literal \n marks only where a window expects them, the % and # placeholders the program
// replaces, no closing colon or full stop where the window adds one, and one line per template
// variable.
struct Shipped {
    const char* language;
    const char* code;
};
// Each shipped language with the code its root must declare.
const Shipped shippedFiles[] = {{"English", "en"}, {"French", "fr"}};

QByteArray shippedBytes(const char* language)
{
    QFile f(QStringLiteral(MARBOTANE_SOURCE_DIR "/data/Marbotane-Language/") + QLatin1String(language) + ".xml");
    // A failed open is reported but an empty array is still returned, so the checks after it fail
    // instead of stopping.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << language;
    return f.readAll();
}

// Element names below each section of the root, with how often each stands there.
QHash<QString, int> elementCounts(const QByteArray& xml)
{
    QHash<QString, int> counts;
    QXmlStreamReader reader(xml);
    // Depth 1 is the root, 2 a section, 3 a key; deeper elements, such as markup inside a text,
    // are not counted.
    int depth = 0;
    QString section;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (depth == 2)
                section = reader.name().toString();
            else if (depth == 3)
                ++counts[section + QLatin1Char('/') + reader.name().toString()];
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    // A parse error ends the loop early and leaves partial counts, so it is reported here.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return counts;
}

QStringList allKeys()
{
    QStringList keys;
    // The same "Section/Key" form that elementCounts produces, in table order.
    for (const char* k : InterfaceKeys())
        keys << QStringLiteral("Interface/") + QLatin1String(k);
    for (const char* k : MessagesKeys())
        keys << QStringLiteral("Messages/") + QLatin1String(k);
    return keys;
}

class LanguageDataTest : public ProgramFolderTest {
protected:
    ~LanguageDataTest() override
    {
        // Reset so the language loaded last does not reach other tests.
        ResetSettingsVariables();
        CurrentLanguageCode.clear();
    }
    void load(const Shipped& s)
    {
        // The shipped bytes are written into the temporary program folder and loaded by language
        // name.
        folder.write(QStringLiteral("Marbotane-Language/") + QLatin1String(s.language) + ".xml", shippedBytes(s.language));
        CurrentLanguage = QLatin1String(s.language);
        LoadLanguageFile();
    }
};

TEST_F(LanguageDataTest, everyKeyStandsOnceAndHasAText)
{
    const QStringList keys = allKeys();
    for (const Shipped& s : shippedFiles) {
        const QHash<QString, int> counts = elementCounts(shippedBytes(s.language));
        for (const QString& key : keys)
            EXPECT_EQ(counts.value(key), 1) << s.language << " " << key.toStdString();
        for (auto it = counts.begin(); it != counts.end(); ++it)
            EXPECT_TRUE(keys.contains(it.key())) << s.language << " holds unknown " << it.key().toStdString();

        load(s);
        // The code read from the file must match the pairing in shippedFiles.
        EXPECT_EQ(CurrentLanguageCode, QLatin1String(s.code));
        for (const QString& key : keys) {
            EXPECT_FALSE(Txt(key).trimmed().isEmpty()) << s.language << " " << key.toStdString();
            // Line breaks are written as the two characters backslash and n; a real newline is
            // refused.
            EXPECT_FALSE(Txt(key).contains(QLatin1Char('\n'))) << s.language << " raw line break in " << key.toStdString();
        }
    }
}

TEST_F(LanguageDataTest, textsFollowTheConventionsOfTheirWindows)
{
    // Texts whose windows turn "\n" into a line break; no other text may hold it.
    const QStringList lineBreakKeys = {
        "Interface/SQLHelp", "Interface/CheckDatabase", "Interface/EmailMessageTrailer",
        "Interface/ThumbnailsInStreams", "Interface/ReservedFields", "Interface/MetadataNotSynchronized",
        "Interface/MetadataNoXMP", "Interface/TemplateVariables", "Interface/KCHelp1", "Interface/KCHelp2",
        "Interface/TGMLegend", "Interface/TGMHelp", "Interface/ResultInSeveralBranches", "Interface/LongTextKept",
        "Messages/VersionError", "Messages/TemplateDatabase", "Messages/ReadOnlyMetadata",
        "Messages/RowsNotUpdated"};
    // Placeholders that the program replaces and that must therefore be there.
    const std::pair<const char*, const char*> placeholders[] = {
        {"Interface/OpenImage", "%"},          {"Interface/EmailSubject", "%"},
        {"Interface/DisplayedImages", "#"},     {"Interface/CountProcessedImages", "#"},
        {"Interface/MaxPopupItems", "#"},       {"Interface/CountWords", "#"},
        {"Interface/CountWords", "%"},          {"Interface/ExternalApplicationName", "%"},
        {"Interface/ExternalApplicationPath", "%"}, {"Interface/SelectExternalApplication", "%"},
        {"Interface/UnknownTerm", "%"},         {"Interface/ResultInSeveralBranches", "%"},
        {"Messages/TooMuchResults", "#"},       {"Messages/InvalidLength", "#"},
        {"Messages/InvalidLength", "%"},        {"Messages/TermAlreadyInList", "%"},
        {"Messages/MoveTerm", "%"},             {"Messages/MoveTerm", "#"},
        {"Messages/CopiedUnderNewName", "#"},   {"Messages/CannotMoveToTrash", "%"},
        {"Messages/ImagesNotCopied", "#"},      {"Messages/ImagesNotCopied", "%"},
        {"Messages/CannotRotate", "%"},         {"Messages/MailProgramEnded", "#"},
        {"Messages/FopTimedOut", "#"},          {"Messages/FopFailed", "#"},
        {"Messages/CannotCopy", "%"},           {"Messages/TrashFolderNotMade", "%"},
        {"Messages/TrashFolderIsLink", "%"},     {"Messages/TrashFolderNotPrivate", "%"},
        {"Messages/TrashFolderOfAnotherUser", "%"},
        {"Interface/PropertiesBytes", "#"},     {"Messages/FileChangedSinceOpened", "%"},
        {"Messages/RowsNotUpdated", "#"}};
    // Keys whose windows follow the text with a colon of their own.
    const char* const colonFollowed[] = {
        "Interface/SearchFor", "Interface/SortedBy", "Interface/ImageLabel",
        "Interface/Size", "Interface/ImageWidth", "Interface/ImageHeight", "Interface/FileCreationDate",
        "Interface/FileLastWriteDate", "Interface/LastIPTCEdition", "Interface/EditPopupList", "Interface/Remove",
        "Interface/UnknownFolder", "Messages/UnknownCatalog", "Messages/TermUnchanged", "Messages/DuplicateName",
        "Messages/InvalidNameSpaceTrailer"};
    const QStringList templateVariables = {"$filename", "$pathname", "$clear", "$addbefore/", "$addafter/",
                                           "$lowercase", "$uppercase", "$replace/", "$ifexists/", "$ifnotexists/"};

    for (const Shipped& s : shippedFiles) {
        load(s);
        const std::string lang = s.language;
        // The code adds the colon after these two.
        EXPECT_FALSE(Txt("Interface/Total").contains(QLatin1Char(':'))) << lang;
        EXPECT_FALSE(Txt("Interface/Results").contains(QLatin1Char(':'))) << lang;
        // Texts that their windows follow with ":" must not end in punctuation of their own.
        for (const char* key : colonFollowed) {
            const QString text = Txt(key).trimmed();
            EXPECT_FALSE(text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('.'))) << lang << " " << key;
        }

        for (const QString& key : allKeys())
            EXPECT_EQ(Txt(key).contains(QStringLiteral("\\n")), lineBreakKeys.contains(key)) << lang << " " << key.toStdString();
        for (const auto& [key, mark] : placeholders)
            EXPECT_TRUE(Txt(key).contains(QLatin1String(mark))) << lang << " " << key << " lacks " << mark;

        // The template help is split at its \n marks; each variable must start exactly one line.
        const QStringList lines = Txt("Interface/TemplateVariables").split(QStringLiteral("\\n"));
        for (const QString& variable : templateVariables) {
            const auto starts = [&](const QString& line) { return line.startsWith(variable); };
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(), starts), 1) << lang << " " << variable.toStdString();
        }
        for (const char* question : {"Interface/OverwriteByXMP", "Interface/OverwriteByIPTC"})
            EXPECT_TRUE(Txt(question).trimmed().endsWith(QLatin1Char('?'))) << lang << " " << question;
    }
}

} // namespace
