// The main of a benchmark program: its registered benchmarks run under a Qt application of the
// kind it needs; what must go before the application does is released after the last one.
#pragma once

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <functional>

template <class Application = QCoreApplication>
int RunBenchmarks(int argc, char** argv, const std::function<void()>& beforeApplicationEnds = {})
{
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeApplicationEnds)
        beforeApplicationEnds();
    return 0;
}
