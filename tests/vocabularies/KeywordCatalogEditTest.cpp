// The keyword catalogue's search and its editing of terms and synonyms, driven by the engine of
// kc_script: the hit list and the found term, the history of the search box, new terms and
// synonyms, new names, removals and moves, with the rows of the catalogue checked after each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "support/HeldLock.h"
#include "support/QtPrinters.h"
#include "vocabularies/KeywordCatalogFixture.h"

namespace {

// Converts each literal as UTF-8, so expected lines holding letters such as "Été" compare as text.
QStringList S(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* t : texts)
        list << QString::fromUtf8(t);
    return list;
}

QString U(const char* text) { return QString::fromUtf8(text); }

// The services the script installed, but popup menus run as in the program: the real menu,
// waiting for the user's choice.
class RealPopupMenus final : public UiServices {
public:
    // Captures the services installed at construction, the script's own, and installs itself in
    // their place; the destructor puts them back. An object must therefore end before the services
    // it wraps do.
    RealPopupMenus() : inner_(UiServices::instance()) { UiServices::install(this); }
    ~RealPopupMenus() override { UiServices::install(&inner_); }
    MsgResult messageBox(MsgIcon i, const QString& t, const QString& x, MsgButtons b) override
    {
        return inner_.messageBox(i, t, x, b);
    }
    std::optional<QString> inputBox(const QString& t, const QString& p, const QString& d) override
    {
        return inner_.inputBox(t, p, d);
    }
    QString openFileName(const QString& t, const QString& f, const QString& x) override { return inner_.openFileName(t, f, x); }
    QString saveFileName(const QString& t, const QString& f, const QString& x, bool c) override
    {
        return inner_.saveFileName(t, f, x, c);
    }
    QString folderName(const QString& t, const QString& f) override { return inner_.folderName(t, f); }
    std::optional<QColor> colour(const QColor& c) override { return inner_.colour(c); }
    // The only call not forwarded: a temporary QtUiServices shows the real menu and waits for a
    // choice, which a test then clicks.
    QAction* popupMenu(QMenu* menu, const QPoint& at) override { return QtUiServices().popupMenu(menu, at); }
    int execModal(QDialog* d) override { return inner_.execModal(d); }
    void beep() override { inner_.beep(); }
    void setWaitCursor(bool on) override { inner_.setWaitCursor(on); }

private:
    // Not owned: the services that were installed when this object was made.
    UiServices& inner_;
};

class KeywordCatalogEditTest : public KeywordCatalogTest {
protected:
    const QString sample = QStringLiteral("English (sample).db");
    // The whole Terms table in rowid order; comparing it before and after a refused or failed edit
    // shows that no row was written.
    QString rows(const QString& file) const { return sql(file, QStringLiteral("select * from Terms order by rowid;")); }
    // How a message box reaches errors(): the title in brackets, then the text.
    QString box(const QString& text) const { return QLatin1Char('[') + MessageTitle() + QLatin1String("] ") + text; }
    QString status() const { return frmKeywordCatalog::instance()->StatusText(); }
    // Keeps only the checked lines of a dump.
    QStringList checkedLines(const QStringList& dump) const { return dump.filter(QStringLiteral("[x]")); }
};

TEST_F(KeywordCatalogEditTest, aTextFoundInSeveralBranchesListsTheHitsUntilOneIsChosen)
{
    // Six hits, each printed as its path and then an indented blue line, hence the first twelve
    // lines.
    QStringList out = run(S({"open F6", "search natural disasters", "hits", "state"}));
    EXPECT_EQ(out.mid(0, 12), S({"Natural phenomena/Earthquakes", "  Natural disasters blue",
                                 "Natural phenomena/Floods", "  Inundations; Natural disasters blue",
                                 "Natural phenomena/Landslides", "  Mud slides; Natural disasters blue",
                                 "Natural phenomena/Weather/Storms", "  Natural disasters; Thunderstorms blue",
                                 "Natural phenomena/Tidal waves", "  Natural disasters; Tsunamis blue",
                                 "Natural phenomena/Volcanic eruptions", "  Natural disasters blue"}));
    // The translated text, with each '%' replaced by the search text and each literal "\n" turned
    // into a line break.
    EXPECT_EQ(status(), Txt(QStringLiteral("Interface/ResultInSeveralBranches"))
                            .replace(QLatin1Char('%'), QStringLiteral("natural disasters"))
                            .replace(QLatin1String("\\n"), QLatin1String("\n")));
    EXPECT_EQ(frmKeywordCatalog::instance()->StatusColour(), QColor(0, 0, 255));
    EXPECT_EQ(linesOf(out, QStringLiteral("view")), S({"hits"}));

    // The blue line of the second hit shows its term.
    out = run(S({"hitdblclick 2.1", "dump", "state"}));
    // A double click on the second hit checks the path down to Floods and shows Floods in yellow.
    // The status line is emptied.
    EXPECT_EQ(checkedLines(out), S({"[x] English (sample) bold tag=.", "  [x] Natural phenomena bold tag=.",
                                    "    [x] Floods yellow tag=./Natural phenomena"}));
    EXPECT_EQ(linesOf(out, QStringLiteral("view")), S({"terms tree"}));
    EXPECT_EQ(status(), QString());
    // With the hit list closed, a click on the now empty status line changes nothing in the dump.
    const QStringList before = run(S({"dump"}));
    EXPECT_EQ(run(S({"statusclick", "dump"})), before);

    // The status line takes the user back from a list of hits, and empties it.
    run(S({"search natural disasters", "statusclick", "hits", "state"}));
    // script->out holds the lines of the last run, here the "state" line.
    EXPECT_EQ(linesOf(script->out, QStringLiteral("view")), S({"terms tree"}));
    EXPECT_EQ(frmKeywordCatalog::instance()->treeSearchResult->topLevelItemCount(), 0);
}

