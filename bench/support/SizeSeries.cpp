/*
 * Keeps and reports what the size-series benchmarks measure: a run's median time, the printed
 * comparison table, the reason a run failed and the registration of one benchmark per shape and
 * work. The table takes medians only of runs that measured() accepts.
 */
#include "support/SizeSeries.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/MeasuredProcess.h"

double SizeRun::median() const
{
    // Sorts a copy, so seconds keeps its order. The element at size / 2 is the upper middle one
    // for an even count: {3, 1, 2, 4} gives 3. An empty vector has no median; the table calls this
    // only after measured().
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
}

void PrintSizeTable(const std::vector<SizeRow>& rows)
{
    if (rows.empty())
        return;
    std::printf("\n%-15s %5s %-15s %9s %11s %8s %9s %9s\n", "shape", "size", "work", "seconds", "/ exiftool", "growth",
                "peak_mb", "peak/file");
    for (const SizeRow& row : rows) {
        std::printf("%-15s %5d %-15s ", qUtf8Printable(row.shape), row.size, qUtf8Printable(row.work));
        const SizeRun& r = *row.run;
        // A failed run prints its failure in place of all figures.
        if (!r.measured()) {
            std::printf("%s\n", qUtf8Printable(r.failure));
            continue;
        }
        QString ratio = QStringLiteral("-"), growth = QStringLiteral("-");
        if (row.reference && row.reference->measured())
            ratio = QString::number(r.median() / row.reference->median(), 'f', 2) + u'x';
        if (row.smaller && row.smaller->measured())
            growth = QString::number(r.median() / row.smaller->median(), 'f', 2) + u'x';
        std::printf("%9.2f %11s %8s %9.1f %8.1fx\n", r.median(), qUtf8Printable(ratio), qUtf8Printable(growth), r.peakMiB,
                    r.peakMiB / r.fileMiB);
    }
    std::printf("(seconds: the median of the repetitions; growth: against the size before, for the same work;\n"
                " peak_mb: the largest of the repetitions)\n");
}

QString RunFailure(const MeasuredRun& run, const MeasuredLimits& limits)
{
    // Time is checked before memory and both before the exit code, so a run stopped at a limit is
    // reported as over it rather than as a failed program.
    if (run.over == MeasuredRun::Over::Time)
        return QStringLiteral("over the time limit of %1 s").arg(limits.seconds);
    if (run.over == MeasuredRun::Over::Memory)
        return QStringLiteral("over the memory limit of %1 MiB").arg(limits.peakMiB);
    if (!run.started || run.exitCode != 0)
        return QStringLiteral("the program failed (exit %1)").arg(run.exitCode);
    return QString();
}

void SkipFailedRun(benchmark::State& state, SizeRun& result, const QString& failure, const MeasuredRun& run)
{
    result.failure = failure;
    state.SkipWithError(qPrintable(QStringLiteral("%1, after %2 s at a peak of %3 MiB")
                                       .arg(failure)
                                       .arg(run.seconds, 0, 'f', 2)
                                       .arg(run.peakMiB, 0, 'f', 0)));
}

void RegisterSizeBenchmark(const char* shape, const char* work, const std::vector<int64_t>& sizes,
                           const std::function<void(benchmark::State&)>& run)
{
    auto* b = benchmark::RegisterBenchmark((std::string("BM_") + shape + "/" + work).c_str(), run);
    for (const int64_t size : sizes)
        b->Arg(size);
    b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}
