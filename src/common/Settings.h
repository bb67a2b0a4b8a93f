// The program's settings: one application-wide variable per key of "Marbotane.ini", the table
// that gives every key its section, kind and default, the readers that the start-up calls
// section by section, and the read/write/delete helpers that the windows use for their own
// sections (placements, search histories, options without a variable of their own).
//
// Reading rules: a missing or empty key leaves the variable as it is (its default at start-up);
// a flag that defaults to off is on only for exactly "1", one that defaults to on is off only for
// exactly "0"; a number is the leading number of the text with a half rounded to the even
// neighbour, and a value that does not fit its 16- or 32-bit variable leaves it unchanged. No
// read creates the file; every write reaches the file at once.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <span>

// ---- [MainWindow] (twips; WindowState 0 normal, 1 minimized, 2 maximized)
extern qint32 MainWindowLeft;
extern qint32 MainWindowTop;
extern qint32 MainWindowWidth;
extern qint32 MainWindowHeight;
extern qint32 MainWindowState;

// ---- [ExternalApplications]: ApplicationName1..3 / ApplicationPath1..3 -> entries 0..2
extern std::array<QString, 3> ExternalAppNames;
extern std::array<QString, 3> ExternalAppPaths;

// ---- [Configuration]
extern QString CatalogueDbPath;          // LastDB (read by the start-up's catalogue check)
extern QString CurrentLanguage;          // Language, "English"
extern bool EditOnDoubleClick;           // EditIPTC, on
extern bool DisplayImageOption;          // DisplayImage, off
extern bool StayOnTop;                   // off
extern bool DisplayTooltipsHeadline;     // off
extern bool DisplayTooltipsCaption;      // on
extern bool DisplayTooltipsKeywords;     // off
extern qint32 TooltipsBackColor;         // colour number, 0 = system colour
extern qint32 TooltipsForeColor;         // colour number, 0 = system colour
extern bool SlideshowSelection;          // on
extern bool SlideshowTooltips;           // on
extern qint32 SlideshowTemporisation;    // tenths of a second, 30
extern qint32 SlideshowBackgroundColor;  // colour number, default SystemColourAppWorkspace
extern bool CreateThumbnails;            // off
extern bool ReCreateThumbnails;          // off
extern bool UseThumbnails;               // on
extern QString DestinationFolder;        // empty
extern QString DefaultCacheSize;         // default_cache_size, "200000"
extern QString KCDatabaseFile;           // KCDatabase, "English (sample).db" (read when the keyword catalogue opens)

// ---- [IPTCModified]
extern qint16 ModifiedFilter;            // Modified: 0 all, 1 never edited, 2 already edited
extern qint16 ChronologicalOrder;        // 1 ascending, anything else descending

// ---- [SearchOptions]
extern bool SearchAllIPTC;               // on
extern bool SearchKeywords;
extern bool SearchHeadline;
extern bool SearchCredit;
extern bool SearchCaption;
extern bool SearchByline;
extern bool SearchCity;
extern bool SearchCountry;
extern bool SearchFolderNames;           // on
extern bool SearchFileNames;             // on
extern qint16 TranslationDirection;      // Translation: 0 both ways, 1 first->second, 2 reverse
extern bool WithoutMetadata;
extern bool WithMetadata;
extern bool SearchField;
extern qint16 IndexIPTCField;            // -1 none
extern qint16 IndexSortedBy;             // -1 none
extern bool SortedByOrder;
extern bool WholeWord;
extern bool UseTranslation;
extern bool SearchWithoutAccents;

// ---- [EditIPTCOptions]
extern bool ShowIPTCPanels;                  // IPTC, on
extern bool ShowIPTCCorePanels;              // IPTCCore, on
extern bool ShowDISCPanel;                   // DISC, on
extern bool UseIPTCControlledVocabularies;   // IPTCControlledVocabularies, on
extern bool AddSubjectTermsInKeywords;       // on
extern bool UsePrismControlledVocabularies;  // PrismControlledVocabularies, off
extern bool UseTGM;                          // on
extern bool UseKeywordCatalog;               // on
extern bool ShowXMPCustomizedPanels;         // XMPCustomized, on
extern bool ShowAdvancedPanel;               // Advanced, on
extern bool ShowIPTCLegacyPanels;            // IPTCLegacy, on
extern bool ShowIPTCCustomizedPanel;         // IPTCCustomized, on
extern bool DisplayTooltipsFields;           // on
extern bool KeepCreationDate;                // on
extern bool SaveOriginalFile;                // off
extern bool SaveFirstVersion;                // on
extern QString SaveFolder;                   // empty

// ---- [CustomizedFieldNames]: Index<i> / Name<i> -> entries i = 0..15
inline constexpr int CustomizedFieldCount = 16;
extern std::array<QString, CustomizedFieldCount> CustomizedFieldNumbers;
extern std::array<QString, CustomizedFieldCount> CustomizedFieldLabels;

