// The Windows-1252 code page with our own table, so that the conversion is the same on every
// system whatever codecs it has. The five codes that the code page leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same number, so every
// byte survives a round trip.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// The character of a Windows-1252 byte.
QChar Cp1252Char(unsigned char code);
// The Windows-1252 byte of a character, or -1 when the code page lacks it.
int Cp1252Code(QChar c);

QString Cp1252ToText(const QByteArray& bytes);
// A character that Windows-1252 lacks becomes '?' (a surrogate pair is one character).
QByteArray TextToCp1252(const QString& text);
