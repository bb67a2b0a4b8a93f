// Writes the last catalogue key through the settings-file engine.
#include "catalogue/CatalogueSettings.h"

#include "common/ProgramPaths.h"
#include "platform/ProfileFile.h"

bool WriteLastCatalogue(const QString& path)
{
    ProfileFile settings(ProgramPaths::settingsIniPath());
    return settings.writeString(QStringLiteral("Configuration"), QStringLiteral("LastDB"), path);
}
