// The word count: cutting, the upper-case forms, the buckets and their limit.
#include "tools/WordCount.h"

#include <QCollator>
#include <algorithm>

#include "catalogue/Schemas.h"
#include "catalogue/SqliteAccess.h"
#include "common/ListOrder.h"

namespace {

// From ObjectName on, which follows Folder and File in a select * from Images.
constexpr int FirstAnalysedColumn = 2;

// Found once by name in the Images column list; if the name were missing, indexOf would give -1,
// which matches no column, and the keywords-only text would be empty.
int KeywordsColumn()
{
    static const int column = int(ImagesColumnNames().indexOf(QLatin1String("Keywords")));
    return column;
}

// Every character listed ends a word; the hyphen and digits are not listed, so "well-known" stays
// one word.
bool IsSeparator(char16_t c)
{
    switch (c) {
    case u' ': case u'\r': case u'\n': case u'\t': case u'_':
    case u',': case u';': case u':': case u'.': case u'?': case u'!': case u'\'': case u'"':
    case u'(': case u')': case u'[': case u']': case u'{': case u'}': case u'/': case u'\\':
        return true;
    default:
        return false;
    }
}

// Calls take(word) for each piece between separators that may be a word.
template <class Take> bool ForEachWord(const QString& text, Take take)
{
    const qsizetype n = text.size();
    const QChar* data = text.constData();
    qsizetype start = 0;
    // The loop runs to i == n so the piece after the last separator is handled like the rest: for
    // "a, bc 12" the pieces are "a" (too short), "" (empty), "bc" (taken) and "12" (a number,
    // dropped).
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && !IsSeparator(data[i].unicode()))
            continue;
        if (i - start >= 2) {
            const QString word(data + start, i - start);
            // A take that returns false stops the cutting at once and makes the whole call false.
            if (!WordCounter::IsNumber(word) && !take(word))
                return false;
        }
        start = i + 1;
    }
    return true;
}

} // namespace

WordCounter::WordCounter(const QStringList& emptyWords)
{
    for (const QString& word : emptyWords)
        if (!word.isEmpty())
            emptyWords_.insert(UpperForm(word));
}

QString WordCounter::UpperForm(const QString& word)
{
    QString upper;
    upper.reserve(word.size());
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word.at(i);
        if (c.isHighSurrogate() && i + 1 < word.size() && word.at(i + 1).isLowSurrogate()) {
            const char32_t u = QChar::toUpper(QChar::surrogateToUcs4(c, word.at(i + 1)));
            upper.append(QString::fromUcs4(&u, 1));
            ++i;
        } else {
            upper.append(c.toUpper());
        }
    }
    return upper;
}

// Example: "PARIS" goes to bucket 15, while "ÉTÉ", "1ST" and an empty form go to bucket 26, since
// only ASCII capitals have their own bucket.
int WordCounter::BucketOf(const QString& upperForm)
{
    const char16_t first = upperForm.isEmpty() ? 0 : upperForm.at(0).unicode();
    return first >= u'A' && first <= u'Z' ? int(first - u'A') : BucketCount - 1;
}

// "-12" and "+7" are numbers; "-", "" and "12a" are not.
bool WordCounter::IsNumber(const QString& word)
{
    qsizetype i = 0;
    if (i < word.size() && (word.at(i) == u'+' || word.at(i) == u'-'))
        ++i;
    if (i == word.size())
        return false;
    for (; i < word.size(); ++i)
        if (word.at(i) < u'0' || word.at(i) > u'9')
            return false;
    return true;
}

bool WordCounter::addText(const QString& text)
{
    return ForEachWord(text, [this](const QString& word) { return addWord(word); });
}

bool WordCounter::addRows(const SqlResult& result, bool allFields)
{
    for (int row = 1; row <= result.ResultRowCount; ++row)
        if (!addText(AnalysedText(result, row, allFields)))
            return false;
    return true;
}

// Stop words are tested on the upper form, so the list matches any case; a word already counted
// only raises its count, so a full bucket still accepts repeats.
bool WordCounter::addWord(const QString& word)
{
    const QString upper = UpperForm(word);
    if (ignoreEmptyWords_ && emptyWords_.contains(upper))
        return true;
    const auto found = index_.constFind(upper);
    if (found != index_.constEnd()) {
        ++entries_[size_t(*found)].count;
        return true;
    }
    const int bucket = BucketOf(upper);
    // Only a new distinct word can hit the limit: at 32000 entries in its bucket it is refused and
    // the counter is left unchanged.
    if (bucketSizes_[size_t(bucket)] >= BucketLimit)
        return false;
    ++bucketSizes_[size_t(bucket)];
    // index_ holds the entry's position, which stays valid because entries are only appended or
    // all cleared together.
    index_.insert(upper, qsizetype(entries_.size()));
    entries_.push_back(Entry{word, 1, bucket});
    return true;
}

// Stop words and the ignore setting survive, so a cleared counter can serve a new run.
void WordCounter::clear()
{
    entries_.clear();
    index_.clear();
    bucketSizes_.fill(0);
}

QList<CountedWord> WordCounter::words() const
{
    // Pointers are sorted, not entries, so entries_ and the positions held in index_ are
    // untouched.
    std::vector<const Entry*> order;
    order.reserve(entries_.size());
    for (const Entry& e : entries_)
        order.push_back(&e);
    const QCollator& collator = ListCollator();
    // stable_sort keeps words that the collator ranks equal in the order they were first counted.
    std::stable_sort(order.begin(), order.end(), [&collator](const Entry* a, const Entry* b) {
        if (a->bucket != b->bucket)
            return a->bucket < b->bucket;
        return collator.compare(a->word, b->word) < 0;
    });
    QList<CountedWord> words;
    words.reserve(qsizetype(order.size()));
    for (const Entry* e : order)
        words.append(CountedWord{e->word, e->count});
    return words;
}

QString AnalysedText(const SqlResult& result, int row, bool allFields)
{
    QString text;
    const int keywords = KeywordsColumn();
    // Folder and File are never analysed; with allFields false only the Keywords column passes.
    for (int column = FirstAnalysedColumn; column < result.ResultColCount; ++column) {
        if (!allFields && column != keywords)
            continue;
        const QString value = result.value(column, row);
        if (value.isEmpty())
            continue;
        text += value;
        // CR LF is a separator, so the last word of one column and the first of the next never
        // join.
        text += QLatin1String("\r\n");
    }
    return text;
}
