// The program's name and version: the title of its message boxes (the platform's own boxes
// among them), its application name, the stamp on what it exports. The ground floor holds
// them, so every floor above reads the same ones.
#pragma once

#include <QString>

// "2.1.8": major, minor and revision without leading zeros.
inline constexpr const char* ProgramVersionText = "2.1.8";
inline constexpr const char* ProductName = "Marbotane";

// Title of every message box: "Marbotane - 2.1.8".
QString MessageTitle();