TEST_F(KeywordCatalogEditTest, aSingleHitOpensItsBranchAndBecomesTheSelectedKeywords)
{
    // A single match prints no hit list; its branch is opened instead.
    EXPECT_EQ(run(S({"open F6", "search eagle", "hits"})), QStringList()); // no hit list
    const QStringList out = run(S({"dump", "basket", "state"}));
    EXPECT_EQ(checkedLines(out).mid(0, 6),
              S({"[x] English (sample) bold tag=.", "  [x] Organisms bold tag=.", "    [x] Animals bold tag=./Organisms",
                 "      [x] Birds bold tag=./Organisms/Animals",
                 "        [x] Birds of prey bold tag=./Organisms/Animals/Birds",
                 "          [x] Eagles yellow tag=./Organisms/Animals/Birds/Birds of prey"}));
    // The basket heading is the translated TGMSelectedKeywords with " [#5]", for the five terms
    // from Organisms to Eagles; the next five lines list them in that order.
    const int basket = out.indexOf(Txt(QStringLiteral("Interface/TGMSelectedKeywords")) + QStringLiteral(" [#5]"));
    ASSERT_GE(basket, 0);
    EXPECT_EQ(out.mid(basket + 1, 5), S({"[x] Organisms", "[x] Animals", "[x] Birds", "[x] Birds of prey", "[x] Eagles"}));
    EXPECT_EQ(linesOf(out, QStringLiteral("view")), S({"terms tree"}));
}

TEST_F(KeywordCatalogEditTest, anUnknownTextBeepsAndTheHistoryKeepsEachTextOnceLetterCaseCounting)
{
    // An unknown text turns the status red and beeps once.
    run(S({"open F6", "search qqq", "state"}));
    EXPECT_EQ(status(), U("Unknown term: qqq"));
    EXPECT_EQ(frmKeywordCatalog::instance()->StatusColour(), QColor(255, 0, 0));
    EXPECT_EQ(errors(), S({"BEEP"}));

    // Blanks only: the view resets and nothing else happens.
    run(S({"search natural disasters"}));
    // Driven on the window directly, with a text of three blanks.
    frmKeywordCatalog* w = frmKeywordCatalog::instance();
    w->lstTxtSearch->setEditText(QStringLiteral("   "));
    w->cmdSearch_Click();
    EXPECT_TRUE(w->treeSearchResult->isHidden());
    EXPECT_EQ(w->treeSearchResult->topLevelItemCount(), 0);
    EXPECT_EQ(status(), QString());
    // The blank search added no entry: the history still holds only "qqq" and "natural disasters".
    EXPECT_EQ(w->lstTxtSearch->count(), 2);

    // The searches were qqq, natural disasters, QQQ and qqq again. The repeated "qqq" moves to the
    // front instead of being kept twice, while "QQQ" stays apart because letter case counts.
    // Closing stores the history under KCSearch.
    run(S({"search QQQ", "search qqq", "close"}));
    EXPECT_EQ(ini(QStringLiteral("KCSearch"), QStringLiteral("Contents1")), QStringLiteral("qqq"));
    EXPECT_EQ(ini(QStringLiteral("KCSearch"), QStringLiteral("Contents2")), QStringLiteral("QQQ"));
    EXPECT_EQ(ini(QStringLiteral("KCSearch"), QStringLiteral("Contents3")), QStringLiteral("natural disasters"));
    EXPECT_EQ(ini(QStringLiteral("KCSearch"), QStringLiteral("Contents4")), QStringLiteral("<none>"));
}

