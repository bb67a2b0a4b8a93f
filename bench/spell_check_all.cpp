// Checking the spelling of all fields of the editor in French: 30 texts (26 fields, the keyword
// and category lists, two custom datasets) of 2,000 words from the French dictionary, one word
// in a hundred misspelt, the dialog answering "Ignore" at once, before it shows (so it makes no
// suggestions). Against hunspell itself on the same words in the same run: its spell call on
// every word, and that call plus the suggestions for the misspelt ones (what shown dialogs
// would add). Also the time from the click to the first dialog shown with its suggestions,
// when the dictionary is not loaded yet.
#include "catalogue/Schemas.h"
#include "common/EditorSession.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "editor/frmEditIPTC.h"
#include "editor/frmSpellCheck.h"
#include "localisation/LanguageFile.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/SpellEngine.h"
#include "platform/UiServices.h"
#include "support/CorpusGenerator.h"
#include "support/LazySetup.h"
#include "widgets/TextBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <hunspell/hunspell.hxx>

#include <chrono>

namespace {

constexpr int Words = 2000;
constexpr int Texts = 30;
const QString SystemFolder = QStringLiteral("/usr/share/hunspell/");
const QList<int> Fields{0, 18, 19, 30, 32, 29, 13, 14, 20, 21, 23, 22, 26, 28, 25, 9, 24,
                        5, 10, 11, 12, 1, 27, 7, 8, 31};

// Answers every spelling dialog with Ignore once; shows the first one when its time is taken.
class IgnoringUi final : public QtUiServices {
public:
    int execModal(QDialog* dialog) override
    {
        auto* spell = qobject_cast<frmSpellCheck*>(dialog);
        if (!spell)
            return 0;
        ++dialogs;
        if (dialogs == 1 && firstDialog) {
            spell->show();
            firstDialog();
            spell->hide();
        }
        // What a modal loop does before the user answers.
        QCoreApplication::sendPostedEvents();
        spell->Give({SpellAnswer::Kind::IgnoreOnce, {}});
        return spell->result();
    }
    void beep() override {}
    int dialogs = 0;
    std::function<void()> firstDialog;
};

struct Setup {
    QTemporaryDir folder;
    std::unique_ptr<frmMarbotane> main;
    QPointer<frmEditIPTC> editor;
    QStringList words;   // in text order
    QList<bool> misspelt;
    QList<QStringList> texts;
    IgnoringUi ui;

    Setup()
    {
        ProgramPaths::setProgramFolder(folder.path());
        CreateCatalogueDatabase(ProgramPaths::defaultCatalogueDbPath());
        CreateTemplatesDatabase(ProgramPaths::templatesDbPath());
        ResetSettingsVariables();
        SetXmpNamespaceDeclarations();
        CatalogueDbPath = ProgramPaths::defaultCatalogueDbPath();
        ShowIPTCCustomizedPanel = true;
        UiServices::install(&ui);
        main = std::make_unique<frmMarbotane>();
        CurrentLanguageCode = QStringLiteral("fr");
        QFile image(folder.filePath(QStringLiteral("photo.jpg")));
        image.open(QIODevice::WriteOnly);
        image.write(MakeCaptionedJpeg(EncodeTestPicture(600, 400, 3, 85), MakeCaption(3)));
        image.close();
        TemplateEditMode = false;
        EditedImageFolder = WithTrailingSlash(folder.path());
        EditedImageFile = QStringLiteral("photo.jpg");
        EditedImageSlot = 0;
        chooseWords();
        editor = frmEditIPTC::Open(main.get());
        fill();
    }

