// The spelling engine: which dictionary a language takes, which pieces of a text are words,
// and how a session applies the answers, on a tiny dictionary (and on the system's English
// and French ones when they are installed).
#include <gtest/gtest.h>

#include <QFile>

#include "platform/SpellEngine.h"
#include "support/TinyDictionary.h"

namespace {

// Each test gets a fresh program folder from ProgramFolderTest and keeps the member hidden for its
// whole life.
class SpellEngineTest : public ProgramFolderTest {
protected:
    HiddenSystemDictionaries hidden;
    // folder.path() is joined to names with no separator here and in the expected paths below, so
    // it must end in one.
    QString dicts() const { return folder.path() + QStringLiteral("Dictionaries/"); }
    // Writes a minimal pair, for example Dictionaries/en_US.aff and .dic, the .dic giving an entry
    // count of 1 and then the single entry word.
    void pair(const QString& sub, const QString& name) const
    {
        folder.write(sub + name + QStringLiteral(".aff"), "SET UTF-8\n");
        folder.write(sub + name + QStringLiteral(".dic"), "1\nword\n");
    }
    std::shared_ptr<SpellEngine> engine(const QString& code = QStringLiteral("en"))
    {
        return SpellEngine::ForLanguage(code, folder.path());
    }
    // A session whose dialog answers from a queue and notes each word asked about.
    SpellSession session(std::shared_ptr<SpellEngine> e, QList<SpellAnswer> answers)
    {
        // The lambda keeps its own mutable copy of answers, so takeFirst consumes them in order
        // across every check of the session, and it answers with a default SpellAnswer once the
        // copy is empty; it captures this, so the fixture must outlive the session.
        return SpellSession(std::move(e), [this, answers](const SpellQuestion& q) mutable {
            asked << q.wordText;
            suggested << q.suggestions();
            return answers.isEmpty() ? SpellAnswer{} : answers.takeFirst();
        });
    }
    QStringList asked;
    QList<QStringList> suggested;
};

SpellAnswer Answer(SpellAnswer::Kind kind, const QString& text = QString())
{
    return {kind, text};
}

} // namespace

TEST_F(SpellEngineTest, aLanguageTakesItsDictionaryFromTheProgramFolderFirst)
{
    pair(QStringLiteral("Dictionaries/"), QStringLiteral("en_US"));
    pair(QStringLiteral("Dictionaries/"), QStringLiteral("fr_CA"));
    pair(QStringLiteral("Dictionaries/"), QStringLiteral("de_CH"));
    pair(QStringLiteral("Dictionaries/"), QStringLiteral("de_AT"));
    pair(QStringLiteral("system/"), QStringLiteral("fr_FR"));
    pair(QStringLiteral("system/"), QStringLiteral("en_US"));
    pair(QStringLiteral("system/"), QStringLiteral("it_IT"));
    // The es case below shows that a .dic without its .aff is not taken.
    folder.write(QStringLiteral("Dictionaries/es_ES.dic"), "1\nhola\n"); // no .aff: not a dictionary
    // The program folder is searched first; the system folder has no trailing slash, yet the
    // expected dicPath has one, so the search joins the name itself.
    const QStringList folders{dicts(), folder.path() + QStringLiteral("system")};
    struct Case {
        const char* code;
        SpellDictionaryChoice::Status status;
        const char* name;
        const char* where;
    };
    using S = SpellDictionaryChoice::Status;
    // Folders holding dictionaries, but none for the code, give NoneForLanguage with an empty
    // name; the check after the loop shows that folders holding none at all give NoneAtAll.
    const Case cases[] = {
        {"en", S::Found, "en_US", "Dictionaries/"}, // program folder before the system's
        {"fr", S::Found, "fr_FR", "system/"},        // fr_FR wins over an earlier fr_CA
        {"de", S::Found, "de_AT", "Dictionaries/"},  // no de_DE: the first de_* by name
        {"it", S::Found, "it_IT", "system/"},
        {"es", S::NoneForLanguage, "", ""},
        {"", S::NoneForLanguage, "", ""},
    };
    for (const Case& c : cases) {
        const SpellDictionaryChoice choice = FindSpellDictionary(QString::fromLatin1(c.code), folders);
        EXPECT_EQ(choice.status, c.status) << c.code;
        EXPECT_EQ(choice.name, QString::fromLatin1(c.name)) << c.code;
        if (c.status == S::Found) {
            EXPECT_EQ(choice.dicPath, folder.path() + QString::fromLatin1(c.where) + choice.name + QStringLiteral(".dic"));
        }
    }
    EXPECT_EQ(FindSpellDictionary(QStringLiteral("en"), {folder.path() + QStringLiteral("none/")}).status,
              S::NoneAtAll);
}

