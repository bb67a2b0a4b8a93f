// Hunspell behind the spelling check: choosing the dictionary files, converting texts to the
// dictionary's encoding, the personal list, the word splitter and the session that walks a
// text's words and applies the user's answers.
#include "platform/SpellEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextStream>
#include <hunspell/hunspell.h>

namespace {

// The folder searched after the program's own Dictionaries folder. Once SetSystemDictionaryFolder
// has run, it ends with a slash unless it is empty.
QString& SystemFolderValue()
{
    static QString folder = QStringLiteral("/usr/share/hunspell/");
    return folder;
}

// Empty stays empty, and the search loops skip empty folders.
QString WithSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// choice is filled only when both files exist as plain files; otherwise it is left untouched.
bool PairIn(const QString& folder, const QString& name, SpellDictionaryChoice& choice)
{
    const QString aff = folder + name + QStringLiteral(".aff");
    const QString dic = folder + name + QStringLiteral(".dic");
    if (!QFileInfo(aff).isFile() || !QFileInfo(dic).isFile())
        return false;
    choice.status = SpellDictionaryChoice::Status::Found;
    choice.affPath = aff;
    choice.dicPath = dic;
    choice.name = name;
    return true;
}

// Names of the dictionaries of a folder (files with both .aff and .dic), sorted.
QStringList DictionaryNames(const QString& folder)
{
    QStringList names;
    const QDir dir(folder);
    // completeBaseName strips only the last suffix, so "en_US.frami.dic" yields the name
    // "en_US.frami". Names come in the directory's name order.
    for (const QFileInfo& dic : dir.entryInfoList({QStringLiteral("*.dic")}, QDir::Files, QDir::Name))
        if (QFileInfo(folder + dic.completeBaseName() + QStringLiteral(".aff")).isFile())
            names << dic.completeBaseName();
    return names;
}

// The engine loaded last and the files it was loaded from, kept alive between clicks: loading
// a large dictionary takes a noticeable time.
struct LoadedEngines {
    // The .aff path, .dic path and personal list path, joined by line breaks as built in
    // ForLanguage.
    QString key;
    std::shared_ptr<SpellEngine> last;
};
// A single program-wide cache that holds only the engine loaded last.
LoadedEngines& Loaded()
{
    static LoadedEngines loaded;
    return loaded;
}

// Letters and combining marks form words, so a letter with a separate accent mark stays in one
// word.
bool IsWordChar(QChar c)
{
    return c.isLetter() || c.isMark();
}

// Straight and typographic apostrophes and hyphens may join two parts of one word.
bool IsJoiner(QChar c)
{
    return c == u'\'' || c == QChar(0x2019) || c == u'-';
}

// A piece between white space that is an address, a path or a code rather than words.
bool PassedOverWhole(QStringView piece)
{
    for (QChar c : piece)
        if (c.isDigit() || c == u'@' || c == u'/' || c == u'\\')
            return true;
    return piece.startsWith(u"www.", Qt::CaseInsensitive);
}

} // namespace

// Changing the folder drops the cached engine, so the next request searches again.
void SetSystemDictionaryFolder(const QString& folder)
{
    SystemFolderValue() = WithSlash(folder);
    SpellEngine::ForgetLoaded();
}

QString SystemDictionaryFolder()
{
    return SystemFolderValue();
}

QString ProgramDictionaryFolder(const QString& programFolder)
{
    return WithSlash(programFolder) + QStringLiteral("Dictionaries/");
}

