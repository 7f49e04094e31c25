/*
 * Checks the sales history lists and the reprint of a receipt against slips written straight into
 * the sales tables. The fixture adds the staff, customer and partner rows that the lists look up,
 * and each test then inserts slips and compares whole rows of formatted cells. Most lists cover
 * one business day, while the unsettled list spans days and picks slips by their settled flag.
 * Summing lists end in a totals row when they have data. Expected amounts are worked out by hand
 * from the slips, so changing a slip means recalculating its row and the totals.
 */
#include "storedb.h"

#include "foundation/runstate.h"
#include "history/logic/reprint.h"
#include "history/logic/saleslists.h"

using zem::history::ListResult;
using zem::history::RowKind;

namespace {

// A slip of 2026-03-14 (or another day) written by a cashier, with its amounts by tender.
struct Slip
{
    // The tests fill this struct by position, so the order of the fields matters: a new field
    // belongs at the end, with a default.
    qint32 number;
    qint32 cashier;
    qint32 hab;
    qint32 money = 0;
    qint32 card = 0;
    qint32 oisang = 0;
    qint32 csobi = 0;
    qint32 billNo = 0;
    QString time = QStringLiteral("101500");
    qint32 day = 14;
    qint32 settled = 0;
};

class SalesLists : public StoreDbTest
{
protected:
    void SetUp() override
    {
        StoreDbTest::SetUp();
        // A skip or fatal failure in the base SetUp does not stop this function, so it has to
        // leave by itself before using the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The first number is the key that slips store, the second the staff number shown in the
        // lists: key 11 appears as 7, key 12 as 3.
        insertStaff(11, 7, QStringLiteral("김영희"));
        insertStaff(12, 3, QStringLiteral("박철수"));
        insertCustomer(31, 501, QStringLiteral("이고객"));
        insertPartner(41, 601, QStringLiteral("한거래"));
    }

    void addSlip(const Slip &s)
    {
        // The sale date and the written date are the same here; only the time of writing can be
        // chosen per slip.
        ChitHead head = slipHead(2026, 3, s.day, s.number);
        head.PsnKey = Money::fromInt(s.cashier);
        head.Hab = Money::fromInt(s.hab);
        head.Money = Money::fromInt(s.money);
        head.Card = Money::fromInt(s.card);
        head.Oisang = Money::fromInt(s.oisang);
        head.CSobi = Money::fromInt(s.csobi);
        head.MoneyBillNo = s.billNo;
        head.WrtDate = head.Date;
        head.WrtTime = s.time;
        head.Sss3 = s.settled;
        insert("PanChitCs", head);
    }

