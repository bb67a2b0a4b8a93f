// Settings variables, the table of every key of "Marbotane.ini", and the readers and writers
// built on the profile-file engine.
#include "common/Settings.h"

#include "common/ProgramPaths.h"

#include <QGuiApplication>
#include <QPalette>
#include <variant>
#include <vector>

qint32 MainWindowLeft = 0;
qint32 MainWindowTop = 0;
qint32 MainWindowWidth = 0;
qint32 MainWindowHeight = 0;
qint32 MainWindowState = 0;

std::array<QString, 3> ExternalAppNames;
std::array<QString, 3> ExternalAppPaths;

QString CatalogueDbPath;
QString CurrentLanguage;
bool EditOnDoubleClick;
bool DisplayImageOption;
bool StayOnTop;
bool DisplayTooltipsHeadline;
bool DisplayTooltipsCaption;
bool DisplayTooltipsKeywords;
qint32 TooltipsBackColor;
qint32 TooltipsForeColor;
bool SlideshowSelection;
bool SlideshowTooltips;
qint32 SlideshowTemporisation;
qint32 SlideshowBackgroundColor;
bool CreateThumbnails;
bool ReCreateThumbnails;
bool UseThumbnails;
QString DestinationFolder;
QString DefaultCacheSize;
QString KCDatabaseFile;

qint16 ModifiedFilter;
qint16 ChronologicalOrder;

bool SearchAllIPTC;
bool SearchKeywords;
bool SearchHeadline;
bool SearchCredit;
bool SearchCaption;
bool SearchByline;
bool SearchCity;
bool SearchCountry;
bool SearchFolderNames;
bool SearchFileNames;
qint16 TranslationDirection;
bool WithoutMetadata;
bool WithMetadata;
bool SearchField;
qint16 IndexIPTCField;
qint16 IndexSortedBy;
bool SortedByOrder;
bool WholeWord;
bool UseTranslation;
bool SearchWithoutAccents;

bool ShowIPTCPanels;
bool ShowIPTCCorePanels;
bool ShowDISCPanel;
bool UseIPTCControlledVocabularies;
bool AddSubjectTermsInKeywords;
bool UsePrismControlledVocabularies;
bool UseTGM;
bool UseKeywordCatalog;
bool ShowXMPCustomizedPanels;
bool ShowAdvancedPanel;
bool ShowIPTCLegacyPanels;
bool ShowIPTCCustomizedPanel;
bool DisplayTooltipsFields;
bool KeepCreationDate;
bool SaveOriginalFile;
bool SaveFirstVersion;
QString SaveFolder;

std::array<QString, CustomizedFieldCount> CustomizedFieldNumbers;
std::array<QString, CustomizedFieldCount> CustomizedFieldLabels;

std::array<QString, XmpCustomPanelCount + 1> XmpCustomPanelNames;
std::array<QString, XmpCustomPanelCount + 1> XmpCustomNamespaces;
std::array<QString, XmpCustomPanelCount + 1> XmpCustomPrefixes;
std::array<std::array<QString, XmpCustomFieldCount + 1>, XmpCustomPanelCount + 1> XmpCustomLabels;
std::array<std::array<QString, XmpCustomFieldCount + 1>, XmpCustomPanelCount + 1> XmpCustomNames;

QString XmpNamespaceDeclarations;
QString XmpSelectionNamespaces;