    // Plain words of the French dictionary, picked with a fixed seed; every hundredth has two
    // letters swapped (and is then unknown to the dictionary).
    void chooseWords()
    {
        QFile dic(SystemFolder + QStringLiteral("fr_FR.dic"));
        dic.open(QIODevice::ReadOnly);
        QStringList plain;
        dic.readLine();
        while (!dic.atEnd()) {
            const QString word = QString::fromUtf8(dic.readLine()).section(u'/', 0, 0).trimmed();
            if (word.size() >= 3 && std::all_of(word.begin(), word.end(), [](QChar c) { return c.isLower(); }))
                plain << word;
        }
        Hunspell hunspell((SystemFolder + QStringLiteral("fr_FR.aff")).toUtf8().constData(),
                          (SystemFolder + QStringLiteral("fr_FR.dic")).toUtf8().constData());
        QRandomGenerator random(20261214);
        while (words.size() < Words) {
            QString word = plain[int(random.bounded(quint32(plain.size())))];
            bool wrong = false;
            if (words.size() % 100 == 50) {
                std::swap(word[1], word[word.size() - 1]);
                wrong = !hunspell.spell(word.toStdString());
            }
            // Only words the dictionary knows as written, or made wrong on purpose.
            if (!wrong && !hunspell.spell(word.toStdString()))
                continue;
            words << word;
            misspelt << wrong;
        }
        for (int t = 0; t < Texts; ++t)
            texts << words.mid(t * Words / Texts, (t + 1) * Words / Texts - t * Words / Texts);
    }

    void fill()
    {
        for (int t = 0; t < int(Fields.size()); ++t)
            editor->txtIPTC[Fields[t]]->setText(texts[t].join(u' '));
        editor->lstKeywords->clear();
        editor->lstKeywords->addItems(texts[26]);
        editor->lstSupplementalCategories->clear();
        editor->lstSupplementalCategories->addItems(texts[27]);
        editor->txtCustomized[0]->setText(texts[28].join(u' '));
        editor->txtCustomized[1]->setText(texts[29].join(u' '));
    }
};

LazySetup<Setup> TheSetup;
Setup& setup() { return TheSetup(); }

void BM_CheckAllFields(benchmark::State& state)
{
    Setup& s = setup();
    s.editor->cmdSpellCheckerAll_Click(); // the dictionary loaded, as after a first click
    for (auto _ : state) {
        s.ui.dialogs = 0;
        s.editor->cmdSpellCheckerAll_Click();
    }
    state.counters["dialogs"] = s.ui.dialogs;
    state.SetItemsProcessed(state.iterations() * Words);
}
BENCHMARK(BM_CheckAllFields)->Unit(benchmark::kMillisecond);

void HunspellOnTheWords(benchmark::State& state, bool suggest)
{
    Setup& s = setup();
    Hunspell hunspell((SystemFolder + QStringLiteral("fr_FR.aff")).toUtf8().constData(),
                      (SystemFolder + QStringLiteral("fr_FR.dic")).toUtf8().constData());
    for (auto _ : state) {
        int unknown = 0;
        for (const QString& w : s.words) {
            const std::string word = w.toStdString();
            if (!hunspell.spell(word)) {
                ++unknown;
                if (suggest)
                    benchmark::DoNotOptimize(hunspell.suggest(word));
            }
        }
        benchmark::DoNotOptimize(unknown);
    }
    state.SetItemsProcessed(state.iterations() * Words);
}
void BM_HunspellSpell(benchmark::State& state) { HunspellOnTheWords(state, false); }
void BM_HunspellSpellAndSuggest(benchmark::State& state) { HunspellOnTheWords(state, true); }
BENCHMARK(BM_HunspellSpell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HunspellSpellAndSuggest)->Unit(benchmark::kMillisecond);

// From the click to the first dialog, the French dictionary loaded by that click.
void BM_FirstDialog(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state) {
        SpellEngine::ForgetLoaded();
        QElapsedTimer timer;
        qint64 first = 0;
        s.ui.firstDialog = [&] { first = timer.nsecsElapsed(); };
        s.ui.dialogs = 0;
        timer.start();
        s.editor->cmdSpellCheckerAll_Click();
        state.SetIterationTime(double(first) / 1e9);
    }
    s.ui.firstDialog = nullptr;
}
BENCHMARK(BM_FirstDialog)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv, TheSetup); }