    static QStringList cells(const ListResult &list, qsizetype row)
    {
        // For a row past the end, value() gives an empty row, so the comparison fails instead of
        // the test run breaking off.
        return list.rows.value(row).cells;
    }
};

TEST_P(SalesLists, DailySlipsListEverySlipAndSignedTotals)
{
    // The last value is a bill number. Because it is not 0, the slip's money of 10,000 also counts
    // in the ninth cell; slip 2 has no bill number and shows 0 there.
    addSlip({1, 11, 10000, 10000, 0, 0, 0, 77});
    ChitHead returned = slipHead(2026, 3, 14, 2);
    returned.PsnKey = Money::fromInt(12);
    returned.CstKey = Money::fromInt(31);
    returned.TrsKey = Money::fromInt(41);
    returned.Hab = Money::fromInt(-3000);
    returned.Money = Money::fromInt(-3000);
    // These two fields form the reference cell: 20260314 loses its century and 1 is padded to six
    // digits, giving 260314-000001.
    returned.Sss6 = 1;
    returned.Sss7 = 20260314;
    returned.BdlPrintCnt = 1;
    returned.WrtDate = QStringLiteral("20260314");
    returned.WrtTime = QStringLiteral("093005");
    insert("PanChitCs", returned);
    addSlip({3, 99, 5500, 0, 2500, 2000, 1000});
    addSlip({1, 11, 800, 800, 0, 0, 0, 0, QStringLiteral("101500"), 15}); // another day

    const ListResult list = zem::history::dailySlips(db, 2026, 3, 14);
    ASSERT_TRUE(list.ok);
    ASSERT_EQ(list.rows.size(), 4);
    EXPECT_EQ(cells(list, 0),
        QStringList({"1", "", "", "10,000", "10,000", "0", "0", "0", "10,000", "", "", "2026-03-14",
            "10:15:00", "7", "김영희", ""}));
    EXPECT_EQ(cells(list, 1),
        QStringList({"2", "이고객", "한거래", "-3,000", "-3,000", "0", "0", "0", "0", "○",
            "260314-000001", "2026-03-14", "09:30:05", "3", "박철수", ""}));
    // A cashier key without a staff row: number 0, no name.
    EXPECT_EQ(cells(list, 2).mid(13, 2), QStringList({"0", ""}));
    EXPECT_EQ(list.rows[3].kind, RowKind::Totals);
    // The return is subtracted: 10,000 - 3,000 + 5,500 = 12,500 in all, and 10,000 - 3,000 + 0 =
    // 7,000 in money. The first cell holds the number of slips.
    EXPECT_EQ(cells(list, 3),
        QStringList({"3", "( 합계 금액 )", "", "12,500", "7,000", "2,500", "2,000", "1,000",
            "10,000", "", "", "", "", "", "", ""}));
}

TEST_P(SalesLists, AnEmptyDayHasNoTotalsRow)
{
    // The slip lies one day after the day asked for, so the lists are empty because of their date
    // filter and not because the table is.
    addSlip({1, 11, 1000, 1000});
    for (const ListResult &list :
        {zem::history::dailySlips(db, 2026, 3, 13), zem::history::slipLines(db, 2026, 3, 13),
            zem::history::cashierSummary(db, 2026, 3, 13),
            zem::history::hourSummary(db, 2026, 3, 13)}) {
        // No data is still a successful query: ok stays true, and it alone tells an empty day from
        // a failed read.
        EXPECT_TRUE(list.ok);
        EXPECT_TRUE(list.rows.isEmpty());
    }
}

TEST_P(SalesLists, SlipLinesFollowTheirSlipWithScaleBarcodesMarked)
{
    // These globals hold the barcode prefixes that mark goods from the scale; slipLines reads
    // them, so they are set before the call.
    gsJulBarcode1 = QStringLiteral("20");
    gsJulBarcode2 = QStringLiteral("21");
    exec("Insert into GdsCode (GcdKey, GcdNo, GcdName, GcdKyg) Values (101, 1, '사과', '1kg')");
    ChitHead first = slipHead(2026, 3, 14, 1);
    first.PsnKey = Money::fromInt(11);
    first.CstKey = Money::fromInt(31);
    first.TrsKey = Money::fromInt(41);
    first.Hab = Money::fromInt(4500);
    first.Card = Money::fromInt(4500);
    first.WrtDate = QStringLiteral("20260314");
    first.WrtTime = QStringLiteral("101500");
    insert("PanChitCs", first);
    ChitLine apple = slipLine(first, 1, 3000);
    apple.GdsBarcode = QStringLiteral("2012345678901");
    // Money keeps four decimals as a whole number, so raw 15000 is 1.5.
    apple.Su = Money::fromRaw(15000); // 1.5
    apple.Danga = Money::fromInt(2000);
    insert("PanGodsCs", apple);
    ChitLine other = slipLine(first, 2, 1500);
    other.GdsBarcode = QStringLiteral("8801234567890");
    insert("PanGodsCs", other);
    ChitHead second = slipHead(2026, 3, 14, 2);
    insert("PanChitCs", second);
    ChitLine weighed = slipLine(second, 1, 700);
    weighed.GdsBarcode = QStringLiteral("2112345");
    insert("PanGodsCs", weighed);
    ChitLine twelve = slipLine(second, 2, 100);
    // Twelve digits beginning with 20: the prefix fits but the length does not, so this line stays
    // unmarked. The marked ones have 13 and 7 digits.
    twelve.GdsBarcode = QStringLiteral("201234567890");
    insert("PanGodsCs", twelve);

    const ListResult list = zem::history::slipLines(db, 2026, 3, 14);
    ASSERT_TRUE(list.ok);
    // Two slips with two lines each give 2 + 4 rows; this list has no totals row.
    ASSERT_EQ(list.rows.size(), 6);
    const QList<RowKind> kinds {
        RowKind::Slip, RowKind::Data, RowKind::Data, RowKind::Slip, RowKind::Data, RowKind::Data};
    const QList<bool> scale {false, true, false, false, true, false};
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(list.rows[r].kind, kinds[r]) << r;
        EXPECT_EQ(list.rows[r].scaleBarcode, scale[r]) << r;
        EXPECT_EQ(list.rows[r].cells.size(), 22) << r;
    }
    EXPECT_EQ(cells(list, 0),
        QStringList({"1", "전표", "한거래", "이고객", "", "", "", "", "4,500", "0", "4,500", "0",
            "0", "0", "", "이고객", "한거래", "2026-03-14", "10:15:00", "7", "김영희", ""}));
    // The quantity 1.5 is shown as 1, without its fraction, while the amount is the stored 3,000.
    // Name and size come from GdsCode.
    EXPECT_EQ(cells(list, 1).mid(0, 8),
        QStringList({"1", "1", "2012345678901", "사과", "1kg", "1", "2,000", "3,000"}));
    // A goods row fills 8 of the 22 cells and leaves the other 14 empty, so both kinds of row
    // share one set of columns.
    EXPECT_EQ(cells(list, 1).mid(8), QStringList(14, QString()));
    EXPECT_EQ(cells(list, 2).mid(0, 4), QStringList({"1", "2", "8801234567890", ""}));
    EXPECT_EQ(cells(list, 4).mid(0, 3), QStringList({"2", "1", "2112345"}));
}