TEST_F(KeywordCatalogEditTest, wildcardsMatchThemselvesAndEveryScriptFoldsLetterCase)
{
    // Terms holding the LIKE wildcards %, _ and \, apostrophes and accented capitals.
    makeCurrentCatalog(QStringLiteral("Signs.db"), {{U("50% off"), QString()}, {U("500 pages"), QString()},
                                                    {U("a_b"), QString()}, {U("axb"), QString()}, {U("l'eau"), QString()},
                                                    {U("Château d'eau"), QString()}, {U("Été"), QString()},
                                                    {U("back\\slash"), QString()}});
    struct Case {
        const char* text;
        // One expected line means the single term found, shown yellow in the dump; several lines
        // mean the hit list.
        QStringList found; // the one yellow term, or the hit list
    } cases[] = {
        {"50%", S({"  [x] 50% off yellow tag=."})},
        {"a_b", S({"  [x] a_b yellow tag=."})},
        {"ÉTÉ", S({"  [x] Été yellow tag=."})},
        {"K\\S", S({"  [x] back\\slash yellow tag=."})},
        {"d'e", S({"  [x] Château d'eau yellow tag=."})},
        {"Eau", S({"Château d'eau", "l'eau"})},
    };
    run(S({"open F6"}));
    for (const Case& c : cases) {
        const QStringList out = run({QStringLiteral("search ") + U(c.text), QStringLiteral("hits"), QStringLiteral("dump")});
        // "50%" must not also find "500 pages", and "a_b" must not find "axb". "ÉTÉ" finds "Été"
        // and "Eau" finds both names with "eau", so letter case folds beyond ASCII.
        EXPECT_EQ(c.found.size() > 1 ? out.mid(0, int(c.found.size())) : out.filter(QStringLiteral(" yellow")), c.found)
            << c.text;
        // No search here may beep.
        EXPECT_TRUE(errors().isEmpty()) << c.text;
    }
}

TEST_F(KeywordCatalogEditTest, aNewTermOrSynonymIsStoredUnderItsParentUnlessItsNameIsRefused)
{
    // The quoted name is stored without its blanks, under ./Organisms/Animals, with no synonyms.
    run(S({"open F7", "check Organisms", "check Organisms > Animals", "addterm Organisms > Animals | \" Lynxes \""}));
    EXPECT_EQ(sql(sample, QStringLiteral("select Path, Term, Synonyms is null from Terms where Term like 'Lynxes';")),
              QStringLiteral("./Organisms/Animals|Lynxes|1"));
    // The new term appears unchecked in the loaded tree.
    EXPECT_TRUE(run(S({"dump"})).contains(QStringLiteral("      [ ] Lynxes tag=./Organisms/Animals")));

    // Every case below must leave the rows exactly as they are now.
    const QString table = rows(sample);
    struct Case {
        const char* line;
        // An empty status means no status is checked and no beep is expected.
        QString status;
    } cases[] = {
        {"addterm Organisms > Animals > Birds | chicks", U("\"chicks\" is already in the list.")},
        {"addterm Organisms > Animals > Birds | NEW KEYWORD", QString()},
        {"addterm Organisms > Animals > Birds | --cancel", QString()},
        {"addsynonym Organisms > Animals > Birds | new SYNONYM", QString()},
        {"addterm Organisms > Animals > Birds | a/b", Txt(QStringLiteral("Messages/InvalidTerm"))},
        {"addsynonym Organisms > Animals > Birds | a;b", Txt(QStringLiteral("Messages/InvalidTerm"))},
        {"rename Organisms > Animals > Birds | birds", U("The term is unchanged: 'birds'")},
        {"rename Organisms > Animals > Birds > Chicks | CHICKS", U("The term is unchanged: CHICKS")},
        {"rename Organisms > Animals > Birds > Chicks | nestlings", U("\"nestlings\" is already in the list.")},
    };
    // Birds is checked so that its child nodes, such as Chicks, are loaded for the renames below.
    run(S({"check Organisms > Animals > Birds"}));
    for (const Case& c : cases) {
        // Cleared per case, so errors() holds only this case's beep.
        script->err.clear();
        const QStringList out = run({U(c.line), QStringLiteral("dump")});
        if (!c.status.isEmpty()) {
            EXPECT_EQ(status(), c.status) << c.line;
        }
        EXPECT_EQ(errors(), c.status.isEmpty() ? QStringList() : S({"BEEP"})) << c.line;
        // Even the accepted-looking cases (placeholder texts, a cancelled entry) store nothing.
        EXPECT_EQ(rows(sample), table) << c.line;
        // Whatever the case, Birds stays checked and bold.
        EXPECT_TRUE(out.contains(QStringLiteral("      [x] Birds bold tag=./Organisms/Animals"))) << c.line;
    }
    // The refused placeholders stay, unnamed; nothing goes under the term one, and a synonyms
    // value built beside the synonym one leaves it out.
    QStringList out = run(S({"dump", "addterm Organisms > Animals > Birds > New keyword | x"}));
    // Three unnamed placeholders remain below Birds. An addterm under one of them finds its entry
    // disabled.
    EXPECT_EQ(out.filter(QStringLiteral("New ")),
              S({"        [ ] New keyword", "        [ ] New keyword", "        [ ] New synonym blue"}));
    EXPECT_EQ(out.last(), QStringLiteral("entry disabled"));
    // The new synonym is appended after Chicks and Nestlings; the unnamed synonym placeholder adds
    // nothing to the stored value.
    run(S({"addsynonym Organisms > Animals > Birds | Fledglings"}));
    EXPECT_EQ(sql(sample, QStringLiteral("select Synonyms from Terms where Term='Birds';")),
              QStringLiteral("Chicks; Nestlings; Fledglings"));
}

