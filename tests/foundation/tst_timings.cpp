/*
 * Checks the intervals the program runs with and the two ways a test can change them.
 * setTimingsForTest replaces the shared values until resetModuleState restores them, while a
 * TimingsScope puts back whatever was in force when it was created. Scopes must therefore end in
 * reverse order of creation.
 */
#include "foundation/resets.h"
#include "foundation/timings.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

void expectTheTillsOwn()
{
    const zem::Timings &now = zem::timings();
    EXPECT_EQ(now.cardWaitMs, 0); // the setting giSetVanWait decides
    EXPECT_EQ(now.mailboxPollMs, 300);
    EXPECT_EQ(now.heartbeatMs, 2000);
    EXPECT_EQ(now.tickMs, 1000);
}

TEST(Timings, TheTillRunsWithItsOwnIntervals)
{
    expectTheTillsOwn();
}

// A test that shortened the waits and forgot them leaves nothing for the next one.
TEST(Timings, ShortenedWaitsAreBackAfterTheModuleReset)
{
    zem::setTimingsForTest(
        {.cardWaitMs = 200, .mailboxPollMs = 20, .heartbeatMs = 400, .tickMs = 50});
    EXPECT_EQ(zem::timings().cardWaitMs, 200);
    EXPECT_EQ(zem::timings().mailboxPollMs, 20);
    EXPECT_EQ(zem::timings().heartbeatMs, 400);
    EXPECT_EQ(zem::timings().tickMs, 50);
    zem::resetModuleState();
    expectTheTillsOwn();
}

TEST(Timings, ScopeHoldsTheShortWaitsWhileItLives)
{
    {
        const zemtest::TimingsScope shortWait({.heartbeatMs = 400});
        EXPECT_EQ(zem::timings().heartbeatMs, 400);
        EXPECT_EQ(zem::timings().tickMs, 1000); // the rest as the till runs
    }
    expectTheTillsOwn();
}

TEST(Timings, ScopeInsideAScopeGivesBackTheOuterOne)
{
    const zemtest::TimingsScope outer({.mailboxPollMs = 50});
    {
        // The poll interval is repeated because a field that is not named takes the default of
        // Timings, not the value of the outer scope.
        const zemtest::TimingsScope inner({.cardWaitMs = 300, .mailboxPollMs = 50});
        EXPECT_EQ(zem::timings().cardWaitMs, 300);
    }
    EXPECT_EQ(zem::timings().cardWaitMs, 0);
    EXPECT_EQ(zem::timings().mailboxPollMs, 50);
}

} // namespace
