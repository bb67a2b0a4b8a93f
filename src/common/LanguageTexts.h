// The text table: one text per key of the language file ("Interface/Cancel",
// "Messages/UnknownDatabase"). Every caption and message is taken from here by its key; a key
// that no language file has filled reads as "".
#pragma once

#include <QString>

class LanguageTexts {
public:
    static QString text(const QString& key);
    static void setText(const QString& key, const QString& value);
    static void clear();
};

// Shorthand used by every window: Txt("Interface/Cancel").
inline QString Txt(const QString& key) { return LanguageTexts::text(key); }
// The text with each two-character "\n" sequence turned into CR LF, for texts whose window
// shows line breaks.
QString TxtWithLineBreaks(const QString& key);
