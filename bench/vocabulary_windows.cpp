// The vocabulary windows on the shipped vocabularies and on a generated subject-code file of
// 10,000 topics: opening the code chooser (reading every topic into its tree) and its search,
// the TGM browser's section S and its search "a", and the code display of five codes. Each
// against libxml2 selecting and reading the same nodes of the same loaded document in the same
// run; the windows are offscreen.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <memory>
#include <random>

#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "localisation/ControlledVocabularies.h"
#include "localisation/LanguageFile.h"
#include "support/LazySetup.h"
#include "vocabularies/NewsCodes.h"
#include "vocabularies/VocabularyEditor.h"
#include "vocabularies/frmCodes.h"
#include "vocabularies/frmTreeTGM.h"

namespace {

// The editor as far as the windows need it: fields and views, nothing else.
class BenchEditor final : public VocabularyEditor {
public:
    // Each editor owns two text edits for its lifetime: one answers for the subject-terms view and
    // the other for every other code view.
    BenchEditor() : view_(std::make_unique<QTextEdit>()), terms_(std::make_unique<QTextEdit>()) {}
    QWidget* window() override { return nullptr; }
    bool shown() const override { return true; }
    // QMap::value gives an empty string for an index that was never set, so an unset field reads
    // as empty.
    QString fieldText(int index) const override { return fields_.value(index); }
    void setFieldText(int index, const QString& text) override { fields_[index] = text; }
    void setFieldVisible(int, bool) override {}
    QString fieldLabel(int) const override { return QStringLiteral("Subject codes"); }
    // Only EditorCodeView::SubjectTerms gets its own edit; every other view shares view_, so the
    // code display and other views write into the same widget.
    QTextEdit* codeView(EditorCodeView view) override { return view == EditorCodeView::SubjectTerms ? terms_.get() : view_.get(); }
    QStringList keywords() const override { return {}; }
    void setKeywords(const QStringList&) override {}
    QStringList subjectTerms() const override { return subjectTerms_; }
    void setSubjectTerms(const QStringList& terms) override { subjectTerms_ = terms; }
    QStringList supplementalCategories() const override { return {}; }
    void addSupplementalCategory(const QString&) override {}
    void updateKeywordsField() override {}
    void setStatus(const QString&, const QColor&) override {}
    QString tgmLinkCaption(int) const override { return QStringLiteral("TGM I"); }
    ListButtonPlace listButtonPlace(int) const override { return {}; }
    void focusEditor() override {}

private:
    // Keyed by field index; the benchmarks only use index 47.
    QMap<int, QString> fields_;
    QStringList subjectTerms_;
    std::unique_ptr<QTextEdit> view_, terms_;
};

// main clears the vocabulary-editor registration and resets this object before the QApplication is
// destroyed, so the text edits are torn down while Qt is still running.
LazySetup<BenchEditor> TheEditor;
BenchEditor& Editor() { return TheEditor(); }

// A program folder: the shipped vocabularies, or a generated subject-code file of `topics`
// topics (17 subjects, each with matters and details, seeded).
QTemporaryDir& Generated()
{
    // Function-local static: the folder is created on first call and lives until the program
    // exits, so the file written by main stays readable for every benchmark.
    static QTemporaryDir dir;
    return dir;
}

// The position decides the topic type. Every 600th index opens a subject, every index with i % 20
// == 1 opens a matter, and the rest are details. For 10,000 topics that gives subjects at 0, 600,
// …, 9600 (17 in all), 30 matters per subject and at most 19 details per matter. Counters below a
// level reset when a new parent starts. For example, i = 0 is "01000000", i = 1 is "01001000" and
// i = 2 is "01001001".
void WriteGeneratedSubjectCodes(int topics)
{
    const QString folder = Generated().path() + QStringLiteral("/Controlled Vocabularies/iptc/iptc-subjectcode/");
    QDir().mkpath(folder);
    // A fixed seed makes every run write the same names.
    std::mt19937 random(29);
    static const char* const words[] = {"economy", "politics", "sport", "weather", "art", "science", "health",
                                        "labour", "religion", "society", "finance", "crime", "education"};
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NewsML><NewsItem><Identification><NewsIdentifier>"
                     "<RevisionId>1</RevisionId></NewsIdentifier></Identification><TopicSet>\n";
    int subject = 0, matter = 0, detail = 0;
    for (int i = 0; i < topics; ++i) {
        QByteArray type, code;
        if (i % 600 == 0) {
            ++subject;
            matter = detail = 0;
            type = "Subject";
            code = QByteArray::number(subject).rightJustified(2, '0') + "000000";
        } else if (i % 20 == 1) {
            ++matter;
            detail = 0;
            type = "SubjectMatter";
            code = QByteArray::number(subject).rightJustified(2, '0') + QByteArray::number(matter).rightJustified(3, '0') + "000";
        } else {
            ++detail;
            type = "SubjectDetail";
            code = QByteArray::number(subject).rightJustified(2, '0') + QByteArray::number(matter).rightJustified(3, '0') +
                   QByteArray::number(detail).rightJustified(3, '0');
        }
        // Each draw picks one of the 13 words; appending i makes every name unique even when the
        // words repeat.
        const QByteArray name = QByteArray(words[random() % 13]) + ' ' + words[random() % 13] + ' ' + QByteArray::number(i);
        // Each topic gets two Descriptions: the name, then a longer definition.
        // ReadTopicsWithLibxml reads the second one only when details are wanted.
        xml += "<Topic><TopicType FormalName=\"" + type + "\"/><FormalName>" + code + "</FormalName><Description>" + name +
               "</Description><Description>About " + name + " and " + words[random() % 13] + "</Description></Topic>\n";
    }
    xml += "</TopicSet></NewsItem></NewsML>\n";
    QFile file(folder + QStringLiteral("iptc-subjectcode.xml"));
    file.open(QIODevice::WriteOnly);
    file.write(xml);
}

// The program folder must be set before LoadControlledVocabularies, because the loader reads from
// it. The editor is registered last, after the vocabularies are in place.
void LoadFrom(bool generated)
{
    // The generated folder holds only the subject-code file.
    ProgramPaths::setProgramFolder(generated ? Generated().path() : QStringLiteral(MARBOTANE_DATA_DIR));
    ResetSettingsVariables();
    CurrentLanguageCode.clear();
    LoadControlledVocabularies();
    SetVocabularyEditor(&Editor());
}

// The same nodes through libxml2: topics by XPath, then each topic's type, code, name and
// definition as text.
size_t ReadTopicsWithLibxml(const XmlNode& root, bool withDetails)
{
    xmlXPathContextPtr context = xmlXPathNewContext(root.raw()->doc);
    // Setting the context node to the root makes the XPath below relative to the NewsML element.
    context->node = root.raw();
    xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST "NewsItem/TopicSet/Topic", context);
    size_t bytes = 0;
    // A failed evaluation or an empty node set skips the loop, and the function returns 0.
    for (int i = 0; result && result->nodesetval && i < result->nodesetval->nodeNr; ++i) {
        int descriptions = 0;
        for (xmlNode* c = result->nodesetval->nodeTab[i]->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE)
                continue;
            // descriptions counts only Description elements, in document order. With details the
            // first two are read, otherwise only the first. The FormalName is always read.
            const bool wanted = xmlStrEqual(c->name, BAD_CAST "FormalName") ||
                                (xmlStrEqual(c->name, BAD_CAST "Description") && descriptions++ < (withDetails ? 2 : 1));
            if (wanted) {
                xmlChar* text = xmlNodeGetContent(c);
                // Summing text lengths gives a result that depends on every read, so the reads
                // cannot be dropped.
                bytes += size_t(xmlStrlen(text));
                xmlFree(text);
            } else if (withDetails && xmlStrEqual(c->name, BAD_CAST "TopicType")) {
                xmlChar* type = xmlGetProp(c, BAD_CAST "FormalName");
                bytes += size_t(xmlStrlen(type));
                xmlFree(type);
            }
        }
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return bytes;
}

