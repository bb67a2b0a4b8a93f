// The quick keyword commands of the image popup: the input box that asks for the keywords
// (remembered in the settings file) and the one-field template they become, stored in the
// templates database as the template in use.
#pragma once

#include <QString>
#include <optional>

enum class QuickKeywordAction { Add = 0, Remove = 1 };

// Asks for the keywords to add or remove, with the last answer as default, and remembers the
// answer at once (a cancelled box empties it). Nothing when the answer is empty.
std::optional<QString> AskQuickKeywords(QuickKeywordAction action);

// Stores the keywords (commas made semicolons) as the template named label, in use and dated
// today: templates named like the label (letter case aside) are replaced, every other template
// is put out of use. The three changes are made together or not at all. A failure shows its
// box and returns false.
bool WriteQuickKeywordTemplate(const QString& templatesDbPath, const QString& label, const QString& keywords);
