/*
 * Prints whole receipts through zem::printReceipt and the gate PrtReceipt, then compares the
 * capture with golden files or searches its decoded text. The fixture holds one slip as head and
 * lines: addGoods() fills lines and sums them into head.Hab, and addCustomer() and addCard() fill
 * further blocks of the head. Goods have to be added first, because payments are copied from that
 * total. Printing appends to the capture file, so tests that judge several receipts apart remove
 * it in between.
 */
#include "printfixture.h"
#include "support/testsupport.h"

#include "foundation/shopsettings.h"
#include "sale/receipt.h"

using namespace Qt::StringLiterals;

namespace {

using zemtest::won;

// The fields follow the order in which the cases write them. Left-out flags stay 0, which is an
// ordinary taxed article; tax 1 means tax-free, or zero-rated if zeroRate is 1 too.
struct Goods
{
    QString name, spec, code;
    qint64 quantity, price, regularPrice;
    qint32 tax = 0, zeroRate = 0, noPoints = 0;
};

class ReceiptTest : public zemtest::PrintTest
{
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        // Header and footer messages are emptied so that they show up just in the test that sets
        // them.
        for (QString *text : {&PosPrnHead1, &PosPrnHead2, &PosPrnHead3, &PosPrnMsg1, &PosPrnMsg2,
                 &PosPrnMsg3, &PosPrnMsg4, &PosPrnMsg5})
            text->clear();
        PosCardCnt = 0;
        giSetOiPrnSu = 2;
        gsJulBarcode1 = u"27"_s;
        head = ChitHead();
        head.Year = 2024;
        head.Mon = 3;
        head.Day = 15;
        head.Date = u"20240315"_s;
        head.ChtNo = 93030;
        head.PosNo = 3;
        head.WrtTime = u"093015"_s;
        head.OnLineChk = 1;
        lines = ChitLines();
    }

    void addGoods(std::initializer_list<Goods> goods)
    {
        qint32 slot = 0;
        while (!lines[slot + 1].GdsKey.isZero())
            ++slot;
        for (const Goods &g : goods) {
            ChitLine &line = lines[++slot];
            line.SeqNo = slot;
            // The key must not be zero, because a zero key marks a free line.
            line.GdsKey = won(100 + slot);
            line.GdsName = g.name;
            line.GdsKyg = g.spec;
            line.GdsBarcode = g.code;
            line.Su = won(g.quantity);
            line.Danga = won(g.price);
            line.Hab = won(g.quantity * g.price);
            line.GdsMech = won(g.regularPrice);
            line.Tax = g.tax;
            line.ZTax = g.zeroRate;
            line.GdsCstNot = g.noPoints;
            // The total follows the lines, so a negative quantity, as on a return, lowers it.
            head.Hab += line.Hab;
        }
    }

    void addCustomer()
    {
        head.CstKey = won(5);
        head.CstNo = won(1001);
        head.CstName = u"박민수"_s;
        head.CstAddPnt = won(167);
        head.CstNPnt = won(1167);
        head.CstUseAblePntWon = won(1000);
    }

    void addCard(const QString &merchant)
    {
        // The whole total goes on one card, so this has to run after addGoods(); earlier it would
        // copy a zero.
        head.Card = head.Hab;
        head.Card1 = head.Hab;
        head.DanNo1 = u"1234567"_s;
        head.CdComName1 = u"신한카드"_s;
        head.CardNo1 = u"456789******1234"_s;
        head.CdGubun1 = u"03"_s;
        head.CmitDate1 = u"20240315"_s;
        head.CmitNo1 = u"30012345"_s;
        head.GamyNo1 = merchant;
        head.Card1Msg1 = u"정상승인"_s;
        head.Card1Msg3 = u"서명 생략 거래"_s;
    }

    QString printedText() const { return zem::fromKoreanBytes(printed()); }

    void print(qint32 mode = 0, const QString &printDate = {})
    {
        zem::printReceipt(head, lines, mode, printDate);
    }

    ChitHead head;
    ChitLines lines;
};

// Quantity, sold price and regular price follow the code. Ramen and Tofu are taxed, Onion is
// tax-free, and Water is zero-rated and earns no points.
const Goods Ramen {u"신라면 멀티팩"_s, u"5입"_s, u"8801043014830"_s, 2, 3900, 4500};
const Goods Onion {u"국산 양파"_s, u"1.5kg"_s, u"2100123005001"_s, 1, 4500, 5000, 1};
const Goods Water {u"수출용 생수"_s, {}, u"8809000000012"_s, 3, 800, 0, 1, 1, 1};
const Goods Tofu {
    u"유기농 국산 콩으로 만든 두부 대용량 가정용 특가"_s, {}, u"880123456789"_s, 1, 2000, 2500};

} // namespace