void OpenChooser(benchmark::State& state, bool generated)
{
    LoadFrom(generated);
    // Field 47 holds two codes before the chooser opens.
    Editor().setFieldText(47, QStringLiteral("04000000; 99999999"));
    for (auto _ : state) {
        OpenCodeChooser(47);
        benchmark::DoNotOptimize(frmCodes::instance()->nodes().size());
        // Timing pauses around the deletion, so each iteration measures one fresh open of the
        // chooser and not its teardown.
        state.PauseTiming();
        delete frmCodes::instance();
        state.ResumeTiming();
    }
    // Taken after the loop, so this count is reported but not timed.
    state.counters["topics"] = double(ReadNewsCodeTopics(SubjectCodeRoot).size());
}
void BM_ChooserOpen_Shipped(benchmark::State& state) { OpenChooser(state, false); }
void BM_ChooserOpen_10000Topics(benchmark::State& state) { OpenChooser(state, true); }
BENCHMARK(BM_ChooserOpen_Shipped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooserOpen_10000Topics)->Unit(benchmark::kMillisecond);

void LibxmlTopics(benchmark::State& state, bool generated)
{
    LoadFrom(generated);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTopicsWithLibxml(SubjectCodeRoot, true));
}
void BM_LibxmlTopics_Shipped(benchmark::State& state) { LibxmlTopics(state, false); }
void BM_LibxmlTopics_10000Topics(benchmark::State& state) { LibxmlTopics(state, true); }
BENCHMARK(BM_LibxmlTopics_Shipped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibxmlTopics_10000Topics)->Unit(benchmark::kMillisecond);

