// BusyGuard: held for the life of a long operation (folder scan, template batch, word analysis,
// XML export). While one is held, the program's other catalogue and metadata commands ask
// isBusy() and refuse with a beep; closing the operation's window asks it to stop after the
// current item (requestStop), which the operation checks between items (stopRequested).
// Only commands started by the user check; the running operation's own work does not.
#pragma once

class BusyGuard {
public:
    BusyGuard();
    ~BusyGuard();
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

    static bool isBusy();
    // Beeps and returns true while an operation runs: `if (BusyGuard::refuseIfBusy()) return;`
    static bool refuseIfBusy();
    // Asks the running operation to stop after its current item; nothing when none runs.
    static void requestStop();
    static bool stopRequested();
};
