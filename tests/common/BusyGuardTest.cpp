// The busy flag of long operations and the stop request of their windows.
#include <gtest/gtest.h>

#include "common/BusyGuard.h"
#include "support/ScriptedUi.h"

TEST(BusyGuard, otherCommandsAreRefusedWithABeepWhileAnOperationRuns)
{
    ScriptedUi ui;
    EXPECT_FALSE(BusyGuard::refuseIfBusy());
    {
        BusyGuard scan;
        {
            BusyGuard inner;
        }
        EXPECT_TRUE(BusyGuard::isBusy()) << "busy until the outermost guard ends";
        EXPECT_TRUE(BusyGuard::refuseIfBusy());
    }
    EXPECT_FALSE(BusyGuard::isBusy());
    EXPECT_EQ(ui.beeps(), 1);
}

TEST(BusyGuard, aStopRequestLastsUntilTheOperationEnds)
{
    BusyGuard::requestStop(); // nothing runs: nothing to stop, and the next operation is not stopped
    {
        BusyGuard batch;
        EXPECT_FALSE(BusyGuard::stopRequested());
        BusyGuard::requestStop();
        EXPECT_TRUE(BusyGuard::stopRequested());
    }
    EXPECT_FALSE(BusyGuard::stopRequested());
    BusyGuard next;
    EXPECT_FALSE(BusyGuard::stopRequested());
}
