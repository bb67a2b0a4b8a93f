// Opening and closing the metadata editor 100 times on one captioned JPEG whose row stands in a
// 100,000-row catalogue, against exiv2 reading the same file plus building as many widgets of
// the same kinds as the editor has, in the same run. Also the editor's catalogue stage (open the
// catalogue, read the image's row into the fields, close it) for 200 images of that catalogue,
// against the same open, SELECT and close done with the SQLite C API. Then the editor on a file
// whose nineteen IIM/XMP pairs all differ against one where they agree, and its view switch as
// the user's against the load's own fill.
#include "catalogue/Schemas.h"
#include "common/EditorSession.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "editor/frmEditIPTC.h"
#include "mainwindow/frmMarbotane.h"
#include "platform/UiServices.h"
#include "support/BenchUi.h"
#include "support/CorpusGenerator.h"
#include "support/LazySetup.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QFile>
#include <QHash>
#include <QMetaObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <exiv2/exiv2.hpp>
#include <sqlite3.h>

#include <cstring>

namespace {

constexpr int Rows = 100000;
constexpr int Openings = 100;
constexpr int CatalogueImages = 200;

// The rows of the catalogue that the catalogue-stage benchmarks read: spread over it.
QString RowFolder(int i) { return QStringLiteral("/photos/%1/").arg(i / 500); }
QString RowFile(int i) { return QStringLiteral("img%1.jpg").arg(i); }
int ReadRow(int k) { return (k * 499 + 7) % Rows; }

struct Setup {
    QTemporaryDir folder;
    QString image;
    std::unique_ptr<frmMarbotane> main;

