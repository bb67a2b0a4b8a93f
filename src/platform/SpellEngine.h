// The spelling engine: hunspell with the dictionary of a language, the user's personal words,
// and the splitting of a text into the words worth checking. It knows nothing of windows:
// the editor's check drives it through a SpellSession, and the word analysis asks it which of
// its words are known.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct Hunhandle;

// Where the dictionaries lie: the program folder's "Dictionaries/" first, then the system's
// folder (/usr/share/hunspell/ unless a test chose another; an empty text leaves it out).
void SetSystemDictionaryFolder(const QString& folder);
QString SystemDictionaryFolder();

struct SpellDictionaryChoice {
    enum class Status { Found, NoneForLanguage, NoneAtAll };
    Status status = Status::NoneAtAll;
    QString affPath;
    QString dicPath;
    QString name; // "en_US"
};

// The dictionary of a language code: "en" takes en_US, "fr" fr_FR, any other code ll takes
// ll_LL, else the first ll_* by name; each searched in the folders in turn. A dictionary is a
// pair name.aff and name.dic in one folder.
SpellDictionaryChoice FindSpellDictionary(const QString& languageCode, const QStringList& folders);

// The program's own dictionary folder: <program folder>Dictionaries/.
QString ProgramDictionaryFolder(const QString& programFolder);

// One loaded dictionary with the personal words of its language.
class SpellEngine {
public:
    ~SpellEngine();
    SpellEngine(const SpellEngine&) = delete;
    SpellEngine& operator=(const SpellEngine&) = delete;

    // The engine of a language, loaded once and kept for later calls with the same files; the
    // personal list "Dictionaries/personal_<code>.txt" of the program folder is read when it
    // loads. nullptr with status telling why when there is no dictionary or it cannot be read
    // (status Found then means the files exist but the engine failed on them).
    static std::shared_ptr<SpellEngine> ForLanguage(const QString& languageCode, const QString& programFolder,
                                                    SpellDictionaryChoice::Status* status = nullptr);
    // Forgets the loaded engines (tests change the dictionaries under them).
    static void ForgetLoaded();

    bool isKnown(const QString& word) const;
    QStringList suggestions(const QString& word) const;
    // Known from now on, and appended to the personal list (one word a line); false when the
    // file could not be written (the word is still known for this run), with failure (when
    // given) saying so as the program's box does: "Cannot write file '<path>'", then the reason.
    bool addPersonalWord(const QString& word, QString* failure = nullptr);

private:
    SpellEngine() = default;
    std::string toDictionary(const QString& text) const;
    QString fromDictionary(const std::string& text) const;

    Hunhandle* hunspell_ = nullptr; // hunspell's C interface: the library is loaded on first use
    QString encoding_;
    QString personalPath_;
};

// A word of a text: where it starts and how long it is.
struct SpellWord {
    qsizetype start = 0;
    qsizetype length = 0;
};

// The words of a text to check, in order. Pieces between white space that hold a digit, an
// "@", "://" or a path separator, or that begin with "www.", are addresses, paths or codes and
// are passed over whole; elsewhere a word is a run of letters, with apostrophes and hyphens
// kept when letters stand on both sides.
QList<SpellWord> SpellWords(const QString& text);

// What the user answered about one word.
struct SpellAnswer {
    enum class Kind { IgnoreOnce, IgnoreAll, Add, Change, ChangeAll, Close };
    Kind kind = Kind::IgnoreOnce;
    QString replacement; // Change and ChangeAll
};

// What is put to the user about one word: the whole text as it stands, the word, and how to
// get the suggestions of the engine. Making them can take a tenth of a second a word, so they
// are made only when a dialog shows the word.
struct SpellQuestion {
    QString text;
    SpellWord word;
    QString wordText;
    std::function<QStringList()> suggestions;
};

// One check of one or several texts (one click in the editor): "Ignore all" and "Change all"
// last as long as the session.
class SpellSession {
public:
    using Asker = std::function<SpellAnswer(const SpellQuestion&)>;
    SpellSession(std::shared_ptr<SpellEngine> engine, Asker asker);

    struct Result {
        QString text;        // the text as corrected, every other character as it was
        bool closed = false; // the user closed the dialog: the rest of this text was not checked
        QString failure;     // a word added to the personal list that could not be kept there: why
    };
    Result check(const QString& text);

private:
    std::shared_ptr<SpellEngine> engine_;
    Asker asker_;
    QSet<QString> ignored_;
    QHash<QString, QString> changes_;
};
