// The keyword catalogue window on a seeded catalogue of 100,000 terms (5 levels, 30% with
// synonyms), each task against the sqlite3 shell doing the same statements in the same run:
// - checking a term with 5,000 sub-terms: the level's statement, one sub-term statement per term
//   for its bold style, the sort, filling the tree and rebuilding the selected keywords, against
//   the same 5,001 SELECTs. Goal: within 4 times the shell, under one second.
// - searching "ab" and filling the hit list, against the same SELECT. Goal: within 3 times.
// - giving a new name to a term whose branch holds 10,000 rows in 500 paths, and back again:
//   the branch's paths, then the updates in one transaction, against the same statements.
//   Goal: within 2 times.
#include <QApplication>
#include <QComboBox>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <random>
#include <sqlite3.h>

#include "common/KeywordCatalogFlags.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "platform/ProfileFile.h"
#include "search/UnicodeSqlFunctions.h"
#include "support/CatalogueBuilder.h"
#include "support/SqliteShell.h"
#include "vocabularies/KeywordCatalogFiles.h"
#include "vocabularies/frmKeywordCatalog.h"

namespace {

// The number of rows SeededTerms stops at; each of its loops also tests the row count, so the
// total never goes past it.
constexpr int TermCount = 100000;
constexpr int BigChildren = 5000;
const QString BigTerm = QStringLiteral("Big branch");
const QString RenamedTerm = QStringLiteral("Renamed branch");
constexpr int RenamedPaths = 500;
constexpr int RowsPerPath = 20;
const QString SearchText = QStringLiteral("ab");

struct Row {
    QString path, term, synonyms;
};

// Joins 2 to 4 of the 12 syllables and capitalises the first letter; word[0] always exists because
// even the shortest word has two syllables.
QString Word(std::mt19937& random)
{
    static const char* const syllables[] = {"ka", "lo", "mi", "ra", "tu", "sen", "dor", "vel", "qui", "bra", "zo", "né"};
    std::uniform_int_distribution<int> count(2, 4), pick(0, 11);
    QString word;
    for (int i = count(random); i > 0; --i)
        word += QString::fromUtf8(syllables[pick(random)]);
    word[0] = word[0].toUpper();
    return word;
}

// Terms level by level: 19 ordinary top terms and the big one; the big one's 5,000 children,
// every fifth with one child of its own; the other branches ten wide down to level 5.
QList<Row> SeededTerms()
{
    // The fixed seed makes every call return the same rows, so BM_Sqlite3Shell and
    // RenameStatements can call it again to rebuild statements that match the catalogue
    // BuildCatalog wrote.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> percent(0, 99);
    QList<Row> rows;
    int serial = 0;
    // Adds one row under path, with a serial suffix that keeps every term distinct, and returns
    // the value that is then used as the Path of that term's own children.
    auto add = [&](const QString& path, const QString& stem) {
        Row r{path, stem + QStringLiteral(" %1").arg(++serial), QString()};
        // percent yields 0 to 99, so 30 of the 100 values give a row synonyms.
        if (percent(random) < 30)
            r.synonyms = Word(random) + QStringLiteral("; ") + Word(random);
        rows << r;
        return ChildPath(path, r.term, false);
    };
    rows << Row{QStringLiteral("."), BigTerm, QStringLiteral("Large; Wide")};
    const QString bigPath = QStringLiteral("./") + BigTerm;
    for (int i = 0; i < BigChildren; ++i) {
        const QString child = add(bigPath, Word(random));
        // i = 0, 5, 10 … gives 1,000 grandchildren, so the big branch holds 6,001 rows with its
        // top term.
        if (i % 5 == 0)
            add(child, Word(random));
    }
    // The renamed branch: 500 paths of 20 rows each, breadth first.
    rows << Row{QStringLiteral("."), RenamedTerm, QString()};
    QList<QString> parents{QStringLiteral("./") + RenamedTerm};
    // parents grows while p walks it, so after the top term's 20 children p reaches the first of
    // them; the first 500 entries each get 20 rows, 10,000 in all.
    for (int p = 0; p < RenamedPaths; ++p)
        for (int i = 0; i < RowsPerPath; ++i)
            parents << add(parents.at(p), Word(random));
    QList<QString> level;
    for (int i = 0; i < 18; ++i)
        level << add(QStringLiteral("."), Word(random));
    // With the rows above (16,020 after the 18 top terms), depth 2 adds 180, depth 3 adds 1,800
    // and depth 4 adds 18,000 (36,000 rows); depth 5 adds four per parent until 64,000 more reach
    // TermCount.
    for (int depth = 2; depth <= 5 && rows.size() < TermCount; ++depth) {
        QList<QString> next;
        for (const QString& parent : level)
            for (int i = 0; i < (depth == 5 ? 4 : 10) && rows.size() < TermCount; ++i)
                next << add(parent, Word(random));
        level = next;
    }
    // Spreads any remaining rows round-robin over the last level; with the counts above it adds
    // none.
    while (rows.size() < TermCount)
        add(level.value(rows.size() % level.size()), Word(random));
    return rows;
}

QString BuildCatalog(const QString& folder)
{
    const QString file = folder + QStringLiteral("/bench.db");
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db, CreateTermsTable, nullptr, nullptr, nullptr);
    // One transaction around the 100,000 inserts; the indexes are built only after the load.
    sqlite3_exec(db, "begin;", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into Terms (Path,Term,Synonyms) values(?,?,?);", -1, &insert, nullptr);
    for (const Row& r : SeededTerms()) {
        const QByteArray path = r.path.toUtf8(), term = r.term.toUtf8(), synonyms = r.synonyms.toUtf8();
        // SQLITE_TRANSIENT has SQLite copy the text, so the bound values do not depend on the
        // QByteArrays that end with this iteration.
        sqlite3_bind_text(insert, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, term.constData(), int(term.size()), SQLITE_TRANSIENT);
        // An empty synonym list is stored as NULL, not as an empty string.
        if (r.synonyms.isEmpty())
            sqlite3_bind_null(insert, 3);
        else
            sqlite3_bind_text(insert, 3, synonyms.constData(), int(synonyms.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        // Resetting lets the one prepared statement be reused; each bound parameter is overwritten
        // on the next row.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "end;", nullptr, nullptr, nullptr);
    sqlite3_exec(db, CreateIndexPath, nullptr, nullptr, nullptr);
    sqlite3_exec(db, CreateIndexTerm, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return file;
}

struct BenchFolder {
    QTemporaryDir dir;
    QString catalog;
    BenchFolder()
    {
        // The catalogue is written into this subfolder of the temporary program folder, and the
        // settings name it by its bare file name.
        const QString folder = dir.path() + QStringLiteral("/Controlled Vocabularies/Keyword Catalog");
        QDir().mkpath(folder);
        catalog = BuildCatalog(folder);
        ProgramPaths::setProgramFolder(dir.path());
        ProfileFile(ProgramPaths::settingsIniPath())
            .writeString(QStringLiteral("Configuration"), QStringLiteral("KCDatabase"), QStringLiteral("bench.db"));
    }
};

BenchFolder& Folder()
{
    // Built once on the first call and shared by every benchmark; the temporary folder goes away
    // with it when the program ends.
    static BenchFolder folder;
    return folder;
}

QTreeWidgetItem* TopTerm(frmKeywordCatalog& w, const QString& text)
{
    QTreeWidgetItem* root = w.RootNode();
    // Only the root's direct children are compared, by their column 0 text.
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0) == text)
            return root->child(i);
    return nullptr;
}

void BM_CheckBigTerm(benchmark::State& state)
{
    Folder();
    KCEditMode = false;
    KCSearchMode = false;
    frmKeywordCatalog* w = frmKeywordCatalog::Open(KeywordCatalogOpener::MainWindowUse, nullptr);
    QTreeWidgetItem* big = w ? TopTerm(*w, BigTerm) : nullptr;
    if (!big) {
        state.SkipWithError("the catalogue did not open");
        return;
    }
    int nodes = 0;
    // Only checking is timed; unchecking runs with the timer paused, so each iteration starts from
    // an unchecked term.
    for (auto _ : state) {
        frmKeywordCatalog::SetChecked(big, true);
        w->treeTerms_NodeCheck(big);
        // Read after the check, so the counter shows the children the check left under the term.
        nodes = big->childCount();
        state.PauseTiming();
        frmKeywordCatalog::SetChecked(big, false);
        w->treeTerms_NodeCheck(big);
        state.ResumeTiming();
    }
    state.counters["nodes"] = nodes;
    w->cmdCancel_Click();
    delete w;
}

void BM_Sqlite3Shell(benchmark::State& state)
{
    const QString catalog = Folder().catalog;
    // The same statements as the window: the level, then one sub-term test per term.
    QByteArray script = ".output /dev/null\nselect * from Terms where Path='./" + BigTerm.toUtf8() + "' order by upper(Term);\n";
    // Only the 5,000 direct children have exactly this path, so the script holds the level SELECT
    // plus 5,000 sub-term SELECTs.
    for (const Row& r : SeededTerms())
        if (r.path == QStringLiteral("./") + BigTerm)
            script += "select Term from Terms where Path=" + SqlQuoted(r.path + QLatin1Char('/') + r.term).toUtf8() + ";\n";
    for (auto _ : state)
        RunSqliteShell(state, catalog, script);
}

QString SearchStatement()
{
    // With SearchText "ab", pattern is the quoted '%ab%'; the C++ '\\' puts a single backslash
    // into the escape clause.
    const QString pattern = SqlQuoted(QLatin1Char('%') + SearchText + QLatin1Char('%'));
    return QLatin1String("select * from Terms where (Term like ") + pattern + QLatin1String(" escape '\\') or (Synonyms like ")
           + pattern + QLatin1String(" escape '\\') order by lower(Term);");
}

void CloseWindow(frmKeywordCatalog* w)
{
    w->cmdCancel_Click();
    delete w;
}

// The window in edit mode on the seeded catalogue, and its top term of the renamed branch;
// nullptr, the benchmark skipped, when the catalogue did not open.
frmKeywordCatalog* OpenWindow(benchmark::State& state, QTreeWidgetItem** renamed = nullptr)
{
    Folder();
    KCEditMode = true;
    KCSearchMode = false;
    frmKeywordCatalog* w = frmKeywordCatalog::Open(KeywordCatalogOpener::MainWindowEdit, nullptr);
    // Opening in edit mode is what lets BM_Rename change names; BM_Search uses the same window.
    QTreeWidgetItem* term = w ? TopTerm(*w, RenamedTerm) : nullptr;
    if (!term) {
        state.SkipWithError("the catalogue did not open");
        if (w)
            CloseWindow(w);
        return nullptr;
    }
    if (renamed)
        *renamed = term;
    return w;
}

void BM_Search(benchmark::State& state)
{
    frmKeywordCatalog* w = OpenWindow(state);
    if (!w)
        return;
    for (auto _ : state) {
        // The text is set again on every iteration, so each search starts from the same input.
        w->lstTxtSearch->setEditText(SearchText);
        w->cmdSearch_Click();
    }
    state.counters["hits"] = w->treeSearchResult->topLevelItemCount();
    CloseWindow(w);
}

void BM_ShellSearch(benchmark::State& state)
{
    const QByteArray script = ".output /dev/null\n" + SearchStatement().toUtf8() + "\n";
    for (auto _ : state)
        RunSqliteShell(state, Folder().catalog, script);
}

// The statements of one new name, as the window runs them.
QByteArray RenameStatements(const QString& from, const QString& to)
{
    QSet<QString> seen;
    QStringList paths;
    const QString base = QStringLiteral("./") + from;
    for (const Row& r : SeededTerms()) {
        // For from = RenamedTerm the replace changes nothing; for "Renamed branch 2" the seeded
        // paths are moved under the new top name, as the first renaming left them.
        const QString path = QString(r.path).replace(QStringLiteral("./") + RenamedTerm, base);
        // Keeps each distinct path of the branch once, in seeded order: the top path and its 499
        // descendants, 500 in all.
        if ((path == base || path.startsWith(base + QLatin1Char('/'))) && !seen.contains(path)) {
            seen.insert(path);
            paths << path;
        }
    }
    const QString below = SqlQuoted(base + QLatin1Char('/'));
    // '0' is the character after '/', so for base "./Renamed branch" the range ['./Renamed
    // branch/', './Renamed branch0') holds exactly the paths beginning with that base and a slash;
    // the substr test checks the same prefix again.
    QString sql = QLatin1String("select distinct Path from Terms where Path=") + SqlQuoted(base)
                  + QLatin1String(" or (Path>=") + below + QLatin1String(" and Path<") + SqlQuoted(base + QLatin1Char('0'))
                  + QLatin1String(" and substr(Path,1,length(") + below + QLatin1String("))=") + below
                  + QLatin1String(");\nbegin transaction UPDATETERM;\nupdate Terms set Term=") + SqlQuoted(to)
                  + QLatin1String(" where Path='.' and Term=") + SqlQuoted(from) + QLatin1String(";\n");
    for (const QString& path : paths)
        sql += QLatin1String("update Terms set Path=") + SqlQuoted(QStringLiteral("./") + to + path.mid(base.size()))
               + QLatin1String(" where Path=") + SqlQuoted(path) + QLatin1String(";\n");
    return (sql + QLatin1String("end transaction UPDATETERM;\n")).toUtf8();
}

void BM_Rename(benchmark::State& state)
{
    QTreeWidgetItem* term = nullptr;
    frmKeywordCatalog* w = OpenWindow(state, &term);
    if (!w)
        return;
    bool stored = true;
    for (auto _ : state) {
        // Renaming and then renaming back leaves the catalogue as it was, so every iteration and
        // the later benchmarks find the original names.
        for (const QString& to : {RenamedTerm + QStringLiteral(" 2"), RenamedTerm}) {
            w->WorkNode = term;
            QString name = to;
            // The call comes before stored in the condition, so a failure does not stop the later
            // calls.
            stored = w->RenameTerm(name) && stored;
        }
    }
    state.counters["paths"] = w->lstTempo[0].size();
    if (!stored)
        state.SkipWithError("a new name was not stored");
    CloseWindow(w);
}

void BM_ShellRename(benchmark::State& state)
{
    const QString there = RenamedTerm + QStringLiteral(" 2");
    // Both directions go into one script, run as one shell process per iteration, as the window
    // renames there and back within one iteration.
    const QByteArray script = ".output /dev/null\n" + RenameStatements(RenamedTerm, there) + RenameStatements(there, RenamedTerm);
    for (auto _ : state)
        RunSqliteShell(state, Folder().catalog, script);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is built, so the windows need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the program's start does: the search folds letter case in every script.
    InstallUnicodeSqlFunctions();
    benchmark::RegisterBenchmark("KeywordCatalog/checkTermWith5000SubTerms", BM_CheckBigTerm)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Sqlite3Shell/same5001Selects", BM_Sqlite3Shell)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("KeywordCatalog/searchAbWithItsHitList", BM_Search)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Sqlite3Shell/sameSearchSelect", BM_ShellSearch)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("KeywordCatalog/renameBranchOf10000RowsIn500PathsAndBack", BM_Rename)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Sqlite3Shell/sameRenameStatementsAndBack", BM_ShellRename)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // Registration comes first, so the benchmark flags and filters can apply to these six
    // benchmarks.
    benchmark::Initialize(&argc, argv);
    // Folder() builds the catalogue here, before any benchmark runs, so building it is never
    // timed.
    WarmFileCache(Folder().catalog);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
