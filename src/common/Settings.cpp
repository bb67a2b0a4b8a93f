// Settings variables, the table of every key of "Marbotane.ini", and the readers and writers
// built on the profile-file engine.
#include "common/Settings.h"

#include "common/ProgramPaths.h"
#include "common/TypedNumber.h"
#include "platform/ProfileFile.h"

#include <QGuiApplication>
#include <QPalette>
#include <limits>
#include <variant>
#include <vector>

// Not in the key table, so ResetSettingsVariables zeroes these by hand and only
// ReadMainWindowSettings fills them from the file.
qint32 MainWindowLeft = 0;
qint32 MainWindowTop = 0;
qint32 MainWindowWidth = 0;
qint32 MainWindowHeight = 0;
qint32 MainWindowState = 0;

// Entry n - 1 holds ApplicationName<n> / ApplicationPath<n>, filled by
// ReadExternalApplicationsSettings; like the placement variables these sit outside the key table.
std::array<QString, 3> ExternalAppNames;
std::array<QString, 3> ExternalAppPaths;

// Each variable from here to SaveFolder is pointed at by one row of the key table. It is defined
// above settingsInitialised in this file, so it is constructed before that initialiser resets it
// to its default.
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

// Read as 16-bit numbers; a stored value that does not fit leaves the variable unchanged, and
// Translation also goes through its 0..2 range check.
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

// Filled entry by entry from Index<i> / Name<i> by ReadCustomizedFieldNamesSettings;
// WriteCustomizedFieldNames takes arrays of this shape.
std::array<QString, CustomizedFieldCount> CustomizedFieldNumbers;
std::array<QString, CustomizedFieldCount> CustomizedFieldLabels;

// Sized one larger so panel p and field n index directly; ReadXMPCustomizedSettings writes only
// indices 1 and up.
std::array<QString, XmpCustomPanelCount + 1> XmpCustomPanelNames;
std::array<QString, XmpCustomPanelCount + 1> XmpCustomNamespaces;
std::array<QString, XmpCustomPanelCount + 1> XmpCustomPrefixes;
std::array<std::array<QString, XmpCustomFieldCount + 1>, XmpCustomPanelCount + 1> XmpCustomLabels;
std::array<std::array<QString, XmpCustomFieldCount + 1>, XmpCustomPanelCount + 1> XmpCustomNames;

// Never read from or written to the file; SetXmpNamespaceDeclarations fills both.
QString XmpNamespaceDeclarations;
QString XmpSelectionNamespaces;

namespace {

using Variable = std::variant<std::monostate, bool*, qint16*, qint32*, QString*>;

// When a key is read: by its section's start-up reader, or by its own window or reader.
enum class ReadBy { StartUp, Owner };

// One key of the file. variable is the global that mirrors it, or monostate when the key's window
// reads it through ReadTextSetting and the like. readBy decides whether readStartUpSection copies
// it in; LastDB and KCDatabase have variables but are Owner rows, read elsewhere.
struct Row {
    SettingKey key;
    Variable variable;
    ReadBy readBy;
};

// Short aliases so that every table row stays on one line.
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
    // A function-local static, built on the first call, so the table exists when
    // settingsInitialised runs during static initialisation. findRow takes the first
    // case-insensitive match and rowOfVariable the first row holding a given address, so each
    // section/key pair and each variable must appear at most once. Only ApplyTemplateOption and
    // Translation set a rangeMax (2).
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
    // The reference stays valid for the whole program; the Row pointers handed out by findRow rely
    // on that.
    return table;
}

