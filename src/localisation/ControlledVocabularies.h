// The controlled vocabularies that the editor, the code choosers, the TGM browser and the
// template batch offer: seven XML files shipped in "Controlled Vocabularies/", each in the form
// of the current language when there is one. LoadControlledVocabularies parses the ones that
// are switched on; each vocabulary then has its document, its root element and its file name.
// A vocabulary is available exactly when its root is not null. Only the loader writes them.
#pragma once

#include "formats/XmlDocument.h"

#include <QString>
#include <memory>

// Documents (they keep the roots alive until the next load), roots and file names: the bare
// file name once loaded, the full path chosen for a vocabulary that was not loaded, empty
// before the first load.
extern std::unique_ptr<XmlDocument> SubjectCodeDocument, SceneDocument, GenreDocument, CountryCodeDocument,
    Tgm1Document, Tgm2Document, PrismCategoryDocument;
extern XmlNode SubjectCodeRoot, SceneRoot, GenreRoot, CountryCodeRoot, Tgm1Root, Tgm2Root, PrismCategoryRoot;
extern QString SubjectCodeFile, SceneFile, GenreFile, CountryCodeFile, Tgm1File, Tgm2File, PrismCategoryFile;

// The PRISM document selects its descriptors as "pcv:Descriptor" whatever prefix the file uses.
inline constexpr const char* RdfNamespaceUri = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
inline constexpr const char* PrismVocabularyNamespaceUri = "http://prismstandard.org/namespaces/1.2/pcv/";
QString PrismSelectionNamespaces();

// One row per vocabulary, in loading order, for the code that walks all seven.
struct ControlledVocabularyHolder {
    const char* Name;          // "SubjectCode"
    const char* RelativePath;  // below the vocabulary folder, without ".xml"
    std::unique_ptr<XmlDocument>* Document;
    XmlNode* Root;
    QString* File;
};
inline constexpr int ControlledVocabularyCount = 7;
const ControlledVocabularyHolder& ControlledVocabularyAt(int index);

// Chooses the seven files for CurrentLanguageCode and loads those switched on
// (UseIPTCControlledVocabularies for the three NewsCodes, UseTGM for the thesauri,
// UsePrismControlledVocabularies for PRISM; the country list always), replacing the previous
// load. Files are parsed without network, DTD or entity expansion. A missing or broken file
// leaves its vocabulary without a root and is not reported. When no parser can be had, a beep
// and an error box, and the vocabularies after the failing one keep what they held.
void LoadControlledVocabularies();

// The documents take much memory and time to read, and many sessions never open a window that
// shows one: loading a language only asks for them, and the first window that needs them loads
// them then, for the language and switches of that moment. A direct load answers the request.
void RequestControlledVocabularies();
// Loads the vocabularies when a load was requested and has not happened yet. Every reader of
// the documents, roots or file names calls it first.
void EnsureControlledVocabularies();

// A file exists when its exact name, or else a name of its folder that differs only in letter
// case, is a regular file whose name does not begin with "." (a hidden file counts as missing).
// Returns the path found, or an empty text.
QString ExistingFileIgnoringCase(const QString& path);
