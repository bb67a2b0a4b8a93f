// Loading of the language file with libxml2 into the text table.
#include "localisation/LanguageFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/ReadAhead.h"
#include "common/Settings.h"
#include "formats/XmlDocument.h"

#include <QFile>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>
#include <optional>

namespace {
#include "localisation/LanguageKeys.inc"

LanguageLoadHooks& hooks()
{
    static LanguageLoadHooks h;
    return h;
}

struct DocFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

QString fromXml(const xmlChar* text) { return QString::fromUtf8(reinterpret_cast<const char*>(text)); }

bool isNamed(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && node->ns == nullptr
        && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// The first child element of that name in no namespace.
const xmlNode* firstChild(const xmlNode* parent, const char* name)
{
    if (!parent)
        return nullptr;
    for (const xmlNode* c = parent->children; c; c = c->next)
        if (isNamed(c, name))
            return c;
    return nullptr;
}

// The text of all descendants joined. References to declared entities are left out: they are
// never expanded (the predefined ones and character references arrive as text already).
void appendText(const xmlNode* node, QString& out)
{
    for (const xmlNode* c = node->children; c; c = c->next) {
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
            out += fromXml(c->content);
        else if (c->type == XML_ELEMENT_NODE)
            appendText(c, out);
    }
}

// The texts of one section, in the order of its key table, and the places of the keys added
// after the first language files that the section does not have (an element that is there but
// empty is a text, the empty one). A key of the first files that the section lacks stays empty,
// as it always has.
struct SectionTexts {
    QStringList texts;
    QList<qsizetype> missing;
};

// What a language file holds for the loader: each section that the file has, and the language
// code. Made from plain data only, so that a thread of its own can read it.
struct FileTexts {
    QString path; // the file read
    std::optional<QString> code;
    std::optional<SectionTexts> interfaceTexts;
    std::optional<SectionTexts> messagesTexts;
};

SectionTexts sectionTexts(const xmlNode* section, std::span<const char* const> keys, std::span<const bool> addedLater)
{
    // The first element of each name, found in one pass over the section rather than one pass
    // per key (hundreds of keys).
    QHash<QByteArrayView, const xmlNode*> elements;
    for (const xmlNode* c = section->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && c->ns == nullptr) {
            const QByteArrayView name(reinterpret_cast<const char*>(c->name));
            if (!elements.contains(name))
                elements.insert(name, c);
        }
    SectionTexts read;
    read.texts.reserve(qsizetype(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i) {
        QString text;
        if (const xmlNode* element = elements.value(QByteArrayView(keys[i])))
            appendText(element, text);
        else if (addedLater[i])
            read.missing << read.texts.size();
        read.texts << text;
    }
    return read;
}

FileTexts readFile(const QString& path)
{
    FileTexts read;
    read.path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return read;
    const QByteArray bytes = file.readAll();
    // No network, no DTD loading, no entity substitution, white space kept, no error output.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    const DocPtr doc(xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr, options));
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (const xmlNode* interfaceSection = firstChild(root, "Interface")) {
        if (xmlChar* code = xmlGetNoNsProp(root, reinterpret_cast<const xmlChar*>("LanguageCode"))) {
            read.code = fromXml(code);
            xmlFree(code);
        }
        read.interfaceTexts = sectionTexts(interfaceSection, InterfaceKeys(), InterfaceKeyAddedLater);
    }
    if (const xmlNode* messages = firstChild(root, "Messages"))
        read.messagesTexts = sectionTexts(messages, MessagesKeys(), MessagesKeyAddedLater);
    return read;
}

// A translation made before some of the program's keys existed lacks them: those texts are the
// English file's, so that no caption or message is left blank. The English file is read once,
// when a first key is missing, and kept; the English file itself lacks nothing to fill.
const FileTexts* englishTexts(const QString& chosenPath)
{
    static std::optional<FileTexts> english;
    const QString path = LanguageFilePath(QStringLiteral("English"));
    if (path == chosenPath)
        return nullptr;
    if (!english || english->path != path)
        english = readFile(path);
    return &*english;
}

void fillMissingFromEnglish(const QString& chosenPath, SectionTexts& section,
                            std::optional<SectionTexts> FileTexts::*sectionOf)
{
    if (section.missing.isEmpty())
        return;
    const FileTexts* english = englishTexts(chosenPath);
    if (!english || !(english->*sectionOf))
        return;
    const SectionTexts& fallback = *(english->*sectionOf);
    for (qsizetype i : section.missing)
        section.texts[i] = fallback.texts.at(i);
}

// Each text into the table under its full name, the main window told of each.
void setSection(const char* sectionName, std::span<const char* const> keys, const QStringList& texts)
{
    const QString prefix = QLatin1String(sectionName) + QLatin1Char('/');
    for (size_t i = 0; i < keys.size(); ++i) {
        const QString fullKey = prefix + QLatin1String(keys[i]);
        LanguageTexts::setText(fullKey, texts.at(qsizetype(i)));
        if (hooks().textRead)
            hooks().textRead(fullKey);
    }
}

// Qt's own texts (the standard buttons of message boxes, the file, folder and colour dialogs)
// follow the interface language: Qt's translation of that language code replaces the one
// installed before. A code without a Qt translation leaves them in English.
void FollowQtTranslations(const QString& code)
{
    static QPointer<QTranslator> installed;
    static QString installedCode;
    if (!QCoreApplication::instance() || code == installedCode)
        return;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    installedCode = code;
    if (code.isEmpty())
        return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString name = QStringLiteral("qtbase_") + QString(code).replace(QLatin1Char('-'), QLatin1Char('_'));
    if (translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator))
        installed = translator;
    else
        delete translator;
}

} // namespace

QString CurrentLanguageCode;

std::span<const char* const> InterfaceKeys() { return InterfaceKeyNames; }
std::span<const char* const> MessagesKeys() { return MessagesKeyNames; }

void SetLanguageLoadHooks(LanguageLoadHooks h) { hooks() = std::move(h); }

QString LanguageFilePath(const QString& language)
{
    // The language menu lists "French.XML" as "French": find the file whatever the case of
    // its name, as on the systems where language files were first made.
    const QString folder = ProgramPaths::languageFolder();
    const QString wanted = language + QStringLiteral(".xml");
    if (QFileInfo::exists(folder + wanted))
        return folder + wanted;
    const QStringList names = QDir(folder).entryList(QDir::Files);
    for (const QString& name : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return folder + name;
    }
    return folder + wanted;
}

struct LanguageFileReadAhead::Work : ReadAhead<FileTexts> {
    using ReadAhead::ReadAhead;
};

LanguageFileReadAhead::LanguageFileReadAhead()
{
    // libxml2 sets its globals up once, on this thread, before another parses.
    InitXmlLibrary();
    const QString path = LanguageFilePath(ReadTextSetting(QStringLiteral("Configuration"), QStringLiteral("Language")));
    work_ = std::make_unique<Work>([path] { return readFile(path); });
}

LanguageFileReadAhead::~LanguageFileReadAhead() = default;

void LoadLanguageFile()
{
    const QString path = LanguageFilePath(CurrentLanguage);
    // The file read ahead serves the first load only, and only when it is that same file.
    std::optional<FileTexts> ahead = LanguageFileReadAhead::Work::take();
    FileTexts read = ahead && ahead->path == path ? std::move(*ahead) : readFile(path);
    if (read.interfaceTexts) {
        if (read.code)
            CurrentLanguageCode = *read.code;
        fillMissingFromEnglish(path, *read.interfaceTexts, &FileTexts::interfaceTexts);
        setSection("Interface", InterfaceKeys(), read.interfaceTexts->texts);
        FollowQtTranslations(CurrentLanguageCode);
    }
    if (read.messagesTexts) {
        fillMissingFromEnglish(path, *read.messagesTexts, &FileTexts::messagesTexts);
        setSection("Messages", MessagesKeys(), read.messagesTexts->texts);
    }
    if (hooks().refillFieldLists)
        hooks().refillFieldLists();
    if (hooks().loadVocabularies)
        hooks().loadVocabularies();
}
