// measured_launch REPORT_FD PROGRAM [ARGUMENT...]
//
// Runs PROGRAM and writes to REPORT_FD one line, "exit peakKb userSeconds systemSeconds", of
// that process alone, then exits with its exit code. Linux counts in a process's peak resident
// size the memory of the process that started it, up to its exec; a benchmark holding its
// corpus would lend every child its own size. This small program starts the child instead, so
// a child's peak is its own. When PROGRAM cannot be started the line is "exec-failed" (a
// program that ran and exited 127 is told apart from one that never ran); exit 127 then.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One short line: a single write to a pipe (fewer than PIPE_BUF bytes) is never split.
bool Report(int fd, const char* line, size_t size) { return write(fd, line, size) == ssize_t(size); }

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 127;
    const int report = std::atoi(argv[1]);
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
        execvp(argv[2], argv + 2);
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
    const int length = std::snprintf(line, sizeof line, "%d %ld %ld.%06ld %ld.%06ld\n", code, usage.ru_maxrss,
                                     long(usage.ru_utime.tv_sec), long(usage.ru_utime.tv_usec),
                                     long(usage.ru_stime.tv_sec), long(usage.ru_stime.tv_usec));
    if (length <= 0 || !Report(report, line, size_t(length)))
        return 127;
    close(report);
    return code < 0 ? 128 : code;
}
