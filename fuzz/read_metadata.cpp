// libFuzzer target for the metadata reader: any bytes, read as JPEG content or as a TIFF file
// (the byte search), must give no crash and no sanitizer report. The first input byte picks
// the extension; user-defined XMP panels are set so that their lookup runs too.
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
    if (size == 0)
        return 0;
    static const QString extensions[] = {QStringLiteral("JPG"), QStringLiteral("TIF"), QStringLiteral("PSD"),
                                         QStringLiteral("TXT")};
    const QString& extension = extensions[data[0] % 4];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    ImageMetadata metadata;
    XmlDocument document;
    ReadImageMetadataFromBytes(bytes, extension, metadata, document);
    return 0;
}
