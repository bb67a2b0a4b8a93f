/*
 * Allocates large byte and text buffers and advises those of at least LargeBlockSize to Linux as
 * huge-page candidates; elsewhere the advice does nothing. UTF-8 conversions of large texts write
 * into one buffer sized in advance, so no second full-size copy is made.
 */
#include "platform/LargeBlocks.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

void AdviseLargeBlock(void* data, std::size_t size)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!data || size < LargeBlockSize)
        return;
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // The page size is a power of two, so masking rounds down; e.g. page 4096, data 0x10010 and
    // size 0x3000 give from 0x10000 and to 0x14000.
    const auto from = reinterpret_cast<std::uintptr_t>(data) & ~(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(data) + size + page - 1) & ~(page - 1);
    // The whole pages the block lies on: for a block of its own mapping, that mapping exactly.
    madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

QByteArray LargeBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    AdviseLargeBlock(bytes.data(), std::size_t(size));
    return bytes;
}

void ReserveLarge(QByteArray& bytes, qsizetype size)
{
    bytes.reserve(size);
    AdviseLargeBlock(bytes.data(), std::size_t(bytes.capacity()));
}

void ReserveLarge(QString& text, qsizetype size)
{
    text.reserve(size);
    // Only a large one is touched here: data() would make a null text an empty one.
    if (std::size_t(size) * sizeof(QChar) >= LargeBlockSize)
        AdviseLargeBlock(text.data(), std::size_t(text.capacity()) * sizeof(QChar));
}

bool ForEachUtf8Piece(QStringView text, const std::function<bool(QByteArrayView)>& take)
{
    for (qsizetype from = 0; from < text.size();) {
        qsizetype n = std::min<qsizetype>(qsizetype(1) << 16, text.size() - from);
        // A piece that would end on a high surrogate with text still after it is cut one unit
        // short, so the pair goes whole into the next piece and each piece is valid UTF-8.
        if (from + n < text.size() && text.at(from + n - 1).isHighSurrogate())
            --n;
        if (!take(text.sliced(from, n).toUtf8()))
            return false;
        from += n;
    }
    return true;
}

QByteArray LargeUtf8(QStringView text)
{
    if (std::size_t(text.size()) * 3 < LargeBlockSize)
        return text.toUtf8();
    // Each UTF-16 unit takes at most three UTF-8 bytes (a surrogate pair takes four for two
    // units), so this bounds the result; "aé" reserves 6 and keeps 3.
    QByteArray bytes = LargeBytes(text.size() * 3);
    qsizetype used = 0;
    ForEachUtf8Piece(text, [&](QByteArrayView piece) {
        std::memcpy(bytes.data() + used, piece.data(), std::size_t(piece.size()));
        used += piece.size();
        return true;
    });
    bytes.truncate(used);
    return bytes;
}

QString LargeFromUtf8(QByteArrayView bytes)
{
    if (std::size_t(bytes.size()) * 2 < LargeBlockSize)
        return QString::fromUtf8(bytes);
    // A leading byte order mark is skipped, as fromUtf8 skips it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text;
    ReserveLarge(text, decoder.requiredSpace(bytes.size()));
    // The decoder's upper bound is the buffer it writes into; the truncate keeps only what it
    // decoded.
    text.resize(decoder.requiredSpace(bytes.size()));
    const QChar* end = decoder.appendToBuffer(text.data(), bytes);
    text.truncate(end - text.constData());
    return text;
}

QByteArray JoinedBytes(const QList<QByteArrayView>& pieces)
{
    qsizetype size = 0;
    for (const QByteArrayView piece : pieces)
        size += piece.size();
    QByteArray joined;
    // No pieces, or only empty ones, give a null array with nothing reserved.
    if (size == 0)
        return joined;
    ReserveLarge(joined, size);
    for (const QByteArrayView piece : pieces)
        joined.append(piece);
    return joined;
}
