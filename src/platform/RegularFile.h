// Opening the files that the program reads and rewrites only when they are regular files. A
// named pipe, a device or a socket given a picture's name ("x.jpg") is refused at once: opening a
// pipe waits for a writer, and reading a device may never end.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Opens file (its name already set) in mode when it is a regular file or a link to one. The test
// is made on the opened descriptor, so a file swapped for a pipe just before is refused too, and
// the open itself never waits. False with the reason otherwise.
bool OpenRegularFile(QFile& file, QIODevice::OpenMode mode, QString& reason);
bool OpenRegularFile(QFile& file, QIODevice::OpenMode mode = QIODevice::ReadOnly);

// The reason given for what is not a regular file.
QString NotRegularFileReason();

// The whole of an opened file, read into bytes at the size it has (readAll grows its buffer by
// steps and would hold a picture of megabytes a third larger than it is). The room bytes already
// has is used again: a batch that reads every file into one array takes fresh memory only for a
// file larger than all before it. A fresh block of megabytes for each file costs a page fault
// for every 4 KB, as glibc gives each freed one back to the kernel. False, bytes empty, when the
// file cannot be read whole, or grew meanwhile.
bool ReadWholeFile(QFile& file, QByteArray& bytes);
