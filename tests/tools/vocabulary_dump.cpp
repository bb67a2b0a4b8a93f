// vocabulary_dump DIR [LANGUAGE]: runs the settings and the language loader of the program
// folder DIR (with LANGUAGE in place of the configured language) and prints one line per
// controlled vocabulary (see README.md).
#include <QCoreApplication>
#include <cstdio>

#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "localisation/ControlledVocabularies.h"
#include "localisation/LanguageFile.h"
#include "tools/ConsoleUi.h"

namespace {

// Entries of the vocabulary: topics, country entries, TGM sections or PRISM descriptors.
int EntryCount(int index, const XmlNode& root)
{
    // An unloaded vocabulary has a null root: it counts as no entries, and its document is then
    // never dereferenced.
    if (root.isNull())
        return 0;
    // The document is reached through two dereferences of the holder's Document; node paths are
    // evaluated from root within it.
    const XmlDocument& document = **ControlledVocabularyAt(index).Document;
    // The kind of entry counted depends only on the position in the vocabulary list: 0 to 2 count
    // NewsItem topics, 3 counts ISO 3166-1 entries, 4 and 5 count sections, and every later index
    // counts pcv:Descriptor nodes.
    switch (index) {
    case 0: case 1: case 2:
        return int(document.selectNodes(root, QStringLiteral("NewsItem/TopicSet/Topic")).size());
    case 3:
        return int(root.childElements(QString(), QStringLiteral("ISO_3166-1_Entry")).size());
    case 4: case 5:
        return int(root.childElements(QString(), QStringLiteral("section")).size());
    default:
        return int(document.selectNodes(root, QStringLiteral("pcv:Descriptor")).size());
    }
}

QString RevisionId(int index, const XmlNode& root)
{
    // Only indexes 0 to 2 are searched for a RevisionId; the others, and any unloaded vocabulary,
    // print "-".
    if (root.isNull() || index > 2)
        return QStringLiteral("-");
    const XmlDocument& document = **ControlledVocabularyAt(index).Document;
    const XmlNode node = document.selectSingleNode(root, QStringLiteral("NewsItem/Identification/NewsIdentifier/RevisionId"));
    return node.isNull() ? QStringLiteral("-") : node.text();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() > 2) {
        std::fprintf(stderr, "usage: vocabulary_dump DIR [LANGUAGE]\n");
        return 2;
    }
    // Installed before settings and languages are read, so that any box raised while loading
    // reaches this console UI; it is removed again before exit.
    ConsoleUi ui;
    UiServices::install(&ui);
    ProgramPaths::setProgramFolder(args[0]);
    ResetSettingsVariables();
    ReadConfigurationSettings();
    ReadEditIPTCOptionsSettings();
    // Set after the configuration is read, so the given language replaces the configured one for
    // LoadLanguageFile.
    if (args.size() == 2)
        CurrentLanguage = args[1];
    // The vocabulary loader must be hooked in before LoadLanguageFile, so that loading the
    // language also loads the vocabularies listed below.
    LanguageLoadHooks hooks;
    hooks.loadVocabularies = LoadControlledVocabularies;
    SetLanguageLoadHooks(std::move(hooks));
    LoadLanguageFile();

    for (int i = 0; i < ControlledVocabularyCount; ++i) {
        const ControlledVocabularyHolder& v = ControlledVocabularyAt(i);
        const XmlNode& root = *v.Root;
        // One tab-separated line: name, file, root element name, entry count and revision; "-"
        // stands for an absent root or revision.
        const QString line = QStringList{QLatin1String(v.Name), *v.File, root.isNull() ? QStringLiteral("-") : root.name(),
                                         QString::number(EntryCount(i, root)), RevisionId(i, root)}
                                 .join(u'\t');
        std::printf("%s\n", qUtf8Printable(line));
    }
    UiServices::install(nullptr);
    return 0;
}
