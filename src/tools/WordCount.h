// The word count of the analysis window: the text of a catalogue row cut into words, each word
// counted under its upper-case form (Paris and PARIS are one entry, spelled as met first), the
// stop words left out on request, and a limit of 32000 distinct words per initial letter, which
// the catalogue's users know from earlier versions. No widgets here: the window and the
// benchmark share it.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

struct SqlResult;

struct CountedWord {
    QString word;
    qint32 count = 0;
};

class WordCounter {
public:
    // A..Z, then one bucket for every other first character.
    static constexpr int BucketCount = 27;
    static constexpr int BucketLimit = 32000;

    // The stop words as the settings hold them; compared by their upper-case forms.
    explicit WordCounter(const QStringList& emptyWords = QStringList());

    bool hasEmptyWords() const { return !emptyWords_.isEmpty(); }
    void setIgnoreEmptyWords(bool on) { ignoreEmptyWords_ = on; }

    // Counts the words of one text, cut at blanks, line breaks, tabs, "_" and the punctuation
    // , ; : . ? ! ' " ( ) [ ] { } / \ (the hyphen and every other character stay); words shorter
    // than two characters and numbers are dropped. False when a bucket is full: the word that
    // did not fit and the words after it are not counted.
    bool addText(const QString& text);
    // Counts the analysed text (AnalysedText) of every row of a select * from Images, as the
    // analysis does for each image; false when a bucket is full.
    bool addRows(const SqlResult& result, bool allFields);
    void clear();

    // The distinct words counted, bucket after bucket, each bucket in alphabetical order
    // ignoring case (words that rank alike keep the order they were met in).
    QList<CountedWord> words() const;
    qsizetype size() const { return entries_.size(); }

    // The upper-case form by which words are compared: each character's own capital (a ß stays
    // one character, so straße and STRASSE stay two words).
    static QString UpperForm(const QString& word);
    static int BucketOf(const QString& upperForm);
    // A whole word of ASCII digits with an optional leading sign.
    static bool IsNumber(const QString& word);

private:
    struct Entry {
        QString word;
        qint32 count;
        int bucket;
    };
    // Counts one word already cut; false when its bucket is full.
    bool addWord(const QString& word);

    QSet<QString> emptyWords_;
    bool ignoreEmptyWords_ = false;
    std::vector<Entry> entries_;
    QHash<QString, qsizetype> index_; // upper-case form -> entry
    std::array<int, BucketCount> bucketSizes_{};
};

// The analysed text of row `row` of a select * from Images: every non-empty value from the
// column ObjectName on, each followed by CR LF, or the Keywords value alone.
QString AnalysedText(const SqlResult& result, int row, bool allFields);
