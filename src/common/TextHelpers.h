// Small text functions shared by the windows and the metadata writers: line-break cleaning,
// cutting at NUL, abbreviating captions for tooltips, low words, file sizes for display,
// escaping for the XML export, Mac Roman accents, and splitting a typed list into items.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

// The text without the spaces at both ends; tabs and line breaks are content and stay.
QString TrimBlanks(const QString& text);
// The text without any CR, LF or TAB.
QString RemoveLineBreaks(const QString& text);
// The text before its first NUL; empty when it holds no NUL (fixed-size buffers).
QString TrimAtNull(const QString& text);
// The text before its first NUL; the whole text when it holds no NUL.
QString TooltipTrimAtNull(const QString& text);
// The text on one line (the two characters "\n", CR LF, CR, LF and TAB become blanks),
// trimmed when it fits in maxLength, else cut before the last blank of its first maxLength
// characters and followed by " [...]".
QString AbbreviateText(const QString& text, int maxLength);
// A value longer than LongValueLength characters (more than any IIM dataset holds) is shown by
// its start wherever a window shows it, and kept whole: laying out a line of megabytes freezes a
// window. LongValueShownLength characters of it are shown, then an ellipsis.
inline constexpr qsizetype LongValueLength = 32768;
inline constexpr qsizetype LongValueShownLength = 1024;
// A long value as it is shown: its first LongValueShownLength characters (one fewer where they
// would end between the two halves of a character) and "…"; any other value as it is.
QString ShownStartOfValue(const QString& value);
// The low 16 bits read as a signed 16-bit number.
qint16 LoWord(qint32 value);
qint16 TooltipLoWord(qint32 value);
// The larger of the two; b when they are equal.
qint32 MaxLong(qint32 a, qint32 b);
// "1,023 bytes", "1.50 KB (1,536 bytes)", with the unit texts of the text table and the
// number forms of the Clock's locale.
QString FormatFileSize(qint64 size);
// The text made safe for an XML text node: markup characters as entities, control characters
// as blanks, the Windows-1252 punctuation of 128-159 as plain letters or entities.
QString EscapeXmlText(const QString& text);

// Indexed by a Mac Roman code: the Windows-1252 code of the same character, and the reverse.
// Only the accented letters and signs that users type differ from the identity.
extern std::array<quint8, 256> MacToAnsiTable;
extern std::array<quint8, 256> AnsiToMacTable;
void InitMacToAnsiTable();
void InitAnsiToMacTable();
// Each character replaced through AnsiToMacTable / MacToAnsiTable by its Windows-1252 code;
// characters that Windows-1252 lacks stay as they are.
QString AnsiToMacRoman(const QString& text);
QString MacRomanToAnsi(const QString& text);

// The distinct items of a list typed as one text, separated by "," or ";" and trimmed of
// spaces ("a;;b" gives "a", "", "b"; "a;" gives "a"). Returns them in order and also fills
// SplitValues/SplitCount: SplitValues[1] .. SplitValues[SplitCount] are the items (index 0
// is unused, so loops run from 1 to SplitCount).
QStringList SplitMultipleValues(QString text);
extern QStringList SplitValues;
extern int SplitCount;
