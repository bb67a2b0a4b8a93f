// measured_launch REPORT_FD PROGRAM [ARGUMENT...]
//
// Runs PROGRAM and writes to REPORT_FD one line, "exit peakKb userSeconds systemSeconds", of
// that process alone, then exits with its exit code. Linux counts in a process's peak resident
// size the memory of the process that started it, up to its exec; a benchmark holding its
// corpus would lend every child its own size. This small program starts the child instead, so
// a child's peak is its own. Exit 127 when the program cannot be started.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 127;
    const int report = std::atoi(argv[1]);
    const pid_t pid = fork();
    if (pid == 0) {
        close(report);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    if (pid < 0)
        return 127;
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR)
            return 127;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    char line[160];
    const int n = std::snprintf(line, sizeof line, "%d %ld %ld.%06ld %ld.%06ld\n", code, usage.ru_maxrss,
                                long(usage.ru_utime.tv_sec), long(usage.ru_utime.tv_usec),
                                long(usage.ru_stime.tv_sec), long(usage.ru_stime.tv_usec));
    if (n > 0 && write(report, line, size_t(n)) != n)
        return 127;
    close(report);
    return code < 0 ? 128 : code;
}
