#include "savefixture.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/runstate.h"
#include "records/poslogs.h"
#include "sale/actionlog.h"
#include "foundation/timings.h"

#include <QSqlQuery>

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

// Rows noted while another connection holds the main database wait in the local one and
// reach the main one once it is free: all of them, in the order noted, as they were noted.
TEST_P(ActionLog, RowsNotedWhileTheMainDatabaseIsBusyAreWrittenLaterInOrder)
{
    if (!online())
        GTEST_SKIP() << "off-line the main connection is the local database";
    const zemtest::TimingsScope shorter({.busyWaitMs = 200, .keptRowWaitMs = 50});
    zemtest::MainLockHolder lock;
    ASSERT_TRUE(lock.isHeld());
    const char *const details[] = {"첫째", "둘째", "셋째"};
    for (const char *detail : details)
        PosLogNote(zem::PlgChange, QStringLiteral("변경"), QString::fromUtf8(detail), QString(),
            0, 4, QString());
    EXPECT_TRUE(zem::actionRowsKept());
    EXPECT_EQ(number(PosCn, QStringLiteral("Select count(*) From PlgWaitCs")), 3);
    EXPECT_FALSE(zem::writeKeptActionRows()) << "the main database is still held";
    // Written later, each row keeps the time it was noted at.
    gsPanTimeNo = QStringLiteral("101507");
    lock.release();
    EXPECT_TRUE(zem::writeKeptActionRows());
    EXPECT_FALSE(zem::actionRowsKept());
    EXPECT_EQ(number(PosCn, QStringLiteral("Select count(*) From PlgWaitCs")), 0);
    QSqlQuery rows = zemtest::runSql(MainCn,
        QStringLiteral("Select PlgText1, PlgSeq From PosLogs Where PlgSel=2 And PlgNo=4 "
                       "And PlgTime='101500' And PlgSss1=1 And PlgPosNo=3 And PlgPsnKey=77 "
                       "And PlgText2=? And PlgDate='20240115' Order By PlgSeq"),
        {QStringLiteral("변경")});
    QStringList written;
    while (rows.next())
        written << rows.value(0).toString() + u'/' + rows.value(1).toString();
    EXPECT_EQ(written, QStringList({"첫째/1", "둘째/2", "셋째/3"}));
}

// A stop between the main write of a kept row and its removal leaves it kept and marked:
// the next try finds it written and does not write it twice; a marked row the main
// database lacks is written.
TEST_P(ActionLog, KeptRowFoundWrittenAfterAStopIsNotWrittenTwice)
{
    if (!online())
        GTEST_SKIP() << "off-line the main connection is the local database";
    {
        const zemtest::TimingsScope shorter({.busyWaitMs = 100, .keptRowWaitMs = 50});
        zemtest::MainLockHolder lock;
        ASSERT_TRUE(lock.isHeld());
        PosLogNote(zem::PlgSale, QStringLiteral("판매"), QStringLiteral("있음"), QString(), 0, 1,
            QString());
        PosLogNote(zem::PlgSale, QStringLiteral("판매"), QStringLiteral("없음"), QString(), 0, 2,
            QString());
    }
    // The first reached the main database before the stop.
    QSqlQuery first
        = zemtest::runSql(PosCn, QStringLiteral("Select * From PlgWaitCs Where PlwNo=1"));
    ASSERT_TRUE(first.next() && ReadPosLogs(first));
    gPosLogsW = gPosLogsR;
    ASSERT_TRUE(InsertPosLogs(0));
    exec(PosCn, QStringLiteral("Update PlgWaitCs Set PlwSent=1"));
    EXPECT_TRUE(zem::actionRowsKept());
    EXPECT_TRUE(zem::writeKeptActionRows());
    EXPECT_EQ(number(MainCn,
                  QStringLiteral("Select count(*) From PosLogs Where PlgSel=1 And PlgText1=?"),
                  {QStringLiteral("있음")}),
        1);
    EXPECT_EQ(number(MainCn,
                  QStringLiteral("Select count(*) From PosLogs Where PlgSel=1 And PlgText1=?"),
                  {QStringLiteral("없음")}),
        1);
    EXPECT_EQ(number(PosCn, QStringLiteral("Select count(*) From PlgWaitCs")), 0);
}

} // namespace

SAVE_SETUPS(ActionLog);
