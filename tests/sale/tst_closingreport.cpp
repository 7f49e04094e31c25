/*
 * Checks the cashier's closing report, from the record of a closing to the text sent to the
 * printer. buildCloseReport lays the report out in the global PrtDoc, PrinterOut sends that on,
 * and PrtCloseReport does the whole run from the global closing record, staff record and settings.
 * Layout is compared with goldens, while single tests look for rows in PrtDoc or in the decoded
 * printer output. Tests that store settings do so under a temporary home.
 */
#include "foundation/settings.h"
#include "foundation/text.h"
#include "printfixture.h"
#include "records/companies.h"
#include "sale/closingreport.h"
#include "store/sliprecords.h"
#include "support/testsupport.h"

namespace {

class ClosingReportTest : public zemtest::PrintTest
{
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        c = TemDataRec();
        c.PsnNo = 42;
        c.PsnName = QStringLiteral("박마감");
        // All zeros stand for a closing with none before it; the report prints them as 0000-00-00
        // and 00:00:00.
        c.TemStDate = QStringLiteral("00000000");
        c.TemStTime = QStringLiteral("000000");
        c.TemWrtDate = QStringLiteral("20240315");
        c.TemWrtTime = QStringLiteral("213000");
    }

    // A day with every part of the report in use.
    void fillDay()
    {
        c.TemMnyInitGum = Money::fromInt(100000);
        c.TemMnyDpsGum = Money::fromInt(250000);
        // Deposits 1, 3 and x are filled and add up to the 250,000 above. Number 2 stays empty and
        // x has no date, so the report meets both cases.
        c.TemMnyDps1Gum = Money::fromInt(100000);
        c.TemMnyDps1WrtDate = QStringLiteral("20240315");
        c.TemMnyDps1WrtTime = QStringLiteral("120000");
        c.TemMnyDps3Gum = Money::fromInt(50000);
        c.TemMnyDps3WrtDate = QStringLiteral("20240315");
        c.TemMnyDps3WrtTime = QStringLiteral("160000");
        c.TemMnyDpsxGum = Money::fromInt(100000);
        // The lists are kept as one string of rows padded to 42 bytes, with no line ends between
        // them.
        c.TemText1 = StrPadRB(QStringLiteral("신한카드            3건"), 42)
            + StrPadRB(QStringLiteral("국민카드            1건"), 42);
        c.TemText2 = StrPadRB(QStringLiteral("외상 홍길동         12,000"), 42);
        c.TemText3 = StrPadRB(QStringLiteral("반품 두부            3,000"), 42);
        c.TemHab = Money::fromInt(1234000);
        c.TemMnsHab = Money::fromInt(-3000);
        c.TemMoney = Money::fromInt(800000);
        c.TemCard = Money::fromInt(300000);
        c.TemOisang = Money::fromInt(12000);
        c.TemCSobi = Money::fromInt(5000);
        c.TemJaSangpum = Money::fromInt(10000);
        c.TemPoint = Money::fromInt(2000);
        c.TemCoin = Money::fromInt(500);
        c.TemMnyInGum = Money::fromInt(300000);
        c.TemMnyNowGum = Money::fromInt(150000);
        // A different count for each field, so that two denominations swapped in the report would
        // show.
        const qint64 counts[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        Money TemDataRec::*const fields[]
            = {&TemDataRec::TemGum01, &TemDataRec::TemGum02, &TemDataRec::TemGum03,
                &TemDataRec::TemGum04, &TemDataRec::TemGum05, &TemDataRec::TemGum06,
                &TemDataRec::TemGum07, &TemDataRec::TemGum08, &TemDataRec::TemGum09};
        for (int i = 0; i < 9; ++i)
            c.*fields[i] = Money::fromInt(counts[i]);
    }

    TemDataRec c;
};

// The build only fills PrtDoc; PrinterOut must follow before there is output to compare.
TEST_F(ClosingReportTest, FullReportMatchesGolden)
{
    fillDay();
    zem::buildCloseReport(c, 1, true, true);
    PrinterOut(PrtDoc);
    expectGolden(QStringLiteral("closingreport"));
}

TEST_F(ClosingReportTest, FirstClosingWithoutExtras)
{
    zem::buildCloseReport(c, 0, true, false);
    PrinterOut(PrtDoc);
    expectGolden(QStringLiteral("closingreport_plain"));
    // The start of a first closing, and the period lines without a line end: 42 bytes each.
    EXPECT_TRUE(PrtDoc.contains(QStringLiteral("시 작 시 간 : 일자0000-00-00  시간00:00:00정 산")));
    // Labels take 18 bytes up to the date, then come 10 for the date, 2 spaces, 4 for the second
    // label and 8 for the time. A full row needs no line end, which is why the text searched for
    // above runs straight on into the next row.
    EXPECT_EQ(StrLenB(QStringLiteral("정 산 시 간 : 일자2024-03-15  시간21:30:00")), 42);
}

// Returns print only with the returns option; the other lists whenever they hold rows.
TEST_F(ClosingReportTest, ListsAndDeposits)
{
    fillDay();
    zem::buildCloseReport(c, 0, false, false);
    EXPECT_TRUE(PrtDoc.contains(QStringLiteral("( 카드판매내역 )")));
    EXPECT_TRUE(PrtDoc.contains(QStringLiteral("( 외상판매내역 )")));
    EXPECT_FALSE(PrtDoc.contains(QStringLiteral("( 상품반품내역 )")));
    EXPECT_TRUE(PrtDoc.contains(QStringLiteral("중간입금1 2024-03-15 12:00:00      100,000")));
    // A deposit of zero gets no row, and the numbers of the others do not move up: 3 stays 3.
    EXPECT_FALSE(PrtDoc.contains(QStringLiteral("중간입금2 ")));
    EXPECT_TRUE(PrtDoc.contains(QStringLiteral("중간입금3 2024-03-15 16:00:00       50,000")));
    // Without a date and time only their separators print, so the amount keeps its column.
    EXPECT_TRUE(PrtDoc.contains(QStringLiteral("중간입금x     -  -     :  :        100,000")));
    // MnyNowGum 150,000 + card 300,000 + vouchers 10,000 + points 2,000 - coin 500.
    EXPECT_TRUE(PrtDoc.contains(QStringLiteral("현잔액 :      461,500")));
}

// The cash count printed is the one kept with the closing, whatever the settings hold now;
// keepCashCount takes the typed counts into the closing when it is stored.
TEST_F(ClosingReportTest, CashCountKeptWithTheClosing)
{
    // Keeps the settings written below apart from the real ones.
    zemtest::TempHome home;
    const QStringList keys
        = {"giSetCoin100000", "giSetCoin50000", "giSetCoin10000", "giSetCoin5000", "giSetCoin1000",
            "giSetCoin500", "giSetCoin100", "giSetCoin50", "giSetCoin10"};
    // Stores 1 for the 100,000 note up to 9 for the 10 won coin, the order of TemGum01 to
    // TemGum09.
    for (qsizetype i = 0; i < keys.size(); ++i)
        ASSERT_TRUE(SaveSetupValue(
            zem::SetupApplication, zem::SetupSection, keys[i], QString::number(i + 1)));
    zem::keepCashCount(c);
    EXPECT_EQ(c.TemGum01, Money::fromInt(1));
    EXPECT_EQ(c.TemGum09, Money::fromInt(9));
    // None of the nine keys feeds this field, so it has to stay zero.
    EXPECT_TRUE(c.TemGum10.isZero());

    // Counts retyped for a later closing do not change this one's report.
    for (const QString &key : keys)
        ASSERT_TRUE(
            SaveSetupValue(zem::SetupApplication, zem::SetupSection, key, QStringLiteral("99")));
    zem::buildCloseReport(c, 1, false, true);
    // Each row shows the count in 13 columns and count x face value in 19: 1 x 100,000 here, 9 x
    // 10 = 90 below. Had the settings been read again, the count would be 99.
    EXPECT_TRUE(PrtDoc.contains(QStringLiteral("100,000원 ") + StrPadLB(QStringLiteral("1"), 13)
        + StrPadLB(QStringLiteral("100,000"), 19)));
    EXPECT_TRUE(PrtDoc.contains(QStringLiteral("     10원 ") + StrPadLB(QStringLiteral("9"), 13)
        + StrPadLB(QStringLiteral("90"), 19)));
    // 100,000 + 100,000 + 30,000 notes; 20,000 + 5,000; 3,000 + 700 + 400 + 90 coins.
    EXPECT_TRUE(
        PrtDoc.contains(QStringLiteral("소  계:") + StrPadLB(QStringLiteral("259,190"), 14)));
    // The subtotals of notes from 10,000 up, of 5,000 and 1,000, and of coins; together they make
    // the 259,190 checked above.
    EXPECT_TRUE(PrtDoc.contains(StrPadLB(QStringLiteral("230,000"), 19)));
    EXPECT_TRUE(PrtDoc.contains(StrPadLB(QStringLiteral("25,000"), 19)));
    EXPECT_TRUE(PrtDoc.contains(
        QStringLiteral("10~500 동전            ") + StrPadLB(QStringLiteral("4,190"), 19)));
}

// Mode 0 names the closing's cashier from the staff master, the options come from the
// settings, and the report prints even with receipts switched off.
TEST_F(ClosingReportTest, PrintsWithReceiptsSwitchedOff)
{
    zemtest::TempHome home;
    ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection,
        QStringLiteral("PosSalePrn5"), QStringLiteral("2")));
    fillDay();
    // PrtCloseReport is handed no record, so the closing has to be in the global beforehand.
    gTemDataCs = c;
    gPsnCode = PsnCodeRec();
    // Differs from number 42 and the name in the closing itself, so the row checked below proves
    // which of the two is printed.
    gPsnCode.PcdNo = 7;
    gPsnCode.PcdName = QStringLiteral("최직원");
    SelectPrintOnOff = 1;
    PrtCloseReport(QString(), 0, 0);
    const QString out = zem::fromKoreanBytes(printed());
    EXPECT_TRUE(out.contains(QStringLiteral("계산원:(000007)최직원")));
    // fillDay put a row into the returns list and counts into the cash fields, so both parts are
    // missing because of the setting, not for want of data.
    EXPECT_FALSE(out.contains(QStringLiteral("( 상품반품내역 )")));
    EXPECT_FALSE(out.contains(QStringLiteral("권     종")));

    // Clears the report just printed, then shows that giSetPrint at 1 does stop the closing
    // report, unlike SelectPrintOnOff.
    QFile::remove(gsSetPrnPort);
    giSetPrint = 1;
    PrtCloseReport(QString(), 0, 0);
    EXPECT_TRUE(printed().isEmpty());
}

} // namespace
