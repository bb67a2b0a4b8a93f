// Opening and closing the metadata editor 100 times on one captioned JPEG whose row stands in a
// 100,000-row catalogue, against exiv2 reading the same file plus building as many widgets of
// the same kinds as the editor has, in the same run. Also the editor's catalogue stage (open the
// catalogue, read the image's row into the fields, close it) for 200 images of that catalogue,
// against the same open, SELECT and close done with the SQLite C API.
#include "catalogue/Schemas.h"
#include "common/EditorSession.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "editor/frmEditIPTC.h"
#include "mainwindow/frmMarbotane.h"
#include "support/CorpusGenerator.h"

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

Setup& setup()
{
    static Setup s;
    return s;
}

void CloseNow(QWidget* window)
{
    window->close();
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
