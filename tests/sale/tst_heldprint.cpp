#include "foundation/shopsettings.h"
#include "foundation/text.h"
#include "printfixture.h"
#include "sale/heldprint.h"
#include "sale/slipid.h"

namespace {

ChitLine goodsLine(const QString &name, const QString &spec, const QString &code, qint64 quantity,
    qint64 price, qint32 tax, qint32 zeroRate, qint32 noPoints)
{
    ChitLine line;
    line.GdsKey = Money::fromInt(1);
    line.GdsName = name;
    line.GdsKyg = spec;
    line.GdsBarcode = code;
    line.Su = Money::fromInt(quantity);
    line.Danga = Money::fromInt(price);
    line.Hab = Money::fromInt(quantity * price);
    line.Tax = tax;
    line.ZTax = zeroRate;
    line.GdsCstNot = noPoints;
    return line;
}

class HeldPrintTest : public zemtest::PrintTest
{
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        for (QString *message : {&PosPrnMsg1, &PosPrnMsg2, &PosPrnMsg3, &PosPrnMsg4, &PosPrnMsg5})
            message->clear();
        head = ChitHead();
        head.Date = QStringLiteral("20240115");
        head.ChtNo = 37;
        head.WrtTime = QStringLiteral("141503");
        lines = ChitLines();
    }

    // A taxable line of 11,000 and a tax-free line of 3,000 in slots 1 and 4, and a
    // zero-rated line without points in slot 9 whose long Hangul name is cut mid-syllable.
    void fillLines()
    {
        lines[1] = goodsLine(QStringLiteral("사과"), QStringLiteral("1.5kg"),
            QStringLiteral("8801234567890"), 2, 5500, 0, 0, 0);
        lines[4] = goodsLine(
            QStringLiteral("두부"), QString(), QStringLiteral("8800000000017"), 1, 3000, 1, 0, 0);
        lines[9] = goodsLine(QStringLiteral("수출용포장쌀특등급경기미이천쌀햅쌀한포대"),
            QStringLiteral("5kg"), QStringLiteral("2000001"), 1, 52000, 1, 1, 1);
    }

    ChitHead head;
    ChitLines lines;
};

TEST_F(HeldPrintTest, ScreenAndHeldPrintsMatchGolden)
{
    fillLines();
    PosPrnMsg1 = QStringLiteral("감사합니다");
    PosPrnMsg3 = QStringLiteral("교환은 영수증 지참");
    zem::buildGoodsPrint(head, lines, zem::ScreenSlipKind, 0);
    PrinterOut(PrtDoc);
    expectGolden(QStringLiteral("screengoods"));

    QFile::remove(gsSetPrnPort);
    zem::buildGoodsPrint(head, lines, zem::HeldSlipKind, 1);
    PrinterOut(PrtDoc);
    expectGolden(QStringLiteral("heldgoods"));
}

// Numbers run 1, 2, 3 over slots 1, 4 and 9; the totals split 11,000 taxed into 10,000 and
// 1,000, and the zero-rated total shows in the supply field.
TEST_F(HeldPrintTest, LinesAndTaxSplit)
{
    fillLines();
    zem::buildGoodsPrint(head, lines, zem::ScreenSlipKind, 0);
    EXPECT_TRUE(PrtDoc.contains(QStringLiteral("  1: 사과")));
    EXPECT_TRUE(PrtDoc.contains(QStringLiteral("  2* 두부")));
    EXPECT_TRUE(PrtDoc.contains(QStringLiteral("  3x@수출용")));
    EXPECT_TRUE(PrtDoc.contains(QStringLiteral("(공급가   62,000세액    1,000면세   3,000)")));
    EXPECT_TRUE(PrtDoc.contains(StrPadLB(QStringLiteral("66,000"), 13)));
}

TEST_F(HeldPrintTest, EmptySlipAndNoMessages)
{
    zem::buildGoodsPrint(head, lines, zem::HeldSlipKind, 0);
    const QString separator = QString(42, u'-') + PrtLf;
    // Header, then two separators with no goods between them, totals of 0.
    EXPECT_TRUE(PrtDoc.contains(separator + separator));
    EXPECT_TRUE(PrtDoc.contains(QStringLiteral("(공급가        0세액        0면세       0)")));
    // No message lines: the empty line follows the separator after the cashier line.
    EXPECT_TRUE(PrtDoc.contains(separator + PrtLf + QStringLiteral("식별번호: 2401150300373")));
}

TEST_F(HeldPrintTest, PrintsOnlyWhenThePrinterAndSwitchAllow)
{
    gPrtChitCs = head;
    gPrtGodsCs = ChitLines();
    giSetPrint = 0;
    PrtScreenGoods(QString(), 0, 0);
    SelectPrintOnOff = 1;
    giSetPrint = 5;
    PrtScreenGoods(QString(), 0, 0);
    EXPECT_TRUE(printed().isEmpty());

    SelectPrintOnOff = 0;
    PrtScreenGoods(QString(), 0, 0);
    PrtScreenGoods(QString(), 0, 0);
    // One call, one copy.
    EXPECT_EQ(printed().count(zem::toKoreanBytes(QStringLiteral("(화 면 상 품 인 쇄)"))), 2);
}

} // namespace
