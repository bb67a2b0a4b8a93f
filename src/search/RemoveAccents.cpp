// Accent folding of a search term (see RemoveAccents.h).
#include "search/RemoveAccents.h"

#include "common/TextHelpers.h"

namespace {

char16_t BaseLetter(char16_t c)
{
    switch (c) {
    case u'à': case u'â': case u'ä': case u'á': case u'ã': return u'a';
    case u'ç': return u'c';
    case u'é': case u'è': case u'ê': case u'ë': return u'e';
    case u'î': case u'ï': case u'ì': case u'í': return u'i';
    case u'ñ': return u'n';
    case u'ô': case u'ö': case u'ò': case u'ó': case u'õ': return u'o';
    case u'ù': case u'û': case u'ü': case u'ú': return u'u';
    default: return c;
    }
}

} // namespace

QString RemoveAccents(const QString& text)
{
    // Only the space is trimmed: tabs and line breaks belong to the term.
    QString folded = TrimBlanks(text);
    for (QChar& c : folded)
        c = QChar(BaseLetter(c.unicode()));
    return folded;
}
