/*
 * Forwards the text table to the platform store, and expands escaped line breaks.
 */
#include "common/LanguageTexts.h"

#include "platform/TextTable.h"

QString LanguageTexts::text(const QString& key) { return TableText(key); }
void LanguageTexts::setText(const QString& key, const QString& value) { SetTableText(key, value); }
void LanguageTexts::clear() { ClearTableTexts(); }

QString TxtWithLineBreaks(const QString& key)
{
    QString t = LanguageTexts::text(key);
    // A literal backslash-n pair, not a real newline character, becomes CR LF.
    t.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
    return t;
}