void ChooserSearch(benchmark::State& state, bool generated)
{
    LoadFrom(generated);
    Editor().setFieldText(47, QString());
    // The chooser is opened once, outside the timing; each iteration only sets the text and runs
    // the search.
    OpenCodeChooser(47);
    frmCodes* chooser = frmCodes::instance();
    for (auto _ : state) {
        chooser->lstTxtSearch->setEditText(QStringLiteral("econ"));
        chooser->cmdSearch_Click();
    }
    delete chooser;
}
void BM_ChooserSearch_Shipped(benchmark::State& state) { ChooserSearch(state, false); }
void BM_ChooserSearch_10000Topics(benchmark::State& state) { ChooserSearch(state, true); }
BENCHMARK(BM_ChooserSearch_Shipped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooserSearch_10000Topics)->Unit(benchmark::kMillisecond);

// libxml2 reading every topic's name and definition and matching the upper-cased needle.
void LibxmlSearch(benchmark::State& state, bool generated)
{
    LoadFrom(generated);
    for (auto _ : state) {
        int hits = 0;
        // The context and XPath are built inside the loop, so their cost is part of each
        // iteration, as in ReadTopicsWithLibxml.
        xmlXPathContextPtr context = xmlXPathNewContext(SubjectCodeRoot.raw()->doc);
        context->node = SubjectCodeRoot.raw();
        // Every Description is matched, so both the name and the definition of each topic are
        // searched.
        xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST "NewsItem/TopicSet/Topic/Description", context);
        for (int i = 0; result && result->nodesetval && i < result->nodesetval->nodeNr; ++i) {
            xmlChar* text = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
            // xmlStrcasestr ignores case. The comparison adds 1 for each description containing
            // the needle.
            hits += xmlStrcasestr(text, BAD_CAST "ECON") != nullptr;
            xmlFree(text);
        }
        xmlXPathFreeObject(result);
        xmlXPathFreeContext(context);
        benchmark::DoNotOptimize(hits);
    }
}
void BM_LibxmlSearch_Shipped(benchmark::State& state) { LibxmlSearch(state, false); }
void BM_LibxmlSearch_10000Topics(benchmark::State& state) { LibxmlSearch(state, true); }
BENCHMARK(BM_LibxmlSearch_Shipped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibxmlSearch_10000Topics)->Unit(benchmark::kMillisecond);

void BM_TgmSectionS(benchmark::State& state)
{
    LoadFrom(false);
    OpenTgmBrowser(1);
    frmTreeTGM* browser = frmTreeTGM::instance();
    for (auto _ : state) {
        // The section is set again each iteration, so every pass redisplays section S from
        // scratch.
        browser->CurrentSection = QStringLiteral("S");
        browser->DisplayTGMSection();
    }
    // Counts only the model's top-level rows after the last display.
    state.counters["nodes"] = double(browser->treeTGM->model()->rowCount());
    delete browser;
}
BENCHMARK(BM_TgmSectionS)->Unit(benchmark::kMillisecond);