// The rows decide, not the loaded tree: a level that is not loaded (the root unchecked or bare
// after a move, a term unchecked) still refuses a name its stored terms hold.
TEST_F(KeywordCatalogEditTest, aNameStoredUnderTheParentIsRefusedWhenItsLevelIsNotLoaded)
{
    struct Case {
        QStringList setup;
        const char* line;
        // The name as typed, which the status quotes.
        const char* name;
    } cases[] = {
        {S({"uncheck "}), "addterm  | organisms", "organisms"},
        {S({"check Organisms", "answer yes", "move Organisms > Animals | Natural phenomena"}),
         "addterm  | NATURAL PHENOMENA", "NATURAL PHENOMENA"},
        {S({"check Organisms", "uncheck Organisms"}), "addsynonym Organisms | plants", "plants"},
    };
    run(S({"open F7"}));
    for (const Case& c : cases) {
        // "check " with an empty path checks the root first, then the case's own setup runs.
        run(QStringList(QStringLiteral("check ")) + c.setup);
        const QString table = rows(sample);
        script->err.clear();
        run({U(c.line)});
        // Each refusal compares letter-case-blind with the stored rows, and the status quotes the
        // text as typed.
        EXPECT_EQ(status(), U("\"%1\" is already in the list.").arg(U(c.name))) << c.line;
        EXPECT_EQ(errors(), S({"BEEP"})) << c.line;
        EXPECT_EQ(rows(sample), table) << c.line;
    }
}

TEST_F(KeywordCatalogEditTest, aNewNameRewritesTheWholeBranchByExactPrefix)
{
    // Birdsong and its child share the text prefix "./Organisms/Animals/Birds" but lie outside the
    // Birds branch; a plain prefix match would wrongly rewrite them.
    sql(sample, QStringLiteral("insert into Terms values('./Organisms/Animals', 'Birdsong', NULL);"));
    sql(sample, QStringLiteral("insert into Terms values('./Organisms/Animals/Birdsong', 'x', NULL);"));
    // Counts the rows whose Path is the term's own child path or lies below it.
    const QString branch = QStringLiteral(
        "select count(*) from Terms where Path='./Organisms/Animals/%1' or Path like './Organisms/Animals/%1/%';");
    run(S({"open F7", "check Organisms", "check Organisms > Animals", "check Organisms > Animals > Birds",
           "check Organisms > Animals > Birds > Birds of prey", "rename Organisms > Animals > Birds | Fowl"}));
    // All 59 rows of the branch move to Fowl and none stay under Birds.
    EXPECT_EQ(sql(sample, branch.arg(QStringLiteral("Fowl"))), QStringLiteral("59"));
    EXPECT_EQ(sql(sample, branch.arg(QStringLiteral("Birds"))), QStringLiteral("0"));
    // Birdsong keeps its name, and Fowl keeps the synonyms Birds had.
    EXPECT_EQ(sql(sample, QStringLiteral("select * from Terms where Path='./Organisms/Animals' and Term in "
                                         "('Fowl', 'Birds', 'Birdsong') order by Term;")),
              QStringLiteral("./Organisms/Animals|Birdsong|\n./Organisms/Animals|Fowl|Chicks; Nestlings"));
    EXPECT_EQ(sql(sample, QStringLiteral("select Path from Terms where Term='x';")),
              QStringLiteral("./Organisms/Animals/Birdsong"));
    EXPECT_TRUE(errors().isEmpty()) << errors().join(QLatin1Char('\n')).toStdString();

    // The loaded nodes below follow: a new name for one of them addresses the rewritten rows.
    const QStringList out = run(S({"rename Organisms > Animals > Fowl > Birds of prey | Raptors", "dump"}));
    // Ordered by Term: the Eagles path comes first, then the path of Raptors itself.
    EXPECT_EQ(sql(sample, QStringLiteral("select Path from Terms where Term in ('Raptors', 'Eagles') order by Term;")),
              QStringLiteral("./Organisms/Animals/Fowl/Raptors\n./Organisms/Animals/Fowl"));
    EXPECT_TRUE(out.contains(QStringLiteral("          [ ] Eagles tag=./Organisms/Animals/Fowl/Raptors")));
}

