// UTF-8 for the values of XMP packets and IIM blocks, and the IIM date turned into the XMP date
// form.
// Decoding is forgiving: a byte that starts no valid sequence is replaced on its own (usually
// by nothing) and decoding goes on with the next byte.
#pragma once

#include <QByteArray>
#include <QString>

// Each byte outside a valid sequence becomes `replacement` (empty: dropped). A surrogate pair
// written as two three-byte sequences, as older versions did, is read as its character.
QString DecodeUtf8(const QByteArray& bytes, const QString& replacement = QString());
// An IIM value: UTF-8 when its block declared UTF-8 (1:90 ESC % G) and the bytes are UTF-8 as
// DecodeUtf8 reads it without dropping any, else Windows-1252. Blocks that declare UTF-8 but
// hold Windows-1252 bytes come from the field, and no letter of them is lost. In a block without
// the declaration, which some programs write in UTF-8 all the same, a value that is standard
// UTF-8 and holds a multi-byte sequence is UTF-8, as exiv2 reads it; any other Windows-1252.
QString DecodeIimText(const QByteArray& bytes, bool declaredUtf8);
// Standard UTF-8; a lone surrogate becomes U+FFFD.
QByteArray EncodeUtf8(const QString& text);
// True when the bytes are standard UTF-8 throughout.
bool IsValidUtf8(const QByteArray& bytes);
// The standard sequence that starts at byte i of the size bytes at p: its length, with its code
// point in cp, or 0 when the byte at i starts none (overlong forms, surrogates and code points
// above U+10FFFF start none).
int Utf8SequenceAt(const unsigned char* p, qsizetype size, qsizetype i, char32_t& cp);
// Of the bytes from byte i of the size bytes at p, how many DecodeUtf8 reads as one character: a
// standard sequence's, or six for a surrogate pair written as two three-byte sequences; 0 for a
// byte it drops.
int Utf8CharacterAt(const unsigned char* p, qsizetype size, qsizetype i);
// Writes the UTF-8 of the code point cp (one to four bytes) at out; the number of bytes.
int PutUtf8(char32_t cp, char* out);
// "20111224" -> "2011-12-24": the date alone, which XMP allows, so that no time of day is
// claimed when none was given. An input that is no valid date gives what it holds of one
// ("2011", "2011-12") or an empty text.
QString IIMDateToXMPDate(const QString& iimDate);
// "143000+0100" -> "14:30:00+01:00", "143000" -> "14:30:00": the time created of 2:60 with the
// same zone, as the XMP date carries it after "T". Anything else gives an empty text.
QString IIMTimeToXMPTime(const QString& iimTime);
// The time of an XMP date that earlier versions wrote for a date without a time: midnight,
// with or without a zone ("00:00:00+01:00").
bool IsLegacyMidnight(const QString& xmpTime);