// Taxed, tax-free and zero-rated lines, discount lines, cash with change, a customer,
// the store's header and footer messages.
TEST_F(ReceiptTest, CashSaleWithEveryTaxKind)
{
    PosPrnHead1 = u"어서 오세요"_s;
    PosPrnMsg1 = u"교환/환불은 영수증 지참 후 7일 이내"_s;
    PosPrnMsg3 = u"감사합니다"_s;
    addGoods({Ramen, Onion, Water, Tofu});
    head.Money = head.Hab;
    // 20,000 handed over for 16,700 leaves 3,300 change.
    head.RGum = won(20000);
    head.CGum = won(20000) - head.Hab;
    addCustomer();
    print();
    expectGolden(u"receipt_taxes"_s);

    // The taxed goods, 7,800 + 2,000 = 9,800, include their tax: 9,800 / 1.1 gives a supply of
    // 8,909 and leaves 891.
    const QString text = printedText();
    // 9,800 taxed: supply 8,909 + zero-rated 2,400; tax 891; tax-free 4,500.
    EXPECT_TRUE(text.contains(u"(공급가   11,309세액      891면세   4,500)\r\n"_s));
    // A regular price above the sold one prints a discount line, except for in-store codes.
    EXPECT_TRUE(text.contains(u"     정상:  4,500할인:   600할인액:  1,200\r\n"_s));
    EXPECT_FALSE(text.contains(u"정상:  5,000"_s));
    EXPECT_TRUE(text.contains(u"     정상:  2,500할인:   500할인액:    500\r\n"_s));
    // yymmdd, the number in six digits, the check number of 16,700 (0+0+21+24+5 = 50).
    EXPECT_EQ(PrtIdText, u"24031509303050"_s);
}

TEST_F(ReceiptTest, ReturnLinkedToTheSaleOfAnotherDay)
{
    addGoods({{u"신라면 멀티팩"_s, u"5입"_s, u"8801043014830"_s, -1, 3900, 3900}});
    head.Money = head.Hab;
    // Sss6 holds the number of the linked slip and Sss7 its date as an integer. That date is not
    // the day of this slip, so the reference gets a yymmdd prefix. The quantity of -1 makes this
    // slip the return and the linked one the sale.
    head.Sss6 = 93012;
    head.Sss7 = 20240314;
    print();
    expectGolden(u"receipt_return"_s);
    EXPECT_TRUE(printedText().contains(u"판 매 전 표 : 240314-93012\r\n"_s));
}

TEST_F(ReceiptTest, SaleLinkedToItsReturnOfTheSameDay)
{
    addGoods({Ramen});
    head.Money = head.Hab;
    // On a sale the same two fields point to the return. Both slips are of the same day, so the
    // number stands without a date.
    head.Sss6 = 93100;
    head.Sss7 = 20240315;
    print(1);
    const QString text = printedText();
    EXPECT_TRUE(text.startsWith(u"(재 발 행 영 수 증)\r\n"_s));
    EXPECT_TRUE(text.contains(u"반 품 전 표 : 93100\r\n"_s));
    EXPECT_TRUE(text.contains(u"재발행됨  Date: 2024-03-15  Time: 10:15:00\r\n"_s));
}

TEST_F(ReceiptTest, CardSaleWithItsCardSalesSlip)
{
    giSetPrnBarcode = 1;
    addGoods({Ramen, Water});
    addCard(u"00112233"_s);
    print();
    expectGolden(u"receipt_card"_s);
    EXPECT_EQ(printedText().count(u"승 인 번 호 : "_s), 2); // the receipt and the card slip
}

// A full number in the head (a hand-typed approval) is printed masked, on the receipt and on
// the card sales slip behind it.
TEST_F(ReceiptTest, FullCardNumberPrintedMasked)
{
    addGoods({Ramen});
    addCard(u"00112233"_s);
    head.CardNo1 = u"4567891234561234"_s;
    print();
    const QString text = printedText();
    // The first six and the last four of the 16 digits stay readable, and the six between become
    // stars.
    EXPECT_FALSE(text.contains(u"4567891234561234"_s));
    EXPECT_EQ(text.count(u"456789******1234\r\n"_s), 2); // the receipt and the card slip
}

TEST_F(ReceiptTest, CardSalesSlipOnlyForKeyedInApprovalsWhenSwitchedOff)
{
    PosCardCnt = 1;
    addGoods({Ramen});
    // With PosCardCnt at 1 the card slip depends on the merchant field: KeyIn brings it, an
    // ordinary number does not.
    for (const QString &merchant : {u"00112233"_s, u"KeyIn"_s}) {
        // Without this the second pass would be judged on the text of the first as well.
        QFile::remove(gsSetPrnPort);
        addCard(merchant);
        print();
        EXPECT_EQ(printedText().contains(u"(카드 매출 전표)"_s), merchant == u"KeyIn"_s)
            << merchant.toStdString();
    }
}