TEST_F(KeywordCatalogEditTest, aFailedNewNameIsRolledBackAndTheLabelKeepsItsText)
{
    run(S({"open F7", "check Organisms", "check Organisms > Animals"}));
    const QString table = rows(sample);
    // setup is SQL run first, or nullptr for a transaction left open; box is the one box expected.
    struct Case {
        const char* setup;
        QString box;
    } cases[] = {
        {"create trigger NoHawks before update on Terms when instr(new.Path, '/Hawks') > 0 "
         "begin select raise(abort, 'no hawks'); end;",
         QStringLiteral("Cannot get data from table Terms | no hawks")},
        // A transaction left open on the catalogue's own connection: the begin fails first, and
        // the leftover is rolled back before the box too.
        {nullptr, QStringLiteral("Cannot begin transaction UPDATETERM | cannot start a transaction within a transaction")},
    };
    for (const Case& c : cases) {
        SqlResult r;
        if (c.setup)
            sql(sample, U(c.setup));
        else
            SQLITE_ExecuteDB(KCDatabaseHandle.get(), QStringLiteral("begin;"), r);
        script->err.clear();
        // The transaction is rolled back before the box: another workstation writes meanwhile.
        QString whileShown;
        // The probe runs just before the box appears and writes from another connection; the test
        // requires that write to return an empty text, proving the catalogue released the
        // transaction first.
        const BeforeMessageBox probe([&] { whileShown = WriteFromAnotherConnection(catalog(sample)); });
        const QStringList out = run(S({"rename Organisms > Animals > Birds | Fowl", "dump"}));
        // Exactly one box and no beep.
        EXPECT_EQ(errors(), QStringList(box(c.box)));
        EXPECT_EQ(whileShown, QString());
        // Rows written before the abort are rolled back along with the rest.
        EXPECT_EQ(rows(sample), table);
        // The label keeps "Birds", unchecked.
        EXPECT_TRUE(out.contains(QStringLiteral("      [ ] Birds bold tag=./Organisms/Animals")));
        // "if exists": the second case created no trigger.
        sql(sample, QStringLiteral("drop trigger if exists NoHawks;"));
    }
}

TEST_F(KeywordCatalogEditTest, removingATermTakesItsBranchWholeAndASynonymRewritesTheValue)
{
    // Cat and Catalogue share a text prefix; Car carries two synonyms.
    makeCurrentCatalogRows(QStringLiteral("Pets.db"),
                           {S({".", "Cat"}), S({"./Cat", "Kitten"}), S({"./Cat/Kitten", "Tabby"}), S({".", "Catalogue"}),
                            S({"./Catalogue", "Item"}), S({".", "Car", "auto; automobile"}), S({"./Car", "Wheel"})});
    const QString file = QStringLiteral("Pets.db");
    const QString table = rows(file);
    // Answered no, the question is shown and no row goes.
    run(S({"open F7", "answer no", "delete Cat"}));
    EXPECT_EQ(rows(file), table);
    EXPECT_EQ(errors(), QStringList(box(U("Delete: | Cat"))));

    // A failing delete inside the branch leaves every row.
    sql(file, QStringLiteral("create trigger Keep before delete on Terms when old.Path = './Cat/Kitten' "
                             "begin select raise(abort, 'kept'); end;"));
    run(S({"answer yes", "delete Cat"}));
    // The partly run delete is undone: every row stays.
    EXPECT_EQ(rows(file), table);
    EXPECT_EQ(errors().last(), box(QStringLiteral("Cannot get data from table Terms | kept")));
    sql(file, QStringLiteral("drop trigger Keep;"));
    // With the trigger gone, Cat, Kitten and Tabby go; the Catalogue branch stays, despite its
    // prefix.
    QStringList out = run(S({"answer yes", "delete Cat", "dump"}));
    EXPECT_EQ(sql(file, QStringLiteral("select Path, Term from Terms order by rowid;")),
              QStringLiteral(".|Catalogue\n./Catalogue|Item\n.|Car\n./Car|Wheel"));
    EXPECT_FALSE(out.join(QLatin1Char('\n')).contains(QStringLiteral("] Cat tag")));

    // A synonym renamed or removed beside the loaded sub-terms and an unnamed synonym.
    run(S({"check Car", "addsynonym Car | a;b", "rename Car > auto | motorcar"}));
    EXPECT_EQ(sql(file, QStringLiteral("select Synonyms from Terms where Term='Car';")), QStringLiteral("motorcar; automobile"));
    out = run(S({"answer yes", "delete Car > automobile", "dump"}));
    EXPECT_EQ(sql(file, QStringLiteral("select Synonyms from Terms where Term='Car';")), QStringLiteral("motorcar"));
    // Under Car: the remaining synonym, the sub-term Wheel, then the unnamed synonym last.
    EXPECT_EQ(out.mid(out.indexOf(QStringLiteral("  [x] Car bold tag=.")) + 1, 3),
              S({"    [ ] motorcar blue", "    [ ] Wheel tag=./Car", "    [ ] New synonym blue"}));
}

