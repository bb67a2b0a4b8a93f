// What the benchmarks that run a work on files of growing size (a value of megabytes at sizes
// that double) keep of each run, and the table they print after the last one: each work's time
// against a reference's on the same file (exiftool's), the growth of its time from the size
// before, and its peak memory against the file. Times are the median of the repetitions
// (--benchmark_repetitions), since one run's time varies with the machine's load.
#pragma once

#include <QString>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

struct MeasuredLimits;
struct MeasuredRun;

// The runs of one work on one file.
struct SizeRun {
    std::vector<double> seconds; // one a repetition
    double peakMiB = 0;          // the largest of the repetitions
    double fileMiB = 0;
    QString failure;             // why it was not measured
    bool measured() const { return failure.isEmpty() && !seconds.empty(); }
    double median() const;
};

// One line of the table.
struct SizeRow {
    QString shape;
    int size = 0;
    QString work;
    const SizeRun* run = nullptr;
    const SizeRun* reference = nullptr; // the reference's run on the same file, or none
    const SizeRun* smaller = nullptr;   // the same work's run on the largest smaller size measured, or none
};
// Prints the table, the lines in their order; nothing when there are none.
void PrintSizeTable(const std::vector<SizeRow>& rows);

// The table of runs kept by shape, size and work: a line for each run of a work that has a
// reference (referenceOf gives it, nothing for a reference itself), in the map's order, against
// the reference's run on the same shape and size and the same work's on the largest smaller size
// measured. nameOf gives the name of a shape and of a work.
template <class Shape, class Work, class NameOf, class ReferenceOf>
void PrintSizeTable(const std::map<std::tuple<Shape, int, Work>, SizeRun>& runs, NameOf nameOf, ReferenceOf referenceOf)
{
    std::vector<SizeRow> rows;
    for (const auto& [key, run] : runs) {
        const auto& [shape, size, work] = key;
        const std::optional<Work> reference = referenceOf(work);
        if (!reference)
            continue;
        SizeRow row{nameOf(shape), size, nameOf(work), &run};
        if (const auto found = runs.find({shape, size, *reference}); found != runs.end())
            row.reference = &found->second;
        for (const auto& [other, o] : runs)
            if (std::get<0>(other) == shape && std::get<2>(other) == work && std::get<1>(other) < size && o.measured())
                row.smaller = &o;
        rows.push_back(row);
    }
    PrintSizeTable(rows);
}

// Why a run did not come to its end: over a bound of limits, or the program failed; empty when it
// did.
QString RunFailure(const MeasuredRun& run, const MeasuredLimits& limits);
// Keeps the failure in result and skips the benchmark with it and the failed run's figures.
void SkipFailedRun(benchmark::State& state, SizeRun& result, const QString& failure, const MeasuredRun& run);

// Registers BM_<shape>/<work>, run once at each size (its argument) and timed in real time.
void RegisterSizeBenchmark(const char* shape, const char* work, const std::vector<int64_t>& sizes,
                           const std::function<void(benchmark::State&)>& run);

