// The operating system's name and version as the about box shows it.
#pragma once

#include <QString>

// True on every system this program runs on (the thumbnail streams need it).
extern bool IsWindowsNT;
// The system's pretty name, " v.", the kernel's major and minor version, ", Build " and the
// kernel's patch number: "Debian GNU/Linux 12 (bookworm) v.6.1, Build 0".
extern QString WindowsVersionText;

// Builds the text above from its parts; a kernel version missing a part reads it as 0.
QString FormatSystemVersionText(const QString& prettyName, const QString& kernelVersion);
// Sets IsWindowsNT and WindowsVersionText from the running system.
void ReadSystemVersion();