TEST_F(KeywordCatalogEditTest, aTermMovesWithItsBranchUnderTheTargetOrTheTopAfterTheQuestion)
{
    // Counts a term's child rows and every row below them.
    const QString branch = QStringLiteral("select count(*) from Terms where Path='%1' or Path like '%1/%';");
    // Answered no, the question is shown and the 59 rows stay under Birds.
    QStringList out = run(S({"open F7", "check Organisms", "check Organisms > Animals", "answer no",
                             "move Organisms > Animals > Birds | Natural phenomena"}));
    EXPECT_EQ(errors(), QStringList(box(U("Move \"Birds\" under \"Natural phenomena\"?"))));
    EXPECT_EQ(sql(sample, branch.arg(QStringLiteral("./Organisms/Animals/Birds"))), QStringLiteral("59"));

    // Answered yes, Birds moves with its synonyms, and each row below it gets the new path prefix.
    out = run(S({"answer yes", "move Organisms > Animals > Birds | Natural phenomena", "dump"}));
    EXPECT_EQ(sql(sample, QStringLiteral("select Path, Synonyms from Terms where Term='Birds';")),
              QStringLiteral("./Natural phenomena|Chicks; Nestlings"));
    EXPECT_EQ(sql(sample, branch.arg(QStringLiteral("./Natural phenomena/Birds"))), QStringLiteral("59"));
    EXPECT_EQ(sql(sample, QStringLiteral("select Path from Terms where Term='Falcons';")),
              QStringLiteral("./Natural phenomena/Birds/Birds of prey/Hawks"));
    // After the move the dump holds only the root line, unchecked.
    EXPECT_EQ(out, S({"[ ] English (sample) bold tag=."}));

    // The target "root" moves Birds to the top level, path ".".
    run(S({"check ", "check Natural phenomena", "move Natural phenomena > Birds | root"}));
    EXPECT_EQ(sql(sample, QStringLiteral("select Path from Terms where Term='Birds';")), QStringLiteral("."));
    EXPECT_EQ(sql(sample, branch.arg(QStringLiteral("./Birds"))), QStringLiteral("59"));
    EXPECT_EQ(sql(sample, branch.arg(QStringLiteral("./Natural phenomena/Birds"))), QStringLiteral("0"));
    // The three questions of the three moves, and nothing else.
    EXPECT_EQ(errors().size(), 3) << errors().join(QLatin1Char('\n')).toStdString();
}

TEST_F(KeywordCatalogEditTest, aMoveThatWouldBreakTheHierarchyIsRefusedBeforeTheQuestion)
{
    // Top-level Animals and Birds, and a BIRDS under Fauna, for the name clashes below.
    for (const char* row : {"('.', 'Fauna', NULL)", "('./Fauna', 'BIRDS', NULL)", "('.', 'Animals', NULL)",
                            "('.', 'Birds', NULL)"})
        sql(sample, QStringLiteral("insert into Terms values") + U(row) + QLatin1Char(';'));
    run(S({"open F7", "check Organisms", "check Organisms > Animals", "check Organisms > Animals > Birds",
           "check Organisms > Animals > Birds > Birds of prey", "addterm  | a/b"}));
    const QString table = rows(sample);
    const QString invalid = Txt(QStringLiteral("Messages/InvalidMove"));
    struct Case {
        const char* target;
        QString status;
    } cases[] = {
        {"Organisms > Animals > Birds", invalid},                               // itself
        {"Birds", invalid},                                                      // a node of its text
        {"Animals", invalid},                                                    // its parent's text
        {"Organisms > Extraterrestrial life > ALF", invalid},                    // a synonym
        {"Organisms > Animals > Birds > Birds of prey > Eagles", invalid},       // its own branch
        {"New keyword", invalid},                                                // a placeholder
        {"Fauna", U("\"Birds\" is already in the list.")},                       // BIRDS is there
    };
    for (const Case& c : cases) {
        script->err.clear();
        run({QStringLiteral("move Organisms > Animals > Birds | ") + U(c.target)});
        EXPECT_EQ(status(), c.status) << c.target;
        // Each refusal turns the status red.
        EXPECT_EQ(frmKeywordCatalog::instance()->StatusColour(), QColor(255, 0, 0)) << c.target;
        EXPECT_EQ(errors(), S({"BEEP"})) << c.target;
        // Refused before the question, so no question box and no row changed.
        EXPECT_EQ(rows(sample), table) << c.target;
    }
}

