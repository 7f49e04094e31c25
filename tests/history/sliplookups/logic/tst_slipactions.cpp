/*
 * Exercises what can be done to a looked-up slip against a store database: deleting it, printing
 * its receipt by a typed number, and listing its goods. The database tests share a fixture that
 * fixes the business day at 2024-03-05, and most of them store their slip through slipWithLines.
 * They then call the zem function and compare its result with what the tables and PosLogs hold
 * afterwards. Settings such as giSetZemWdel are globals the functions read, so a test assigns them
 * before the call.
 */
#include "storedb.h"

#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "history/sliplookups/logic/slipactions.h"
#include "support/testsupport.h"

namespace {

using zem::DeleteResult;
using zem::LookupFamily;

class SlipActions : public StoreDbTest
{
protected:
    void SetUp() override
    {
        StoreDbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be asked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        zemtest::setBusinessDay(2024, 3, 5, "100000");
    }
    // Gives -1 when the query fails or finds no row, a value no test expects, so a broken query
    // can't pass for a count of 0.
    qint32 number(const QString &sql)
    {
        QSqlQuery query(db);
        return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
    }
    // "?" plays the part of -1 here, and trimming keeps column padding out of the comparisons.
    QString text(const QString &sql)
    {
        QSqlQuery query(db);
        return query.exec(sql) && query.next() ? query.value(0).toString().trimmed() : "?";
    }
    void slipWithLines(const char *head, const char *lines, qint32 chtNo, qint32 sss9 = 0)
    {
        ChitHead h = slipHead(2024, 3, 5, chtNo);
        h.Hab = Money::fromInt(3000);
        h.Sss9 = sss9;
        insert(head, h);
        for (qint32 seq : {1, 2, 4}) {
            ChitLine line = slipLine(h, seq, 1000);
            line.GdsBarcode = seq == 2 ? "2812345678901" : "8801234567890";
            line.Su = Money::fromInt(seq == 4 ? 0 : 2);
            insert(lines, line);
        }
    }
};

TEST_P(SlipActions, DeleteMarksAndLogsOnce)
{
    giSetZemWdel = 1;
    struct Case
    {
        LookupFamily family;
        const char *head;
        const char *lines;
        const char *column;
        const char *label;
    } cases[] = {{LookupFamily::Held, "WatChitCs", "WatGodsCs", "WctSss9", "대기삭제"},
        {LookupFamily::Screen, "PrtChitCs", "PrtGodsCs", "PrtSss9", "화면삭제"},
        {LookupFamily::Delivery, "BdlChitCs", "BdlGodsCs", "BctSss9", "배달삭제"}};
    // PosLogs isn't emptied between the cases, so the expected count grows 1, 2, 3.
    int logged = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.head);
        slipWithLines(c.head, c.lines, 3);
        EXPECT_EQ(zem::deleteLookupSlip(c.family, "20240305", 3), DeleteResult::Deleted);
        ++logged;
        EXPECT_EQ(number(QString("Select %1 From %2").arg(c.column, c.head)), 1);
        // Deleting marks the head and keeps its three lines.
        EXPECT_EQ(number(QString("Select count(*) From %1").arg(c.lines)), 3);
        EXPECT_EQ(number("Select count(*) From PosLogs Where PlgSel=10"), logged);
        EXPECT_EQ(text(QString("Select PlgText1 From PosLogs Where PlgText2='%1'").arg(c.label)),
            QString::fromUtf8(c.label) + "(Del)");
        EXPECT_EQ(text(QString("Select PlgSetDate From PosLogs Where PlgText2='%1'")
                           .arg(c.label)),
            "20240305");
        // Marked meanwhile elsewhere, or never there: nothing more is written.
        EXPECT_EQ(zem::deleteLookupSlip(c.family, "20240305", 3), DeleteResult::AlreadyGone);
        EXPECT_EQ(zem::deleteLookupSlip(c.family, "20240305", 9), DeleteResult::AlreadyGone);
        EXPECT_EQ(number("Select count(*) From PosLogs"), logged);
    }
}

TEST_P(SlipActions, HeldDeleteRefusedBySetting)
{
    slipWithLines("WatChitCs", "WatGodsCs", 3);
    // Neither 0 nor 2 permits the delete; the other delete tests need 1.
    for (qint32 setting : {0, 2}) {
        giSetZemWdel = setting;
        EXPECT_EQ(zem::deleteLookupSlip(LookupFamily::Held, "20240305", 3), DeleteResult::Refused);
    }
    EXPECT_EQ(number("Select WctSss9 From WatChitCs"), 0);
    EXPECT_EQ(number("Select count(*) From PosLogs"), 0);
}

