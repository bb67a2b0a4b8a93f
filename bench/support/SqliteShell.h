// The sqlite3 shell as the benchmarks' reference: a script run on a catalogue copy from the
// shell's standard input, and a statement run in process to prepare the copy between runs.
#pragma once

#include <QByteArray>
#include <QString>
#include <benchmark/benchmark.h>

// Runs the shell on the database with the script on its standard input, reading all it prints
// as a user of its output would; skips the benchmark when there is no shell.
void RunSqliteShell(benchmark::State& state, const QString& database, const QByteArray& script);

// Runs statements on the database in process, unmeasured; a failure is printed on standard error.
void ExecuteOn(const QString& database, const QString& sql);
