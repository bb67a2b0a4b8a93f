// A program run to its end with its own figures: elapsed time, processor time and the largest
// resident size of that one process (wait4), so that each of several runs in one benchmark
// process is measured apart, which RUSAGE_CHILDREN cannot do. Linux counts in a child's peak
// the memory its parent held when it started it, so the program is started by the small
// measured_launch beside the benchmarks, which reports the child's own figures, and which can
// hold it within bounds of time and memory.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct MeasuredRun {
    bool started = false;
    int exitCode = -1;
    double seconds = 0;          // elapsed, from start to end
    double processorSeconds = 0; // user and system
    double peakMiB = 0;          // largest resident size
    qint64 outputBytes = 0;      // all it printed, read as a user of its output would
    QByteArray head;             // the first kilobytes of it
    enum class Over { None, Time, Memory };
    Over over = Over::None;      // killed past a bound of MeasuredLimits
};

// Bounds past which the program is killed; 0 leaves a bound off.
struct MeasuredLimits {
    double seconds = 0;
    double peakMiB = 0;
};

// Runs program with arguments (no shell), reading its standard output to the end.
MeasuredRun RunMeasured(const QString& program, const QStringList& arguments, const MeasuredLimits& limits = {});

// Takes --limit_seconds=S and --limit_mb=M out of a benchmark's arguments into limits.
void TakeMeasuredLimits(int& argc, char** argv, MeasuredLimits& limits);
