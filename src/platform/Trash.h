// The freedesktop trash: a file is moved into the trash of its own file system, the home trash
// when it lies on the same one as that trash, else the trash at the top of its volume, and only
// into folders that pass the checks the trash specification asks for.
#pragma once

#include <QString>

// Moves the file at path into the trash and records where it came from, so that the desktop's
// trash lists it and can put it back. The home trash's folders are made when missing. A volume
// uses $topdir/.Trash/$uid under a sticky $topdir/.Trash that is no link, else
// $topdir/.Trash-$uid; either must be a folder of the user's own with mode 0700, no link, and is
// made so when missing; on a file system that holds no modes (a camera card's FAT or exFAT) it
// is taken with the mode the card shows, when others cannot write in it and it is no more open
// than the file's folder. Every folder of a trash is the user's own, not writable by others, and
// never followed through a link. Folders, empty paths and missing files are refused, and so is
// every file for which no safe trash exists: the file then stays where it was, a folder made
// for that trash is taken away again, and reason says why.
bool MoveFileToTrash(const QString& path, QString& reason);
