// The one busy flag of the program. Guards may nest (an operation that calls another); the
// program is busy until the outermost ends, and a stop request lasts until then.
#include "common/BusyGuard.h"

#include "platform/UiServices.h"

namespace {
int depth = 0;
bool stopAsked = false;
} // namespace

BusyGuard::BusyGuard()
{
    if (depth++ == 0)
        stopAsked = false;
}

BusyGuard::~BusyGuard()
{
    if (--depth == 0)
        stopAsked = false;
}

bool BusyGuard::isBusy() { return depth > 0; }

bool BusyGuard::refuseIfBusy()
{
    if (!isBusy())
        return false;
    Beep();
    return true;
}

void BusyGuard::requestStop()
{
    if (isBusy())
        stopAsked = true;
}

bool BusyGuard::stopRequested() { return stopAsked; }
