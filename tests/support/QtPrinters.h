// Readable GoogleTest output for Qt values: texts as UTF-8, bytes as hex, dates and times in ISO.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << bytes.toHex(' ').toStdString(); }
inline void PrintTo(const QDate& date, std::ostream* os) { *os << date.toString(Qt::ISODate).toStdString(); }
inline void PrintTo(const QTime& time, std::ostream* os) { *os << time.toString(Qt::ISODate).toStdString(); }
