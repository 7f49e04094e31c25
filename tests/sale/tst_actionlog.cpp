#include "savefixture.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/runstate.h"
#include "records/poslogs.h"
#include "sale/actionlog.h"

using namespace savetest;

namespace {

class ActionLog : public SaveTest
{
};

const QString RowsOfSlip = QStringLiteral(
    "Select count(*) From PosLogs Where PlgChtNo=? And PlgSel=? And PlgText2=? And PlgText1=? "
    "And PlgText3=? And PlgSetDate=? And PlgPosNo=3 And PlgPsnKey=77 And PlgYear=2024 "
    "And PlgMon=1 And PlgDay=15 And PlgDate='20240115' And PlgTime='101500' And PlgSss1=?");

TEST_P(ActionLog, RowCarriesKindTextsAndOnLineMark)
{
    // The clock says another day: the row takes the business day and the current time.
    zem::setClockForTest(QDateTime(QDate(2024, 1, 16), QTime(0, 5)));
    ASSERT_TRUE(PosLogWrite(zem::PlgCheckout, QStringLiteral("계산완결"), QStringLiteral("현금"),
        QStringLiteral("20240115"), 101530, 0, QStringLiteral("H}1{L}2")));
    zem::resetClockForTest();

    const qint32 mark = online() ? 1 : 0;
    EXPECT_EQ(number(MainCn, RowsOfSlip,
                  {101530, 9, QStringLiteral("계산완결"), QStringLiteral("현금"),
                      QStringLiteral("H}1{L}2"), QStringLiteral("20240115"), mark}),
        1);
    // On-line the row goes to the main database only.
    if (online()) {
        EXPECT_EQ(number(PosCn, QStringLiteral("Select count(*) From PosLogs")), 0);
    }
}

TEST_P(ActionLog, SameSecondSameSlipTakesTheNextSequence)
{
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(PosLogWrite(
            zem::PlgSale, QStringLiteral("판매"), QString(), QString(), 7, 0, QString()));
    ASSERT_TRUE(
        PosLogWrite(zem::PlgSale, QStringLiteral("판매"), QString(), QString(), 7, 1, QString()));
    EXPECT_EQ(text(MainCn,
                  QStringLiteral("Select min(PlgSeq) || '-' || max(PlgSeq) From PosLogs "
                                 "Where PlgChtNo=7 And PlgNo=0")),
        QStringLiteral("1-2"));
    EXPECT_EQ(number(MainCn, QStringLiteral("Select PlgSeq From PosLogs Where PlgNo=1")), 1);
}

TEST_P(ActionLog, NoBusinessDayNoRow)
{
    giPanDay = 0;
    EXPECT_TRUE(
        PosLogWrite(zem::PlgStart, QStringLiteral("시작"), QString(), QString(), 0, 0, QString()));
    EXPECT_EQ(number(MainCn, QStringLiteral("Select count(*) From PosLogs")), 0);
}

} // namespace

SAVE_SETUPS(ActionLog);
