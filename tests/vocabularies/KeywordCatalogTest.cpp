// The keyword catalogue: the sample file, the window's openers and modes, the catalogue files
// (choice at load, switching, new, compact, remove), the term tree and the use mode, driven by
// the engine of kc_script with a fake main window and a fake editor.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QWindow>

#include "catalogue/SqliteAccess.h"
#include "common/EditedImage.h"
#include "common/KeywordCatalogFlags.h"
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "localisation/LanguageFile.h"
#include "platform/Clock.h"
#include "platform/ProfileFile.h"
#include "support/QtPrinters.h"
#include "support/TempProgramFolder.h"
#include "tools/KeywordCatalogScript.h"
#include "vocabularies/KeywordCatalogFiles.h"
#include "vocabularies/KeywordCatalogFixture.h"

namespace {

// Reads the shipped sample directly through SQLite rather than through the window, so a changed
// sample file fails here first. The fixture copies the sample into the temporary program folder,
// and sql() returns the result as text, with cells joined by '|' and rows joined by newlines.
TEST_F(KeywordCatalogTest, theSampleHoldsTheTgmSubjectsWithTheirSynonyms)
{
    const QString file = QStringLiteral("English (sample).db");
    // Ordering sqlite_master by name puts the two indexes before the table. The expected text pins
    // the sample's exact CREATE statements: one index on Path, one on Term, and the three-column
    // Terms table.
    EXPECT_EQ(sql(file, QStringLiteral("select type, name, sql from sqlite_master order by name;")),
              QStringLiteral("index|IndexPath|CREATE INDEX IndexPath on Terms(Path ASC)\n"
                             "index|IndexTerm|CREATE INDEX IndexTerm on Terms(Term ASC)\n"
                             "table|Terms|CREATE TABLE Terms(Path,Term,Synonyms)"));
    // count(*) counts every row, while count(Synonyms) skips NULLs. So 588|180 means 180 terms
    // carry synonyms and the other 408 hold NULL.
    EXPECT_EQ(sql(file, QStringLiteral("select count(*), count(Synonyms) from Terms;")), QStringLiteral("588|180"));
    // Each row reads Path|Term|Synonyms. A term's Path is the path of its parent, rooted at '.',
    // so Birds sits under ./Organisms/Animals and its synonyms are held as one '; '-separated
    // text.
    EXPECT_EQ(sql(file, QStringLiteral("select * from Terms where Term in ('Birds', 'Cat tails (Plant)') order by Term;")),
              QStringLiteral("./Organisms/Animals|Birds|Chicks; Nestlings\n"
                             "./Organisms/Plants|Cat tails (Plant)|Cat's tails; Reed mace"));
    // Top-level terms are the rows whose Path is exactly '.'. There are three of them, and they
    // form the first level of the tree that the F6 test below dumps.
    EXPECT_EQ(sql(file, QStringLiteral("select Term from Terms where Path='.' order by Term;")),
              QStringLiteral("Natural phenomena\nOrganisms\nPhysical geographic features"));
}

TEST_F(KeywordCatalogTest, synonymsSplitAtEverySemicolonAndATrailingEmptyPieceIsDropped)
{
    // Each case pairs a stored Synonyms value with the list SplitSynonyms must return for it.
    struct Case {
        QString value;
        QStringList synonyms;
    } cases[] = {
        {QStringLiteral("a;;b"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a; b;"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral(" a ;b "), {QStringLiteral("a"), QStringLiteral("b")}},
        {QString(), {}},
        {QStringLiteral(""), {}},
    };
    // Traced: 'a;;b' keeps its middle empty piece because only a trailing empty piece is dropped,
    // and ' a ;b ' shows each piece is trimmed. A null QString and an empty literal both give an
    // empty list.
    for (const Case& c : cases)
        EXPECT_EQ(SplitSynonyms(c.value), c.synonyms) << c.value.toStdString();
}

TEST_F(KeywordCatalogTest, f6OnAFreshFolderShowsTheSampleInUseModeAndWritesNoCatalogue)
{
    // The dump lines come first, then the state lines; close ends the session so the handle check
    // below sees the state after closing.
    const QStringList out = run({QStringLiteral("open F6"), QStringLiteral("dump"), QStringLiteral("state"),
                                 QStringLiteral("close")});
    // The first five lines are the tree, indented two spaces per level: the sample root is ticked
    // and its three top-level terms are unticked with tag '.'. Natural phenomena already shows its
    // synonym in blue one level deeper. The sixth line is the first line printed by state.
    EXPECT_EQ(out.mid(0, 6), QStringList({
                                 QStringLiteral("[x] English (sample) bold tag=."),
                                 QStringLiteral("  [ ] Natural phenomena bold tag=."),
                                 QStringLiteral("    [ ] Phenomena, Natural blue"),
                                 QStringLiteral("  [ ] Organisms bold tag=."),
                                 QStringLiteral("  [ ] Physical geographic features bold tag=."),
                                 QStringLiteral("window open"),
                             }));
    // The caption is the use-mode text, because F6 on a folder holding only the sample opens in
    // use mode.
    EXPECT_EQ(linesOf(out, QStringLiteral("caption")), QStringList(Txt(QStringLiteral("Interface/UseKeywordCatalog"))));
    EXPECT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ini(QStringLiteral("Configuration"), QStringLiteral("KCDatabase")), QStringLiteral("<none>"));
    // After close, the global catalogue handle is empty, so the sample's connection does not
    // outlive the window.
    EXPECT_FALSE(KCDatabaseHandle);
}

TEST_F(KeywordCatalogTest, eachOpenerSetsTheModesCaptionsAndOwnership)
{
    const QString add = Txt(QStringLiteral("Interface/AddSelectedKeywords"));
    const QString search = Txt(QStringLiteral("Interface/SearchUsingKeywordCatalog"));
    // before lists lines run first on a fresh engine, opener is the word after 'open', and flags
    // is only a prefix. The other three fields are the exact state lines expected for the cmdOK
    // button, the option checkboxes and the modality and owner.
    struct Case {
        QStringList before;
        QString opener;
        QString flags, cmdOK, options, modal;
    } cases[] = {
        {{}, QStringLiteral("F6"), QStringLiteral("edit=0 search=0"), add + QStringLiteral(" disabled shown"),
         QStringLiteral("edit=1 add=0 addenabled=1 links=0 basket=1"), QStringLiteral("no owner yes")},
        {{}, QStringLiteral("F7"), QStringLiteral("edit=1 search=0"), add + QStringLiteral(" disabled hidden"),
         QStringLiteral("edit=0 add=0 addenabled=0 links=1 basket=0"), QStringLiteral("no owner yes")},
        // The link leaves the edit mode of the last use.
        {{QStringLiteral("open F7"), QStringLiteral("close")}, QStringLiteral("link"), QStringLiteral("edit=1 search=1"),
         search + QStringLiteral(" disabled hidden"), QStringLiteral("edit=0 add=1 addenabled=0 links=1 basket=0"),
         QStringLiteral("no owner yes")},
        {{QStringLiteral("open F6"), QStringLiteral("close")}, QStringLiteral("link"), QStringLiteral("edit=0 search=1"),
         search + QStringLiteral(" disabled shown"), QStringLiteral("edit=1 add=1 addenabled=1 links=0 basket=1"),
         QStringLiteral("no owner yes")},
        {{QStringLiteral("open F7"), QStringLiteral("close")}, QStringLiteral("editor"),
         QStringLiteral("edit=0 search=0"), add + QStringLiteral(" disabled shown"),
         QStringLiteral("edit=1 add=0 addenabled=1 links=0 basket=1"), QStringLiteral("no owner no")},
        {{}, QStringLiteral("options"), QStringLiteral("edit=1 search=0"), add + QStringLiteral(" disabled hidden"),
         QStringLiteral("edit=0 add=0 addenabled=0 links=1 basket=0"), QStringLiteral("yes owner yes")},
    };
    for (const Case& c : cases) {
        script.reset(); // the old engine uninstalls its services as it goes
        // A new engine per case and the flag reset on the next line keep one case from leaking
        // into the next. The two link cases depend on their before lines to set the edit mode that
        // link then keeps.
        script = std::make_unique<KeywordCatalogScript>(false);
        KCEditMode = KCSearchMode = false;
        // An empty before list still goes through run(), which expects the engine to report
        // success.
        run(c.before);
        const QStringList out = run({QStringLiteral("open ") + c.opener, QStringLiteral("state"), QStringLiteral("close")});
        const QString flags = linesOf(out, QStringLiteral("flags")).value(0);
        // Only the start of the flags line is compared, since it may carry more fields after edit
        // and search.
        EXPECT_TRUE(flags.startsWith(c.flags)) << c.opener.toStdString() << ": " << flags.toStdString();
        EXPECT_EQ(linesOf(out, QStringLiteral("cmdOK")), QStringList(c.cmdOK)) << c.opener.toStdString();
        EXPECT_EQ(linesOf(out, QStringLiteral("options")), QStringList(c.options)) << c.opener.toStdString();
        EXPECT_EQ(linesOf(out, QStringLiteral("modal")), QStringList(c.modal)) << c.opener.toStdString();
        // After close, the single-instance accessor returns null, so no opener leaves a window
        // behind.
        EXPECT_EQ(frmKeywordCatalog::instance(), nullptr) << c.opener.toStdString();
    }
}

TEST_F(KeywordCatalogTest, aSecondOpenerBringsTheOpenWindowForwardAndKeepsItsOptions)
{
    run({QStringLiteral("open F6")});
    frmKeywordCatalog* first = frmKeywordCatalog::instance();
    const QStringList out = run({QStringLiteral("open F7"), QStringLiteral("state")});
    // The F7 opener reuses the window already opened by F6 instead of creating another.
    EXPECT_EQ(frmKeywordCatalog::instance(), first);
    // The global flags follow the newest opener (edit=1, as F7 gives in the table above), but the
    // options line keeps the F6 values. The open window's checkboxes are therefore left as they
    // were.
    EXPECT_TRUE(linesOf(out, QStringLiteral("flags")).value(0).startsWith(QStringLiteral("edit=1 search=0")));
    EXPECT_EQ(linesOf(out, QStringLiteral("options")).value(0), QStringLiteral("edit=1 add=0 addenabled=1 links=0 basket=1"));
}

TEST_F(KeywordCatalogTest, theWindowStaysUsableWhileItsOpenerIsDisabled)
{
    run({QStringLiteral("open F6")});
    frmKeywordCatalog* w = frmKeywordCatalog::instance();
    ASSERT_NE(w, nullptr);
    // The window has no parent widget, but its native window has a transient parent. Because of
    // this it is tied to the main window without inheriting that window's disabled state, which
    // the next lines check.
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_NE(w->windowHandle()->transientParent(), nullptr);
    script->window()->setEnabled(false);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->treeTerms->isEnabled());
}

TEST_F(KeywordCatalogTest, checkingATermLoadsItsLevelAndDropsTheLevelsOfItsSiblings)
{
    run({QStringLiteral("open F6"), QStringLiteral("check Organisms")});
    QStringList out = run({QStringLiteral("dump")});
    // Takes the 19 lines after the ticked Organisms row: its whole loaded level plus the next
    // top-level sibling. Ending on Physical geographic features proves nothing else was inserted.
    // Synonyms of unticked terms such as Extraterrestrial life already show in blue, while no
    // child terms of Animals appear until it is ticked.
    const QStringList organisms = out.mid(out.indexOf(QStringLiteral("  [x] Organisms bold tag=.")) + 1, 19);
    EXPECT_EQ(organisms, QStringList({
                             QStringLiteral("    [ ] Algae tag=./Organisms"),
                             QStringLiteral("    [ ] Animals bold tag=./Organisms"),
                             QStringLiteral("    [ ] Extraterrestrial life bold tag=./Organisms"),
                             QStringLiteral("      [ ] ALF blue"),
                             QStringLiteral("      [ ] Alien life forms blue"),
                             QStringLiteral("      [ ] Aliens (Space) blue"),
                             QStringLiteral("      [ ] Life on other planets blue"),
                             QStringLiteral("      [ ] Space aliens blue"),
                             QStringLiteral("    [ ] Human body tag=./Organisms"),
                             QStringLiteral("      [ ] Body, Human blue"),
                             QStringLiteral("    [ ] Microorganisms bold tag=./Organisms"),
                             QStringLiteral("      [ ] Radiolaria blue"),
                             QStringLiteral("      [ ] Unicellular organisms blue"),
                             QStringLiteral("    [ ] Parasites tag=./Organisms"),
                             QStringLiteral("    [ ] Plants bold tag=./Organisms"),
                             QStringLiteral("      [ ] Crops blue"),
                             QStringLiteral("      [ ] Farm crops blue"),
                             QStringLiteral("      [ ] Field crops blue"),
                             QStringLiteral("  [ ] Physical geographic features bold tag=."),
                         }));

    // Plants takes Animals' place: Animals unchecked, its level gone.
    out = run({QStringLiteral("check Organisms > Animals"), QStringLiteral("check Organisms > Animals > Birds"),
               QStringLiteral("check Organisms > Plants"), QStringLiteral("dump")});
    // A plain tick on Plants unticks its sibling Animals and drops Animals' loaded level, so Birds
    // appears nowhere in the joined dump.
    EXPECT_TRUE(out.contains(QStringLiteral("    [ ] Animals bold tag=./Organisms")));
    EXPECT_FALSE(out.join(QLatin1Char('\n')).contains(QStringLiteral("Birds")));
    EXPECT_TRUE(out.contains(QStringLiteral("    [x] Plants bold tag=./Organisms")));

    // With Ctrl, Animals stays checked, but its level still goes.
    out = run({QStringLiteral("check Organisms > Animals"), QStringLiteral("check Organisms > Animals > Birds"),
               QStringLiteral("ctrlcheck Organisms > Plants"), QStringLiteral("dump")});
    // With Ctrl, both siblings stay ticked, yet Animals' level is still dropped, as the Birds
    // check below shows.
    EXPECT_TRUE(out.contains(QStringLiteral("    [x] Animals bold tag=./Organisms")));
    EXPECT_TRUE(out.contains(QStringLiteral("    [x] Plants bold tag=./Organisms")));
    EXPECT_FALSE(out.join(QLatin1Char('\n')).contains(QStringLiteral("Birds")));

    // Unchecking drops the level and unchecks the synonyms, which stay.
    out = run({QStringLiteral("synonyms on"), QStringLiteral("uncheck Organisms > Plants"),
               QStringLiteral("check Organisms > Plants"), QStringLiteral("uncheck Organisms > Plants"),
               QStringLiteral("dump")});
    // Crops, a synonym of Plants, stays listed but unticked after the final uncheck. Cat tails
    // (Plant), a child term of Plants in the sample, is gone, which shows the level was dropped.
    EXPECT_TRUE(out.contains(QStringLiteral("      [ ] Crops blue")));
    EXPECT_FALSE(out.join(QLatin1Char('\n')).contains(QStringLiteral("Cat tails")));
}

TEST_F(KeywordCatalogTest, checkingADeepTermAfterRemoveAllChecksItsAncestorsAgain)
{
    // 'answer yes' presets the reply to the confirmation that removeall asks for, as the drag test
    // below shows with 'no'.
    run({QStringLiteral("open F6"), QStringLiteral("check Organisms"), QStringLiteral("check Organisms > Animals"),
         QStringLiteral("check Organisms > Animals > Birds"), QStringLiteral("check Organisms > Animals > Birds > Birds of prey"),
         QStringLiteral("answer yes"), QStringLiteral("removeall")});
    QStringList out = run({QStringLiteral("dump")});
    // Filtering on '[x]' leaves only the catalogue root, so removeall unticked every term at every
    // depth.
    EXPECT_EQ(out.filter(QStringLiteral("[x]")), QStringList(QStringLiteral("[x] English (sample) bold tag=.")));
    // Ticking Eagles, five levels down, reticks each ancestor. The tags show that each node's tag
    // is its parent's path, for example Eagles carries ./Organisms/Animals/Birds/Birds of prey.
    out = run({QStringLiteral("check Organisms > Animals > Birds > Birds of prey > Eagles"), QStringLiteral("dump")});
    EXPECT_EQ(out.filter(QStringLiteral("[x]")),
              QStringList({QStringLiteral("[x] English (sample) bold tag=."), QStringLiteral("  [x] Organisms bold tag=."),
                           QStringLiteral("    [x] Animals bold tag=./Organisms"),
                           QStringLiteral("      [x] Birds bold tag=./Organisms/Animals"),
                           QStringLiteral("        [x] Birds of prey bold tag=./Organisms/Animals/Birds"),
                           QStringLiteral("          [x] Eagles tag=./Organisms/Animals/Birds/Birds of prey")}));
}

TEST_F(KeywordCatalogTest, aSynonymCheckedByTheMouseUnderAnUncheckedTermIsTakenBackButNotByTheSpaceBar)
{
    // Birds is ticked, which loads its level with the synonym Chicks, and is then unticked,
    // leaving Chicks under an unticked term.
    run({QStringLiteral("open F6"), QStringLiteral("check Organisms"), QStringLiteral("check Organisms > Animals"),
         QStringLiteral("check Organisms > Animals > Birds"), QStringLiteral("uncheck Organisms > Animals > Birds")});
    QStringList out = run({QStringLiteral("mousecheck Organisms > Animals > Birds > Chicks"), QStringLiteral("dump")});
    // The mouse tick on Chicks is taken back because its term Birds is unticked.
    EXPECT_TRUE(out.contains(QStringLiteral("        [ ] Chicks blue")));
    out = run({QStringLiteral("spacecheck Organisms > Animals > Birds > Chicks"), QStringLiteral("dump")});
    // The same tick made with the space bar stays.
    EXPECT_TRUE(out.contains(QStringLiteral("        [x] Chicks blue")));
}

TEST_F(KeywordCatalogTest, checkedTermsAndSynonymsBecomeTheSelectedKeywordsInTheOrderTheyWereAdded)
{
    QStringList out = run({QStringLiteral("open F6"), QStringLiteral("synonyms on"), QStringLiteral("check Organisms"),
                           QStringLiteral("check Organisms > Animals"), QStringLiteral("check Organisms > Animals > Birds"),
                           QStringLiteral("basket"), QStringLiteral("state")});
    const QString label = Txt(QStringLiteral("Interface/TGMSelectedKeywords"));
    // The basket heading carries the count as [#n]. Three terms plus the two synonyms of Birds
    // that 'synonyms on' ticked make 5, listed in tick order with Birds before its synonyms.
    EXPECT_EQ(out.mid(0, 6), QStringList({label + QStringLiteral(" [#5]"), QStringLiteral("[x] Organisms"),
                                          QStringLiteral("[x] Animals"), QStringLiteral("[x] Birds"),
                                          QStringLiteral("[x] Chicks"), QStringLiteral("[x] Nestlings")}));
    // With something ticked, the add button is enabled.
    EXPECT_TRUE(linesOf(out, QStringLiteral("cmdOK")).value(0).endsWith(QStringLiteral(" enabled shown")));

    // In search mode every rebuild starts with nothing checked; a double-click searches at once.
    out = run({QStringLiteral("mode search"), QStringLiteral("uncheck Organisms > Animals > Birds"),
               QStringLiteral("basket"), QStringLiteral("state")});
    // The search-mode rebuild unticks everything, so the count falls to #0 while Organisms and
    // Animals are still listed.
    EXPECT_EQ(out.mid(0, 3), QStringList({label + QStringLiteral(" [#0]"), QStringLiteral("[ ] Organisms"),
                                          QStringLiteral("[ ] Animals")}));
    // With nothing ticked, the button is disabled again.
    EXPECT_TRUE(linesOf(out, QStringLiteral("cmdOK")).value(0).endsWith(QStringLiteral(" disabled shown")));
    // A double-click puts the term in the search box and searches once, without closing the
    // window.
    out = run({QStringLiteral("dblclick Organisms > Animals > Birds"), QStringLiteral("state")});
    EXPECT_EQ(linesOf(out, QStringLiteral("searchbox")), QStringList(QStringLiteral("Birds")));
    EXPECT_EQ(linesOf(out, QStringLiteral("searches")), QStringList(QStringLiteral("1")));
    EXPECT_EQ(linesOf(out, QStringLiteral("window")), QStringList(QStringLiteral("open")));
}

TEST_F(KeywordCatalogTest, okAddsTheMissingKeywordsToTheEditorOrSearchesAndCloses)
{
    // Add mode: PARIS is there already (letter case ignored), Lyon is added.
    makeCurrentCatalog(QStringLiteral("Cities.db"), {{QStringLiteral("Paris"), QString()}, {QStringLiteral("Lyon"), QString()},
                                                     {QStringLiteral("red"), QStringLiteral("sky; dark blue")}});
    // 'editor PARIS' gives the fake editor its current text. ctrlcheck ticks both top-level terms
    // without either one unticking the other.
    QStringList out = run({QStringLiteral("open F6"), QStringLiteral("editor PARIS"), QStringLiteral("ctrlcheck Paris"),
                           QStringLiteral("ctrlcheck Lyon"), QStringLiteral("ok"), QStringLiteral("state")});
    // The match ignores letter case, so PARIS is kept as written and only Lyon is appended after
    // '; '. The field6 line shows the same text.
    EXPECT_EQ(linesOf(out, QStringLiteral("editor")), QStringList(QStringLiteral("PARIS; Lyon")));
    EXPECT_EQ(linesOf(out, QStringLiteral("field6")), QStringList(QStringLiteral("PARIS; Lyon")));
    // In add mode, ok leaves the window open.
    EXPECT_EQ(linesOf(out, QStringLiteral("window")), QStringList(QStringLiteral("open")));

    // No editor: a beep and the red refusal; nothing added.
    out = run({QStringLiteral("editor none"), QStringLiteral("ok"), QStringLiteral("state")});
    // The fake reports a beep as a BEEP line on the error stream; one such line means ok beeped
    // once.
    EXPECT_EQ(errors().filter(QStringLiteral("BEEP")).size(), 1);
    // The status line is the refusal text followed by its colour, red.
    EXPECT_EQ(linesOf(out, QStringLiteral("status")),
              QStringList(Txt(QStringLiteral("Messages/EditMetadataBefore")) + QStringLiteral(" rgb(255,0,0)")));

    // Search mode: the checked entries in their order make the search text; the window closes.
    out = run({QStringLiteral("mode search"), QStringLiteral("synonyms on"), QStringLiteral("check red"),
               QStringLiteral("dblclick red"), QStringLiteral("dblclick red > dark blue"),
               QStringLiteral("dblclick red > sky"), QStringLiteral("ok"), QStringLiteral("state")});
    // Each of the three double-clicks searches at once and ok searches once more, giving 4.
    EXPECT_EQ(linesOf(out, QStringLiteral("searches")), QStringList(QStringLiteral("4")));
    // The search text joins the entries with spaces, so dark blue comes before sky here, unlike
    // their stored order 'sky; dark blue'.
    EXPECT_EQ(linesOf(out, QStringLiteral("searchbox")), QStringList(QStringLiteral("red dark blue sky")));
    // In search mode, ok closes the window, unlike add mode above.
    EXPECT_EQ(linesOf(out, QStringLiteral("window")), QStringList(QStringLiteral("closed")));
}

TEST_F(KeywordCatalogTest, aDragCarriesTheCheckedEntriesAndRemoveAllAsksFirst)
{
    // One top-level term with one synonym, made the current catalogue through the settings file
    // before the window opens.
    makeCurrentCatalog(QStringLiteral("Sea.db"), {{QStringLiteral("sea"), QStringLiteral("boat")}});
    QStringList out = run({QStringLiteral("open F6"), QStringLiteral("drag"), QStringLiteral("synonyms on"),
                           QStringLiteral("check sea"), QStringLiteral("drag")});
    // The first drag, with nothing ticked, carries an empty text. After sea is ticked with
    // synonyms on, the drag carries 'sea; boat', using the same separator as the editor.
    EXPECT_EQ(linesOf(out, QStringLiteral("drag")), QStringList({QString(), QStringLiteral("sea; boat")}));
    // The drag sets the global flag that marks keywords as coming from the catalogue.
    EXPECT_TRUE(KeywordsDragFromCatalog);

    out = run({QStringLiteral("answer no"), QStringLiteral("removeall"), QStringLiteral("basket")});
    // After 'no', the basket is unchanged: three lines are the heading plus the two ticked
    // entries.
    EXPECT_EQ(out.size(), 3);
    out = run({QStringLiteral("answer yes"), QStringLiteral("removeall"), QStringLiteral("basket"), QStringLiteral("dump")});
    // After 'yes', the basket is #0. The root, named after the file without .db, stays ticked, and
    // every node is kept but unticked.
    EXPECT_EQ(out, QStringList({Txt(QStringLiteral("Interface/TGMSelectedKeywords")) + QStringLiteral(" [#0]"),
                                QStringLiteral("[x] Sea bold tag=."), QStringLiteral("  [ ] sea tag=."),
                                QStringLiteral("    [ ] boat blue")}));
}

TEST_F(KeywordCatalogTest, aNewCatalogueGetsTheSchemaAndBecomesCurrentUnlessItsNameIsRefused)
{
    // 'input' sets what the name prompt returns. The spaces around the name are trimmed, and the
    // dot inside it is kept, giving 'Nature 2.1.db'.
    QStringList out = run({QStringLiteral("open F7"), QStringLiteral("input   Nature 2.1 "), QStringLiteral("new"),
                           QStringLiteral("dump")});
    EXPECT_EQ(out, QStringList(QStringLiteral("[x] Nature 2.1 bold tag=.")));
    // The new file gets the same two indexes and Terms table as the sample.
    EXPECT_EQ(sql(QStringLiteral("Nature 2.1.db"), QStringLiteral("select name from sqlite_master order by name;")),
              QStringLiteral("IndexPath\nIndexTerm\nTerms"));
    // The setting stores the file name with its .db extension.
    EXPECT_EQ(ini(QStringLiteral("Configuration"), QStringLiteral("KCDatabase")), QStringLiteral("Nature 2.1.db"));

    const QString forbidden = Txt(QStringLiteral("Messages/ForbiddenChars")) + QStringLiteral(" rgb(255,0,0)");
    // Each of the nine characters is refused in turn, with the red status and exactly one beep.
    for (const QChar c : QStringLiteral("/\\:*?\"<>|")) {
        // Clearing the error lines lets each case count only its own beep.
        script->err.clear();
        const QString name = QStringLiteral("a") + c + QStringLiteral("b");
        out = run({QStringLiteral("input ") + name, QStringLiteral("new"), QStringLiteral("state")});
        EXPECT_EQ(linesOf(out, QStringLiteral("status")), QStringList(forbidden)) << name.toStdString();
        EXPECT_EQ(script->err, QStringList(QStringLiteral("BEEP"))) << name.toStdString();
    }
    // Names are compared without letter case, so 'english (SAMPLE)' collides with the sample file.
    out = run({QStringLiteral("input english (SAMPLE)"), QStringLiteral("new"), QStringLiteral("state")});
    EXPECT_EQ(linesOf(out, QStringLiteral("status")),
              QStringList(Txt(QStringLiteral("Messages/AlreadyInList")) + QStringLiteral(" rgb(255,0,0)")));
    // Only the two files exist, so no refused name left a file behind.
    EXPECT_EQ(QDir(folder.file(CatalogFolder)).entryList(QDir::Files),
              QStringList({QStringLiteral("English (sample).db"), QStringLiteral("Nature 2.1.db")}));
}

TEST_F(KeywordCatalogTest, aMissingCatalogueFallsBackOnTheSampleAndAMissingFolderClosesTheWindow)
{
    // The expected warning is the box title in brackets, the text, then ' | ' and the catalogue
    // folder, to which the file name is appended.
    const QString unknown = QStringLiteral("[") + MessageTitle() + QStringLiteral("] ")
                            + Txt(QStringLiteral("Messages/UnknownCatalog")) + QStringLiteral(": | ")
                            + KeywordCatalogFolder(folder.path()) + QLatin1Char('/');
    // Points the setting at a file that does not exist.
    ProfileFile(ProgramPaths::settingsIniPath()).writeString(QStringLiteral("Configuration"), QStringLiteral("KCDatabase"), QStringLiteral("Missing.db"));
    QStringList out = run({QStringLiteral("open F6"), QStringLiteral("dump"), QStringLiteral("close")});
    // One warning names the missing file, and the sample is loaded in its place.
    EXPECT_EQ(errors(), QStringList(unknown + QStringLiteral("Missing.db")));
    EXPECT_EQ(out.value(0), QStringLiteral("[x] English (sample) bold tag=."));
    // The fallback leaves the setting naming Missing.db.
    EXPECT_EQ(ini(QStringLiteral("Configuration"), QStringLiteral("KCDatabase")), QStringLiteral("Missing.db"));

    // Without the sample too: two warnings, edit mode, an empty tree, and New still works.
    QFile::remove(catalog(QStringLiteral("English (sample).db")));
    script->err.clear();
    // With neither file present, the dump prints nothing, so the first line comes from state. The
    // caption turns to edit mode, and New still makes B the ticked root.
    out = run({QStringLiteral("open F6"), QStringLiteral("dump"), QStringLiteral("state"), QStringLiteral("input B"),
               QStringLiteral("new"), QStringLiteral("dump")});
    // Both warnings appear, in order: first the configured file, then the sample.
    EXPECT_EQ(errors(), QStringList({unknown + QStringLiteral("Missing.db"), unknown + QStringLiteral("English (sample).db")}));
    EXPECT_EQ(out.value(0), QStringLiteral("window open"));
    EXPECT_EQ(linesOf(out, QStringLiteral("caption")), QStringList(Txt(QStringLiteral("Interface/EditKeywordCatalog"))));
    EXPECT_EQ(out.last(), QStringLiteral("[x] B bold tag=."));
    // Closes the window before the folder itself is removed.
    run({QStringLiteral("close")});

    // Without the folder: a beep, one error box, no window, and the settings file untouched.
    QDir(folder.file(CatalogFolder)).removeRecursively();
    // Snapshot of the settings file, compared byte for byte at the end.
    const QByteArray settings = folder.read(QStringLiteral("Marbotane.ini"));
    script->err.clear();
    out = run({QStringLiteral("open F6"), QStringLiteral("state")});
    // A missing folder gives a beep first, then one error box naming the folder.
    EXPECT_EQ(errors(), QStringList({QStringLiteral("BEEP"), QStringLiteral("[") + MessageTitle() + QStringLiteral("] ")
                                                                  + Txt(QStringLiteral("Interface/UnknownFolder"))
                                                                  + QStringLiteral(": | ") + KeywordCatalogFolder(folder.path())}));
    // The window never opens.
    EXPECT_EQ(out.value(0), QStringLiteral("window closed"));
    EXPECT_EQ(folder.read(QStringLiteral("Marbotane.ini")), settings);
}

TEST_F(KeywordCatalogTest, switchingCompactingAndRemovingCatalogues)
{
    QFile::copy(SampleSource, catalog(QStringLiteral("B.db")));
    // Owner read and write are set on the copy so that the later delete, compact, drop and removal
    // can change or delete it.
    QFile(catalog(QStringLiteral("B.db"))).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Switching to B makes it the root and stores B.db in the settings.
    QStringList out = run({QStringLiteral("open F7"), QStringLiteral("catalog B"), QStringLiteral("dump")});
    EXPECT_EQ(out.value(0), QStringLiteral("[x] B bold tag=."));
    EXPECT_EQ(ini(QStringLiteral("Configuration"), QStringLiteral("KCDatabase")), QStringLiteral("B.db"));

    // Compact after a large delete leaves no free page.
    SqlResult r;
    // Deletes through the window's own open handle, so compact works on the same connection. This
    // is an ASSERT because the freelist check means nothing if the delete failed.
    ASSERT_EQ(SQLITE_ExecuteDB(KCDatabaseHandle.get(), QStringLiteral("delete from Terms where Path like './Organisms/%' and rowid < 500;"), r), 0);
    run({QStringLiteral("answer yes"), QStringLiteral("compact")});
    // freelist_count reports the unused pages left in the file; 0 shows compact reclaimed every
    // page the delete freed.
    ASSERT_EQ(SQLITE_ExecuteDB(KCDatabaseHandle.get(), QStringLiteral("pragma freelist_count;"), r), 0);
    EXPECT_EQ(r.value(0, 1), QStringLiteral("0"));

    // Removing another catalogue, declined or done, leaves the current one usable.
    for (const QString& answer : {QStringLiteral("no"), QStringLiteral("yes")}) {
        // Each pass counts only its own error lines.
        script->err.clear();
        out = run({QStringLiteral("answer ") + answer, QStringLiteral("remove English (sample)"),
                   QStringLiteral("check Physical geographic features"), QStringLiteral("dump")});
        EXPECT_TRUE(out.contains(QStringLiteral("  [x] Physical geographic features bold tag=."))) << answer.toStdString();
        // Each answer leaves exactly one error line; its text is not pinned here.
        EXPECT_EQ(errors().size(), 1) << errors().join(QLatin1Char('\n')).toStdString();
    }
    // After the 'yes' pass, the sample file is deleted.
    EXPECT_FALSE(QFile::exists(catalog(QStringLiteral("English (sample).db"))));

    // A dropped table: the failure box, the tree keeps its nodes.
    run({QStringLiteral("uncheck Physical geographic features")});
    // Drops the table behind the window's back to force the next query to fail.
    ASSERT_EQ(SQLITE_ExecuteDB(KCDatabaseHandle.get(), QStringLiteral("drop table Terms;"), r), 0);
    const QStringList before = run({QStringLiteral("dump")});
    script->err.clear();
    out = run({QStringLiteral("check Natural phenomena"), QStringLiteral("dump")});
    // Ticking a term queries Terms. The failure box shows the fixed text, then ' | ' and SQLite's
    // own message.
    EXPECT_EQ(errors(), QStringList(QStringLiteral("[") + MessageTitle()
                                    + QStringLiteral("] Cannot get data from table Terms | no such table: Terms")));
    // The tree keeps its nodes: the dump has as many lines as before the failure.
    EXPECT_EQ(out.size(), before.size());

    // Removing the current one: its file goes, nothing stays checked, its terms stay shown.
    out = run({QStringLiteral("answer yes"), QStringLiteral("remove B"), QStringLiteral("state"), QStringLiteral("dump")});
    // Removing the current catalogue deletes its file, leaves no catalogue listed and closes the
    // global handle.
    EXPECT_FALSE(QFile::exists(catalog(QStringLiteral("B.db"))));
    EXPECT_EQ(linesOf(out, QStringLiteral("catalogs")), QStringList(QStringLiteral("0")));
    EXPECT_FALSE(KCDatabaseHandle);
    // The last tree line is unchanged, so the terms stay shown.
    EXPECT_EQ(out.last(), before.last());
}

TEST_F(KeywordCatalogTest, closingWritesThePlacementTheOptionAndTheHistoryAndClosesTheCatalogue)
{
    // Seeds a stored Left, one search history entry and the synonym option, which opening must
    // read.
    ProfileFile settings(ProgramPaths::settingsIniPath());
    settings.writeString(QStringLiteral("KCWindow"), QStringLiteral("Left"), QStringLiteral("1500"));
    settings.writeString(QStringLiteral("KCSearch"), QStringLiteral("Contents1"), QStringLiteral("eagles"));
    settings.writeString(QStringLiteral("Configuration"), QStringLiteral("KCSelectSynonyms"), QStringLiteral("1"));
    run({QStringLiteral("open F6")});
    frmKeywordCatalog* w = frmKeywordCatalog::instance();
    ASSERT_NE(w, nullptr);
    // The window reads the option and the single history entry on open.
    EXPECT_TRUE(w->chkSelectSynonyms->isChecked());
    EXPECT_EQ(w->lstTxtSearch->count(), 1);
    w->move(30, 40);
    w->resize(700, 650);
    w->chkSelectSynonyms->setChecked(false);
    EXPECT_TRUE(KCDatabaseHandle);
    run({QStringLiteral("close")});
    EXPECT_FALSE(KCDatabaseHandle);
    // Placement is stored at 15 units per pixel: the move to x 30 becomes 450, replacing the
    // seeded 1500.
    EXPECT_EQ(ini(QStringLiteral("KCWindow"), QStringLiteral("Left")), QStringLiteral("450"));
    // Width 700 px times 15 gives 10500.
    EXPECT_EQ(ini(QStringLiteral("KCWindow"), QStringLiteral("Width")), QStringLiteral("10500"));
    // Height 650 px times 15 gives 9750.
    EXPECT_EQ(ini(QStringLiteral("KCWindow"), QStringLiteral("Height")), QStringLiteral("9750"));
    // The unticked option is written back as 0.
    EXPECT_EQ(ini(QStringLiteral("Configuration"), QStringLiteral("KCSelectSynonyms")), QStringLiteral("0"));
    // Closing leaves the seeded history entry as it was.
    EXPECT_EQ(ini(QStringLiteral("KCSearch"), QStringLiteral("Contents1")), QStringLiteral("eagles"));
}

TEST_F(KeywordCatalogTest, shrinkingTheWindowKeepsControlsWhoseSizeWouldNotBePositive)
{
    run({QStringLiteral("open F6")});
    frmKeywordCatalog* w = frmKeywordCatalog::instance();
    ASSERT_NE(w, nullptr);
    w->resize(720, 700);
    const QRect wide = w->treeTerms->geometry();
    // cmdCancel's right edge sits Twips(50) in from the window's right edge. QRect::right() is x +
    // width - 1, hence the 720 - 1.
    EXPECT_EQ(w->cmdCancel->geometry().right(), 720 - 1 - Twips(50));
    w->resize(150, 100);
    // At 150x100, the tree's computed width would not be positive, so the tree keeps its previous
    // width instead of taking that value.
    EXPECT_GT(w->treeTerms->width(), 0);
    EXPECT_EQ(w->treeTerms->width(), wide.width());
    w->resize(720, 700);
    // Growing back restores exactly the geometry saved at 720x700.
    EXPECT_EQ(w->treeTerms->geometry(), wide);
}

} // namespace
