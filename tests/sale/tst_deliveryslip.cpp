#include "foundation/text.h"
#include "printfixture.h"
#include "records/customers.h"
#include "sale/deliveryslip.h"
#include "sale/printer.h"

namespace {

ChitLine goodsLine(
    qint32 key, const QString &name, const QString &spec, qint64 quantity, qint64 price)
{
    ChitLine line;
    line.GdsKey = Money::fromInt(key);
    line.GdsName = name;
    line.GdsKyg = spec;
    line.Su = Money::fromInt(quantity);
    line.Danga = Money::fromInt(price);
    line.Hab = Money::fromInt(quantity * price);
    return line;
}

class DeliverySlipTest : public zemtest::PrintTest
{
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        gBdlChitCs = ChitHead();
        gBdlGodsCs = ChitLines();
        gWatGodsCs = ChitLines();
        giPanYear = 2024;
        giPanMon = 3;
        giPanDay = 15;
        gsPanTime = QStringLiteral("10:15:00");
    }

    // Delivery slip 12 of 2024-01-16, made from screen slip 7 of 2024-01-15; two goods,
    // the first with a name that does not fit and is cut inside a syllable.
    static void fillSlip()
    {
        ChitHead &head = gBdlChitCs;
        head.Year = 2024;
        head.Mon = 1;
        head.Day = 16;
        head.Date = QStringLiteral("20240116");
        head.ChtNo = 12;
        head.WrtTime = QStringLiteral("093005");
        head.Hab = Money::fromInt(23500);
        head.CstKey = Money::fromInt(501);
        head.CstNo = Money::fromInt(1001);
        head.CstName = QStringLiteral("이순신");
        head.CstEmail = QStringLiteral("ABC");
        head.CstTel = QStringLiteral("02-555-0101");
        head.CstHp = QStringLiteral("010-1234-5678");
        head.CstJuso = QStringLiteral("서울시 종로구 1");
        head.BdlSelt = 3;
        head.BdlDate = QStringLiteral("20240115");
        head.BdlChtNo = 7;
        gBdlGodsCs[1]
            = goodsLine(11, QStringLiteral("국산콩두부한모대용량포장"), QString(), 2, 4500);
        gBdlGodsCs[4] = goodsLine(12, QStringLiteral("생수"), QStringLiteral("2.0L"), 1, 14500);
    }
};

// 1 copy: the shipping copy with the priced table, no identifiers; 2 adds the receipt copy
// without filler lines; 3 adds the file copy with both barcodes.
TEST_F(DeliverySlipTest, CopiesMatchGolden)
{
    fillSlip();
    for (qint32 copies = 1; copies <= 3; ++copies) {
        SCOPED_TRACE(copies);
        QFile::remove(gsSetPrnPort);
        giBadalPrintSu = copies;
        zem::buildDeliverySlip(1, &gBdlGodsCs);
        PrinterOut(PrtDoc);
        expectGolden(QStringLiteral("deliveryslip_%1").arg(copies));
    }
}

TEST_F(DeliverySlipTest, EmptyFormMatchesGolden)
{
    giBadalPrintSu = 3;
    gCstCode = CstCodeRec();
    gCstCode.CcdNo = Money::fromInt(1002);
    gCstCode.CcdName = QStringLiteral("강감찬");
    gCstCode.CcdTel = QStringLiteral("031-777-0000");
    gCstCode.CcdHp = QStringLiteral("010-9999-0000");
    gCstCode.CcdJuso = QStringLiteral("수원시 팔달구 2");
    SelectPrintOnOff = 1; // the empty form prints all the same
    PrtDlvSlip();
    expectGolden(QStringLiteral("deliveryform"));
}

// The number line names the slip it was made from (its date only when it is another day),
// and the file copy's second barcode is that slip's identifier on this POS; a sale slip's
// check number comes from the delivery slip's own total.
TEST_F(DeliverySlipTest, SourceSlip)
{
    struct Case
    {
        qint32 kind;
        const char *date;
        qint32 number;
        const char *line;
        const char *content;
        const char *source; // identifier of the source slip, "" for none
    };
    const Case cases[] = {
        {0, "", 0, "전 표 번 호: 000012", "내용: ", ""},
        {1, "20240116", 143220, "전 표 번 호: 000012 (판매:143220)",
            "내용: ", "24011614322030"}, // total 12,340: check 30
        {2, "20240114", 12, "전 표 번 호: 000012 (대기:240114-12)", "내용: 카드미수",
            "2401140300123"},
        {3, "20240115", 7, "전 표 번 호: 000012 (화면:240115-7)", "내용: ", "2401150300072"},
    };
    fillSlip();
    gBdlChitCs.Hab = Money::fromInt(12340);
    giBadalPrintSu = 3;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        gBdlChitCs.BdlSelt = c.kind;
        gBdlChitCs.BdlDate = QString::fromUtf8(c.date);
        gBdlChitCs.BdlChtNo = c.number;
        zem::buildDeliverySlip(0, nullptr);
        EXPECT_EQ(PrtDoc.count(QString::fromUtf8(c.line) + PrtLf), 3);
        EXPECT_EQ(PrtDoc.count(PrtWideOn + QString::fromUtf8(c.content) + PrtLf), 3);
        const QString source = QString::fromUtf8(c.source);
        const QString fileCopy = PrtDoc.mid(PrtDoc.lastIndexOf(QStringLiteral("(보관용)")));
        const qsizetype own = fileCopy.indexOf(QStringLiteral("식별번호: 2401160300121"));
        EXPECT_NE(own, -1);
        EXPECT_EQ(PrtDoc.count(QStringLiteral("식별번호: ")), source.isEmpty() ? 1 : 2);
        if (!source.isEmpty()) {
            EXPECT_GT(fileCopy.indexOf(QStringLiteral("식별번호: ") + source), own);
        }
    }
}

// Six or more goods fill the content box: no filler lines on any copy.
TEST_F(DeliverySlipTest, FullContentBoxHasNoFiller)
{
    fillSlip();
    for (qint32 slot = 1; slot <= 7; ++slot)
        gBdlGodsCs[slot] = goodsLine(slot, QStringLiteral("상품%1").arg(slot), QString(), 1, 100);
    giBadalPrintSu = 3;
    zem::buildDeliverySlip(0, nullptr);
    // The box ends with the last entry's quantity row and the separator of the store line.
    const QString lastEntry
        = StrPadRB(QString(), 10) + StrPadLB(QStringLiteral("1"), 11) + PrtLf + PrtWideOff;
    EXPECT_EQ(PrtDoc.count(lastEntry + QString(42, u'-')), 3);
}

TEST_F(DeliverySlipTest, PrintsOnlyWhenThePrinterAndSwitchAllow)
{
    fillSlip();
    gBdlChitCs.BdlSelt = 0;
    giBadalPrintSu = 1;
    giSetPrint = 3;
    PrtDlvSlipById(QString(), 0, 0);
    PrtDlvSlip();
    EXPECT_TRUE(printed().isEmpty());

    giSetPrint = 4;
    SelectPrintOnOff = 1;
    PrtDlvSlipById(QString(), 0, 0);
    EXPECT_TRUE(printed().isEmpty());

    SelectPrintOnOff = 0;
    PrtDlvSlipById(QString(), 0, 0);
    const QString out = zem::fromKoreanBytes(printed());
    EXPECT_TRUE(out.contains(QStringLiteral("(배송용)")));
    // The customer comes from the master, read afresh; with no such customer it is empty.
    EXPECT_FALSE(out.contains(QStringLiteral("이순신")));
}

} // namespace
