/*
 * Lays out the till's closing report as one text in PrtDoc and prints it. PrtCloseReport picks the
 * closing record, fresh or reloaded, and reads the print switches; buildCloseReport then joins the
 * sections in paper order. The cash count comes from the settings: keepCashCount copies it into
 * the closing record, and the report later reads it from there, so a reprint shows the count kept
 * with that closing. The layout rests on a line of 42 bytes, a Hangul syllable counting as two.
 */
#include "sale/closingreport.h"

#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "records/companies.h"
#include "sale/deliveryslip.h"
#include "sale/printer.h"
#include "sale/slipreload.h"
#include "store/sliprecords.h"

#include <array>

namespace {

// Ties a face value to its label and its column by member pointer, so storing and printing the
// count run over the same table and cannot pair a face with different columns.
struct Denomination
{
    qint32 face;
    const char *label; // 10 bytes
    // Holds a number of pieces, not an amount, although its type is Money.
    Money TemDataRec::*count;
};

// From the highest face down; the counts live in the closing's spare columns.
const std::array<Denomination, 9> denominations = {{
    {100000, "100,000원 ", &TemDataRec::TemGum01},
    {50000, " 50,000원 ", &TemDataRec::TemGum02},
    {10000, " 10,000원 ", &TemDataRec::TemGum03},
    {5000, "  5,000원 ", &TemDataRec::TemGum04},
    {1000, "  1,000원 ", &TemDataRec::TemGum05},
    {500, "    500원 ", &TemDataRec::TemGum06},
    {100, "    100원 ", &TemDataRec::TemGum07},
    {50, "     50원 ", &TemDataRec::TemGum08},
    {10, "     10원 ", &TemDataRec::TemGum09},
}};

qint32 setupNumber(const QString &key)
{
    return StrToLng(GetSetupValue(zem::SetupApplication, zem::SetupSection, key));
}

QString doubleLine()
{
    return QString(42, u'=') + PrtLf;
}

QString amount(Money value)
{
    return zem::prtAmount(value);
}

// A period line is exactly 42 bytes and has no line end: the printer wraps.
QString periodLine(const QString &label, const QString &date, const QString &time)
{
    return label + QStringLiteral("일자") + FormatYmd(date) + QStringLiteral("  시간")
        + FormatHms(time);
}

QString listBlock(const QString &heading, const QString &rows)
{
    return heading + PrtLf + rows + PrtLf + zem::prtSeparator();
}

// 10 bytes of label, 10 of date, a blank, 8 of time and 13 of amount make 42, so a longer label
// would push the amount onto the next line.
QString depositLine(const QString &label, const QString &date, const QString &time, Money value)
{
    return label + FormatYmd(date) + QStringLiteral(" ") + FormatHms(time)
        + StrPadLB(amount(value), 13) + PrtLf;
}

QString depositLines(const TemDataRec &c)
{
    // Date and time pairs in the same order as the amounts below: index k has to mean the same
    // deposit in both arrays.
    const std::array<std::array<const QString *, 2>, 5> stamps = {{
        {&c.TemMnyDps1WrtDate, &c.TemMnyDps1WrtTime},
        {&c.TemMnyDps2WrtDate, &c.TemMnyDps2WrtTime},
        {&c.TemMnyDps3WrtDate, &c.TemMnyDps3WrtTime},
        {&c.TemMnyDps4WrtDate, &c.TemMnyDps4WrtTime},
        {&c.TemMnyDps5WrtDate, &c.TemMnyDps5WrtTime},
    }};
    const std::array<Money, 5> amounts
        = {c.TemMnyDps1Gum, c.TemMnyDps2Gum, c.TemMnyDps3Gum, c.TemMnyDps4Gum, c.TemMnyDps5Gum};
    QString text;
    for (size_t k = 0; k < amounts.size(); ++k) {
        if (!amounts[k].isZero())
            text += depositLine(
                QStringLiteral("중간입금%1 ").arg(k + 1), *stamps[k][0], *stamps[k][1], amounts[k]);
    }
    // This amount has no date or time of its own; blanks of the raw lengths, 8 and 6, go through
    // the same formatting.
    if (!c.TemMnyDpsxGum.isZero())
        text
            += depositLine(QStringLiteral("중간입금x "), StrSpace(8), StrSpace(6), c.TemMnyDpsxGum);
    // Without deposits there is no separator either, so the report does not show two in a row.
    return text.isEmpty() ? text : text + zem::prtSeparator();
}

QString summaryLine(const QString &label, Money value)
{
    // A 9-byte label and 12 bytes of amount make 21, half the line, because these lines print in
    // wide type.
    return label + StrPadLB(amount(value), 12) + PrtLf;
}

QString cashSummary(const TemDataRec &c)
{
    // Cash now, cards, both kinds of voucher and points used, less the change credited. For
    // 500,000 cash, 200,000 cards, 50,000 vouchers, 5,000 points and 1,000 change it gives
    // 754,000.
    const Money balance
        = c.TemMnyNowGum + c.TemCard + c.TemJaSangpum + c.TemTaSangpum + c.TemPoint - c.TemCoin;
    const Money vouchers = c.TemJaSangpum + c.TemTaSangpum;
    // Wide type is switched on once for the whole block and off at its end; a return in between
    // would leave the rest of the report wide.
    QString text = PrtWideOn + summaryLine(QStringLiteral("기  초 : "), c.TemMnyInitGum)
        + summaryLine(QStringLiteral("현잔액 : "), balance);
    // Deposits and vouchers are left out at zero, while the other lines print even then.
    if (!c.TemMnyDpsGum.isZero())
        text += summaryLine(QStringLiteral("중간입 : "), c.TemMnyDpsGum);
    text += summaryLine(QStringLiteral("카드계 : "), c.TemCard);
    if (!vouchers.isZero())
        text += summaryLine(QStringLiteral("상품권 : "), vouchers);
    return text + summaryLine(QStringLiteral("잔  돈 : "), c.TemCoin)
        + summaryLine(QStringLiteral("점  수 : "), c.TemPoint)
        + summaryLine(QStringLiteral("실현금 : "), c.TemMnyInGum)
        + summaryLine(QStringLiteral("실잔액 : "), c.TemMnyNowGum) + PrtWideOff;
}

QString subtotalLine(const QString &label, Money value)
{
    return label + StrPadLB(amount(value), 19) + PrtLf;
}

QString cashCountTable(const TemDataRec &c)
{
    QString text = doubleLine() + QStringLiteral("권     종       수   량           합    계")
        + PrtLf + doubleLine();
    Money notes;
    Money smallNotes;
    Money coins;
    // All nine faces print, also with a count of zero, so the table has the same length on every
    // report.
    for (const Denomination &d : denominations) {
        const Money count = c.*d.count;
        // The count times the face, so 3 pieces of 50,000 give 150,000.
        const Money value = CurMul(count, Money::fromInt(d.face), 1);
        text += QString::fromUtf8(d.label) + StrPadLB(amount(count), 13)
            + StrPadLB(amount(value), 19) + PrtLf + zem::prtSeparator();
        (d.face >= 10000 ? notes : d.face >= 1000 ? smallNotes : coins) += value;
    }
    return text
        + zem::prtWideText(
            QStringLiteral("소  계:") + StrPadLB(amount(notes + smallNotes + coins), 14))
        + zem::prtSeparator() + subtotalLine(QStringLiteral("1만원권이상            "), notes)
        + zem::prtSeparator() + subtotalLine(QStringLiteral("5천+1천원권            "), smallNotes)
        + zem::prtSeparator() + subtotalLine(QStringLiteral("10~500 동전            "), coins);
}

} // namespace

