// libFuzzer target for the editor's save: the input is the JPEG file to rewrite, byte for byte,
// written for real into a temporary folder. Besides no crash and no sanitizer report: a write
// that succeeds shows no box and leaves a file in which this program's reader finds the new
// values and which ends with every byte that followed the old metadata; a write that is
// refused shows one box and leaves the file as it was. No temporary file stays behind.
// Seeds: fuzz/corpus/read_metadata/ (every JPEG seed there reaches the write: see fuzz/README.md).
#include "common/LanguageTexts.h"
#include "common/ProgramPaths.h"
#include "formats/ImageMetadata.h"
#include "formats/JpegRewrite.h"
#include "formats/JpegSegments.h"
#include "formats/MetadataReader.h"
#include "platform/UiServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Counts the boxes; nothing else may be asked of the user.
class CountingUi : public UiServices {
public:
    int boxes = 0;
    MsgResult messageBox(MsgIcon, const QString&, const QString&, MsgButtons) override
    {
        ++boxes;
        return MsgResult::Ok;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { std::abort(); }
    QString openFileName(const QString&, const QString&, const QString&) override { std::abort(); }
    QString saveFileName(const QString&, const QString&, const QString&, bool) override { std::abort(); }
    QString folderName(const QString&, const QString&) override { std::abort(); }
    std::optional<QColor> colour(const QColor&) override { std::abort(); }
    QAction* popupMenu(QMenu*, const QPoint&) override { std::abort(); }
    int execModal(QDialog*) override { std::abort(); }
    void beep() override {}
    void setWaitCursor(bool) override {}
};

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The inputs that reached a successful write, for the seed run (fuzz/seeds/run_seeds.cpp).
std::size_t FuzzSuccessfulWrites = 0;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/marbotane-fuzz-XXXXXX"));
    static CountingUi ui;
    static const bool ready = [] {
        ProgramPaths::setProgramFolder(folder.path());
        QDir().mkpath(folder.filePath(QStringLiteral("img")));
        LanguageTexts::setText(QStringLiteral("Interface/Field"), QStringLiteral("Field"));
        UiServices::install(&ui);
        return true;
    }();
    (void)ready;

    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = folder.filePath(QStringLiteral("img/x.jpg"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(input) != input.size())
            std::abort();
    }

    EditorFieldValues values;
    values.texts[0] = QStringLiteral("New");
    values.texts[30] = QString::fromUtf8("Caf\xC3\xA9\r\nline 2");
    values.texts[13] = QStringLiteral("20111224");
    values.keywords = {QStringLiteral("a"), QStringLiteral("b")};
    values.customNumbers[0] = QStringLiteral("200");
    values.customValues[0] = QStringLiteral("c");
    RewriteOptions options;
    options.keepCreationDate = false;
    ImageMetadata md;
    ui.boxes = 0;
    const bool written = RewriteJpegMetadata(path, path, true, values, options, md);

    const QByteArray output = ReadAll(path);
    if (QDir(folder.filePath(QStringLiteral("img"))).entryList(QDir::Files | QDir::Hidden).size() != 1)
        std::abort();
    if (!written) {
        if (ui.boxes != 1 || output != input)
            std::abort();
        return 0;
    }
    if (ui.boxes != 0)
        std::abort();
    // Nothing from where the walk of the old file stopped is touched.
    const JpegLayout layout = WalkJpegSegments(ByteReader(input));
    if (!output.endsWith(QByteArrayView(input).sliced(layout.endOffset)))
        std::abort();
    ImageMetadata read;
    XmlDocument document;
    ReadImageMetadataFromBytes(output, QStringLiteral("JPG"), read, document);
    if (read.ObjectName != QStringLiteral("New") || read.Caption != values.texts[30] || read.Keywords != QStringLiteral("a; b"))
        std::abort();
    ++FuzzSuccessfulWrites;
    return 0;
}
