// Settings-file speed on a Marbotane.ini of 1 MB and 32 MB (the sections the program uses after
// that much of other lines, the worst place for them): the first read of one key after the file
// changed (the whole file read and parsed), every read of a start-up after the file changed, one
// key written, and the main window's start on a program folder holding that file, from its load
// handler until the window is shown, its catalogue checked and the window enabled. Each round
// gives the file a new modification time first, so no round profits from an earlier reading.
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/ProfileFile.h"
#include "platform/UiServices.h"
#include "support/BenchUi.h"
#include "support/LazySetup.h"
#include "widgets/cTooltip.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr qint64 MB = 1 << 20;

// size bytes of other lines, then what a start-up reads.
QByteArray SettingsText(qint64 size)
{
    QByteArray text = "; Marbotane settings\n[Archive]\n";
    text.reserve(size + 4096);
    for (int i = 0; text.size() < size; ++i) {
        text += "Entry" + QByteArray::number(i) + "=/photos/" + QByteArray::number(2000 + i % 25) + "/" +
                QByteArray::number(i % 12 + 1) + "/Reportage " + QByteArray::number(i) +
                " - caption of the day, city and country\n";
        if (i % 1000 == 0)
            text += "; a comment line among them\n\n";
    }
    text += "[MainWindow]\nLeft=1200\nTop=900\nWidth=15000\nHeight=11000\nWindowState=0\n"
            "[Configuration]\nLanguage=English\nEditIPTC=1\nUseThumbnails=1\nTooltipsBackColor=12648447\n"
            "DestinationFolder=/photos/out/\n"
            "[ExternalApplications]\nApplicationName1=Viewer\nApplicationPath1=/usr/bin/true\n"
            "[SearchOptions]\nWholeWord=1\nTranslation=0\n"
            "[Search]\n";
    for (int n = 1; n <= 10; ++n)
        text += "Contents" + QByteArray::number(n) + "=rain over Paris " + QByteArray::number(n) + "\n";
    text += "[EditIPTCOptions]\nSpellCheck=0\n"
            "[CustomizedFieldNames]\nIndex0=200\nName0=Custom\n"
            "[XMPCustomized]\nPanel1=Agency\nNS1=http://example.com/agency/\nPrefix1=ag\nLabel1_1=Code\nName1_1=Code\n";
    return text;
}

// A program folder with the language and vocabulary files, and a settings file of each size.
struct Setup {
    QTemporaryDir folder;
    BenchUi ui{MsgResult::Ok, true};

    Setup()
    {
        const QDir data(QStringLiteral(MARBOTANE_DATA_DIR));
        for (const QString& sub : {QStringLiteral("Marbotane-Language"), QStringLiteral("Controlled Vocabularies")}) {
            QDirIterator it(data.filePath(sub), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString from = it.next();
                const QString to = folder.filePath(data.relativeFilePath(from));
                QDir().mkpath(QFileInfo(to).absolutePath());
                QFile::copy(from, to);
            }
        }
        ProgramPaths::setProgramFolder(folder.path());
        UiServices::install(&ui);
    }
    ~Setup() { UiServices::install(nullptr); }

    // The settings file of that many MB, written when its size changes.
    QString settings(qint64 megabytes)
    {
        const QString path = ProgramPaths::settingsIniPath();
        if (QFileInfo(path).size() < megabytes * MB || QFileInfo(path).size() > (megabytes + 1) * MB) {
            QFile file(path);
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(SettingsText(megabytes * MB));
        }
        return path;
    }
};

LazySetup<Setup> TheSetup;

// Another modification time, outside the measure: the next call must read the file again.
void Touch(benchmark::State& state, const QString& path)
{
    static qint64 second = 0;
    state.PauseTiming();
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600 - ++second % 1000), QFileDevice::FileModificationTime);
    ResetSettingsVariables();
    state.ResumeTiming();
}

void Report(benchmark::State& state, const QString& path)
{
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    state.counters["file_MB"] = double(QFileInfo(path).size()) / double(MB);
}

void BM_FirstRead(benchmark::State& state)
{
    const QString path = TheSetup().settings(state.range(0));
    for (auto _ : state) {
        Touch(state, path);
        benchmark::DoNotOptimize(ProfileFile(path).readString(QStringLiteral("Configuration"), QStringLiteral("Language")));
    }
    Report(state, path);
}
BENCHMARK(BM_FirstRead)->Arg(1)->Arg(32)->Unit(benchmark::kMillisecond);

// What a start-up reads, section by section and key by key.
void BM_StartUpReads(benchmark::State& state)
{
    const QString path = TheSetup().settings(state.range(0));
    for (auto _ : state) {
        Touch(state, path);
        ReadMainWindowSettings(MainWindowPlacement());
        ReadExternalApplicationsSettings();
        ReadConfigurationSettings();
        ReadIPTCModifiedSettings();
        ReadSearchOptionsSettings();
        benchmark::DoNotOptimize(ReadSearchHistory(QStringLiteral("Search")));
        ReadEditIPTCOptionsSettings();
        ReadCustomizedFieldNamesSettings();
        ReadXMPCustomizedSettings();
        benchmark::DoNotOptimize(ReadLastDB());
    }
    Report(state, path);
}
BENCHMARK(BM_StartUpReads)->Arg(1)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_WriteKey(benchmark::State& state)
{
    const QString path = TheSetup().settings(state.range(0));
    int n = 0;
    for (auto _ : state)
        ProfileFile(path).writeString(QStringLiteral("Configuration"), QStringLiteral("DestinationFolder"),
                                      QStringLiteral("/photos/out/%1/").arg(++n % 10));
    Report(state, path);
}
BENCHMARK(BM_WriteKey)->Arg(1)->Arg(32)->Unit(benchmark::kMillisecond);

// The main window's load handler on the program folder: it returns with the window shown and
// enabled.
void BM_MainWindowStart(benchmark::State& state)
{
    const QString path = TheSetup().settings(state.range(0));
    for (auto _ : state) {
        Touch(state, path);
        auto window = std::make_unique<frmMarbotane>();
        window->Form_Load();
        if (!window->isVisible() || !window->isEnabled())
            state.SkipWithError("the main window is not shown and enabled");
        state.PauseTiming();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    ReleaseTooltipObject();
    Report(state, path);
}
BENCHMARK(BM_MainWindowStart)->Arg(1)->Arg(32)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv, TheSetup); }
