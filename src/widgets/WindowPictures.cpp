// The built-in pictures, their resource registered before the first is read (a static library
// registers its resources only when asked).
#include "widgets/WindowPictures.h"

#include <QHash>
#include <QImage>
#include <QImageReader>
#include <memory>
#include <optional>
#include <vector>

#include "common/ReadAhead.h"

static void InitWindowPictures() { Q_INIT_RESOURCE(pictures); }

namespace {

void EnsureResource()
{
    static const bool ready = [] {
        InitWindowPictures();
        return true;
    }();
    Q_UNUSED(ready);
}

QString PicturePath(const char* name) { return QStringLiteral(":/pictures/") + QLatin1String(name) + QStringLiteral(".png"); }

// The pictures read ahead, once taken: kept for the run, as Qt keeps a picture read from a file.
QHash<QByteArray, QPixmap>& takenPictures()
{
    static QHash<QByteArray, QPixmap> pictures;
    return pictures;
}

} // namespace

// Each name with its picture, decoded.
using DecodedPictures = std::vector<std::pair<QByteArray, QImage>>;
struct PictureReadAhead::Work : ReadAhead<DecodedPictures> {
    using ReadAhead::ReadAhead;
};

PictureReadAhead::PictureReadAhead(std::span<const char* const> names)
{
    EnsureResource();
    const std::vector<QByteArray> wanted(names.begin(), names.end());
    work_ = std::make_unique<Work>([wanted] {
        DecodedPictures pictures;
        for (const QByteArray& name : wanted)
            pictures.emplace_back(name, QImageReader(PicturePath(name.constData())).read());
        return pictures;
    });
}

PictureReadAhead::~PictureReadAhead() = default;

QPixmap WindowPicture(const char* name)
{
    EnsureResource();
    // The pictures decoded ahead, made drawable here: only this thread may make those.
    if (const std::optional<DecodedPictures> decoded = PictureReadAhead::Work::take())
        for (const auto& [decodedName, image] : *decoded)
            if (!image.isNull())
                takenPictures().insert(decodedName, QPixmap::fromImage(image));
    const auto taken = takenPictures().constFind(QByteArray(name));
    if (taken != takenPictures().cend())
        return *taken;
    return QPixmap(PicturePath(name));
}

QPixmap MarkPicture(bool marked) { return WindowPicture(marked ? "CheckOn" : "CheckOff"); }
