// Opening the files that the program reads and rewrites only when they are regular files. A
// named pipe, a device or a socket given a picture's name ("x.jpg") is refused at once: opening a
// pipe waits for a writer, and reading a device may never end.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

// Opens file (its name already set) in mode when it is a regular file or a link to one. The test
// is made on the opened descriptor, so a file swapped for a pipe just before is refused too, and
// the open itself never waits. False with the reason otherwise.
bool OpenRegularFile(QFile& file, QIODevice::OpenMode mode, QString& reason);
bool OpenRegularFile(QFile& file, QIODevice::OpenMode mode = QIODevice::ReadOnly);

// The reason given for what is not a regular file.
QString NotRegularFileReason();

// The whole of an opened file, read at the size it has in one buffer (readAll grows its buffer
// by steps and would hold a picture of megabytes a third larger than it is). Nothing when it
// cannot be read whole, or grew meanwhile.
std::optional<QByteArray> ReadWholeFile(QFile& file);
