#pragma once

#include <QApplication>
#include <memory>

#include "support/BenchMain.h"

// The set-up of a benchmark that holds widgets: made by the first benchmark that needs it, and
// released by main before the application goes, since widgets cannot outlive it (a static
// set-up would destroy them at exit, after the application, and crash).
template <class Setup>
class LazySetup {
public:
    Setup& operator()()
    {
        if (!setup_)
            setup_ = std::make_unique<Setup>();
        return *setup_;
    }
    void reset() { setup_.reset(); }

private:
    std::unique_ptr<Setup> setup_;
};

// The main of such a benchmark: the registered benchmarks under an offscreen application, the
// set-up released before the application ends.
template <class Setup>
int RunWidgetBenchmarks(int argc, char** argv, LazySetup<Setup>& setup)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return RunBenchmarks<QApplication>(argc, argv, [&setup] { setup.reset(); });
}