// The code is trimmed and lowered, then mapped to a preferred name: "en" to en_US, "fr" to fr_FR,
// and "de" to de_DE by the general rule. Found comes from either pass. NoneForLanguage means the
// folders hold other dictionaries; NoneAtAll means they hold none.
SpellDictionaryChoice FindSpellDictionary(const QString& languageCode, const QStringList& folders)
{
    SpellDictionaryChoice choice;
    const QString code = languageCode.trimmed().toLower();
    QString preferred;
    if (code == u"en")
        preferred = QStringLiteral("en_US");
    else if (code == u"fr")
        preferred = QStringLiteral("fr_FR");
    else if (!code.isEmpty())
        preferred = code + u'_' + code.toUpper();

    // The preferred name in every folder first, then any dictionary of the language.
    bool anyAtAll = false;
    // The preferred name is tried in each folder in the given order, so the program folder's pair
    // wins over the system's.
    for (const QString& raw : folders)
        if (!raw.isEmpty() && !preferred.isEmpty() && PairIn(WithSlash(raw), preferred, choice))
            return choice;
    for (const QString& raw : folders) {
        if (raw.isEmpty())
            continue;
        const QString folder = WithSlash(raw);
        const QStringList names = DictionaryNames(folder);
        // Dictionaries of any language count here, even when the code is empty.
        anyAtAll = anyAtAll || !names.isEmpty();
        if (code.isEmpty())
            continue;
        // The prefix test ignores case. Given "de_AT" and "de_CH" in one folder, the sorted first,
        // "de_AT", wins, from the first folder that has any.
        for (const QString& name : names)
            if (name.startsWith(code + u'_', Qt::CaseInsensitive) && PairIn(folder, name, choice))
                return choice;
    }
    choice.status = anyAtAll ? SpellDictionaryChoice::Status::NoneForLanguage
                             : SpellDictionaryChoice::Status::NoneAtAll;
    return choice;
}

SpellEngine::~SpellEngine()
{
    if (hunspell_)
        Hunspell_destroy(hunspell_);
}

void SpellEngine::ForgetLoaded()
{
    Loaded() = LoadedEngines();
}

// The status is reported even when no engine comes back. The cache key includes the personal list
// path, so another language or program folder loads anew.
std::shared_ptr<SpellEngine> SpellEngine::ForLanguage(const QString& languageCode, const QString& programFolder,
                                                      SpellDictionaryChoice::Status* status)
{
    const SpellDictionaryChoice choice =
        FindSpellDictionary(languageCode, {ProgramDictionaryFolder(programFolder), SystemDictionaryFolder()});
    if (status)
        *status = choice.status;
    if (choice.status != SpellDictionaryChoice::Status::Found)
        return nullptr;

    // For the code " EN " this gives personal_en.txt in the program's Dictionaries folder.
    const QString personal = ProgramDictionaryFolder(programFolder) + QStringLiteral("personal_") +
                             languageCode.trimmed().toLower() + QStringLiteral(".txt");
    const QString key = choice.affPath + u'\n' + choice.dicPath + u'\n' + personal;
    // A cache hit returns the same engine, so words added to it earlier carry over.
    if (Loaded().last && Loaded().key == key)
        return Loaded().last;

    // Hunspell reads unreadable files as empty dictionaries that know nothing: test first.
    QFile aff(choice.affPath), dic(choice.dicPath);
    // An empty .dic is refused as well. The status already says Found in that case, while the
    // result is null.
    if (!aff.open(QIODevice::ReadOnly) || !dic.open(QIODevice::ReadOnly) || dic.size() == 0)
        return nullptr;
    aff.close();
    dic.close();

    std::shared_ptr<SpellEngine> engine(new SpellEngine);
    engine->hunspell_ =
        Hunspell_create(QFile::encodeName(choice.affPath).constData(), QFile::encodeName(choice.dicPath).constData());
    if (!engine->hunspell_)
        return nullptr; // the hunspell library cannot be loaded
    // Hunspell reports the encoding declared by the .aff file; it is trimmed before use.
    const char* encoding = Hunspell_get_dic_encoding(engine->hunspell_);
    engine->encoding_ = QString::fromUtf8(encoding ? encoding : "").trimmed();
    if (engine->encoding_.isEmpty())
        engine->encoding_ = QStringLiteral("ISO8859-1"); // hunspell's own default
    engine->personalPath_ = personal;

    // Each trimmed, non-empty line of the UTF-8 list is added to the engine in memory. A list that
    // cannot be opened simply adds nothing.
    QFile list(personal);
    if (list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&list);
        in.setEncoding(QStringConverter::Utf8);
        while (!in.atEnd()) {
            const QString word = in.readLine().trimmed();
            if (!word.isEmpty())
                Hunspell_add(engine->hunspell_, engine->toDictionary(word).c_str());
        }
    }
    Loaded().key = key;
    return Loaded().last = engine;
}

