// libFuzzer target for the template batch: the input is the JPEG file a template is applied to,
// byte for byte, in memory. Besides no crash and no sanitizer report: a file that is refused
// gives a reason; a rewritten one keeps every byte from where the walk of the old file stopped,
// walks to its image data again, and this program's reader finds the template's values in it:
// its object name (the mode overwrites with every value the template has) and, since keywords
// are added, the template's keyword beside the image's own. Seeds: fuzz/corpus/read_metadata/
// (every JPEG seed there reaches the rewrite but those named "*-refused.jpg": see
// fuzz/README.md). The reasons are the English language file's, as the program words them.
#include "catalogue/Schemas.h"
#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "formats/ImageMetadata.h"
#include "formats/JpegSegments.h"
#include "formats/MetadataReader.h"
#include "formats/XmlDocument.h"
#include "localisation/LanguageFile.h"
#include "templates/TemplateApply.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The inputs that reached a successful rewrite, for the seed run (fuzz/seeds/run_seeds.cpp).
std::size_t FuzzSuccessfulWrites = 0;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QStringList row = [] {
        ProgramPaths::setProgramFolder(QStringLiteral(MARBOTANE_PROGRAM_DIR));
        CurrentLanguage = QStringLiteral("English");
        LoadLanguageFile();
        XmpCustomPrefixes[1] = QStringLiteral("my");
        XmpCustomNamespaces[1] = QStringLiteral("http://example.com/my/");
        XmpCustomNames[1][1] = QStringLiteral("F1");
        const QStringList& columns = TemplatesColumnNames();
        QStringList r(columns.size());
        r[columns.indexOf("ObjectName")] = QStringLiteral("New");
        r[columns.indexOf("Keywords")] = QStringLiteral("k");
        r[columns.indexOf("City")] = QStringLiteral("$addafter/ (FR)/$replace/a/b/");
        r[columns.indexOf("CreatedTime")] = QStringLiteral("140500");
        r[columns.indexOf("Customized1")] = QStringLiteral("200/c");
        r[columns.indexOf("XMPCustomized1")] = QStringLiteral("$uppercase");
        return r;
    }();
    static const XmpPanelSettings panels = XmpPanelSettingsFromSettings();

    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    ImageMetadata md;
    QByteArray output;
    TemplateApplyResult result;
    const bool ok = ApplyTemplateToBytes(input, QStringLiteral("x.jpg"), QStringLiteral("/p/"), row,
                                         TemplateApplyMode::OverwriteNonEmpty, {true, false}, {{"k"}, {"c"}}, panels, md,
                                         output, result);
    if (!ok) {
        if (result.reason.isEmpty())
            std::abort();
        return 0;
    }
    const JpegLayout before = WalkJpegSegments(ByteReader(input));
    if (!output.endsWith(QByteArrayView(input).sliced(before.endOffset)))
        std::abort();
    const JpegLayout after = WalkJpegSegments(ByteReader(output));
    if (after.end != JpegLayout::End::StartOfScan && after.end != JpegLayout::End::EndOfImage)
        std::abort();
    ImageMetadata read;
    XmlDocument document;
    ReadImageMetadataFromBytes(output, QStringLiteral("JPG"), read, document);
    if (read.ObjectName != QStringLiteral("New") || !read.Keywords.split(QStringLiteral("; ")).contains(QStringLiteral("k")))
        std::abort();
    ++FuzzSuccessfulWrites;
    return 0;
}
