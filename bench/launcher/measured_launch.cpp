// measured_launch REPORT_FD [--limit SECONDS MIB] PROGRAM [ARGUMENT...]
//
// Runs PROGRAM and writes to REPORT_FD one line, "exit peakKb userSeconds systemSeconds", of
// that process alone, then exits with its exit code. Linux counts in a process's peak resident
// size the memory of the process that started it, up to its exec; a benchmark holding its
// corpus would lend every child its own size. This small program starts the child instead, so
// a child's peak is its own. When PROGRAM cannot be started the line is "exec-failed" (a
// program that ran and exited 127 is told apart from one that never ran); exit 127 then.
//
// With --limit, a program still running after SECONDS, or resident over MIB, is killed, and the
// line ends with " over-time" or " over-memory": one pathological case cannot hold a benchmark
// run for minutes, nor take the machine's memory. 0 leaves that bound off.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// One short line: a single write to a pipe (fewer than PIPE_BUF bytes) is never split.
bool Report(int fd, const char* line, size_t size) { return write(fd, line, size) == ssize_t(size); }

double Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The resident size of a running process in MiB (0 when it cannot be read).
double ResidentMiB(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/statm", int(pid));
    FILE* f = std::fopen(path, "r");
    if (!f)
        return 0;
    long size = 0, resident = 0;
    const int read = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return read == 2 ? double(resident) * double(sysconf(_SC_PAGESIZE)) / (1 << 20) : 0;
}

// Waits for the child's end; with bounds, looks at it every few milliseconds and kills it past
// either. The end itself wakes the wait at once, so a run within its bounds is timed as without.
const char* WaitWithin(pid_t pid, double seconds, double mib)
{
    if (seconds <= 0 && mib <= 0)
        return "";
    // A descriptor that becomes readable when the process ends (the system call itself: the
    // C library's declaration of it lacks C linkage in some versions).
    const int handle = int(syscall(SYS_pidfd_open, pid, 0));
    if (handle < 0)
        return "";
    const double start = Now();
    const char* over = "";
    for (;;) {
        pollfd p{handle, POLLIN, 0};
        const int ready = poll(&p, 1, 20);
        if (ready > 0)
            break;
        if (ready < 0 && errno != EINTR)
            break;
        if (seconds > 0 && Now() - start > seconds)
            over = " over-time";
        else if (mib > 0 && ResidentMiB(pid) > mib)
            over = " over-memory";
        if (*over) {
            kill(pid, SIGKILL);
            break;
        }
    }
    close(handle);
    return over;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 127;
    const int report = std::atoi(argv[1]);
    int first = 2;
    double limitSeconds = 0, limitMiB = 0;
    if (std::strcmp(argv[first], "--limit") == 0) {
        if (argc < 6)
            return 127;
        limitSeconds = std::atof(argv[first + 1]);
        limitMiB = std::atof(argv[first + 2]);
        first += 3;
    }
    static const char ExecFailed[] = "exec-failed\n";
    // Closed by a successful exec: end of file at once means the program runs, a byte means
    // the exec failed.
    int started[2];
    if (pipe2(started, O_CLOEXEC) != 0) {
        Report(report, ExecFailed, std::strlen(ExecFailed));
        return 127;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(report);
        close(started[0]);
        execvp(argv[first], argv + first);
        const char failed = 1;
        [[maybe_unused]] const ssize_t n = write(started[1], &failed, 1);
        _exit(127);
    }
    close(started[1]);
    if (pid < 0) {
        close(started[0]);
        Report(report, ExecFailed, std::strlen(ExecFailed));
        return 127;
    }
    char failed = 0;
    ssize_t n;
    while ((n = read(started[0], &failed, 1)) < 0 && errno == EINTR) {
    }
    close(started[0]);
    const char* over = n > 0 ? "" : WaitWithin(pid, limitSeconds, limitMiB);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR)
            return 127;
    if (n > 0) {
        Report(report, ExecFailed, std::strlen(ExecFailed));
        return 127;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    char line[160];
    const int length = std::snprintf(line, sizeof line, "%d %ld %ld.%06ld %ld.%06ld%s\n", code, usage.ru_maxrss,
                                     long(usage.ru_utime.tv_sec), long(usage.ru_utime.tv_usec),
                                     long(usage.ru_stime.tv_sec), long(usage.ru_stime.tv_usec), over);
    if (length <= 0 || !Report(report, line, size_t(length)))
        return 127;
    close(report);
    return code < 0 ? 128 : code;
}