// UTF-8 and plain Latin-1 are converted directly. The size test keeps names such as ISO8859-15 out
// of the Latin-1 path and sends them to QStringEncoder. An encoding the encoder does not know
// falls back to UTF-8.
std::string SpellEngine::toDictionary(const QString& text) const
{
    if (encoding_.compare(u"UTF-8", Qt::CaseInsensitive) == 0)
        return text.toStdString();
    if (encoding_.startsWith(u"ISO8859-1", Qt::CaseInsensitive) && encoding_.size() == 9)
        return text.toLatin1().toStdString();
    QStringEncoder encoder(encoding_.toLatin1().constData());
    if (!encoder.isValid())
        return text.toStdString();
    const QByteArray bytes = encoder.encode(text);
    return bytes.toStdString();
}

// The reverse of toDictionary, with the same three cases and the same UTF-8 fallback.
QString SpellEngine::fromDictionary(const std::string& text) const
{
    const QByteArray bytes = QByteArray::fromStdString(text);
    if (encoding_.compare(u"UTF-8", Qt::CaseInsensitive) == 0)
        return QString::fromUtf8(bytes);
    if (encoding_.startsWith(u"ISO8859-1", Qt::CaseInsensitive) && encoding_.size() == 9)
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(encoding_.toLatin1().constData());
    if (!decoder.isValid())
        return QString::fromUtf8(bytes);
    return decoder.decode(bytes);
}

bool SpellEngine::isKnown(const QString& word) const
{
    // An empty word counts as known.
    if (word.isEmpty())
        return true;
    if (Hunspell_spell(hunspell_, toDictionary(word).c_str()))
        return true;
    // Dictionaries spell the apostrophe in one of its two forms; either is right in a text.
    QString other = word;
    // For example, "don’t" that the dictionary lacks is tried again as "don't", and the other way
    // round.
    if (word.contains(QChar(0x2019)))
        other.replace(QChar(0x2019), u'\'');
    else if (word.contains(u'\''))
        other.replace(u'\'', QChar(0x2019));
    // A word without any apostrophe equals other, so it gets no second lookup.
    return other != word && Hunspell_spell(hunspell_, toDictionary(other).c_str());
}

QStringList SpellEngine::suggestions(const QString& word) const
{
    QStringList list;
    char** suggested = nullptr;
    // Hunspell allocates the list, which must be freed with the same count that was returned.
    const int count = Hunspell_suggest(hunspell_, &suggested, toDictionary(word).c_str());
    for (int i = 0; i < count; ++i)
        list << fromDictionary(suggested[i]);
    Hunspell_free_list(hunspell_, &suggested, count);
    return list;
}

bool SpellEngine::addPersonalWord(const QString& word, QString* failure)
{
    // The word is added to the engine at once, even when writing the file below fails.
    Hunspell_add(hunspell_, toDictionary(word).c_str());
    QDir().mkpath(QFileInfo(personalPath_).absolutePath());
    QFile list(personalPath_);
    const auto failed = [&] {
        if (failure)
            *failure = QStringLiteral("Cannot write file '") + personalPath_ + QStringLiteral("'\r\n") + list.errorString();
        return false;
    };
    if (!list.open(QIODevice::WriteOnly | QIODevice::Append))
        return failed();
    // A list that does not end with a line break gets one first, so words never run together.
    if (list.size() > 0) {
        QFile tail(personalPath_);
        // The last byte is read through a second handle, because the append handle is write-only.
        if (tail.open(QIODevice::ReadOnly) && tail.seek(tail.size() - 1) && tail.read(1) != "\n")
            list.write("\n");
    }
    const QByteArray line = word.toUtf8() + '\n';
    // On a short write or a failed flush, failed() fills failure and yields false.
    return (list.write(line) == line.size() && list.flush()) || failed();
}

