// Loading the controlled-vocabulary files (see ControlledVocabularies.h).
#include "localisation/ControlledVocabularies.h"

#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "localisation/LanguageFile.h"
#include "platform/UiServices.h"

#include <QDir>
#include <QFileInfo>
#include <array>

// Each root points into its document. The loader therefore clears a root before it resets the
// document that holds it, and only the loader writes these.
std::unique_ptr<XmlDocument> SubjectCodeDocument, SceneDocument, GenreDocument, CountryCodeDocument, Tgm1Document,
    Tgm2Document, PrismCategoryDocument;
XmlNode SubjectCodeRoot, SceneRoot, GenreRoot, CountryCodeRoot, Tgm1Root, Tgm2Root, PrismCategoryRoot;
QString SubjectCodeFile, SceneFile, GenreFile, CountryCodeFile, Tgm1File, Tgm2File, PrismCategoryFile;

namespace {

// The row order is the index that SwitchedOn and the PRISM check in the loader rely on: 0 to 2 the
// NewsCodes, 3 the country list, 4 and 5 TGM, 6 PRISM. Reordering the rows means changing both.
const std::array<ControlledVocabularyHolder, ControlledVocabularyCount> Holders{{
    {"SubjectCode", "iptc/iptc-subjectcode/iptc-subjectcode", &SubjectCodeDocument, &SubjectCodeRoot, &SubjectCodeFile},
    {"Scene", "iptc/iptc-scene/iptc-scene", &SceneDocument, &SceneRoot, &SceneFile},
    {"Genre", "iptc/iptc-genre/iptc-genre", &GenreDocument, &GenreRoot, &GenreFile},
    {"CountryCode", "ISO-3166/iso_3166-1_list", &CountryCodeDocument, &CountryCodeRoot, &CountryCodeFile},
    {"Tgm1", "tgm/tgm1", &Tgm1Document, &Tgm1Root, &Tgm1File},
    {"Tgm2", "tgm/tgm2", &Tgm2Document, &Tgm2Root, &Tgm2File},
    {"PrismCategory", "prism/prism-category", &PrismCategoryDocument, &PrismCategoryRoot, &PrismCategoryFile},
}};

// Index 6 falls to the default, as would any index past it.
bool SwitchedOn(int index)
{
    switch (index) {
    case 0: case 1: case 2: return UseIPTCControlledVocabularies;
    case 3: return true;
    case 4: case 5: return UseTGM;
    default: return UsePrismControlledVocabularies;
    }
}

bool IsVisibleFile(const QFileInfo& info) { return info.isFile() && !info.fileName().startsWith(u'.'); }

} // namespace

// at() throws std::out_of_range for an index outside 0..6 instead of reading past the table.
const ControlledVocabularyHolder& ControlledVocabularyAt(int index) { return Holders.at(std::size_t(index)); }

QString PrismSelectionNamespaces()
{
    return QStringLiteral("xmlns:rdf='%1' xmlns:pcv='%2'")
        .arg(QLatin1String(RdfNamespaceUri), QLatin1String(PrismVocabularyNamespaceUri));
}

QString ExistingFileIgnoringCase(const QString& path)
{
    const QFileInfo exact(path);
    if (IsVisibleFile(exact))
        return path;
    const QDir folder = exact.dir();
    const QString wanted = exact.fileName();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0 && IsVisibleFile(QFileInfo(folder.filePath(name))))
            return folder.filePath(name);
    return {};
}

namespace {
bool LoadRequested = false;
} // namespace

void RequestControlledVocabularies() { LoadRequested = true; }

void EnsureControlledVocabularies()
{
    if (LoadRequested)
        LoadControlledVocabularies();
}

void LoadControlledVocabularies()
{
    // Cleared first, so a direct load also answers a pending request and
    // EnsureControlledVocabularies does not load a second time.
    LoadRequested = false;
    const QString folder = ProgramPaths::vocabulariesFolder();
    // 1. The file of each vocabulary: its language form when that exists, else its plain form.
    std::array<QString, ControlledVocabularyCount> found;
    for (int i = 0; i < ControlledVocabularyCount; ++i) {
        const QString base = folder + QLatin1String(Holders[i].RelativePath);
        const QString plain = base + QStringLiteral(".xml");
        QString chosen = plain;
        // With no language code only the plain file is looked for. With one, say "de", the file
        // base_de.xml in any letter case is preferred.
        if (!CurrentLanguageCode.isEmpty()) {
            const QString localised = ExistingFileIgnoringCase(base + u'_' + CurrentLanguageCode + QStringLiteral(".xml"));
            if (!localised.isEmpty())
                chosen = localised;
        }
        *Holders[i].File = chosen;
        // A localised path has already been checked, so only the plain one is checked here. File
        // keeps the plain path even when no such file exists, and found is then empty.
        found[i] = chosen == plain ? ExistingFileIgnoringCase(plain) : chosen;
    }
    // 2. Each in order; without a parser the ones after the failing one keep what they held.
    for (int i = 0; i < ControlledVocabularyCount; ++i) {
        const ControlledVocabularyHolder& v = Holders[i];
        *v.Root = XmlNode();
        v.Document->reset();
        if (found[i].isEmpty() || !SwitchedOn(i))
            continue;
        // The parser is asked for only when a vocabulary would really be parsed. Returning here
        // leaves the later rows as they were.
        if (!XmlParserAvailable()) {
            Beep();
            ShowMessage(QStringLiteral("parser MSXML v. 6.0 not installed"), MsgIcon::Error);
            return;
        }
        *v.Document = std::make_unique<XmlDocument>();
        // Index 6 is PRISM. Its selection namespaces are set before the load so that
        // pcv:Descriptor matches whatever prefix the file binds.
        if (i == 6)
            (*v.Document)->setSelectionNamespaces(PrismSelectionNamespaces());
        (*v.Document)->loadFile(found[i]);
        *v.Root = (*v.Document)->documentElement();
        *v.File = QFileInfo(found[i]).fileName();
    }
}