TEST_F(ReceiptTest, PointsSaleWithItsPointsUseSlip)
{
    addGoods({Ramen, Onion});
    addCustomer();
    head.CstMoneySubPnt = won(1000);
    head.CstPntToMoney = won(1000);
    head.CstCoinAddPnt = won(40);
    head.CstCoinToMoney = won(40);
    head.CstAddGdsPnt = won(20);
    head.CstPntUpAdd = won(5);
    // The 1,000 won paid in points comes off the cash, so 12,300 is settled as 11,300 in cash plus
    // the points.
    head.Money = head.Hab - won(1000);
    print();
    expectGolden(u"receipt_points"_s);
    const QString text = printedText();
    // The label has 14 bytes, the blanks 13 and the value 15, as the full-width won sign counts
    // two: 42 together.
    EXPECT_TRUE(text.contains(u"사용점수(-) : "_s + StrSpace(13) + u"￦1,000 (1,000)\r\n"_s));
    EXPECT_EQ(text.count(u"고 객 성 명 : "_s), 2); // the receipt and the points-use slip
}

TEST_F(ReceiptTest, CreditSalePrintedAsManyTimesAsSet)
{
    giSetOiPrnSu = 3;
    addGoods({Ramen});
    head.Oisang = head.Hab;
    head.TrsKey = won(9);
    head.TrsNo = 12;
    head.TrsName = u"대한상사"_s;
    head.TrsYMisu = won(50000);
    head.TrsCMisu = won(50000);
    // The sale of 7,800 raises the balance from 50,000 to 57,800.
    head.TrsNMisu = won(57800);
    print();
    expectGolden(u"receipt_credit"_s);
    const QString text = printedText();
    EXPECT_EQ(text.count(u"(외 상 판 매 전 표)"_s), 3);
    EXPECT_EQ(printed().size() % 3, 0);
    // The first third repeated three times must rebuild the whole stream, which proves the copies
    // equal byte for byte.
    const QByteArray one = printed().left(printed().size() / 3);
    EXPECT_EQ(printed(), one + one + one);
}

TEST_F(ReceiptTest, CreditRepaymentPrintedOnce)
{
    giSetOiPrnSu = 3;
    addGoods({Ramen});
    head.Money = head.Hab;
    // Sss10 at 1 turns the slip into a credit repayment, for which the copy count of 3 does not
    // apply.
    head.Sss10 = 1;
    print();
    EXPECT_EQ(printedText().count(u"(외 상 입 금 전 표)"_s), 1);
    // Each copy ends with the cut command, so a single one confirms a single copy.
    EXPECT_EQ(printedText().count(u"\x1Bi"_s), 1);
}

TEST_F(ReceiptTest, CashReceiptLines)
{
    addGoods({Ramen});
    head.Money = head.Hab;
    head.MoneyBillNo = 5;
    head.MoneyBillDate = u"20240315"_s;
    // The last four digits of this number are starred in print.
    head.DanNo3 = u"01012345678"_s;
    print();
    QString text = printedText();
    EXPECT_TRUE(text.startsWith(u"(현 금 영 수 전 표)\r\n"_s));
    EXPECT_TRUE(text.contains(u"현 금 영 수 : 5 - 0101234****\r\n"_s));

    QFile::remove(gsSetPrnPort);
    // The cancellation number in Sss8 moves into the heading, and without a MoneyBillNo the cash
    // receipt line is dropped.
    head.MoneyBillNo = 0;
    head.Sss8 = 12; // the cash receipt was cancelled
    print();
    text = printedText();
    EXPECT_TRUE(text.startsWith(u"(현 금 영 수 취 소):12\r\n"_s));
    EXPECT_FALSE(text.contains(u"현 금 영 수 : "_s));
}

