#include "platform/LargeBlocks.h"

#include <cstdint>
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

QByteArray JoinedBytes(const QList<QByteArrayView>& pieces)
{
    qsizetype size = 0;
    for (const QByteArrayView piece : pieces)
        size += piece.size();
    QByteArray joined;
    if (size == 0)
        return joined;
    ReserveLarge(joined, size);
    for (const QByteArrayView piece : pieces)
        joined.append(piece);
    return joined;
}
