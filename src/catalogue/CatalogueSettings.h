// The one settings key that the catalogue code writes itself: [Configuration] LastDB, the
// catalogue to open at the next start.
#pragma once

#include <QString>

// Writes [Configuration] LastDB = path into the settings file; false when the file could not be
// written.
bool WriteLastCatalogue(const QString& path);
