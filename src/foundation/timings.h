#pragma once

#include <QtGlobal>

namespace zem {

// The intervals the till waits on, in milliseconds, in one place so that a test can make
// them short instead of waiting whole seconds. The program runs with the defaults.
struct Timings
{
    // A card request's wait for its agent or the card helper; 0 leaves it to the setting
    // giSetVanWait (whole seconds), as the till runs.
    qint32 cardWaitMs = 0;
    // How often a request looks for the card helper's answer in the mailbox.
    qint32 mailboxPollMs = 300;
    // How long the clock tick's heartbeat waits for the main database.
    qint32 heartbeatMs = 2000;
    // The clock tick of the main window, the customer display and the payment window.
    qint32 tickMs = 1000;
    // How long a key's action-log row waits for a main database that another program or
    // checkout holds locked; then the row is kept locally and written later.
    qint32 busyWaitMs = 1500;
    // How long a kept row waits, tried again on each clock tick.
    qint32 keptRowWaitMs = 100;
    // How often the main window's clock tick drops the copies saves left and forgets them on
    // the main database: each time is a commit on both that a scan under way would wait for.
    qint32 tickUpkeepMs = 30000;
    // How long the desktop's opener of an exported file may take to say whether a program
    // took it; one that has not answered by then leaves it unknown.
    qint32 openerWaitMs = 3000;
};

const Timings &timings();
// Tests only; every test starts again from the defaults (a module reset).
void setTimingsForTest(const Timings &shorter);
void resetTimingsForTest();

} // namespace zem