TEST_P(SalesLists, UnsettledSlipsCountOnceForACashierWithTwoLogOnIds)
{
    exec("Insert into LogOn (LogID, LogPsnKey) Values ('kim', 11)");
    // A plain join with LogOn would return each slip of staff key 11 twice and turn the sum of 170
    // into 340.
    exec("Insert into LogOn (LogID, LogPsnKey) Values ('admin', 11)");
    exec("Insert into LogOn (LogID, LogPsnKey) Values ('park', 12)");
    addSlip({1, 11, 100, 100, 0, 0, 0, 5, QStringLiteral("090000"), 13}); // yesterday
    addSlip({2, 11, 100, 0, 100});
    addSlip({3, 11, -30, -30});
    addSlip({4, 12, 5000, 5000, 0, 0, 0, 0, QStringLiteral("101500"), 14, 1}); // settled
    addSlip({5, 12, 2000, 0, 0, 2000});
    addSlip({6, 98, 10, 10});
    addSlip({7, 99, 20, 20});

    const ListResult list = zem::history::unsettledByCashier(db);
    ASSERT_TRUE(list.ok);
    // Three groups and the totals row, ordered by staff number: 0, 3, 7.
    ASSERT_EQ(list.rows.size(), 4);
    // Staff keys 98 and 99 have no staff row and no id: one row, listed first.
    EXPECT_EQ(
        cells(list, 0), QStringList({"0", "", "", "2", "30", "30", "0", "0", "0", "0", "0", ""}));
    EXPECT_EQ(cells(list, 1),
        QStringList({"3", "박철수", "park", "1", "2,000", "0", "0", "2,000", "0", "0", "0", ""}));
    // Yesterday's slip counts too: 100 + 100 - 30 = 170 over three slips. The ids are sorted, not
    // in order of insertion; -30 is the sum of the returns, and the last 100 is the money of the
    // slip with a bill number.
    EXPECT_EQ(cells(list, 2),
        QStringList(
            {"7", "김영희", "admin,kim", "3", "170", "70", "100", "0", "0", "-30", "100", ""}));
    EXPECT_EQ(list.rows[3].kind, RowKind::Totals);
    // The settled 5,000 is missing here as well: 30 + 2,000 + 170 = 2,200 over 2 + 1 + 3 slips.
    EXPECT_EQ(cells(list, 3),
        QStringList({"합 계", "( 합계 금액 )", "", "6", "2,200", "100", "100", "2,000", "0", "-30",
            "100", ""}));
}

// The recovery slip (date and number 0) is a payment under way: no unsettled sale.
TEST_P(SalesLists, RecoverySlipIsNoUnsettledSale)
{
    exec("Insert into LogOn (LogID, LogPsnKey) Values ('kim', 11)");
    addSlip({2, 11, 100, 100});
    ChitHead recovery = slipHead(2026, 3, 14, 0);
    // The settled flag is not set on this slip, so only its zero date and number can keep it out
    // of the list.
    recovery.Year = recovery.Mon = recovery.Day = 0;
    recovery.Date = QStringLiteral("00000000");
    recovery.PsnKey = Money::fromInt(11);
    recovery.Hab = recovery.Money = Money::fromInt(9000);
    insert("PanChitCs", recovery);

    const ListResult list = zem::history::unsettledByCashier(db);
    ASSERT_TRUE(list.ok);
    // One cashier and the totals. Had the recovery slip counted, the cashier would show two slips
    // and 9,100.
    ASSERT_EQ(list.rows.size(), 2);
    EXPECT_EQ(cells(list, 0),
        QStringList({"7", "김영희", "kim", "1", "100", "100", "0", "0", "0", "0", "0", ""}));
}

