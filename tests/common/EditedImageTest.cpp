// The keywords that a drop adds to an image's keyword list.
#include <gtest/gtest.h>

#include "common/EditedImage.h"
#include "support/QtPrinters.h"

// Worked cases: the dropped text is split at ";", trimmed, and empty parts are dropped. A part
// already in the list, or given earlier in the same drop, is skipped without regard to case, also
// for accented letters ("ÉTÉ" against "été"); the first spelling is kept. Empty text adds nothing.
TEST(KeywordsToAdd, splitsTrimsAndSkipsWhatTheListHoldsWithoutRegardToCase)
{
    struct Case {
        QStringList existing;
        QString dropped;
        QStringList added;
    };
    const Case cases[] = {
        {{}, QStringLiteral("Paris; France ;paris"), {QStringLiteral("Paris"), QStringLiteral("France")}},
        {{QStringLiteral("FRANCE")}, QStringLiteral("Paris; France ;paris"), {QStringLiteral("Paris")}},
        {{}, QStringLiteral("  Notre-Dame de Paris  "), {QStringLiteral("Notre-Dame de Paris")}},
        {{QStringLiteral("été")}, QStringLiteral("ÉTÉ;;  ; hiver;"), {QStringLiteral("hiver")}},
        {{QStringLiteral("a")}, QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeywordsToAdd(c.existing, c.dropped), c.added) << c.dropped.toStdString();
}