// ---- [XMPCustomized]: panels p = 1..3 and fields n = 1..10 sit at their own numbers
// (entry 0 of each dimension stays unused and empty).
inline constexpr int XmpCustomPanelCount = 3;
inline constexpr int XmpCustomFieldCount = 10;
extern std::array<QString, XmpCustomPanelCount + 1> XmpCustomPanelNames;   // Panel<p>
extern std::array<QString, XmpCustomPanelCount + 1> XmpCustomNamespaces;   // NS<p>
extern std::array<QString, XmpCustomPanelCount + 1> XmpCustomPrefixes;     // Prefix<p>
extern std::array<std::array<QString, XmpCustomFieldCount + 1>, XmpCustomPanelCount + 1> XmpCustomLabels; // Label<p>_<n>
extern std::array<std::array<QString, XmpCustomFieldCount + 1>, XmpCustomPanelCount + 1> XmpCustomNames;  // Name<p>_<n>

// ---- Fixed at start-up, not stored in the file
extern QString XmpNamespaceDeclarations;
extern QString XmpSelectionNamespaces;

// ---- Colours are stored as red + 256 x green + 65536 x blue. A number with the top bit set
// names a system colour by its index in the low byte (the slideshow background defaults to the
// application-workspace colour, index 12).
inline constexpr qint32 SystemColourAppWorkspace = qint32(0x8000000C);
QColor ColourFromSetting(qint32 value);
qint32 SettingFromColour(const QColor& colour);

// ---- The key table
enum class SettingKind {
    Text,
    FlagDefaultOff,
    FlagDefaultOn,
    Number16,
    Number32,
    Colour,
    NonZeroFlag, // "0" off, any other non-empty value on, missing or empty: off
};

struct SettingKey {
    const char* section;
    const char* key;
    SettingKind kind;
    const char* defaultValue; // as the file would hold it; "" for none
    int rangeMax;             // >= 0: a number outside 0..rangeMax reads as 0
};

// Every single key of the file (the numbered families and window placements excepted), section
// by section in the order the start-up reads them.
std::span<const SettingKey> SettingKeys();
const SettingKey* FindSettingKey(const QString& section, const QString& key);

// Puts every variable above back to its default (as when the program starts).
void ResetSettingsVariables();

// ---- Reading and writing one key of "Marbotane.ini" by the table's kind. The readers give the
// key's default when it is missing or empty (or out of range).
QString ReadTextSetting(const QString& section, const QString& key);
bool ReadFlagSetting(const QString& section, const QString& key);
qint32 ReadNumberSetting(const QString& section, const QString& key);
void WriteTextSetting(const QString& section, const QString& key, const QString& value);
void WriteFlagSetting(const QString& section, const QString& key, bool on);
void WriteNumberSetting(const QString& section, const QString& key, qint64 value);
void DeleteSettingsSection(const QString& section);

// Writes the key that mirrors a settings variable of the key table, from its current value
// (the MainWindow placement is written with WriteWindowPlacement).
void SaveSetting(const bool& variable);
void SaveSetting(const qint16& variable);
void SaveSetting(const qint32& variable);
void SaveSetting(const QString& variable);

// ---- Numbered families
// Search histories (Search, CodesSearch, TGMSearch, KCSearch): Contents1..Contents10 present,
// in order; writing deletes the section and writes Contents1..n without gaps.
QStringList ReadSearchHistory(const QString& section);
void WriteSearchHistory(const QString& section, const QStringList& entries);
// [EmptyWords] Word0, Word1, ... until the first missing or empty key; writing replaces the section.
QStringList ReadEmptyWords();
void WriteEmptyWords(const QStringList& words);
// [CustomizedFieldNames] as the custom-field dialog saves it: the section is replaced by the
// rows whose number and name are both set and whose number is a number above 0, each
// under its own index (gaps stay).
void WriteCustomizedFieldNames(const std::array<QString, CustomizedFieldCount>& numbers,
                               const std::array<QString, CustomizedFieldCount>& labels);

// Window placements (MainWindow, EditIPTCWindow, DisplayWindow, CodesWindow, TGMWindow,
// KCWindow): each value present in the file, in twips.
struct WindowPlacementSetting {
    std::optional<qint32> left, top, width, height, state;
};
WindowPlacementSetting ReadWindowPlacement(const QString& section);
// Writes Left and Top, then Width and Height when given, then WindowState when given.
void WriteWindowPlacement(const QString& section, qint32 left, qint32 top,
                          std::optional<qint32> width = std::nullopt, std::optional<qint32> height = std::nullopt,
                          std::optional<qint32> state = std::nullopt);

// ---- Start-up readers, one per section, in the order the start-up calls them
struct MainWindowPlacement {
    qint32 left = 0, top = 0, width = 0, height = 0, state = 0;
};
// [MainWindow]: each missing key keeps the window's current value; a stored state of 1 gives 2;
// a state outside 0..2 or a negative size keeps the current value. Sets the MainWindow variables.
MainWindowPlacement ReadMainWindowSettings(const MainWindowPlacement& current);
void ReadExternalApplicationsSettings();
// [Configuration] from default_cache_size to Language (LastDB and KCDatabase are read where
// they are used).
void ReadConfigurationSettings();
void ReadIPTCModifiedSettings();
void ReadSearchOptionsSettings();
void ReadEditIPTCOptionsSettings();
void ReadCustomizedFieldNamesSettings();
void SetXmpNamespaceDeclarations();
void ReadXMPCustomizedSettings();
// [Configuration] LastDB, or nothing when missing or empty.
std::optional<QString> ReadLastDB();
// [Configuration] KCDatabase into KCDatabaseFile.
void ReadKCDatabaseSetting();
