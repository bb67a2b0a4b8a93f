/*
 * Checks the list-text ordering helpers under a pinned French locale. Sorting, comparison and
 * insert positions all follow that locale's collation and ignore letter case.
 */
#include <gtest/gtest.h>

#include "common/ListOrder.h"
#include "platform/Clock.h"
#include "support/QtPrinters.h"

TEST(ListOrder, sortsByTheClocksLocaleIgnoringLetterCase)
{
    PinnedClock clock(QTimeZone::utc(), QLocale(QLocale::French, QLocale::France));
    Clock::install(&clock);
    QStringList words{"les", "Le", "la", "été", "Zèbre", "etre", "fin"};
    SortListTexts(words);
    EXPECT_EQ(words, QStringList({"été", "etre", "fin", "la", "Le", "les", "Zèbre"}));
    EXPECT_EQ(CompareListTexts("THE", "the"), 0);
    EXPECT_TRUE(ListTextLess("apple", "Banana"));
    EXPECT_EQ(ListInsertPosition({"a", "b", "d"}, "C"), 2);
    EXPECT_EQ(ListInsertPosition({"a", "b", "d"}, "B"), 2); // after the entries that rank alike
    // Clears the installed clock, which points at a local that is about to go out of scope.
    Clock::install(nullptr);
}