namespace {

using Variable = std::variant<std::monostate, bool*, qint16*, qint32*, QString*>;

// When a key is read: by its section's start-up reader, or by its own window or reader.
enum class ReadBy { StartUp, Owner };

struct Row {
    SettingKey key;
    Variable variable;
    ReadBy readBy;
};

constexpr SettingKind Text = SettingKind::Text;
constexpr SettingKind Off = SettingKind::FlagDefaultOff;
constexpr SettingKind On = SettingKind::FlagDefaultOn;
constexpr SettingKind N16 = SettingKind::Number16;
constexpr SettingKind N32 = SettingKind::Number32;
constexpr SettingKind Colour = SettingKind::Colour;
constexpr ReadBy S = ReadBy::StartUp;
constexpr ReadBy O = ReadBy::Owner;
constexpr std::monostate none{};

// Sections in the order the start-up reads them, keys in the order of their section's reader.
const std::vector<Row>& rows()
{
    static const std::vector<Row> table = {
        {{"Configuration", "default_cache_size", Text, "200000", -1}, &DefaultCacheSize, S},
        {{"Configuration", "DisplayImage", Off, "0", -1}, &DisplayImageOption, S},
        {{"Configuration", "StayOnTop", Off, "0", -1}, &StayOnTop, S},
        {{"Configuration", "DisplayTooltipsHeadline", Off, "0", -1}, &DisplayTooltipsHeadline, S},
        {{"Configuration", "DisplayTooltipsCaption", On, "1", -1}, &DisplayTooltipsCaption, S},
        {{"Configuration", "DisplayTooltipsKeywords", Off, "0", -1}, &DisplayTooltipsKeywords, S},
        {{"Configuration", "TooltipsBackColor", Colour, "0", -1}, &TooltipsBackColor, S},
        {{"Configuration", "TooltipsForeColor", Colour, "0", -1}, &TooltipsForeColor, S},
        {{"Configuration", "SlideshowSelection", On, "1", -1}, &SlideshowSelection, S},
        {{"Configuration", "SlideshowTooltips", On, "1", -1}, &SlideshowTooltips, S},
        {{"Configuration", "SlideshowTemporisation", N32, "30", -1}, &SlideshowTemporisation, S},
        {{"Configuration", "SlideshowBackgroundColor", Colour, "-2147483636", -1}, &SlideshowBackgroundColor, S},
        {{"Configuration", "EditIPTC", On, "1", -1}, &EditOnDoubleClick, S},
        {{"Configuration", "CreateThumbnails", Off, "0", -1}, &CreateThumbnails, S},
        {{"Configuration", "ReCreateThumbnails", Off, "0", -1}, &ReCreateThumbnails, S},
        {{"Configuration", "UseThumbnails", On, "1", -1}, &UseThumbnails, S},
        {{"Configuration", "DestinationFolder", Text, "", -1}, &DestinationFolder, S},
        {{"Configuration", "Language", Text, "English", -1}, &CurrentLanguage, S},
        {{"Configuration", "LastDB", Text, "", -1}, &CatalogueDbPath, O},
        {{"Configuration", "KCDatabase", Text, "English (sample).db", -1}, &KCDatabaseFile, O},
        {{"Configuration", "QuickAddKeywords", Text, "", -1}, none, O},
        {{"Configuration", "QuickRemoveKeywords", Text, "", -1}, none, O},
        {{"Configuration", "QuickAddCaption", Text, "", -1}, none, O},
        {{"Configuration", "ApplyTemplateOption", N32, "0", 2}, none, O},
        {{"Configuration", "AddKeywordsOption", Off, "0", -1}, none, O},
        {{"Configuration", "RemoveKeywordsOption", Off, "0", -1}, none, O},
        {{"Configuration", "ConfirmProcess", On, "1", -1}, none, O},
        {{"Configuration", "KCSelectSynonyms", Off, "0", -1}, none, O},

        {{"IPTCModified", "Modified", N16, "0", -1}, &ModifiedFilter, S},
        {{"IPTCModified", "ChronologicalOrder", N16, "0", -1}, &ChronologicalOrder, S},

        {{"SearchOptions", "SearchAllIPTC", On, "1", -1}, &SearchAllIPTC, S},
        {{"SearchOptions", "SearchKeywords", Off, "0", -1}, &SearchKeywords, S},
        {{"SearchOptions", "SearchHeadline", Off, "0", -1}, &SearchHeadline, S},
        {{"SearchOptions", "SearchCredit", Off, "0", -1}, &SearchCredit, S},
        {{"SearchOptions", "SearchCaption", Off, "0", -1}, &SearchCaption, S},
        {{"SearchOptions", "SearchByline", Off, "0", -1}, &SearchByline, S},
        {{"SearchOptions", "SearchCity", Off, "0", -1}, &SearchCity, S},
        {{"SearchOptions", "SearchCountry", Off, "0", -1}, &SearchCountry, S},
        {{"SearchOptions", "SearchFolderNames", On, "1", -1}, &SearchFolderNames, S},
        {{"SearchOptions", "SearchFileNames", On, "1", -1}, &SearchFileNames, S},
        {{"SearchOptions", "Translation", N16, "0", 2}, &TranslationDirection, S},
        {{"SearchOptions", "WithoutMetadata", Off, "0", -1}, &WithoutMetadata, S},
        {{"SearchOptions", "WithMetadata", Off, "0", -1}, &WithMetadata, S},
        {{"SearchOptions", "SearchField", Off, "0", -1}, &SearchField, S},
        {{"SearchOptions", "IndexIPTCField", N16, "-1", -1}, &IndexIPTCField, S},
        {{"SearchOptions", "IndexSortedBy", N16, "-1", -1}, &IndexSortedBy, S},
        {{"SearchOptions", "SortedByOrder", Off, "0", -1}, &SortedByOrder, S},
        {{"SearchOptions", "WholeWord", Off, "0", -1}, &WholeWord, S},
        {{"SearchOptions", "UseTranslation", Off, "0", -1}, &UseTranslation, S},
        {{"SearchOptions", "SearchWithoutAccents", Off, "0", -1}, &SearchWithoutAccents, S},

        {{"EditIPTCOptions", "IPTC", On, "1", -1}, &ShowIPTCPanels, S},
        {{"EditIPTCOptions", "IPTCCore", On, "1", -1}, &ShowIPTCCorePanels, S},
        {{"EditIPTCOptions", "DISC", On, "1", -1}, &ShowDISCPanel, S},
        {{"EditIPTCOptions", "IPTCControlledVocabularies", On, "1", -1}, &UseIPTCControlledVocabularies, S},
        {{"EditIPTCOptions", "AddSubjectTermsInKeywords", On, "1", -1}, &AddSubjectTermsInKeywords, S},
        {{"EditIPTCOptions", "PrismControlledVocabularies", Off, "0", -1}, &UsePrismControlledVocabularies, S},
        {{"EditIPTCOptions", "UseTGM", On, "1", -1}, &UseTGM, S},
        {{"EditIPTCOptions", "UseKeywordCatalog", On, "1", -1}, &UseKeywordCatalog, S},
        {{"EditIPTCOptions", "XMPCustomized", On, "1", -1}, &ShowXMPCustomizedPanels, S},
        {{"EditIPTCOptions", "Advanced", On, "1", -1}, &ShowAdvancedPanel, S},
        {{"EditIPTCOptions", "IPTCLegacy", On, "1", -1}, &ShowIPTCLegacyPanels, S},
        {{"EditIPTCOptions", "IPTCCustomized", On, "1", -1}, &ShowIPTCCustomizedPanel, S},
        {{"EditIPTCOptions", "DisplayTooltipsFields", On, "1", -1}, &DisplayTooltipsFields, S},
        {{"EditIPTCOptions", "KeepCreationDate", On, "1", -1}, &KeepCreationDate, S},
        {{"EditIPTCOptions", "SaveOriginalFile", Off, "0", -1}, &SaveOriginalFile, S},
        {{"EditIPTCOptions", "SaveFirstVersion", On, "1", -1}, &SaveFirstVersion, S},
        {{"EditIPTCOptions", "SaveFolder", Text, "", -1}, &SaveFolder, S},

        {{"Statistics", "AllFields", SettingKind::NonZeroFlag, "0", -1}, none, O},
        {{"Statistics", "IgnoreEmptyWords", Off, "0", -1}, none, O},
        {{"Statistics", "SearchWord", Off, "0", -1}, none, O},
        {{"Statistics", "AnalyseAutomatically", Off, "0", -1}, none, O},

        {{"XML", "XMLTitle", Text, "", -1}, none, O},
        {{"XML", "XSLFile", Text, "", -1}, none, O},
    };
    return table;
}

} // namespace

