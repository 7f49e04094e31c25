#include "records/poslogs.h"
#include "records/salestables.h"

#include "salesdb.h"

using namespace zemtest;

namespace {

void fillLog(qint32 chtNo, const QString &time, qint32 plgNo, qint32 posNo, qint64 psnKey)
{
    gPosLogsW = {.PlgYear = 2024,
        .PlgMon = 3,
        .PlgDay = 5,
        .PlgDate = "20240305",
        .PlgChtNo = chtNo,
        .PlgTime = time,
        .PlgNo = plgNo,
        .PlgPosNo = posNo,
        .PlgPsnKey = Money::fromInt(psnKey),
        .PlgSel = zem::PlgSale,
        .PlgText2 = "판매",
        .PlgSss1 = 1};
}

class PosLogsTest : public SalesDbTest
{
};
ZEM_DB_ENGINES(PosLogsTest);

class OfflinePosLogsTest : public OfflineSalesDbTest
{
};
ZEM_OFFLINE_ENGINE(OfflinePosLogsTest);

TEST_P(PosLogsTest, SequenceCountsWithinTheKeyGroup)
{
    const struct
    {
        qint32 chtNo;
        const char *time;
        qint32 plgNo;
        qint32 posNo;
        qint64 psnKey;
        qint32 seq;
    } steps[] {
        {0, "101500", 1, 1, 11, 1}, {0, "101500", 1, 1, 11, 2}, // same second, same group
        {0, "101500", 1, 2, 22, 3}, // another POS and cashier: still the group
        {0, "101500", 2, 1, 11, 1}, // another PlgNo
        {0, "101501", 1, 1, 11, 1}, // another time
        {7, "101500", 1, 1, 11, 1}, // another slip
    };
    for (const auto &step : steps) {
        fillLog(step.chtNo, step.time, step.plgNo, step.posNo, step.psnKey);
        gPosLogsW.PlgSeq = 50; // whatever the caller left
        ASSERT_TRUE(InsertPosLogs(0));
        EXPECT_EQ(gPosLogsW.PlgSeq, step.seq) << step.time << " " << step.plgNo;
    }
    EXPECT_EQ(rowCount(MainCn, "PosLogs2403"), 6);
    EXPECT_EQ(rowCount(MainCn, "PosLogs"), 0);
}

TEST_P(PosLogsTest, CheckoutRowIsFoundWithItsSnapshot)
{
    fillLog(110, "101500", 0, 1, 11);
    gPosLogsW.PlgSel = zem::PlgCheckout;
    gPosLogsW.PlgText2 = QStringLiteral("계산완결");
    gPosLogsW.PlgText1 = QStringLiteral("판매금액:15,500");
    gPosLogsW.PlgText3 = QString(5000, QChar(u'스')) + QStringLiteral("'end");
    gPosLogsW.PlgSetDate = QStringLiteral("20240305");
    ASSERT_TRUE(InsertPosLogs(0));

    QSqlQuery query = zem::newQuery(MainCn);
    ASSERT_TRUE(query.exec("Select * From PosLogs2403 Where PlgSel=9 And PlgNo=0"));
    ASSERT_TRUE(query.next());
    ClearPosLogs();
    ASSERT_TRUE(ReadPosLogs(query));
    EXPECT_EQ(zem::recordValues(gPosLogsR), zem::recordValues(gPosLogsW));
}

TEST_P(PosLogsTest, RowDatedZeroIsNotWritten)
{
    fillLog(0, "101500", 1, 1, 11);
    gPosLogsW.PlgDay = 0;
    ASSERT_TRUE(InsertPosLogs(0));
    EXPECT_EQ(rowCount(MainCn, "PosLogs2403"), 0);

    // Without any business date there is no monthly table to number in: still nothing
    // written and nothing reported.
    fillLog(0, "101500", 1, 1, 11);
    gPosLogsW.PlgYear = gPosLogsW.PlgMon = gPosLogsW.PlgDay = 0;
    LastErrMark.clear();
    EXPECT_TRUE(InsertPosLogs(0));
    EXPECT_EQ(LastErrMark, QString());
    EXPECT_EQ(rowCount(MainCn, "PosLogs2403"), 0);
}

TEST_P(OfflinePosLogsTest, OfflineRowsGoToTheLocalTable)
{
    fillLog(0, "101500", 1, 1, 11);
    gPosLogsW.PlgSss1 = 0;
    ASSERT_TRUE(InsertPosLogs(0));
    ASSERT_TRUE(InsertPosLogs(0));
    EXPECT_EQ(column(PosCn, "Select PlgSeq From PosLogs Order By PlgSeq"), QStringList({"1", "2"}));
}

} // namespace