TEST_P(SalesLists, CashierSummaryOfOneDay)
{
    addSlip({1, 11, 10000, 10000, 0, 0, 0, 3});
    addSlip({2, 11, 2000, 0, 0, 0, 2000});
    addSlip({3, 12, -500, -500});
    addSlip({4, 12, -700, -700});
    addSlip({5, 55, 300, 300});
    addSlip({6, 11, 999, 999, 0, 0, 0, 0, QStringLiteral("101500"), 15}); // another day

    const ListResult list = zem::history::cashierSummary(db, 2026, 3, 14);
    ASSERT_TRUE(list.ok);
    ASSERT_EQ(list.rows.size(), 4);
    EXPECT_EQ(
        cells(list, 0), QStringList({"0", "", "1", "300", "300", "0", "0", "0", "0", "0", ""}));
    // Both slips are returns, so -1,200 appears as the amount, as the money and again in the
    // column of returns.
    EXPECT_EQ(cells(list, 1),
        QStringList({"3", "박철수", "2", "-1,200", "-1,200", "0", "0", "0", "-1,200", "0", ""}));
    EXPECT_EQ(cells(list, 2),
        QStringList(
            {"7", "김영희", "2", "12,000", "10,000", "0", "0", "2,000", "0", "10,000", ""}));
    // The totals include the cashier without a staff row: 300 - 1,200 + 12,000 = 11,100 over five
    // slips.
    EXPECT_EQ(cells(list, 3),
        QStringList({"합 계", "( 합계 금액 )", "5", "11,100", "9,100", "0", "0", "2,000", "-1,200",
            "10,000", ""}));
}

TEST_P(SalesLists, HourSummaryAveragesPerSlip)
{
    // This slip and the next lie near the two ends of the nine o'clock hour and have to share a
    // row.
    addSlip({1, 11, 10000, 10000, 0, 0, 0, 0, QStringLiteral("090001")});
    addSlip({2, 11, 5001, 5001, 0, 0, 0, 0, QStringLiteral("095959")});
    addSlip({3, 11, -3000, -3000, 0, 0, 0, 0, QStringLiteral("130000")});
    // A slip without a time still counts: it gets a row with an empty hour, which sorts first.
    addSlip({4, 11, 1000, 1000, 0, 0, 0, 0, QString()});

    const ListResult list = zem::history::hourSummary(db, 2026, 3, 14);
    ASSERT_TRUE(list.ok);
    ASSERT_EQ(list.rows.size(), 4);
    EXPECT_EQ(cells(list, 0),
        QStringList({":00~:59", "1", "1,000", "1,000", "1,000", "0", "0", "0", "0", "0", ""}));
    // 15,001 over two slips is 7,500.5, shown as 7,500 without the fraction.
    EXPECT_EQ(cells(list, 1),
        QStringList(
            {"09:00~09:59", "2", "7,500", "15,001", "15,001", "0", "0", "0", "0", "0", ""}));
    EXPECT_EQ(cells(list, 2).mid(0, 4), QStringList({"13:00~13:59", "1", "-3,000", "-3,000"}));
    EXPECT_EQ(cells(list, 2)[8], "-3,000");
    // The day's average comes from the day's sums: 13,001 / 4.
    EXPECT_EQ(cells(list, 3),
        QStringList(
            {"( 합계금액 )", "4", "3,250", "13,001", "13,001", "0", "0", "0", "-3,000", "0", ""}));
}

TEST_P(SalesLists, AReprintIsLoggedOnlyWhenTheSlipIsFound)
{
    zemtest::setBusinessDay(2026, 3, 14, QStringLiteral("120000"));
    LogPsnKey = Money::fromInt(11);
    ChitHead head = slipHead(2026, 3, 14, 7);
    head.Hab = Money::fromInt(1000);
    insert("PanChitCs", head);
    insert("PanGodsCs", slipLine(head, 1, 1000));

    // Number 8 does not exist on that day, so the call returns false and the log stays empty.
    EXPECT_FALSE(zem::history::reprintReceipt(QStringLiteral("20260314"), 8));
    EXPECT_EQ(rowCount("PosLogs"), 0);
    EXPECT_TRUE(zem::history::reprintReceipt(QStringLiteral("20260314"), 7));
    QSqlQuery log = zemtest::runSql(db, "Select PlgSel, PlgText2, PlgText1 From PosLogs");
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toInt(), 903);
    EXPECT_EQ(log.value(1).toString().trimmed(), "영수증출력");
    EXPECT_EQ(log.value(2).toString().trimmed(), "전표번호:20260314-7");
    // One successful reprint leaves exactly one log row.
    EXPECT_FALSE(log.next());
}

ZEM_DB_ENGINES(SalesLists);

} // namespace
