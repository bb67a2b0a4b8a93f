/*
 * Sets the program folder and checks that it gains a trailing slash, that the settings and
 * translations files are placed under it, and what the message title is.
 */
#include <gtest/gtest.h>

#include "common/ProgramPaths.h"
#include "support/TempProgramFolder.h"

TEST(ProgramPaths, everyFileLiesInTheProgramFolder)
{
    ProgramPaths::setProgramFolder(QStringLiteral("/opt/m"));
    EXPECT_EQ(ProgramPaths::programFolder(), QStringLiteral("/opt/m/"));
    EXPECT_EQ(ProgramPaths::settingsIniPath(), QStringLiteral("/opt/m/Marbotane.ini"));
    EXPECT_EQ(ProgramPaths::translationsFilePath(), QStringLiteral("/opt/m/Marbotane-Language/Translations.txt"));
    EXPECT_EQ(MessageTitle(), QStringLiteral("Marbotane - 2.1.8"));
}
