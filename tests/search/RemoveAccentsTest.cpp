// Accent folding of search terms.
#include "search/RemoveAccents.h"

#include <gtest/gtest.h>

TEST(RemoveAccents, foldsTheLowerCaseAccentsAndTrimsSpacesOnly)
{
    // Lower-case accented vowels, c with cedilla and n with tilde fold to plain letters. Capitals
    // and letters outside the table stay as they are. Only spaces are trimmed, while tabs, CR and
    // LF remain, and text made only of spaces gives the same empty result as a null input.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("  éèêë  "), QStringLiteral("eeee")},
        {QStringLiteral("Crème Brûlée"), QStringLiteral("Creme Brulee")},
        {QStringLiteral("àâäáã ç îïìí ñ ôöòóõ ùûüú"), QStringLiteral("aaaaa c iiii n ooooo uuuu")},
        {QStringLiteral("ÉCOLE"), QStringLiteral("ÉCOLE")},           // capitals stay
        {QStringLiteral("åýÿøæœß"), QStringLiteral("åýÿøæœß")},       // not in the table
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
        {QStringLiteral("\tparis\r\n "), QStringLiteral("\tparis\r\n")}, // only spaces are trimmed
        {QStringLiteral("l'eau "), QStringLiteral("l'eau")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoveAccents(c.in), c.out) << c.in.toStdString();
}