TEST_F(SpellEngineTest, addressesPathsAndCodesAreNotWords)
{
    struct Case {
        const char* text;
        QStringList words;
    };
    const Case cases[] = {
        {"teh cat", {"teh", "cat"}},
        {"  PARSI,\n(dgo)!", {"PARSI", "dgo"}},
        {"abc123 http://x.y www.a.org a@b.c /usr/bin C:\\x 12", {}},
        {"l'homme rock-and-roll 'quoted' -dash", {"l'homme", "rock-and-roll", "quoted", "dash"}},
        {"élan naïve", {"élan", "naïve"}},
    };
    for (const Case& c : cases) {
        // Each SpellWord's start and length index the decoded QString, so mid rebuilds the word,
        // accents included.
        const QString text = QString::fromUtf8(c.text);
        QStringList words;
        for (const SpellWord& w : SpellWords(text))
            words << text.mid(w.start, w.length);
        EXPECT_EQ(words, c.words) << c.text;
    }
}

TEST_F(SpellEngineTest, capitalsAreCheckedAndKnownWordsPass)
{
    WriteTinyDictionary(folder);
    auto e = engine();
    ASSERT_TRUE(e);
    // PARSI failing where PARIS passes shows that an all-capitals word is looked up, not skipped.
    EXPECT_TRUE(e->isKnown(QStringLiteral("PARIS")));
    EXPECT_TRUE(e->isKnown(QStringLiteral("The")));
    EXPECT_FALSE(e->isKnown(QStringLiteral("PARSI")));
    EXPECT_FALSE(e->isKnown(QStringLiteral("teh")));
    EXPECT_TRUE(e->suggestions(QStringLiteral("teh")).contains(QStringLiteral("the")));
}

TEST_F(SpellEngineTest, theAnswersChangeTheTextAndIgnoreAllAndChangeAllLastForTheSession)
{
    WriteTinyDictionary(folder);
    auto s = session(engine(), {Answer(SpellAnswer::Kind::Change, QStringLiteral("the")),
                                Answer(SpellAnswer::Kind::IgnoreAll),
                                Answer(SpellAnswer::Kind::ChangeAll, QStringLiteral("dog")),
                                Answer(SpellAnswer::Kind::IgnoreOnce)});
    // Trace: teh becomes the and Zorg is ignored for the session; then dgo becomes dog, and teh is
    // asked again, since Change held only once, and is kept by IgnoreOnce; then both dgo change
    // without a question. The line break and the tab stay.
    EXPECT_EQ(s.check(QStringLiteral("teh cat, Zorg!\n")).text, QStringLiteral("the cat, Zorg!\n"));
    EXPECT_EQ(s.check(QStringLiteral("Zorg dgo teh\t")).text, QStringLiteral("Zorg dog teh\t"));
    EXPECT_EQ(s.check(QStringLiteral("dgo Zorg dgo")).text, QStringLiteral("dog Zorg dog"));
    EXPECT_EQ(asked, (QStringList{"teh", "Zorg", "dgo", "teh"}));
    EXPECT_TRUE(suggested.first().contains(QStringLiteral("the")));

    // A new session forgets both.
    asked.clear();
    // With an empty queue every answer is the default and leaves the text alone; Zorg and dgo are
    // asked again, so IgnoreAll and ChangeAll belong to the session, not to the engine.
    auto next = session(engine(), {});
    EXPECT_EQ(next.check(QStringLiteral("Zorg dgo")).text, QStringLiteral("Zorg dgo"));
    EXPECT_EQ(asked, (QStringList{"Zorg", "dgo"}));
}

