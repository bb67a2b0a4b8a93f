// Paths beside the executable, derived from the one program folder.
#include "common/ProgramPaths.h"

namespace {
// The folder is a function-local static, so it exists on first use from any initializer; it is
// empty until setProgramFolder runs.
QString& folderValue()
{
    static QString folder;
    return folder;
}
} // namespace

QString WithTrailingSlash(const QString& folder)
{
    QString f = folder;
    // Backslashes are turned into "/" before the check, so "C:\Pics\" becomes "C:/Pics/" and gets
    // no second slash.
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

// The folder is stored already normalised, so each getter below only appends its own name.
void ProgramPaths::setProgramFolder(const QString& folder) { folderValue() = WithTrailingSlash(folder); }
QString ProgramPaths::programFolder() { return folderValue(); }
// Before setProgramFolder is called, these return bare relative names such as "Marbotane.ini".
QString ProgramPaths::settingsIniPath() { return folderValue() + QStringLiteral("Marbotane.ini"); }
QString ProgramPaths::templatesDbPath() { return folderValue() + QStringLiteral("Templates.db"); }
QString ProgramPaths::defaultCatalogueDbPath() { return folderValue() + QStringLiteral("Images.db"); }
QString ProgramPaths::popupListsPath() { return folderValue() + QStringLiteral("PopupLists.ini"); }
QString ProgramPaths::sqlQueriesPath() { return folderValue() + QStringLiteral("SQLQueries.ini"); }
QString ProgramPaths::advancedXmpPath() { return folderValue() + QStringLiteral("Advanced.xmp"); }
QString ProgramPaths::languageFolder() { return folderValue() + QStringLiteral("Marbotane-Language/"); }
// Built on languageFolder, so it always lies inside that folder, as
// "Marbotane-Language/Translations.txt".
QString ProgramPaths::translationsFilePath() { return languageFolder() + QStringLiteral("Translations.txt"); }
QString ProgramPaths::vocabulariesFolder() { return folderValue() + QStringLiteral("Controlled Vocabularies/"); }
QString ProgramPaths::helpFolder() { return folderValue() + QStringLiteral("Help/"); }
QString ProgramPaths::xmlFolder() { return folderValue() + QStringLiteral("XML/"); }
