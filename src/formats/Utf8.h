// UTF-8 for the values of XMP packets, and the IIM date turned into the XMP date form.
// Decoding is forgiving: a byte that starts no valid sequence is replaced on its own (usually
// by nothing) and decoding goes on with the next byte.
#pragma once

#include <QByteArray>
#include <QString>

// Each byte outside a valid sequence becomes `replacement` (empty: dropped). A surrogate pair
// written as two three-byte sequences, as older versions did, is read as its character.
QString DecodeUtf8(const QByteArray& bytes, const QString& replacement = QString());
// Standard UTF-8; a lone surrogate becomes U+FFFD.
QByteArray EncodeUtf8(const QString& text);
// True when the bytes are standard UTF-8 throughout.
bool IsValidUtf8(const QByteArray& bytes);
// "20111224" -> "2011-12-24T00:00:00+01:00", with the UTC offset in force on that date in the
// zone of the Clock. An input that is no valid date gives what it holds of one ("2011",
// "2011-12") or an empty text.
QString IIMDateToXMPDate(const QString& iimDate);
