// The language texts of a command-line tool, so that what it prints (a refusal's reason, a box)
// is worded as the program words it: the language the settings of its program folder name,
// from that folder's language files, or from those of the program folder the build lays out
// when the tool's own has none (a test's temporary folder holds only its settings).
#pragma once

#include "common/ProgramPaths.h"
#include "common/Settings.h"
#include "localisation/LanguageFile.h"

#include <QFileInfo>

// Call once the settings of the program folder are read (CurrentLanguage).
inline void LoadToolLanguage()
{
    const QString programFolder = ProgramPaths::programFolder();
    if (!QFileInfo::exists(LanguageFilePath(CurrentLanguage)))
        ProgramPaths::setProgramFolder(QStringLiteral(MARBOTANE_PROGRAM_DIR));
    LoadLanguageFile();
    ProgramPaths::setProgramFolder(programFolder);
}