    Setup()
    {
        ProgramPaths::setProgramFolder(folder.path());
        image = folder.filePath(QStringLiteral("photo.jpg"));
        QFile file(image);
        file.open(QIODevice::WriteOnly);
        file.write(MakeCaptionedJpeg(EncodeTestPicture(3000, 2000, 7, 85), MakeCaption(7)));
        file.close();
        const QString catalogue = ProgramPaths::defaultCatalogueDbPath();
        CreateCatalogueDatabase(catalogue);
        sqlite3* db = nullptr;
        sqlite3_open(catalogue.toUtf8().constData(), &db);
        sqlite3_exec(db, "begin;", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "insert into Images (Folder, File, Headline, SupportIPTC) values (?, ?, ?, '1');", -1, &st,
                           nullptr);
        for (int i = 0; i < Rows; ++i) {
            const bool ours = i == Rows / 2;
            const QByteArray f = ours ? WithTrailingSlash(folder.path()).toUtf8() : QByteArray("/photos/") + QByteArray::number(i / 500) + '/';
            const QByteArray n = ours ? QByteArray("photo.jpg") : "img" + QByteArray::number(i) + ".jpg";
            sqlite3_bind_text(st, 1, f.constData(), int(f.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, n.constData(), int(n.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, "Headline", -1, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ResetSettingsVariables();
        SetXmpNamespaceDeclarations();
        CatalogueDbPath = catalogue;
        main = std::make_unique<frmMarbotane>();
        TemplateEditMode = false;
        EditedImageFolder = WithTrailingSlash(folder.path());
        EditedImageFile = QStringLiteral("photo.jpg");
        EditedImageSlot = 0;
    }
};

LazySetup<Setup> TheSetup;
Setup& setup() { return TheSetup(); }

void CloseNow(QWidget* window)
{
    window->close();
    // Everything the opening posted is handled, as the program's event loop would: left queued,
    // every later destruction scans the growing queue and the figures measure that instead.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_OpenAndCloseEditor(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state) {
        for (int i = 0; i < Openings; ++i)
            CloseNow(frmEditIPTC::Open(s.main.get()));
    }
    state.SetItemsProcessed(state.iterations() * Openings);
}
BENCHMARK(BM_OpenAndCloseEditor)->Unit(benchmark::kMillisecond);

// The plain Qt widget of each kind (the editor's labels and text boxes derive from QLabel and
// QPlainTextEdit).
QWidget* PlainWidget(const QMetaObject* kind, QWidget* parent)
{
    if (kind->inherits(&QGroupBox::staticMetaObject)) return new QGroupBox(parent);
    if (kind->inherits(&QLabel::staticMetaObject)) return new QLabel(parent);
    if (kind->inherits(&QPlainTextEdit::staticMetaObject)) return new QPlainTextEdit(parent);
    if (kind->inherits(&QTextEdit::staticMetaObject)) return new QTextEdit(parent);
    if (kind->inherits(&QListWidget::staticMetaObject)) return new QListWidget(parent);
    if (kind->inherits(&QComboBox::staticMetaObject)) return new QComboBox(parent);
    if (kind->inherits(&QCheckBox::staticMetaObject)) return new QCheckBox(parent);
    if (kind->inherits(&QRadioButton::staticMetaObject)) return new QRadioButton(parent);
    if (kind->inherits(&QPushButton::staticMetaObject)) return new QPushButton(parent);
    if (kind->inherits(&QToolButton::staticMetaObject)) return new QToolButton(parent);
    if (kind->inherits(&QCalendarWidget::staticMetaObject)) return new QCalendarWidget(parent);
    if (kind->inherits(&QTreeWidget::staticMetaObject)) return new QTreeWidget(parent);
    return new QWidget(parent);
}

void BM_Exiv2ReadAndAsManyWidgets(benchmark::State& state)
{
    Setup& s = setup();
    // The kinds of the editor's controls and how many of each.
    QHash<const QMetaObject*, int> kinds;
    {
        frmEditIPTC editor;
        for (const frmEditIPTC::Control& c : editor.Controls())
            if (c.object->isWidgetType())
                ++kinds[c.object->metaObject()];
    }
    const std::string path = s.image.toStdString();
    for (auto _ : state) {
        for (int i = 0; i < Openings; ++i) {
            auto image = Exiv2::ImageFactory::open(path);
            image->readMetadata();
            benchmark::DoNotOptimize(image->iptcData().count() + image->xmpData().count());
            auto* window = new QWidget;
            window->setAttribute(Qt::WA_DeleteOnClose);
            for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
                for (int k = 0; k < it.value(); ++k)
                    PlainWidget(it.key(), window);
            window->show();
            CloseNow(window);
        }
    }
    state.SetItemsProcessed(state.iterations() * Openings);
}
BENCHMARK(BM_Exiv2ReadAndAsManyWidgets)->Unit(benchmark::kMillisecond);

void BM_EditorCatalogueStage(benchmark::State& state)
{
    Setup& s = setup();
    frmEditIPTC editor(s.main.get());
    for (auto _ : state) {
        for (int k = 0; k < CatalogueImages; ++k) {
            const int i = ReadRow(k);
            EditedImageFolder = RowFolder(i);
            EditedImageFile = RowFile(i);
            editor.LoadCatalogueRow();
        }
    }
    state.SetItemsProcessed(state.iterations() * CatalogueImages);
}
BENCHMARK(BM_EditorCatalogueStage)->Unit(benchmark::kMillisecond);

void BM_SqliteOpenSelectClose(benchmark::State& state)
{
    Setup& s = setup();
    const QByteArray path = CatalogueDbPath.toUtf8();
    for (auto _ : state) {
        for (int k = 0; k < CatalogueImages; ++k) {
            const int i = ReadRow(k);
            sqlite3* db = nullptr;
            sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            char* sql = sqlite3_mprintf("select * from Images where (Folder=%Q) and (File=%Q);",
                                        RowFolder(i).toUtf8().constData(), RowFile(i).toUtf8().constData());
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
            std::size_t bytes = 0;
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    if (const unsigned char* text = sqlite3_column_text(st, c))
                        bytes += std::strlen(reinterpret_cast<const char*>(text));
            benchmark::DoNotOptimize(bytes);
            sqlite3_finalize(st);
            sqlite3_free(sql);
            sqlite3_close(db);
        }
    }
    (void)s;
    state.SetItemsProcessed(state.iterations() * CatalogueImages);
}
BENCHMARK(BM_SqliteOpenSelectClose)->Unit(benchmark::kMillisecond);

// ---- the file's values: marks, synchronisation and the view switch ----

// A JPEG whose IIM and XMP hold the nineteen compared pairs, 200 keywords and sixteen custom
// datasets; with `differ`, every XMP twin differs from its IIM value.
QByteArray TwinnedJpeg(const QByteArray& picture, bool differ)
{
    const QByteArray x = differ ? " (xmp)" : "";
    QList<QPair<int, QByteArray>> iim{{5, "Title"}, {10, "5"}, {15, "SPO"}, {20, "Football"}, {40, "Embargo"},
                                      {55, "20111231"}, {80, "J. Smith"}, {85, "Staff"}, {90, "Paris"},
                                      {95, "IDF"}, {101, "France"}, {103, "REF1"}, {105, "Headline"},
                                      {110, "Agency"}, {115, "Source"}, {116, "(c) Agency"}, {120, "Caption text"},
                                      {122, "Writer"}};
    QByteArray bag;
    for (int k = 0; k < 200; ++k) {
        iim.append({25, "keyword" + QByteArray::number(k)});
        bag += "<rdf:li>keyword" + QByteArray::number(k) + (differ && k == 0 ? x : QByteArray()) + "</rdf:li>";
    }
    for (int c = 0; c < 16; ++c)
        iim.append({200 + c, "custom " + QByteArray::number(c)});
    auto alt = [&](const char* name, const QByteArray& v) {
        return QByteArray("<dc:") + name + "><rdf:Alt><rdf:li xml:lang='x-default'>" + v + x + "</rdf:li></rdf:Alt></dc:" + name + ">";
    };
    auto ps = [&](const char* name, const QByteArray& v) {
        return QByteArray("<photoshop:") + name + ">" + v + "</photoshop:" + name + ">";
    };
    const QByteArray packet =
        "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
        "xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'>"
        + alt("title", "Title") + ps("Urgency", differ ? "3" : "5") + ps("Category", "SPO" + x)
        + "<photoshop:SupplementalCategories><rdf:Bag><rdf:li>Football" + x + "</rdf:li></rdf:Bag></photoshop:SupplementalCategories>"
        + "<dc:subject><rdf:Bag>" + bag + "</rdf:Bag></dc:subject>" + ps("Instructions", "Embargo" + x)
        + ps("DateCreated", differ ? "2012-01-01" : "2011-12-31")
        + "<dc:creator><rdf:Seq><rdf:li>J. Smith" + x + "</rdf:li></rdf:Seq></dc:creator>"
        + ps("AuthorsPosition", "Staff" + x) + ps("City", "Paris" + x) + ps("State", "IDF" + x)
        + ps("Country", "France" + x) + ps("TransmissionReference", "REF1" + x) + ps("Headline", "Headline" + x)
        + ps("Credit", "Agency" + x) + ps("Source", "Source" + x) + alt("rights", "(c) Agency")
        + alt("description", "Caption text") + ps("CaptionWriter", "Writer" + x)
        + "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end='w'?>";
    return picture.left(2) + MakeIimSegment(iim) + MakeXmpSegment(packet) + picture.mid(2);
}

// The name of that file in the setup's folder, written on first use.
QString TwinnedFile(bool differ)
{
    Setup& s = setup();
    const QString name = differ ? QStringLiteral("differ.jpg") : QStringLiteral("agree.jpg");
    QFile file(s.folder.filePath(name));
    if (!file.exists() && file.open(QIODevice::WriteOnly)) {
        file.write(TwinnedJpeg(EncodeTestPicture(3000, 2000, 7, 85), differ));
        file.close();
    }
    return name;
}

// Opens and closes the editor on a file whose pairs all differ (1) or all agree (0).
void BM_OpenEditorOnTwinnedFile(benchmark::State& state)
{
    Setup& s = setup();
    EditedImageFile = TwinnedFile(state.range(0) == 1);
    for (auto _ : state)
        for (int i = 0; i < Openings; ++i)
            CloseNow(frmEditIPTC::Open(s.main.get()));
    EditedImageFile = QStringLiteral("photo.jpg");
    state.SetItemsProcessed(state.iterations() * Openings);
}
BENCHMARK(BM_OpenEditorOnTwinnedFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The view switch on the all-differing file, as the user's (1, answered at once) and as the
// load's own fill without a question (0).
void BM_ViewSwitch(benchmark::State& state)
{
    Setup& s = setup();
    BenchUi yes(MsgResult::Yes, false);
    UiServices::install(&yes);
    EditedImageFile = TwinnedFile(true);
    frmEditIPTC* editor = frmEditIPTC::Open(s.main.get());
    editor->FormLoading = state.range(0) == 0;
    for (auto _ : state)
        for (int i = 0; i < Openings; ++i)
            editor->optMetadata.setValue(editor->optMetadata.value() == 0 ? 1 : 0);
    CloseNow(editor);
    EditedImageFile = QStringLiteral("photo.jpg");
    UiServices::install(nullptr);
    state.SetItemsProcessed(state.iterations() * Openings);
}
BENCHMARK(BM_ViewSwitch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv, TheSetup); }
