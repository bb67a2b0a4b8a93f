// Memory for blocks of many megabytes: a picture read whole, a packet's text, its serialisation.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstddef>
#include <functional>

// From this size on, a block is worth the advice below.
constexpr std::size_t LargeBlockSize = std::size_t(4) << 20;

// Asks the kernel to back a block of many megabytes with large pages where it can, before the
// block is first touched. Touched 4 KB at a time, a fresh block of 60 MB takes 15,000 page faults,
// which cost more than the work done on it, and a packet of megabytes passes through several such
// blocks; with large pages they take a few dozen. Advice only: nothing for a small block, and
// where the system has no large pages the block works as it is.
void AdviseLargeBlock(void* data, std::size_t size);

// An uninitialised array of size bytes, advised as above.
QByteArray LargeBytes(qsizetype size);

// Reserves size bytes in bytes (empty), advised as above.
void ReserveLarge(QByteArray& bytes, qsizetype size);
// Reserves size characters in text (empty), advised as above.
void ReserveLarge(QString& text, qsizetype size);

// text in UTF-8, and UTF-8 bytes as text (as QString::toUtf8 and QString::fromUtf8 convert
// them), each a block advised as above when it is large.
QByteArray LargeUtf8(QStringView text);
QString LargeFromUtf8(QByteArrayView bytes);
// text in UTF-8 a piece at a time, each piece as toUtf8 gives it (a pair of surrogates is never
// cut), handed to take until it returns false; false then. A value of megabytes is never
// encoded whole.
bool ForEachUtf8Piece(QStringView text, const std::function<bool(QByteArrayView)>& take);

// The pieces one after the other, in one buffer of their size.
QByteArray JoinedBytes(const QList<QByteArrayView>& pieces);
