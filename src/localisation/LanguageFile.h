// The language file of the chosen language, read into the text table: the fixed key tables of
// its two sections, the loader, and the hooks by which the loader brings the main window and
// the controlled vocabularies up to date.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <span>

// The keys of each section, in the order the loader reads them ("Cancel", "UnknownDatabase").
std::span<const char* const> InterfaceKeys();
std::span<const char* const> MessagesKeys();

// The LanguageCode of the language file read last; empty until a file with one is read.
extern QString CurrentLanguageCode;

// What the loader calls besides filling the table. Each is optional.
struct LanguageLoadHooks {
    // After each key's text is set (with its full name, "Interface/Cancel"): the main window
    // sets the caption that shows it.
    std::function<void(const QString& key)> textRead;
    // After both sections: the main window refills its hidden lists of searchable fields.
    std::function<void()> refillFieldLists;
    // Last: the controlled vocabularies of CurrentLanguageCode are loaded.
    std::function<void()> loadVocabularies;
};
void SetLanguageLoadHooks(LanguageLoadHooks hooks);

// Path of the language file of a language name: <program folder>/Marbotane-Language/<name>.xml.
QString LanguageFilePath(const QString& language);

// Reads the language file of CurrentLanguage into the text table and CurrentLanguageCode, puts
// Qt's own texts (standard buttons and dialogs) into the language of that code, then runs the
// hooks. A section that the file has replaces every text of that section (a key it lacks
// becomes empty, but one added after the first language files takes the text of the English
// file, read once when first needed); a section it lacks, or a file that is missing or not well-formed, leaves
// those texts as they were. Nothing is reported. The file is parsed without network access,
// DTD loading or expansion of declared entities.
void LoadLanguageFile();

// The language file that the settings name, read on a thread of its own from here on, while the
// start builds the main window: the next LoadLanguageFile() takes what it read instead of reading
// the file again, when it loads that same file (any other load reads its own). The program folder must be set. Without a thread to spare,
// the load reads the file itself, as always. The destructor waits for the thread.
class LanguageFileReadAhead {
public:
    LanguageFileReadAhead();
    ~LanguageFileReadAhead();
    LanguageFileReadAhead(const LanguageFileReadAhead&) = delete;
    LanguageFileReadAhead& operator=(const LanguageFileReadAhead&) = delete;

    struct Work;

private:
    std::unique_ptr<Work> work_;
};
