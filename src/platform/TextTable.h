// The table of texts in the chosen language, one per key ("Messages/NotRegularFile"). It lies in
// the lowest floor so that the platform layer words its own messages from the same table as the
// windows; the language loader fills it through LanguageTexts (common/LanguageTexts.h).
#pragma once

#include <QString>

// The text of a key; "" for a key that no language file has filled.
QString TableText(const QString& key);
void SetTableText(const QString& key, const QString& value);
void ClearTableTexts();
