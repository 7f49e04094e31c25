/*
 * Drives the cash receipt and points slip printing through a file standing as the printer port,
 * then reads back what arrived there. Some checks compare the whole output with a stored golden,
 * others look for single rows or test that nothing was printed. The fixture prepares a complete
 * receipt, and each test changes only the fields it is about before printing.
 */
#include "printfixture.h"

#include "records/customers.h"
#include "sale/cashreceiptslip.h"
#include "store/sliprecords.h"

using namespace Qt::StringLiterals;

namespace {

class CashReceiptSlipTest : public zemtest::PrintTest
{
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        slip = PanMoneyCsRec();
        slip.Date = u"20240315"_s;
        slip.No = 4;
        slip.ChtNo = 93030;
        slip.ChtDate = u"20240315"_s;
        slip.WrtTime = u"094500"_s;
        slip.Money = Money::fromInt(12800);
        slip.DanNo = u"1234567"_s;
        slip.CardNo = u"010****5678"_s;
        slip.CmitDate = u"20240315"_s;
        slip.CmitNo = u"123456789"_s;
    }

    // Decodes the Korean printer bytes for text searches; checks on printer control bytes must use
    // printed() itself.
    QString printedText() const { return zem::fromKoreanBytes(printed()); }

    PanMoneyCsRec slip;
};

} // namespace

// A receipt issued on a card prints the card's number masked.
TEST_F(CashReceiptSlipTest, CardNumberPrintedMasked)
{
    slip.CardNo = u"9490941234561234"_s;
    zem::printMoneySlip(slip, 0);
    EXPECT_FALSE(printedText().contains(u"9490941234561234"_s));
    EXPECT_TRUE(printedText().contains(u"949094******1234\r\n"_s));
}

TEST_F(CashReceiptSlipTest, ConsumerCashReceipt)
{
    zem::printMoneySlip(slip, 0);
    expectGolden(u"cashreceipt"_s);
    // After one space come ESC ! and 0x20, the print mode command for double width.
    EXPECT_EQ(printed().left(4), QByteArray(" \x1B\x21\x20"));
    EXPECT_TRUE(printedText().contains(u"판 매 전 표 : 93030\r\n"_s));
}

// A sale dated other than the receipt gets its six-digit date before the slip number,
// 240314-93030. The time shown is 10:15:00, not the 09:45 held in the slip.
TEST_F(CashReceiptSlipTest, BusinessReceiptOfAnotherDaysSaleReprinted)
{
    slip.SaupChk = 1;
    slip.ChtDate = u"20240314"_s;
    zem::printMoneySlip(slip, 1);
    const QString text = printedText();
    EXPECT_TRUE(text.contains(u"(사업자용현금영수증)"_s));
    EXPECT_TRUE(text.contains(u"판 매 전 표 : 240314-93030\r\n"_s));
    EXPECT_TRUE(text.contains(u"재발행됨  Date: 2024-03-15  Time: 10:15:00\r\n"_s));
}

// Either switch alone must stop the slip: giSetPrint at 0, or SelectPrintOnOff at 1 with
// giSetPrint on. One check at the end covers both calls.
TEST_F(CashReceiptSlipTest, GateOfTheMoneySlip)
{
    gPanMoneyCs = slip;
    giSetPrint = 0;
    PrtMoneySlip(QString(), 0, 0);
    giSetPrint = 4;
    SelectPrintOnOff = 1;
    PrtMoneySlip(QString(), 0, 0);
    EXPECT_TRUE(printed().isEmpty());
}

TEST_F(CashReceiptSlipTest, PointsAddedSlip)
{
    gCstCode.CcdNo = Money::fromInt(1001);
    gCstCode.CcdName = u"박민수"_s;
    gPanChitCs = ChitHead();
    gPanChitCs.Date = u"20240314"_s;
    gPanChitCs.ChtNo = 93012;
    PrtPointSlip(Money(), Money::fromInt(300), Money::fromInt(300));
    expectGolden(u"pointslip"_s);
    const QString text = printedText();
    EXPECT_EQ(printed().left(4), QByteArray(" \x1B\x21\x20"));
    // The label takes 14 bytes in Korean encoding, so 27 spaces and the digit fill a 42-byte row.
    EXPECT_TRUE(text.contains(u"이 전 점 수 : "_s + StrSpace(27) + u"0\r\n"_s));
    EXPECT_TRUE(text.contains(u"판 매 전 표 : 240314-93012\r\n"_s));
    EXPECT_FALSE(text.contains(u"재발행됨"_s));

    // The first slip has to go, or the emptiness check would find it.
    QFile::remove(gsSetPrnPort);
    SelectPrintOnOff = 1;
    PrtPointSlip(Money(), Money::fromInt(300), Money::fromInt(300));
    EXPECT_TRUE(printed().isEmpty());
}