TEST_F(SpellEngineTest, closeStopsTheTextKeepingItsChanges)
{
    WriteTinyDictionary(folder);
    auto s = session(engine(), {Answer(SpellAnswer::Kind::Change, QStringLiteral("the")),
                                Answer(SpellAnswer::Kind::Close)});
    // Close answers for dgo, so zzz is never asked about and the earlier change is kept.
    const SpellSession::Result r = s.check(QStringLiteral("teh dgo zzz"));
    EXPECT_TRUE(r.closed);
    EXPECT_EQ(r.text, QStringLiteral("the dgo zzz"));
    EXPECT_EQ(asked, (QStringList{"teh", "dgo"}));
}

TEST_F(SpellEngineTest, theEngineLoadedLastIsKeptForTheNextCheck)
{
    WriteTinyDictionary(folder);
    // The temporary returned by engine() dies at once, so first staying alive shows that the
    // engine is kept elsewhere; ForgetLoaded expiring it shows that this holder was its only
    // owner.
    const std::weak_ptr<SpellEngine> first = engine();
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(engine(), first.lock());
    SpellEngine::ForgetLoaded();
    EXPECT_TRUE(first.expired());
}

TEST_F(SpellEngineTest, anAddedWordIsKnownNowAndInLaterRuns)
{
    WriteTinyDictionary(folder);
    folder.write(QStringLiteral("Dictionaries/personal_en.txt"), "Marbo"); // no final line break
    auto s = session(engine(), {Answer(SpellAnswer::Kind::Add)});
    // Marbo is never asked about, so the personal list is read on load; the second Zorg passes
    // without a question because Add makes it known at once, and the file gains the missing line
    // break before the new word.
    EXPECT_EQ(s.check(QStringLiteral("Zorg Marbo Zorg")).text, QStringLiteral("Zorg Marbo Zorg"));
    EXPECT_EQ(asked, QStringList{"Zorg"});
    EXPECT_EQ(folder.read(QStringLiteral("Dictionaries/personal_en.txt")), QByteArray("Marbo\nZorg\n"));

    SpellEngine::ForgetLoaded(); // as a new run
    auto e = engine();
    EXPECT_TRUE(e->isKnown(QStringLiteral("Zorg")));
    EXPECT_TRUE(e->isKnown(QStringLiteral("Marbo")));
    EXPECT_FALSE(engine(QStringLiteral("fr"))) << "no French dictionary here";
}

TEST_F(SpellEngineTest, anUnreadableDictionaryGivesNoEngine)
{
    WriteTinyDictionary(folder);
    // An empty .dic is still found, so status stays Found while loading fails; this tells an
    // unreadable dictionary from a missing one.
    QFile::resize(folder.file(QStringLiteral("Dictionaries/en_US.dic")), 0);
    SpellDictionaryChoice::Status status{};
    EXPECT_FALSE(SpellEngine::ForLanguage(QStringLiteral("en"), folder.path(), &status));
    EXPECT_EQ(status, SpellDictionaryChoice::Status::Found);
}

TEST(SpellEngineInstalled, theSystemEnglishAndFrenchDictionariesWork)
{
    TempProgramFolder folder;
    // Drops any engine kept by an earlier test so that these load afresh.
    SpellEngine::ForgetLoaded();
    const auto en = SpellEngine::ForLanguage(QStringLiteral("en"), folder.path());
    const auto fr = SpellEngine::ForLanguage(QStringLiteral("fr"), folder.path());
    if (!en || !fr)
        GTEST_SKIP() << "the system's English and French dictionaries are not installed";
    EXPECT_FALSE(en->isKnown(QStringLiteral("teh")));
    EXPECT_TRUE(en->isKnown(QStringLiteral("The")));
    EXPECT_TRUE(en->suggestions(QStringLiteral("teh")).contains(QStringLiteral("the")));
    int questions = 0;
    SpellSession s(fr, [&](const SpellQuestion&) { ++questions; return SpellAnswer{}; });
    // No question for là or l'homme shows that accented and elided French words are taken whole
    // and known.
    s.check(QString::fromUtf8("le chat est là, l'homme aussi"));
    EXPECT_EQ(questions, 0);
    EXPECT_FALSE(fr->isKnown(QStringLiteral("chta")));
}
