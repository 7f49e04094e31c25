#include "foundation/runstate.h"

#include <gtest/gtest.h>

// The slip-pick names are views into one record: writing through a name is seen
// in the record, and one reset clears both, with the plain variables beside them.
TEST(RunState, ResetClearsPlainVariablesAndThePickedSlip)
{
    OnOffLineSel = 2;
    LastErrMark = QStringLiteral("?");
    LogPsnKey = Money::fromInt(7);
    giBoxFocus[3] = 1;
    giPickKind = 5;
    gsPickDate = QStringLiteral("20261212");
    gcPickGum4 = Money::fromInt(1200);
    EXPECT_EQ(zem::chitPick.giPickKind, 5);
    EXPECT_EQ(zem::chitPick.gcPickGum4, Money::fromInt(1200));

    ResetRunState();

    EXPECT_EQ(OnOffLineSel, 0);
    EXPECT_TRUE(LastErrMark.isEmpty());
    EXPECT_TRUE(LogPsnKey.isZero());
    EXPECT_EQ(giBoxFocus[3], 0);
    EXPECT_EQ(giPickKind, 0);
    EXPECT_TRUE(gsPickDate.isEmpty());
    EXPECT_TRUE(gcPickGum4.isZero());
}