// Linear scan with case-insensitive comparison of both names, so "configuration"/"language" finds
// the Language row. Returns nullptr when no row matches.
const Row* findRow(const QString& section, const QString& key)
{
    // The first matching row wins.
    for (const Row& r : rows())
        if (section.compare(QLatin1String(r.key.section), Qt::CaseInsensitive) == 0
            && key.compare(QLatin1String(r.key.key), Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

} // namespace

// The flat copy is built once from the table and kept static, so the returned span never dangles.
std::span<const SettingKey> SettingKeys()
{
    // Same order as rows(), i.e. section by section in start-up reading order.
    static const std::vector<SettingKey> keys = [] {
        std::vector<SettingKey> k;
        for (const Row& r : rows())
            k.push_back(r.key);
        return k;
    }();
    return keys;
}

// The pointer points into the static table and stays valid; nullptr for a key the table does not
// hold.
const SettingKey* FindSettingKey(const QString& section, const QString& key)
{
    const Row* r = findRow(section, key);
    return r ? &r->key : nullptr;
}

// Number and text defaults come from each row's default text, while a flag's default comes from
// its kind, not its text. Example: IndexIPTCField's "-1" gives qint16(-1), and
// DisplayTooltipsCaption (On) becomes true.
void ResetSettingsVariables()
{
    // Rows whose variable is monostate match no branch and are skipped.
    for (const Row& r : rows()) {
        const QString text = QString::fromLatin1(r.key.defaultValue);
        // A Colour row holds a qint32*, so its default text is parsed by toInt like any 32-bit
        // number.
        if (auto* b = std::get_if<bool*>(&r.variable))
            **b = r.key.kind == SettingKind::FlagDefaultOn;
        else if (auto* n16 = std::get_if<qint16*>(&r.variable))
            **n16 = qint16(text.toInt());
        else if (auto* n32 = std::get_if<qint32*>(&r.variable))
            **n32 = text.toInt();
        else if (auto* t = std::get_if<QString*>(&r.variable))
            **t = text;
    }
    // Everything outside the key table is reset here by hand; a new variable that has no row must
    // be added to this list.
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

// A negative value means the top bit is set, so it names a system colour. The value is then
// resolved from the application palette each time, not stored as RGB.
QColor ColourFromSetting(qint32 value)
{
    if (value < 0) {
        // A system colour: the application workspace is the darker grey behind documents.
        const QPalette palette = QGuiApplication::palette();
        // Only low-byte index 12 maps to the darker Mid role; every other system index falls back
        // to Window. SystemColourAppWorkspace thus gives palette Mid.
        return (value & 0xFF) == 12 ? palette.color(QPalette::Mid) : palette.color(QPalette::Window);
    }
    // Non-negative values are the red + 256 x green + 65536 x blue form described in the header.
    return NumberToColour(value);
}

// The inverse of the non-negative branch only; a system colour index is never produced here.
qint32 SettingFromColour(const QColor& colour) { return ColourToNumber(colour); }

// A fixed list of XML namespace attributes, separated by single spaces. Nothing here depends on
// the file, so it can be called at any point of the start-up.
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
    // The selection list starts out as the same text as the full declaration list.
    XmpSelectionNamespaces = XmpNamespaceDeclarations;
}

namespace {

// A new ProfileFile on the program's settings path for each call. Each reader or writer below
// opens one per operation, or one shared by a whole loop.
ProfileFile settingsFile() { return ProfileFile(ProgramPaths::settingsIniPath()); }


// Aborts the program through qFatal for a section/key the table lacks. The Read*Setting functions
// therefore accept only table keys, while the Write* functions accept any key.
const Row& rowOf(const QString& section, const QString& key)
{
    const Row* r = findRow(section, key);
    if (!r)
        qFatal("settings key [%s] %s is missing from the key table", qPrintable(section), qPrintable(key));
    return *r;
}

// Matches by address, so only the globals named in the table work; passing a local copy ends in
// qFatal. T chooses the variant alternative, so a qint16 is searched only among qint16* rows.
template <typename T>
const Row& rowOfVariable(const T& variable)
{
    for (const Row& r : rows())
        if (auto* p = std::get_if<T*>(&r.variable); p && *p == &variable)
            return r;
    qFatal("a settings variable is missing from the key table");
}

// rangeMax -1 turns the check off. With rangeMax 2, a value of 3 or -1 becomes 0 and 2 stays 2.
qint32 applyRange(const SettingKey& k, qint32 value)
{
    return (k.rangeMax >= 0 && (value < 0 || value > k.rangeMax)) ? 0 : value;
}

// The table holds Latin-1 char pointers; these wrap them as QStrings for the ProfileFile calls.
QString sectionOf(const Row& r) { return QLatin1String(r.key.section); }
QString keyOf(const Row& r) { return QLatin1String(r.key.key); }

// Reads one row into its variable; a missing or empty key leaves the variable as it is.
void readIntoVariable(const ProfileFile& ini, const Row& r)
{
    // Numbers and text pass the variable's current value as the fallback, which is how a missing
    // key leaves it unchanged. Flags pass the kind's default instead.
    const QString section = sectionOf(r), key = keyOf(r);
    if (auto* b = std::get_if<bool*>(&r.variable))
        **b = ini.readFlag(section, key, r.key.kind == SettingKind::FlagDefaultOn);
    else if (auto* n16 = std::get_if<qint16*>(&r.variable))
        **n16 = qint16(applyRange(r.key, ini.readNumber16(section, key, **n16)));
    else if (auto* n32 = std::get_if<qint32*>(&r.variable))
        **n32 = applyRange(r.key, ini.readNumber32(section, key, **n32));
    else if (auto* t = std::get_if<QString*>(&r.variable))
        **t = ini.readString(section, key, **t);
}

// One ProfileFile serves every row of the section. qstrcmp compares exactly and case-sensitively,
// so the caller's literal must match the table's spelling. Rows are read in table order.
void readStartUpSection(const char* section)
{
    const ProfileFile ini = settingsFile();
    for (const Row& r : rows())
        if (r.readBy == ReadBy::StartUp && qstrcmp(r.key.section, section) == 0)
            readIntoVariable(ini, r);
}

} // namespace

// Falls back to the table's default text when the key is missing. The caller's spelling of the
// names is used for the file lookup.
QString ReadTextSetting(const QString& section, const QString& key)
{
    const Row& r = rowOf(section, key);
    return settingsFile().readString(section, key, QLatin1String(r.key.defaultValue));
}

// Returns a bool for any row, but the rule depends on the row's kind.
bool ReadFlagSetting(const QString& section, const QString& key)
{
    const Row& r = rowOf(section, key);
    const ProfileFile ini = settingsFile();
    // NonZeroFlag example: "2" or "00" reads as on, "0" as off, and a missing or empty value as
    // off.
    if (r.key.kind == SettingKind::NonZeroFlag) {
        const QString value = ini.readString(section, key);
        return !value.isEmpty() && value != QLatin1String("0");
    }
    return ini.readFlag(section, key, r.key.kind == SettingKind::FlagDefaultOn);
}

// Works for both number kinds; the table's default text supplies the fallback.
qint32 ReadNumberSetting(const QString& section, const QString& key)
{
    const Row& r = rowOf(section, key);
    const qint32 fallback = QString::fromLatin1(r.key.defaultValue).toInt();
    const ProfileFile ini = settingsFile();
    // A Number16 row is read as 16 bits, with its fallback narrowed to qint16; either result then
    // passes the row's range check.
    const qint32 value = r.key.kind == SettingKind::Number16 ? ini.readNumber16(section, key, qint16(fallback))
                                                             : ini.readNumber32(section, key, fallback);
    return applyRange(r.key, value);
}

// None of the writers consult the key table, so they also serve the windows' own sections and
// keys.
void WriteTextSetting(const QString& section, const QString& key, const QString& value)
{
    settingsFile().writeString(section, key, value);
}

void WriteFlagSetting(const QString& section, const QString& key, bool on) { settingsFile().writeFlag(section, key, on); }

// qint64 takes qint16 and qint32 values, as well as anything wider, unchanged.
void WriteNumberSetting(const QString& section, const QString& key, qint64 value)
{
    settingsFile().writeNumber(section, key, value);
}

void DeleteSettingsSection(const QString& section) { settingsFile().deleteSection(section); }

// Writes under the table's section and key for this exact variable, and aborts through
// rowOfVariable if it has no row.
void SaveSetting(const bool& variable)
{
    const Row& r = rowOfVariable(variable);
    WriteFlagSetting(sectionOf(r), keyOf(r), variable);
}

void SaveSetting(const qint16& variable)
{
    const Row& r = rowOfVariable(variable);
    WriteNumberSetting(sectionOf(r), keyOf(r), variable);
}

void SaveSetting(const qint32& variable)
{
    const Row& r = rowOfVariable(variable);
    WriteNumberSetting(sectionOf(r), keyOf(r), variable);
}

void SaveSetting(const QString& variable)
{
    const Row& r = rowOfVariable(variable);
    WriteTextSetting(sectionOf(r), keyOf(r), variable);
}

namespace {

// Only Contents1..Contents10 are read back. WriteSearchHistory writes every entry it is given, so
// entries beyond the tenth stay in the file unread.
constexpr int SearchHistoryReadCount = 10;

// For example ("Contents", 3) gives "Contents3", and ("Word", 0) gives "Word0".
QString numberedKey(const char* prefix, int n) { return QLatin1String(prefix) + QString::number(n); }

// Replaces a section by a list written as <prefix><first>, <prefix><first + 1>, ...
void writeNumberedList(const QString& section, const char* prefix, int first, const QStringList& values)
{
    ProfileFile ini = settingsFile();
    // Deleting first removes higher-numbered keys left by a longer earlier list.
    ini.deleteSection(section);
    // An empty list leaves the section deleted, with nothing written back.
    if (values.isEmpty())
        return;
    ProfileEntries entries;
    for (int i = 0; i < values.size(); ++i)
        entries.append({numberedKey(prefix, first + i), values[i]});
    ini.writeSection(section, entries);
}

} // namespace

// Empty or missing slots are skipped, so gaps close up. Contents1 "a", no Contents2 and Contents3
// "b" read as ["a", "b"].
QStringList ReadSearchHistory(const QString& section)
{
    const ProfileFile ini = settingsFile();
    QStringList entries;
    for (int n = 1; n <= SearchHistoryReadCount; ++n) {
        const QString value = ini.readString(section, numberedKey("Contents", n));
        if (!value.isEmpty())
            entries.append(value);
    }
    return entries;
}

void WriteSearchHistory(const QString& section, const QStringList& entries)
{
    writeNumberedList(section, "Contents", 1, entries);
}

// Starts at Word0, matching WriteEmptyWords' first index of 0, and stops at the first empty value.
// A gap therefore hides every later word.
QStringList ReadEmptyWords()
{
    const ProfileFile ini = settingsFile();
    QStringList words;
    for (int n = 0;; ++n) {
        const QString word = ini.readString(QStringLiteral("EmptyWords"), numberedKey("Word", n));
        if (word.isEmpty())
            return words;
        words.append(word);
    }
}

void WriteEmptyWords(const QStringList& words) { writeNumberedList(QStringLiteral("EmptyWords"), "Word", 0, words); }

// Index<i> and Name<i> keep the row's own i, so the section can have gaps, and
// ReadCustomizedFieldNamesSettings puts each row back at the same entry.
void WriteCustomizedFieldNames(const std::array<QString, CustomizedFieldCount>& numbers,
                               const std::array<QString, CustomizedFieldCount>& labels)
{
    const QString section = QStringLiteral("CustomizedFieldNames");
    ProfileEntries entries;
    for (int i = 0; i < CustomizedFieldCount; ++i) {
        // Read as the window's check reads what was typed there.
        const std::optional<double> number = ReadTypedNumber(numbers[i]);
        // The row is skipped when its label is empty, its number text is not a number, or the
        // number is not above 0, as with "0" or "-5". The > 0 test is negated rather than written
        // as <= 0.
        if (labels[i].isEmpty() || !number || !(*number > 0))
            continue;
        entries.append({numberedKey("Index", i), numbers[i]});
        entries.append({numberedKey("Name", i), labels[i]});
    }
    ProfileFile ini = settingsFile();
    // The section is replaced as a whole; with no valid rows it is simply gone.
    ini.deleteSection(section);
    if (!entries.isEmpty())
        ini.writeSection(section, entries);
}

// Each of the five values is independent, so a file holding only Left and Top gives width, height
// and state as nullopt.
WindowPlacementSetting ReadWindowPlacement(const QString& section)
{
    const ProfileFile ini = settingsFile();
    auto number = [&](const char* key) -> std::optional<qint32> {
        const QString value = ini.readString(section, QLatin1String(key));
        if (value.isEmpty())
            return std::nullopt;
        // The text's leading number is taken as 64 bits, so a too-large value is detected here and
        // gives nullopt, not a wrapped qint32.
        const std::optional<qint64> n = ProfileFile::leadingNumber(value);
        if (!n || *n < std::numeric_limits<qint32>::min() || *n > std::numeric_limits<qint32>::max())
            return std::nullopt;
        return qint32(*n);
    };
    // The order matches WindowPlacementSetting's fields: left, top, width, height, state.
    return {number("Left"), number("Top"), number("Width"), number("Height"), number("WindowState")};
}

// Left and Top are always written; any value left as nullopt is not written, so the file keeps
// what it already had for that key.
void WriteWindowPlacement(const QString& section, qint32 left, qint32 top, std::optional<qint32> width,
                          std::optional<qint32> height, std::optional<qint32> state)
{
    ProfileFile ini = settingsFile();
    ini.writeNumber(section, QStringLiteral("Left"), left);
    ini.writeNumber(section, QStringLiteral("Top"), top);
    if (width)
        ini.writeNumber(section, QStringLiteral("Width"), *width);
    if (height)
        ini.writeNumber(section, QStringLiteral("Height"), *height);
    if (state)
        ini.writeNumber(section, QStringLiteral("WindowState"), *state);
}

// current supplies every fallback. The result also updates the MainWindow globals, even when the
// file holds nothing.
MainWindowPlacement ReadMainWindowSettings(const MainWindowPlacement& current)
{
    const WindowPlacementSetting stored = ReadWindowPlacement(QStringLiteral("MainWindow"));
    MainWindowPlacement p = current;
    p.left = stored.left.value_or(current.left);
    p.top = stored.top.value_or(current.top);
    // The window refuses a negative size; that part of the placement stays as it is.
    if (stored.width && *stored.width >= 0)
        p.width = *stored.width;
    if (stored.height && *stored.height >= 0)
        p.height = *stored.height;
    // Example: a stored 1 (minimized) gives 2 (maximized), 0 and 2 pass unchanged, and 3 or -1
    // keep current.state.
    if (stored.state && *stored.state >= 0 && *stored.state <= 2)
        p.state = *stored.state == 1 ? 2 : *stored.state;
    MainWindowLeft = p.left;
    MainWindowTop = p.top;
    MainWindowWidth = p.width;
    MainWindowHeight = p.height;
    MainWindowState = p.state;
    return p;
}

// Each entry's present value is its fallback, so a missing key keeps what ResetSettingsVariables
// or an earlier read left.
void ReadExternalApplicationsSettings()
{
    const ProfileFile ini = settingsFile();
    const QString section = QStringLiteral("ExternalApplications");
    for (int n = 1; n <= int(ExternalAppNames.size()); ++n) {
        ExternalAppNames[n - 1] = ini.readString(section, numberedKey("ApplicationName", n), ExternalAppNames[n - 1]);
        ExternalAppPaths[n - 1] = ini.readString(section, numberedKey("ApplicationPath", n), ExternalAppPaths[n - 1]);
    }
}

// Each reads the StartUp rows of one section; the Owner rows in Configuration are left to their
// windows and readers.
void ReadConfigurationSettings() { readStartUpSection("Configuration"); }
void ReadIPTCModifiedSettings() { readStartUpSection("IPTCModified"); }
void ReadSearchOptionsSettings() { readStartUpSection("SearchOptions"); }
void ReadEditIPTCOptionsSettings() { readStartUpSection("EditIPTCOptions"); }

// Both arrays are assigned at every index, so an entry missing from the file replaces whatever the
// array held before.
void ReadCustomizedFieldNamesSettings()
{
    const ProfileFile ini = settingsFile();
    const QString section = QStringLiteral("CustomizedFieldNames");
    for (int i = 0; i < CustomizedFieldCount; ++i) {
        CustomizedFieldNumbers[i] = ini.readString(section, numberedKey("Index", i));
        CustomizedFieldLabels[i] = ini.readString(section, numberedKey("Name", i));
    }
}

// Panels start at 1, and field keys join panel and field numbers with an underscore, e.g. panel 2,
// field 7 gives Label2_7 and Name2_7.
void ReadXMPCustomizedSettings()
{
    const ProfileFile ini = settingsFile();
    const QString section = QStringLiteral("XMPCustomized");
    for (int p = 1; p <= XmpCustomPanelCount; ++p) {
        XmpCustomPanelNames[p] = ini.readString(section, numberedKey("Panel", p));
        XmpCustomNamespaces[p] = ini.readString(section, numberedKey("NS", p));
        XmpCustomPrefixes[p] = ini.readString(section, numberedKey("Prefix", p));
        for (int n = 1; n <= XmpCustomFieldCount; ++n) {
            const QString suffix = QString::number(p) + QLatin1Char('_') + QString::number(n);
            XmpCustomLabels[p][n] = ini.readString(section, QStringLiteral("Label") + suffix);
            XmpCustomNames[p][n] = ini.readString(section, QStringLiteral("Name") + suffix);
        }
    }
}

// Reads the file directly, without the table's default, and does not set CatalogueDbPath.
std::optional<QString> ReadLastDB()
{
    const QString path = settingsFile().readString(QStringLiteral("Configuration"), QStringLiteral("LastDB"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

// Goes through KCDatabaseFile's own row, so a missing or empty key keeps the current value:
// "English (sample).db" after a reset.
void ReadKCDatabaseSetting() { readIntoVariable(settingsFile(), rowOfVariable(KCDatabaseFile)); }
