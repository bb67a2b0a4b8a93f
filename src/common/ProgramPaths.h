// The program folder and the files that lie in it. Nothing reads a command line or the
// environment: main() passes the folder of the executable, and each test passes its own
// temporary folder, so every path of the program derives from one value.
#pragma once

#include <QString>

// The program's name and version, and the title of its boxes.
#include "platform/ProgramName.h"

// The product's and the maker's web pages (the about box's links, the trailer of the mails).
inline constexpr const char* ProductWebAddress = "https://example.org/marbotane/";
inline constexpr const char* MakerWebAddress = "https://example.org/halvoric/";

class ProgramPaths {
public:
    // Sets the program folder (with or without a trailing "/") and derives every path below.
    static void setProgramFolder(const QString& folder);
    static QString programFolder();          // ends with "/"
    static QString settingsIniPath();        // Marbotane.ini
    static QString templatesDbPath();        // Templates.db
    static QString defaultCatalogueDbPath(); // Images.db
    static QString popupListsPath();         // PopupLists.ini
    static QString sqlQueriesPath();         // SQLQueries.ini
    static QString advancedXmpPath();        // Advanced.xmp
    static QString languageFolder();         // Marbotane-Language/
    static QString translationsFilePath();   // Marbotane-Language/Translations.txt
    static QString vocabulariesFolder();     // Controlled Vocabularies/
    static QString helpFolder();             // Help/
    static QString xmlFolder();              // XML/
};

// Ensures a folder value ends with "/" (paths use "/" on every system).
QString WithTrailingSlash(const QString& folder);