TEST_F(KeywordCatalogEditTest, apostrophesAreStoredAndFoundAndTheRootIsNeverEdited)
{
    makeCurrentCatalog(QStringLiteral("Water.db"), {{U("Water"), QString()}});
    const QString file = QStringLiteral("Water.db");
    // The apostrophe must survive the stored SQL text on insert, rename and search.
    run(S({"open F7", "check Water", "addterm Water | l'eau"}));
    EXPECT_EQ(sql(file, QStringLiteral("select Path, Term from Terms where Path<>'.';")), U("./Water|l'eau"));
    run(S({"rename Water > l'eau | d'eau"}));
    EXPECT_EQ(sql(file, QStringLiteral("select Path, Term from Terms where Path<>'.';")), U("./Water|d'eau"));
    QStringList out = run(S({"search d'e", "dump"}));
    EXPECT_TRUE(out.contains(U("    [x] d'eau yellow tag=./Water")));
    run(S({"answer yes", "delete Water > d'eau"}));
    // Only the Water row is left.
    EXPECT_EQ(sql(file, QStringLiteral("select count(*) from Terms;")), QStringLiteral("1"));
    EXPECT_TRUE(errors().filter(QStringLiteral("Cannot")).isEmpty()) << errors().join(QLatin1Char('\n')).toStdString();

    // The root: no label edit, no removal, no drag; a synonym is never dragged either.
    sql(file, QStringLiteral("update Terms set Synonyms='Aqua';"));
    // The catalogue is opened again so the new synonym is loaded.
    run(S({"catalog Water", "check Water"}));
    const QString table = rows(file);
    script->err.clear();
    // An empty path names the root. Renaming it finds the entry disabled and deleting it prints
    // nothing. Moving the root, or moving the synonym, is refused as a drag.
    out = run(S({"rename  | Sea", "delete ", "move  | Water", "move Water > Aqua | root"}));
    EXPECT_EQ(out, S({"entry disabled", "drag refused", "drag refused"}));
    frmKeywordCatalog* w = frmKeywordCatalog::instance();
    w->treeTerms->clearSelection();
    w->RootNode()->setSelected(true);
    // A direct label edit of the root opens no editor either.
    w->treeTerms->editItem(w->RootNode(), 0);
    EXPECT_EQ(w->treeTerms->indexWidget(w->treeTerms->indexFromItem(w->RootNode())), nullptr);
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_EQ(rows(file), table);

    // In use mode the tree is not edited at all.
    out = run(S({"mode use", "delete Water", "move Water | root"}));
    EXPECT_EQ(out, S({"drag refused"}));
    EXPECT_EQ(rows(file), table);
}

TEST_F(KeywordCatalogEditTest, enterAddsATermUnderTheCheckedTermAndTheEnterThatEndsTheLabelAddsNothing)
{
    makeCurrentCatalog(QStringLiteral("Water.db"), {{U("Water"), QString()}});
    run(S({"open F7", "check Water"}));
    frmKeywordCatalog* w = frmKeywordCatalog::instance();
    QTreeWidgetItem* water = w->RootNode()->child(0);
    w->treeTerms->setCurrentItem(water);
    // Sends a Return key press directly to the widget, as the keyboard would.
    auto enter = [](QWidget* to) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(to, &press);
    };
    // Enter on the tree, with Water current, adds a New keyword child already in label edit.
    enter(w->treeTerms);
    ASSERT_EQ(water->childCount(), 1);
    QTreeWidgetItem* added = water->child(0);
    EXPECT_EQ(added->text(0), U("New keyword"));
    auto* editor = qobject_cast<QLineEdit*>(w->treeTerms->indexWidget(w->treeTerms->indexFromItem(added)));
    ASSERT_NE(editor, nullptr);
    editor->setText(U("Rain"));
    enter(editor);
    // Posted events are flushed three times, so any work posted by the end of the edit has run
    // before the checks.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::sendPostedEvents();
    EXPECT_EQ(sql(QStringLiteral("Water.db"), QStringLiteral("select Path, Term from Terms where Path<>'.';")),
              U("./Water|Rain"));
    // The Enter that ended the label added no second child.
    EXPECT_EQ(water->childCount(), 1);
    EXPECT_EQ(added->text(0), U("Rain"));
}

