// Loading the shipped controlled vocabularies with every switch on: LoadControlledVocabularies
// against libxml2's own xmlReadFile of the same six files in the same run (the parse is the
// work; the loader may add little to it).
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "localisation/ControlledVocabularies.h"
#include "localisation/LanguageFile.h"
#include "support/BenchMain.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

namespace {

// The data folder of the sources is laid out as a program folder.
QString ProgramFolder() { return QStringLiteral(MARBOTANE_DATA_DIR); }

void SwitchEverythingOn()
{
    ProgramPaths::setProgramFolder(ProgramFolder());
    ResetSettingsVariables();
    UseIPTCControlledVocabularies = UseTGM = UsePrismControlledVocabularies = true;
    CurrentLanguageCode.clear();
}

void BM_LoadControlledVocabularies(benchmark::State& state)
{
    SwitchEverythingOn();
    for (auto _ : state) {
        LoadControlledVocabularies();
        benchmark::DoNotOptimize(Tgm1Root.raw());
    }
    if (SubjectCodeRoot.isNull() || Tgm1Root.isNull() || CountryCodeRoot.isNull())
        state.SkipWithError("the shipped vocabularies were not found");
}
BENCHMARK(BM_LoadControlledVocabularies)->Unit(benchmark::kMillisecond);

void BM_XmlReadFileOfTheSameFiles(benchmark::State& state)
{
    SwitchEverythingOn();
    LoadControlledVocabularies();
    std::vector<std::string> paths;
    for (int i = 0; i < ControlledVocabularyCount; ++i)
        if (!ControlledVocabularyAt(i).Root->isNull())
            paths.push_back((ProgramPaths::vocabulariesFolder() + QLatin1String(ControlledVocabularyAt(i).RelativePath) +
                             QStringLiteral(".xml")).toStdString());
    for (auto _ : state) {
        for (const std::string& path : paths) {
            xmlDoc* doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
            benchmark::DoNotOptimize(doc);
            xmlFreeDoc(doc);
        }
    }
    state.counters["files"] = double(paths.size());
}
BENCHMARK(BM_XmlReadFileOfTheSameFiles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