TEST_F(ReceiptTest, PrintDateOverride)
{
    addGoods({Ramen});
    addCard(u"00112233"_s);
    addCustomer();
    head.CstMoneySubPnt = won(100);
    head.Sss6 = 93100;
    print(1, u"20240401"_s);
    const QString text = printedText();
    EXPECT_TRUE(text.contains(u"Date: 2024-04-01"_s));
    EXPECT_TRUE(text.contains(u"재발행됨  Date: 2024-04-01"_s));
    // The caption shows the print date; the barcode keeps the slip's own identifier.
    EXPECT_EQ(PrtIdShow, u"240401093030"_s + PrtIdText.right(2) + u"*"_s);
    EXPECT_TRUE(text.contains(u"식별번호: "_s + PrtIdShow + u"\r\n"_s));
    // 72 is the barcode type and 14 the number of digits that follow.
    EXPECT_TRUE(text.contains(u"\x1Dk"_s + QChar(72) + QChar(14) + PrtIdText));
    // A print date of its own also drops the linked slip and both extra slips, although the head
    // holds the data for them.
    for (const QString &left :
        {u"밴 사 제 출"_s, u"반 품 전 표"_s, u"(카드 매출 전표)"_s, u"(고객 점수 사용)"_s})
        EXPECT_FALSE(text.contains(left)) << left.toStdString();
    EXPECT_TRUE(text.contains(u"고 객 번 호 : "_s)); // the points block stays
}

TEST_F(ReceiptTest, OfflineSlipOfAnotherPos)
{
    addGoods({Ramen});
    addCustomer();
    head.Money = head.Hab;
    head.OnLineChk = 2;
    head.PosNo = 7;
    head.TrsKey = won(9);
    print();
    const QString text = printedText();
    EXPECT_TRUE(text.contains(u"오프라인에서 계산한 영수증\r\n"_s));
    EXPECT_TRUE(text.contains(u"전표기록 계산대 번호 : 7\r\n"_s));
    // Running balances are left out of an off-line slip, while the points added and the balance of
    // the day before still print.
    for (const QString &left :
        {u"이 전 점 수"_s, u"현 재 점 수"_s, u"사용 가능액"_s, u"이 전 잔 액"_s, u"현 재 잔 액"_s})
        EXPECT_FALSE(text.contains(left)) << left.toStdString();
    EXPECT_TRUE(text.contains(u"추 가 점 수 : "_s));
    EXPECT_TRUE(text.contains(u"전 일 잔 액 : "_s));
}

TEST_F(ReceiptTest, GateLeavesNothingAndClearsThePrintDate)
{
    addGoods({Ramen});
    gPanChitCs = head;
    gPanGodsCs = lines;
    const struct
    {
        // Three settings stop the print: printer 0, printer 3 in mode 2, and printer 5 with
        // receipts switched off. The print date in gsPanHelpWhere must be cleared in each case, or
        // it would carry over to the next receipt.
        qint32 printer, receiptOff, mode;
    } cases[] = {{0, 0, 0}, {3, 0, 2}, {5, 1, 0}};
    for (const auto &c : cases) {
        giSetPrint = c.printer;
        SelectPrintOnOff = c.receiptOff;
        gsPanHelpWhere = u"20240401"_s;
        PrtReceipt(QString(), 0, c.mode);
        EXPECT_TRUE(printed().isEmpty()) << c.printer << c.mode;
        EXPECT_TRUE(gsPanHelpWhere.isEmpty());
    }
}

// A reprint is asked for: without a printer that takes it the cashier is told why nothing
// printed. The receipt after a sale keeps quiet, as the switch of the sales screen decides.
TEST_F(ReceiptTest, ReprintWithoutAPrinterSaysWhy)
{
    addGoods({Ramen});
    const QString file = gsSetPrnPort;
    const struct
    {
        qint32 printer;
        QString port;
        qint32 mode;
        QString told; // empty: printed, nothing told
    } cases[] = {
        {0, file, 2, u"* 영수증 프린터가 설정되어 있지 않아 출력하지 못했습니다 !"_s},
        {3, file, 2, u"* 영수증 프린터가 설정되어 있지 않아 출력하지 못했습니다 !"_s},
        {4, u"USB001"_s, 2, u"* 영수증 프린터 포트를 알 수 없어 출력하지 못했습니다 [USB001] !"_s},
        {0, file, 0, QString()},
        {5, file, 2, QString()},
    };
    for (const auto &c : cases) {
        // File and messages are cleared per case, so both checks speak of this call alone.
        QFile::remove(file);
        zem::CashierNotifier::clear();
        gPanChitCs = head;
        gPanGodsCs = lines;
        giSetPrint = c.printer;
        gsSetPrnPort = c.port;
        PrtReceipt(head.Date, head.ChtNo, c.mode);
        // The port goes back to the capture file before the capture is examined, since one case
        // has replaced it.
        gsSetPrnPort = file;
        // Silence does not imply a print: printer 0 in mode 0 tells nothing and prints nothing, so
        // the printer value has to count as well.
        const bool expectPrint = c.told.isEmpty() && c.printer == 5;
        EXPECT_EQ(printed().isEmpty(), !expectPrint) << c.printer << c.mode;
        EXPECT_EQ(zem::CashierNotifier::texts(),
            c.told.isEmpty() ? QStringList() : QStringList {c.told})
            << c.printer << c.mode;
    }
}
