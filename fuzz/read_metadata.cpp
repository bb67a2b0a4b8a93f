// libFuzzer target for the metadata reader: any bytes, read as a file named .tif (JPEG content
// when they start FF D8, else the byte search of other files), must give no crash and no
// sanitizer report. User-defined XMP panels are set so that their lookup runs too. Seeds:
// fuzz/corpus/read_metadata/ (real files, also used by the writer's robustness tests).
#include "common/LanguageTexts.h"
#include "common/Settings.h"
#include "formats/MetadataReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        LanguageTexts::setText(QStringLiteral("Interface/Field"), QStringLiteral("Field"));
        XmpCustomPrefixes[1] = QStringLiteral("my");
        XmpCustomNamespaces[1] = QStringLiteral("http://example.com/my/");
        XmpCustomNames[1][1] = QStringLiteral("F1");
        return true;
    }();
    (void)ready;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    ImageMetadata metadata;
    XmlDocument document;
    ReadImageMetadataFromBytes(bytes, QStringLiteral("TIF"), metadata, document);
    return 0;
}
