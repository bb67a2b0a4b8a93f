// The check of a catalogue that becomes the current one, and the loading of the translation
// word list into its table Translations, with what the search and the main window read of it.
#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// Application-wide outcome of the last load of the translation word list.
struct TranslationListState {
    bool TranslationsLoaded = false;  // Translations was filled by the last load
    QString TranslationLanguages[2];  // the two names of the header line
    qint32 TranslationCount = 0;      // lines holding a "/", the header included
};
TranslationListState& TranslationList();

// What the main window does with its translation check box after a check.
enum class TranslationCheckBox {
    Unchanged, // the check stopped before looking at the word list
    Failed,    // as Unchanged, because a statement failed (its box was shown): the catalogue
               // cannot be used now, and the caller runs nothing more on it
    Hide,      // no word list: hide the box and move the whole-word box to its place
    Show       // the word list was found
};

// One pair of the word list, and the lines of a word list read into header and pairs.
struct TranslationPair {
    QString word1;
    QString word2;
};
struct ParsedTranslationList {
    bool hasHeader = false;
    QString languages[2];
    QList<TranslationPair> pairs;
};
// Splits the decoded text of a word list (CR LF or LF lines) by its rules.
ParsedTranslationList ParseTranslationList(const QString& text);
// The file's bytes as text: UTF-8 when they are valid UTF-8 (a leading byte-order mark
// dropped), else Windows-1252.
QString DecodeTranslationFile(const QByteArray& bytes);

// Checks that table Images of the open catalogue has its 65 columns (else the version box),
// then empties Translations and refills it from the word list in one named transaction.
// cataloguePath only names the catalogue in failure boxes. Leaves the catalogue open.
TranslationCheckBox CheckCatalogueAndLoadTranslations(sqlite3* db, const QString& cataloguePath);