// Splits the text at white space, skips pieces that look like addresses, paths or codes, and takes
// runs of word characters inside the others. For "well-known, O'Neil's" this gives "well-known"
// and "O'Neil's"; a trailing "-" is dropped. Each position and length is counted in UTF-16 units
// of text.
QList<SpellWord> SpellWords(const QString& text)
{
    QList<SpellWord> words;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && !text[end].isSpace())
            ++end;
        if (!PassedOverWhole(QStringView(text).mid(i, end - i))) {
            qsizetype j = i;
            while (j < end) {
                if (!IsWordChar(text[j])) {
                    ++j;
                    continue;
                }
                const qsizetype start = j;
                // A joiner is kept only when a word character follows it in the same piece, so
                // "rock--roll" gives "rock" and "roll".
                while (j < end && (IsWordChar(text[j]) ||
                                   (IsJoiner(text[j]) && j + 1 < end && IsWordChar(text[j + 1]))))
                    ++j;
                words.append({start, j - start});
            }
        }
        i = end;
    }
    return words;
}

SpellSession::SpellSession(std::shared_ptr<SpellEngine> engine, Asker asker)
    : engine_(std::move(engine)), asker_(std::move(asker))
{
}

// Walks the words from position from, asking about each unknown one. changes_ and ignored_ persist
// on the session, so later checks apply them too.
SpellSession::Result SpellSession::check(const QString& original)
{
    Result result{original, false, QString()};
    QString& text = result.text;
    qsizetype from = 0;
    QList<SpellWord> words = SpellWords(text);
    qsizetype next = 0; // the first of words that may start at or after from
    // Words are found again after each change, as a change may hold several words.
    const auto replace = [&](const SpellWord& word, const QString& by) {
        // from moves past the replacement, so words inside it are not checked. Replacing "teh" at
        // 10 with "the" sets from to 13.
        text.replace(word.start, word.length, by);
        from = word.start + by.size();
        words = SpellWords(text);
        next = 0;
    };
    for (;;) {
        // After each change the word list restarts at 0, and words starting before from are
        // skipped.
        while (next < words.size() && words[next].start < from)
            ++next;
        if (next == words.size())
            return result;
        const SpellWord word = words[next];
        const QString wordText = text.mid(word.start, word.length);
        // An earlier ChangeAll applies silently to each later word of exactly the same text.
        if (auto change = changes_.constFind(wordText); change != changes_.constEnd()) {
            replace(word, *change);
            continue;
        }
        // Ignored words match exactly, case included.
        if (ignored_.contains(wordText) || engine_->isKnown(wordText)) {
            from = word.start + word.length;
            continue;
        }
        // Suggestions are computed only when the asker calls the function it is given.
        const SpellAnswer answer = asker_({text, word, wordText, [this, wordText] { return engine_->suggestions(wordText); }});
        switch (answer.kind) {
        case SpellAnswer::Kind::Close:
            result.closed = true;
            return result;
        case SpellAnswer::Kind::IgnoreAll:
            ignored_.insert(wordText);
            break;
        case SpellAnswer::Kind::Add:
            // A failure to save is recorded in the result, but the check goes on; the engine
            // already knows the word.
            engine_->addPersonalWord(wordText, &result.failure);
            break;
        case SpellAnswer::Kind::ChangeAll:
            changes_.insert(wordText, answer.replacement);
            [[fallthrough]];
        case SpellAnswer::Kind::Change:
            replace(word, answer.replacement);
            // continue skips the step below, since replace already moved from.
            continue;
        case SpellAnswer::Kind::IgnoreOnce:
            break;
        }
        // Every answer that keeps the word moves from past it.
        from = word.start + word.length;
    }
}