std::span<const SettingKey> SettingKeys()
{
    static const std::vector<SettingKey> keys = [] {
        std::vector<SettingKey> k;
        for (const Row& r : rows())
            k.push_back(r.key);
        return k;
    }();
    return keys;
}

const SettingKey* FindSettingKey(const QString& section, const QString& key)
{
    for (const SettingKey& k : SettingKeys())
        if (section.compare(QLatin1String(k.section), Qt::CaseInsensitive) == 0
            && key.compare(QLatin1String(k.key), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

void ResetSettingsVariables()
{
    for (const Row& r : rows()) {
        const QString text = QString::fromLatin1(r.key.defaultValue);
        if (auto* b = std::get_if<bool*>(&r.variable))
            **b = r.key.kind == SettingKind::FlagDefaultOn;
        else if (auto* n16 = std::get_if<qint16*>(&r.variable))
            **n16 = qint16(text.toInt());
        else if (auto* n32 = std::get_if<qint32*>(&r.variable))
            **n32 = text.toInt();
        else if (auto* t = std::get_if<QString*>(&r.variable))
            **t = text;
    }
    MainWindowLeft = MainWindowTop = MainWindowWidth = MainWindowHeight = MainWindowState = 0;
    ExternalAppNames = {};
    ExternalAppPaths = {};
    CustomizedFieldNumbers = {};
    CustomizedFieldLabels = {};
    XmpCustomPanelNames = {};
    XmpCustomNamespaces = {};
    XmpCustomPrefixes = {};
    XmpCustomLabels = {};
    XmpCustomNames = {};
    XmpNamespaceDeclarations.clear();
    XmpSelectionNamespaces.clear();
}

// Every variable holds its default from the program's first instruction on.
static const bool settingsInitialised = (ResetSettingsVariables(), true);

QColor ColourFromSetting(qint32 value)
{
    if (value < 0) {
        // A system colour: the application workspace is the darker grey behind documents.
        const QPalette palette = QGuiApplication::palette();
        return (value & 0xFF) == 12 ? palette.color(QPalette::Mid) : palette.color(QPalette::Window);
    }
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

qint32 SettingFromColour(const QColor& colour)
{
    return colour.red() + 256 * colour.green() + 65536 * colour.blue();
}

void SetXmpNamespaceDeclarations()
{
    XmpNamespaceDeclarations = QStringLiteral(
        "xmlns:x='adobe:ns:meta/'"
        " xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'"
        " xmlns:iX='http://ns.adobe.com/iX/1.0/'"
        " xmlns:pdf='http://ns.adobe.com/pdf/1.3/'"
        " xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'"
        " xmlns:xap='http://ns.adobe.com/xap/1.0/'"
        " xmlns:xapGImg='http://ns.adobe.com/xap/1.0/g/img/'"
        " xmlns:xapMM='http://ns.adobe.com/xap/1.0/mm/'"
        " xmlns:dc='http://purl.org/dc/elements/1.1/'"
        " xmlns:xapRights='http://ns.adobe.com/xap/1.0/rights/'"
        " xmlns:Iptc4xmpCore='http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/'");
    XmpSelectionNamespaces = XmpNamespaceDeclarations;
}
