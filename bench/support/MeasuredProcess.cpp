/*
 * Starts a program without a shell, reads its standard output to the end, waits for it and reports
 * its elapsed time, processor time and peak memory. When measured_launch sits beside the
 * benchmarks, the program is started through it. The launcher's one-line report then replaces the
 * wait4 figures, which would describe the launcher. Without it, the program is started directly
 * and wait4 gives the figures. TakeMeasuredLimits removes the limit flags from a benchmark's
 * arguments before they are passed on as MeasuredLimits.
 */
#include "support/MeasuredProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The starter that reports a child's own figures (bench/launcher), beside the benchmarks.
QString Launcher()
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/measured_launch");
    // An empty path, for a missing or non-executable launcher, makes RunMeasured start the program
    // directly.
    return QFileInfo(path).isExecutable() ? path : QString();
}

} // namespace

MeasuredRun RunMeasured(const QString& program, const QStringList& arguments, const MeasuredLimits& limits)
{
    MeasuredRun run;
    // The launcher's report comes through a pipe of its own, left open across the exec.
    int report[2] = {-1, -1};
    const QString launcher = Launcher();
    // The report pipe is made only when there is a launcher; otherwise both ends stay -1, and
    // every later use of report checks for that.
    if (!launcher.isEmpty() && pipe(report) != 0)
        return run;
    std::vector<QByteArray> texts;
    if (report[1] >= 0) {
        // The child's argv reads launcher, report write descriptor, optionally --limit S M, then
        // the program and its arguments.
        texts = {QFile::encodeName(launcher), QByteArray::number(report[1])};
        if (limits.seconds > 0 || limits.peakMiB > 0)
            texts.insert(texts.end(), {"--limit", QByteArray::number(limits.seconds), QByteArray::number(limits.peakMiB)});
    }
    texts.push_back(QFile::encodeName(program));
    for (const QString& a : arguments)
        texts.push_back(a.toUtf8());
    std::vector<char*> argv;
    // The argv pointers point into texts, which is not changed again, so they stay valid through
    // the spawn.
    for (QByteArray& t : texts)
        argv.push_back(t.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) {
        for (int fd : report)
            if (fd >= 0)
                close(fd);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The child keeps only the duplicated standard output; the report's write end is not closed,
    // so the launcher inherits it.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    if (report[0] >= 0)
        posix_spawn_file_actions_addclose(&actions, report[0]);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    // The parent closes its write ends so that read returns end of file once the child side has
    // closed them.
    if (report[1] >= 0)
        close(report[1]);
    if (spawned != 0) {
        close(out[0]);
        if (report[0] >= 0)
            close(report[0]);
        return run;
    }
    run.started = true;
    std::vector<char> buffer(1 << 16);
    // Zero ends the loop at end of file; an interrupted read is retried and any other error stops
    // reading.
    for (ssize_t n; (n = read(out[0], buffer.data(), buffer.size())) != 0;) {
        if (n > 0) {
            // Only the first 4096 bytes are kept, while every byte is counted: a first read of
            // 65536 bytes keeps 4096 and counts 65536.
            if (run.head.size() < 4096)
                run.head.append(buffer.data(), qMin<qsizetype>(n, 4096 - run.head.size()));
            run.outputBytes += n;
        }
        else if (errno != EINTR)
            break;
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    // The wait is retried when a signal interrupts it, so the figures always come from the child's
    // actual end.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.seconds = timer.nsecsElapsed() / 1e9;
    // A child ended by a signal has no exit status and is given -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.processorSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // On Linux, ru_maxrss is in kilobytes, so dividing by 1024 gives MiB.
    run.peakMiB = usage.ru_maxrss / 1024.0;
    if (report[0] >= 0) {
        char line[160] = {};
        char over[16] = {};
        ssize_t n;
        while ((n = read(report[0], line, sizeof line - 1)) < 0 && errno == EINTR) {
        }
        close(report[0]);
        int code = -1;
        long peakKb = 0;
        double user = 0, system = 0;
        // "exec-failed", or no line at all, when the launcher could not start the program.
        if (n > 0 && std::sscanf(line, "%d %ld %lf %lf %15s", &code, &peakKb, &user, &system, over) >= 4) {
            run.exitCode = code;
            run.processorSeconds = user + system;
            run.peakMiB = peakKb / 1024.0;
            run.over = std::strcmp(over, "over-time") == 0     ? MeasuredRun::Over::Time
                       : std::strcmp(over, "over-memory") == 0 ? MeasuredRun::Over::Memory
                                                               : MeasuredRun::Over::None;
        } else {
            run.started = false;
            run.exitCode = -1;
        }
    }
    return run;
}

void TakeMeasuredLimits(int& argc, char** argv, MeasuredLimits& limits)
{
    // argv is compacted in place after argv[0]: "prog --limit_mb=512 -x" leaves "prog -x", argc 2
    // and peakMiB 512.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--limit_seconds=", 16) == 0)
            limits.seconds = std::atof(argv[i] + 16);
        else if (std::strncmp(argv[i], "--limit_mb=", 11) == 0)
            limits.peakMiB = std::atof(argv[i] + 11);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}