// Changes only the record passed in; storing it is left to the caller.
void zem::keepCashCount(TemDataRec &closing)
{
    // The section is read once for all nine keys, which are formed from the face, as in
    // giSetCoin50000.
    const QHash<QString, QString> stored = readSetupSection(SetupApplication, SetupSection);
    for (const Denomination &d : denominations)
        closing.*d.count
            = StrToCur(stored.value(QStringLiteral("giSetCoin") + QString::number(d.face)));
}

// Only builds the text: PrtDoc is replaced and nothing is sent. PsnNo and PsnName must already be
// in the record, since no cashier is looked up here.
void zem::buildCloseReport(const TemDataRec &c, qint32 mode, bool printReturns, bool printCashCount)
{
    // The till takes 10 bytes and the cashier 32. The cashier is cut before being padded, so a
    // long name cannot break the 42-byte line.
    QString text = prtWideText(QStringLiteral("(영업 마감 정산 내역)"))
        + StrPadRB(QStringLiteral("계산대:") + LngFmt2(giSetPosNo, 0), 10)
        + StrPadLB(StrLeftB(QStringLiteral("계산원:(") + LngFmt6(c.PsnNo, 0) + QStringLiteral(")")
                           + c.PsnName,
                       32),
            32)
        + PrtLf + doubleLine()
        + periodLine(QStringLiteral("시 작 시 간 : "), c.TemStDate, c.TemStTime)
        + periodLine(QStringLiteral("정 산 시 간 : "), c.TemWrtDate, c.TemWrtTime)
        + prtLabelLine(QStringLiteral("기 초 잔 액 : "), amount(c.TemMnyInitGum))
        + prtLabelLine(QStringLiteral("중 간 입 금 : "), amount(c.TemMnyDpsGum)) + doubleLine();
    // These lists are stored in the closing as ready text and printed unchanged; an empty one
    // drops its heading too.
    if (!c.TemText1.isEmpty())
        text += listBlock(QStringLiteral("( 카드판매내역 )"), c.TemText1);
    if (!c.TemText2.isEmpty())
        text += listBlock(QStringLiteral("( 외상판매내역 )"), c.TemText2);
    // Returns need the switch as well as some text. The total of returns further down prints
    // either way.
    if (printReturns && !c.TemText3.isEmpty())
        text += listBlock(QStringLiteral("( 상품반품내역 )"), c.TemText3);
    text += prtWideText(QStringLiteral("총판매 : ") + StrPadLB(amount(c.TemHab), 12))
        + prtLabelLine(QStringLiteral("(반품 금액) : "), amount(c.TemMnsHab)) + prtSeparator()
        + prtLabelLine(QStringLiteral("현 금 판 매 : "), amount(c.TemMoney))
        + prtLabelLine(QStringLiteral("신 용 판 매 : "), amount(c.TemCard))
        + prtLabelLine(QStringLiteral("외 상 판 매 : "), amount(c.TemOisang))
        + prtLabelLine(QStringLiteral("사 내 소 비 : "), amount(c.TemCSobi)) + prtSeparator()
        + prtLabelLine(QStringLiteral("(-자사상품) : "), amount(c.TemJaSangpum))
        + prtLabelLine(QStringLiteral("(-타사상품) : "), amount(c.TemTaSangpum))
        + prtLabelLine(QStringLiteral("(+잔돈적립) : "), amount(c.TemCoin))
        + prtLabelLine(QStringLiteral("(-점수사용) : "), amount(c.TemPoint)) + prtSeparator()
        + depositLines(c) + cashSummary(c);
    if (printCashCount)
        text += cashCountTable(c);
    // No amount follows this heading, only blank lines.
    text += prtSeparator() + PrtLf + PrtLf + prtWideText(QStringLiteral("익일시제:")) + PrtLf
        + PrtLf + prtSeparator() + PrtCashierLine(mode, QString()) + prtCopyEnd();
    PrtDoc = text;
}

void PrtCloseReport(const QString &date, qint32 chtNo, qint32 mode)
{
    // A reprint someone asked for and the print at closing pass different printer checks.
    if (!(mode == 1 ? zem::printerTakesAskedPrint() : zem::printerPrintsDocuments()))
        return;
    // -1 is this loader's answer for success, so a plain truth test would be wrong here. On any
    // other answer nothing prints.
    if (mode == 1 && TemDataLoadById(date, chtNo) != -1)
        return;
    // Only a fresh closing takes its cashier from gPsnCode; a reprint keeps what the load left in
    // the record.
    if (mode == 0) {
        // The cashier's number and name on the report; not read, they print empty.
        (void)LoadPsnCode(gTemDataCs.TemPsnKey, 0);
        gTemDataCs.PsnNo = gPsnCode.PcdNo;
        gTemDataCs.PsnName = gPsnCode.PcdName;
    }
    // Both switches are read again at each print and count as on only at exactly 1.
    zem::buildCloseReport(gTemDataCs, mode, setupNumber(QStringLiteral("PosSalePrn5")) == 1,
        setupNumber(QStringLiteral("PosSalePrn9")) == 1);
    PrinterOut(PrtDoc);
}