void BM_TgmSearchA(benchmark::State& state)
{
    LoadFrom(false);
    OpenTgmBrowser(1);
    frmTreeTGM* browser = frmTreeTGM::instance();
    for (auto _ : state) {
        browser->lstTxtSearch->setEditText(QStringLiteral("a"));
        browser->cmdSearch_Click();
    }
    state.counters["terms"] = double(browser->treeTGM->model()->rowCount());
    delete browser;
}
BENCHMARK(BM_TgmSearchA)->Unit(benchmark::kMillisecond);

// libxml2 selecting the same items (section S; every item whose MT holds "A") and reading
// every child the browser reads.
size_t ReadTgmItems(const char* path, bool onlyWithA)
{
    xmlXPathContextPtr context = xmlXPathNewContext(Tgm1Root.raw()->doc);
    // XPath paths passed in are evaluated relative to the TGM root element.
    context->node = Tgm1Root.raw();
    xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST path, context);
    size_t bytes = 0;
    for (int i = 0; result && result->nodesetval && i < result->nodesetval->nodeNr; ++i) {
        xmlNode* item = result->nodesetval->nodeTab[i];
        // The first MT element child decides the match. An item with no MT child is skipped, as is
        // one whose MT lacks "A" in any case.
        if (onlyWithA) {
            xmlNode* mt = item->children;
            while (mt && !(mt->type == XML_ELEMENT_NODE && xmlStrEqual(mt->name, BAD_CAST "MT")))
                mt = mt->next;
            if (!mt)
                continue;
            xmlChar* text = xmlNodeGetContent(mt);
            const bool hit = xmlStrcasestr(text, BAD_CAST "A") != nullptr;
            xmlFree(text);
            if (!hit)
                continue;
        }
        // Every element child of a selected item is read in full, not only MT.
        for (xmlNode* c = item->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE) {
                xmlChar* text = xmlNodeGetContent(c);
                bytes += size_t(xmlStrlen(text));
                xmlFree(text);
            }
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return bytes;
}

void BM_LibxmlTgmSectionS(benchmark::State& state)
{
    LoadFrom(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTgmItems("section[@name='S']/item", false));
}
BENCHMARK(BM_LibxmlTgmSectionS)->Unit(benchmark::kMillisecond);

void BM_LibxmlTgmSearchA(benchmark::State& state)
{
    LoadFrom(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTgmItems("section/item", true));
}
BENCHMARK(BM_LibxmlTgmSearchA)->Unit(benchmark::kMillisecond);

void BM_DisplayNewsCodesFiveCodes(benchmark::State& state)
{
    LoadFrom(false);
    // Five codes in one field, separated by "; ".
    Editor().setFieldText(47, QStringLiteral("15000000; 04000000; 11000000; 01001000; 99999999"));
    for (auto _ : state)
        DisplayNewsCodes(47);
}
BENCHMARK(BM_DisplayNewsCodesFiveCodes)->Unit(benchmark::kMicrosecond);

void BM_LibxmlFiveCodes(benchmark::State& state)
{
    LoadFrom(false);
    // Reads the code and first Description of every topic, not just the five displayed codes; this
    // is the whole-file counterpart at minimum detail.
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTopicsWithLibxml(SubjectCodeRoot, false));
}
BENCHMARK(BM_LibxmlFiveCodes)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The platform must be chosen before QApplication is constructed, so that all windows are
    // created offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication removes the Qt options it recognises from argc and argv before
    // benchmark::Initialize parses what is left.
    QApplication app(argc, argv);
    // Written once, before any benchmark, so the 10,000-topic runs all load the same file.
    WriteGeneratedSubjectCodes(10000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The registration is cleared before TheEditor is reset, and both happen while app still
    // exists.
    SetVocabularyEditor(nullptr);
    TheEditor.reset();
    return 0;
}
