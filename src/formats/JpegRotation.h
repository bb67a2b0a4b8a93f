// Turning a JPEG file a quarter turn without recompressing it: the DCT blocks are moved by
// TurboJPEG, every marker segment (IPTC-IIM, XMP, Exif, ICC...) is copied unchanged, and a
// partial block at the edge that cannot be moved is dropped. The file is replaced only by a
// complete new file (written beside it, flushed, renamed over it with its permissions).
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

enum class QuarterTurn { Anticlockwise, Clockwise };

// The turned image as bytes; empty with the reason when the image cannot be turned (damaged
// or truncated data gives no file at all).
QByteArray TurnedJpeg(const QByteArray& jpeg, QuarterTurn turn, QSize& turnedSize, QString& reason);

// Turns the file in place. On failure the file is byte for byte as it was and no temporary
// file is left; reason says why.
bool RotateJpegFile(const QString& path, QuarterTurn turn, QSize& turnedSize, QString& reason);