TEST_P(SlipActions, HeldCheckoutCopyCanBeDeleted)
{
    giSetZemWdel = 1;
    // The head starts with WctSss9 at 2. That doesn't count as already deleted: the delete
    // succeeds and overwrites it with 1.
    slipWithLines("WatChitCs", "WatGodsCs", 3, 2);
    EXPECT_EQ(zem::deleteLookupSlip(LookupFamily::Held, "20240305", 3), DeleteResult::Deleted);
    EXPECT_EQ(number("Select WctSss9 From WatChitCs"), 1);
}

TEST_P(SlipActions, ManualPrintChecksWhatWasTyped)
{
    slipWithLines("PanChitCs", "PanGodsCs", 12);
    // The slip exists as 20240305-12, so each case fails for one reason: a date too short, month
    // 13, February 30, an empty, zero or seven-digit number, the day before, or an unused number.
    // An empty date is accepted, so those cases get as far as the number.
    struct Case
    {
        const char *date;
        const char *number;
        zem::ManualPrintResult result;
    } cases[] = {{"2403", "12", zem::ManualPrintResult::BadDate},
        {"241305", "12", zem::ManualPrintResult::BadDate},
        {"240230", "12", zem::ManualPrintResult::BadDate},
        {"", "", zem::ManualPrintResult::BadNumber},
        {"", "0", zem::ManualPrintResult::BadNumber},
        {"", "1234567", zem::ManualPrintResult::BadNumber},
        {"240304", "12", zem::ManualPrintResult::NotFound},
        {"", "13", zem::ManualPrintResult::NotFound}};
    for (const Case &c : cases)
        EXPECT_EQ(zem::manualReceiptPrint(c.date, c.number), c.result) << c.date << "/" << c.number;
    EXPECT_EQ(number("Select count(*) From PosLogs"), 0);

    // The six-digit date is completed to 20240305 and the blanks round 12 are dropped. The empty
    // date below means the business day, so both calls log the same text and the count is 2.
    EXPECT_EQ(zem::manualReceiptPrint("240305", " 12 "), zem::ManualPrintResult::Printed);
    EXPECT_EQ(zem::manualReceiptPrint("", "12"), zem::ManualPrintResult::Printed);
    EXPECT_EQ(number("Select count(*) From PosLogs Where PlgSel=903 And PlgText2='영수증출력' "
                     "And PlgText1='전표번호:20240305-12'"),
        2);
}

TEST(SlipDate, RealDaysOnly)
{
    EXPECT_TRUE(zem::isSlipDate("20240229"));
    EXPECT_FALSE(zem::isSlipDate("20230229"));
    EXPECT_FALSE(zem::isSlipDate("20241301"));
    EXPECT_FALSE(zem::isSlipDate("2024030"));
    // Eight characters long, so length alone would let it through.
    EXPECT_FALSE(zem::isSlipDate("2024-3-1"));
}

TEST_P(SlipActions, GoodsListShowsLinesWithGoods)
{
    gsJulBarcode1 = "28";
    slipWithLines("PanChitCs", "PanGodsCs", 1);
    ChitHead extra = slipHead(2024, 3, 5, 1);
    ChitLine empty = slipLine(extra, 3, 0);
    empty.GdsKey = Money();
    insert("PanGodsCs", empty);
    QList<zem::GoodsListRow> rows;
    qint32 count = 0;
    ASSERT_TRUE(zem::loadGoodsList(1, "20240305", 1, 0, rows, count));
    EXPECT_EQ(count, 4);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].cells, QStringList({"8801234567890", "", "", "2", "", "1,000", ""}));
    EXPECT_FALSE(rows[0].scaleBarcode);
    EXPECT_TRUE(rows[1].scaleBarcode);
    EXPECT_EQ(rows[2].cells[3], ""); // quantity 0

    // rows and count still hold the previous result, so this also shows that a slip without lines
    // empties them and still succeeds.
    ASSERT_TRUE(zem::loadGoodsList(1, "20240305", 2, 0, rows, count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(rows.isEmpty());
    ASSERT_TRUE(zem::loadGoodsList(7, "20240305", 1, 0, rows, count));
    EXPECT_EQ(count, 0);
}

TEST_P(SlipActions, GoodsListOfAnotherCheckoutsHeldSlip)
{
    exec("Insert into TemGods (WcgYear, WcgMon, WcgDay, WcgDate, WcgChtNo, WcgSeqNo, WcgPosNo, "
         "WcgGdsKey, WcgGdsName, WcgHab) Values (2024, 3, 5, '20240305', 15, 1, 3, 5, '두부', "
         "1500)");
    QList<zem::GoodsListRow> rows;
    qint32 count = 0;
    // For kind 5 the last argument picks the checkout: the line stored for POS 3 is found with 3
    // and not with 2 below.
    ASSERT_TRUE(zem::loadGoodsList(5, "20240305", 15, 3, rows, count));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].cells[1], "두부");
    ASSERT_TRUE(zem::loadGoodsList(5, "20240305", 15, 2, rows, count));
    EXPECT_TRUE(rows.isEmpty());
}

ZEM_DB_ENGINES(SlipActions);

} // namespace