// As a user works the window: a click on a term, a right click, a click on the entry of the
// real menu, the name typed and Enter. The right press must not end the edit that the entry has
// just started, and the new name is stored and shown.
TEST_F(KeywordCatalogEditTest, aRightClickChoiceLeavesTheNewNodeInEditModeUntilEnterStoresIt)
{
    run(S({"open F7", "check Organisms", "check Organisms > Animals", "check Organisms > Animals > Birds"}));
    frmKeywordCatalog* w = frmKeywordCatalog::instance();
    // Real menus from here to the end of the test; the script's services come back when it ends.
    RealPopupMenus menus;
    const struct {
        QAction* entry;
        const char* placeholder;
        const char* typed;
        const char* query;
        const char* stored;
    } cases[] = {
        {w->mnuPopupAddSynonym, "New synonym", "Raptors", "select Synonyms from Terms where Term='Birds';",
         "Chicks; Nestlings; Raptors"},
        {w->mnuPopupAddTerm, "New keyword", "Waders", "select Path from Terms where Term='Waders';", "./Organisms/Animals/Birds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QTreeWidgetItem* birds = w->treeTerms->findItems(U("Birds"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
        ASSERT_NE(birds, nullptr);
        w->treeTerms->scrollToItem(birds);
        const QPoint at = w->treeTerms->visualItemRect(birds).center();
        // A left click first selects Birds, so the menu entry acts on it.
        QTest::mouseClick(w->treeTerms->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(w->treeTerms->selectedItems(), QList<QTreeWidgetItem*>{birds});

        bool chosen = false;
        // A zero timer fires once the menu's own loop runs and clicks the entry. chosen records
        // that the open popup was the window's menu, and stays false if no popup opened.
        QTimer::singleShot(0, w, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            chosen = menu == w->mnuPopup;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(c.entry).center());
        });
        // Press and release are sent separately, as a user does; the press comes before the edit
        // the entry starts.
        QTest::mousePress(w->treeTerms->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(w->treeTerms->viewport(), Qt::RightButton, {}, at);
        ASSERT_TRUE(chosen);

        QTreeWidgetItem* added = w->treeTerms->currentItem();
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->parent(), birds);
        auto* editor = qobject_cast<QLineEdit*>(w->treeTerms->indexWidget(w->treeTerms->indexFromItem(added)));
        ASSERT_NE(editor, nullptr);
        // The placeholder text opens selected, so the typed name replaces it.
        EXPECT_EQ(editor->selectedText(), U(c.placeholder));
        QTest::keyClicks(editor, QLatin1String(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::sendPostedEvents();

        EXPECT_EQ(sql(sample, U(c.query)), U(c.stored));
        EXPECT_EQ(added->text(0), U(c.typed));
        // Enter closed the editor as well as storing the name.
        EXPECT_EQ(w->treeTerms->indexWidget(w->treeTerms->indexFromItem(added)), nullptr) << "the edit has ended";
    }
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
}

// Hits name paths of the catalogue they were found in: switching catalogue drops them.
TEST_F(KeywordCatalogEditTest, switchingCatalogueEmptiesTheHitListAndTheStatus)
{
    makeCurrentCatalog(QStringLiteral("Water.db"), {{U("Water"), QString()}});
    // The configured catalogue is sample, so the search runs there before switching to Water.
    ProfileFile(ProgramPaths::settingsIniPath()).writeString(QStringLiteral("Configuration"), QStringLiteral("KCDatabase"), sample);
    QStringList out = run(S({"open F6", "search natural disasters", "state"}));
    ASSERT_EQ(linesOf(out, QStringLiteral("view")), S({"hits"}));
    out = run(S({"catalog Water", "hits", "state"}));
    EXPECT_EQ(linesOf(out, QStringLiteral("view")), S({"terms tree"}));
    // The switch empties the hit list and the status and shows the terms tree again.
    EXPECT_EQ(frmKeywordCatalog::instance()->treeSearchResult->topLevelItemCount(), 0);
    EXPECT_EQ(status(), QString());
    EXPECT_TRUE(run(S({"dump"})).contains(QStringLiteral("[x] Water bold tag=.")));
}

} // namespace
