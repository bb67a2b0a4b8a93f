// Duplicate search on seeded catalogues of 10,000 and 100,000 rows in which 5% of the rows are
// planted copies of another row (same file name in another folder, same sizes, same captions):
// the find_duplicates test tool as a process, against the sqlite3 shell running the same
// statement into /dev/null (time), and against a process that reads the statement whole through
// SQLITE_ExecuteDB (peak memory). Peak memory growth is a process's peak resident size less that
// of the same program on an empty catalogue; overEmptyMs is its time less that of the same
// program on an empty catalogue (the search without the start of the process).
#include "catalogue/SqliteAccess.h"
#include "search/DuplicateSearch.h"
#include "support/CatalogueBuilder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <type_traits>
#include <vector>

extern char** environ;

namespace {

constexpr quint32 Seed = 7;
const char* const ModeNames[] = {"sameName", "sameSize", "sameIptc"};

constexpr int PlantedPercent = 5;

QString CataloguePath(int rows) { return EnsureBenchCatalogue(rows, Seed, PlantedPercent); }

struct ChildRun {
    bool ok = false;
    long maxRssKb = 0;
};

// A child's peak resident size as wait4 reports it is at least the resident size of the process
// that started it (the kernel counts the starter's pages up to the exec), and this program holds
// about 18 MB once its catalogues are made: a child smaller than that would show this program's
// size. Children are therefore started by a helper forked at the very start of main, while this
// program holds a few pages of its own; requests and results go through two pipes.
struct Spawner {
    int request = -1;
    int reply = -1;
};
Spawner& TheSpawner()
{
    static Spawner spawner;
    return spawner;
}

// Moves all of a buffer through a pipe with read or write, whichever `step` is.
template <class Buffer, class Step>
bool Whole(int fd, Buffer* data, size_t size, Step step)
{
    auto* p = reinterpret_cast<std::conditional_t<std::is_const_v<Buffer>, const char, char>*>(data);
    while (size > 0) {
        const ssize_t n = step(fd, p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}
bool ReadAll(int fd, void* data, size_t size) { return Whole(fd, data, size, ::read); }
bool WriteAll(int fd, const void* data, size_t size) { return Whole(fd, data, size, ::write); }

ChildRun SpawnAndWait(std::vector<QByteArray>& args);

// The helper: one request (argument count, then each argument's length and bytes) at a time,
// answered with the child's result, until the request pipe closes.
[[noreturn]] void ServeSpawns(int request, int reply)
{
    for (;;) {
        quint32 count = 0;
        if (!ReadAll(request, &count, sizeof count))
            _exit(0);
        std::vector<QByteArray> args(count);
        for (QByteArray& a : args) {
            quint32 length = 0;
            if (!ReadAll(request, &length, sizeof length))
                _exit(1);
            a.resize(qsizetype(length));
            if (!ReadAll(request, a.data(), length))
                _exit(1);
        }
        const ChildRun run = SpawnAndWait(args);
        if (!WriteAll(reply, &run, sizeof run))
            _exit(1);
    }
}

void StartSpawner()
{
    int toHelper[2], fromHelper[2];
    if (pipe(toHelper) != 0 || pipe(fromHelper) != 0)
        return;
    const pid_t pid = fork();
    if (pid == 0) {
        close(toHelper[1]);
        close(fromHelper[0]);
        ServeSpawns(toHelper[0], fromHelper[1]);
    }
    close(toHelper[0]);
    close(fromHelper[1]);
    if (pid < 0) {
        close(toHelper[1]);
        close(fromHelper[0]);
        return;
    }
    TheSpawner().request = toHelper[1];
    TheSpawner().reply = fromHelper[0];
}

// Runs a program with its standard output going to /dev/null and returns its peak resident size.
ChildRun RunChild(const QString& program, const QStringList& arguments)
{
    std::vector<QByteArray> args{program.toLocal8Bit()};
    for (const QString& a : arguments)
        args.push_back(a.toLocal8Bit());
    const Spawner& spawner = TheSpawner();
    if (spawner.request < 0)
        return SpawnAndWait(args);
    const quint32 count = quint32(args.size());
    bool sent = WriteAll(spawner.request, &count, sizeof count);
    for (const QByteArray& a : args) {
        const quint32 length = quint32(a.size());
        sent = sent && WriteAll(spawner.request, &length, sizeof length) && WriteAll(spawner.request, a.constData(), length);
    }
    ChildRun run;
    if (!sent || !ReadAll(spawner.reply, &run, sizeof run))
        return ChildRun{};
    return run;
}

ChildRun SpawnAndWait(std::vector<QByteArray>& args)
{
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ChildRun run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            run.maxRssKb = usage.ru_maxrss;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

QString ShellPath()
{
    static const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    return shell;
}

QString ToolPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/find_duplicates");
}

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Times a child program; reports its peak memory growth over the same program on an empty
// catalogue, and its time less that of the same program on the empty catalogue ("overEmptyMs"):
// a Qt program takes longer to start than the shell, which says nothing of the search.
void MeasureChild(benchmark::State& state, const QString& program, const QStringList& arguments,
                  const QStringList& emptyArguments, bool memoryGrowth = true)
{
    ChildRun run;
    std::chrono::steady_clock::duration busy{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        run = RunChild(program, arguments);
        busy += std::chrono::steady_clock::now() - start;
        if (!run.ok) {
            state.SkipWithError("the program failed");
            return;
        }
    }
    const double perRun = Milliseconds(busy) / double(state.iterations());
    ChildRun empty;
    std::chrono::steady_clock::duration idle{};
    for (int i = 0; i < int(state.iterations()); ++i) {
        const auto start = std::chrono::steady_clock::now();
        empty = RunChild(program, emptyArguments);
        idle += std::chrono::steady_clock::now() - start;
    }
    state.counters["overEmptyMs"] = perRun - Milliseconds(idle) / double(state.iterations());
    if (memoryGrowth)
        state.counters["peakGrowthMB"] = double(run.maxRssKb - empty.maxRssKb) / 1024.0;
    state.counters["peakMB"] = double(run.maxRssKb) / 1024.0;
}

void BM_FindDuplicatesTool(benchmark::State& state, int rows, int mode)
{
    if (!QFileInfo(ToolPath()).isExecutable()) {
        state.SkipWithError("find_duplicates not built (configure with MARBOTANE_TESTS=ON)");
        return;
    }
    const QString m = QString::number(mode);
    MeasureChild(state, ToolPath(), {CataloguePath(rows), m}, {CataloguePath(0), m});
}

void BM_Sqlite3Shell(benchmark::State& state, int rows, int mode)
{
    if (ShellPath().isEmpty()) {
        state.SkipWithError("no sqlite3 shell");
        return;
    }
    const QString statement = DuplicateStatement(DuplicateMode(mode));
    MeasureChild(state, ShellPath(), {CataloguePath(rows), statement}, {CataloguePath(0), statement}, false);
}

void BM_WholeRead(benchmark::State& state, int rows, int mode)
{
    const QString self = QCoreApplication::applicationFilePath();
    const QString m = QString::number(mode);
    MeasureChild(state, self, {QStringLiteral("--whole-read"), CataloguePath(rows), m},
                 {QStringLiteral("--whole-read"), CataloguePath(0), m});
}

// The child of BM_WholeRead: the statement read whole into a result table.
int WholeRead(const QString& path, int mode)
{
    QString error;
    DbHandle db = SQLITE_OpenDB(path, error, DbOpenMode::ReadOnly);
    SqlResult result;
    if (!db || SQLITE_ExecuteDB(db.get(), DuplicateStatement(DuplicateMode(mode)), result) != 0)
        return 1;
    return result.ResultColCount > 0 || result.ResultRowCount == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const bool wholeRead = argc == 4 && QByteArray(argv[1]) == "--whole-read";
    if (!wholeRead)
        StartSpawner();
    QCoreApplication app(argc, argv);
    if (wholeRead)
        return WholeRead(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());

    for (int rows : {0, 10000, 100000})
        CataloguePath(rows);
    for (int rows : {10000, 100000}) {
        for (int mode = 0; mode < 3; ++mode) {
            const std::string name = std::string(ModeNames[mode]) + "/" + std::to_string(rows);
            using Measure = void (*)(benchmark::State&, int, int);
            const std::pair<const char*, Measure> measures[] = {{"FindDuplicatesTool/", BM_FindDuplicatesTool},
                                                                {"Sqlite3Shell/", BM_Sqlite3Shell},
                                                                {"WholeRead/", BM_WholeRead}};
            for (const auto& [label, function] : measures)
                benchmark::RegisterBenchmark((std::string(label) + name).c_str(), function, rows, mode)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->Iterations(rows > 10000 ? 3 : 10);
        }
    }
    benchmark::Initialize(&argc, argv);
    // Every run reads the files from the page cache, not the first one only from the disk.
    for (int rows : {10000, 100000})
        WarmFileCache(CataloguePath(rows));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
