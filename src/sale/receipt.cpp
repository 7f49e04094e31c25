/*
 * Turns a stored or in-memory sale slip into receipt text and sends it to the printer. PrtReceipt
 * decides whether to print, brings the customer and supplier fields up to date and hands over to
 * printReceipt, which builds the text in PrtDoc and sends it once per copy. The builder joins the
 * blocks that the small helpers return, and keeps the card and points blocks in PrtCardDoc and
 * PrtPointDoc so that the attached slips can repeat them. A sale save clears the remembered slip
 * when it begins, refreshes the parties, and records the slip once it is stored; the next
 * PrtReceipt uses up that record.
 */
#include "sale/receipt.h"

#include "foundation/cardnumber.h"
#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/resets.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "foundation/text.h"
#include "records/traders.h"
#include "sale/deliveryslip.h"
#include "sale/printer.h"
#include "sale/slipid.h"
#include "sale/slipreload.h"

#include <QScopeGuard>

#include <array>
#include <utility>

namespace {

// The slip whose customer and supplier were last read from their masters.
struct PartiesRead
{
    QString date;
    qint32 chtNo = 0;
};

// The function-local static is constructed on first use, so it is ready for whichever caller comes
// first, the registered reset included.
PartiesRead &partiesRead()
{
    static PartiesRead read;
    return read;
}

// The default value, an empty date with number 0, matches no dated slip, so the next receipt reads
// the masters again.
void forgetPartiesRead()
{
    partiesRead() = PartiesRead();
}
ZEM_MODULE_RESET(forgetPartiesRead);

using zem::prtAmount;
using zem::prtLabelLine;
using zem::prtSeparator;

// The fields of one card-approval block of the head.
struct CardBlock
{
    // The members are references into the slip head, so a block is valid only while that head
    // lives and shows later changes to it.
    const Money &card;
    const QString &danNo, &comName, &cardNo, &gubun, &cmitDate, &cmitNo, &gamyNo, &msg2, &msg3;
};

// The fields are matched by position. Eight of them are QString references, so two swapped entries
// would still compile and print under the wrong labels.
std::array<CardBlock, 3> cardBlocks(const ChitHead &h)
{
    return {{
        {h.Card1, h.DanNo1, h.CdComName1, h.CardNo1, h.CdGubun1, h.CmitDate1, h.CmitNo1, h.GamyNo1,
            h.Card1Msg2, h.Card1Msg3},
        {h.Card2, h.DanNo2, h.CdComName2, h.CardNo2, h.CdGubun2, h.CmitDate2, h.CmitNo2, h.GamyNo2,
            h.Card2Msg2, h.Card2Msg3},
        {h.Card3, h.DanNo3, h.CdComName3, h.CardNo3, h.CdGubun3, h.CmitDate3, h.CmitNo3, h.GamyNo3,
            h.Card3Msg2, h.Card3Msg3},
    }};
}

// Non-empty texts, each on its own line.
QString presentLines(std::initializer_list<QString> texts)
{
    QString result;
    for (const QString &text : texts) {
        if (!text.isEmpty())
            result += text + PrtLf;
    }
    return result;
}

// Zero amounts are left out, but negative ones are printed. A sale paid with 3000 cash and 7000 by
// card gets two lines.
QString paymentLines(const ChitHead &h)
{
    QString text;
    const std::pair<const Money &, const char16_t *> payments[] = {
        {h.Money, u"현 금 금 액 : "},
        {h.JaSangpum, u">자사상품권 : "},
        {h.TaSangpum, u">타사상품권 : "},
        {h.Card, u"카 드 금 액 : "},
        {h.Oisang, u"외 상 판 매 : "},
        {h.CSobi, u"사 내 소 비 : "},
    };
    for (const auto &[amount, label] : payments) {
        if (!amount.isZero())
            text += prtLabelLine(QString::fromUtf16(label), prtAmount(amount));
    }
    // Received money and change go together: with 10000 received and no change, the change line
    // still prints as 0.
    if (!h.RGum.isZero() || !h.CGum.isZero()) {
        text += prtSeparator() + prtLabelLine(QStringLiteral("받 은 금 액 : "), prtAmount(h.RGum))
            + prtLabelLine(QStringLiteral("거 스 름 돈 : "), prtAmount(h.CGum));
    }
    return text;
}

// The customer's point standing is printed only for a slip marked on-line (OnLineChk 1); the
// points added or used by this sale are printed either way.
QString pointsBlock(const ChitHead &h)
{
    const bool online = h.OnLineChk == 1;
    const auto inParens
        = [](QChar open, Money value, QChar close) { return open + prtAmount(value) + close; };
    const auto wonAnd = [](Money won, Money points) {
        return QStringLiteral("￦") + prtAmount(won) + QStringLiteral(" (") + prtAmount(points)
            + QStringLiteral(")");
    };
    QString text = prtSeparator()
        + prtLabelLine(QStringLiteral("고 객 번 호 : "), CurToStr(h.CstNo, 0, 0))
        + prtLabelLine(QStringLiteral("고 객 성 명 : "), StrLeftB(h.CstName, 28));
    // The earlier standing is derived, not stored: 1500 points now with 200 added by this sale
    // prints 1300.
    if (online)
        text += prtLabelLine(QStringLiteral("이 전 점 수 : "), prtAmount(h.CstNPnt - h.CstAddPnt));
    text += prtLabelLine(QStringLiteral("추 가 점 수 : "), prtAmount(h.CstAddPnt));
    if (!h.CstAddGdsPnt.isZero())
        text
            += prtLabelLine(QStringLiteral("판매점수(+) : "), inParens(u'(', h.CstAddGdsPnt, u')'));
    if (!h.CstMoneySubPnt.isZero())
        text += prtLabelLine(
            QStringLiteral("사용점수(-) : "), wonAnd(h.CstPntToMoney, h.CstMoneySubPnt));
    if (!h.CstCoinAddPnt.isZero())
        text += prtLabelLine(
            QStringLiteral("잔돈점수(+) : "), wonAnd(h.CstCoinToMoney, h.CstCoinAddPnt));
    if (!h.CstPntUpAdd.isZero())
        text += prtLabelLine(QStringLiteral("상품점수{+} : "), inParens(u'{', h.CstPntUpAdd, u'}'));
    if (!h.CstPntUpMulti.isZero())
        text += prtLabelLine(
            QStringLiteral("판매할증{+} : "), inParens(u'{', h.CstPntUpMulti, u'}'));
    if (!h.CstPntUpCnt.isZero())
        text += prtLabelLine(QStringLiteral("추가점수{+} : "), inParens(u'{', h.CstPntUpCnt, u'}'));
    if (online) {
        text += prtLabelLine(QStringLiteral("현 재 점 수 : "), prtAmount(h.CstNPnt));
        if (!h.CstUseAblePntWon.isZero())
            text += prtLabelLine(QStringLiteral("사용 가능액 : "),
                QStringLiteral("￦") + prtAmount(h.CstUseAblePntWon));
    }
    return text;
}

// The name is cut to 28 code-page bytes, the width of the value column. The balances before and
// after the sale need an on-line slip, while the previous day's balance is printed regardless.
QString supplierBlock(const ChitHead &h)
{
    QString text = prtSeparator()
        + prtLabelLine(QStringLiteral("거래처 번호 : "), LngToStr2(h.TrsNo, 0, 0))
        + prtLabelLine(QStringLiteral("거 래 처 명 : "), StrLeftB(h.TrsName, 28))
        + prtLabelLine(QStringLiteral("전 일 잔 액 : "), prtAmount(h.TrsYMisu));
    if (h.OnLineChk == 1) {
        text += prtLabelLine(QStringLiteral("이 전 잔 액 : "), prtAmount(h.TrsCMisu))
            + prtLabelLine(QStringLiteral("현 재 잔 액 : "), prtAmount(h.TrsNMisu));
    }
    return text;
}

// The card blocks; keyedIn tells whether an approval was keyed in by hand.
QString cardDoc(const ChitHead &h, bool &keyedIn)
{
    QString text;
    for (const CardBlock &block : cardBlocks(h)) {
        // The amount alone decides whether a block is used; other fields filled beside a zero
        // amount are ignored.
        if (block.card.isZero())
            continue;
        // The flag is only ever raised, so one keyed-in approval among the three is enough. The
        // caller must start it at false.
        keyedIn = keyedIn || block.gamyNo == QLatin1String("KeyIn");
        // "00" prints as a lump-sum payment; other values are taken as a number of months, so "03"
        // prints as "03개월".
        const QString kind = block.gubun == QLatin1String("00")
            ? QStringLiteral("일시불")
            : block.gubun + QStringLiteral("개월");
        text += prtSeparator() + prtLabelLine(QStringLiteral("밴 사 제 출 : "), VanName())
            + prtLabelLine(QStringLiteral("단말기 번호 : "), block.danNo)
            + prtLabelLine(QStringLiteral("승 인 카 드 : "), block.comName)
            + prtLabelLine(QStringLiteral("카 드 번 호 : "), zem::maskCardNumber(block.cardNo))
            + prtLabelLine(QStringLiteral("거 래 구 분 : "), kind)
            + prtLabelLine(QStringLiteral("승 인 일 자 : "), block.cmitDate)
            + prtLabelLine(QStringLiteral("승 인 번 호 : "), block.cmitNo)
            + prtLabelLine(QStringLiteral("가맹점 번호 : "), block.gamyNo)
            + prtLabelLine(QStringLiteral("승 인 금 액 : "), prtAmount(block.card));
        if (!block.msg2.isEmpty() || !block.msg3.isEmpty())
            text += prtSeparator() + presentLines({block.msg2, block.msg3});
    }
    return text;
}

// A copy behind the receipt: the card sales slip or the points-use slip.
QString attachedCopy(const ChitHead &h, qint32 mode, const QString &title, const QString &body)
{
    return zem::prtWideText(title) + PrtTitleLine() + PrtHeadLines(h.Date, h.WrtTime, h.ChtNo)
        + body + prtSeparator() + QStringLiteral("판 매 전 표 : ") + LngToStr2(h.ChtNo, 0, 0)
        + PrtLf + prtSeparator() + PrtCashierLine(mode, QString()) + zem::prtCopyEnd();
}

// A non-empty printDate replaces the slip's date in the header, cashier line and barcode caption,
// and leaves out the card approvals, slip references and attached slips.
void buildReceipt(const ChitHead &h, const ChitLines &lines, qint32 mode, const QString &printDate)
{
    const bool override = !printDate.isEmpty();
    PrtDoc.clear();
    PrtCardDoc.clear();
    PrtPointDoc.clear();
    bool keyedIn = false;

    QString &doc = PrtDoc;
    if (mode == 1)
        doc += QStringLiteral("(재 발 행 영 수 증)") + PrtLf;
    // A slip carries at most one credit mark and one cash-receipt mark: a credit amount wins over
    // the repayment flag, and a cash-receipt number wins over a cancellation number.
    if (!h.Oisang.isZero())
        doc += QStringLiteral("(외 상 판 매 전 표)") + PrtLf;
    else if (h.Sss10 == 1)
        doc += QStringLiteral("(외 상 입 금 전 표)") + PrtLf;
    if (h.MoneyBillNo != 0)
        doc += QStringLiteral("(현 금 영 수 전 표)") + PrtLf;
    else if (h.Sss8 != 0)
        doc += QStringLiteral("(현 금 영 수 취 소):") + LngToStr2(h.Sss8, 0, 0) + PrtLf;
    doc += PrtTitleLine() + PrtHeadLines(override ? printDate : h.Date, h.WrtTime, h.ChtNo);
    if (!(PosPrnHead1.isEmpty() && PosPrnHead2.isEmpty() && PosPrnHead3.isEmpty()))
        doc += prtSeparator() + PrtWideOn + presentLines({PosPrnHead1, PosPrnHead2, PosPrnHead3})
            + PrtWideOff;
    doc += prtSeparator();

    zem::PrtGoodsTotals totals;
    doc += zem::prtGoodsLines(lines, totals, true); // the sums first, then their lines
    doc += prtSeparator() + zem::prtTotals(totals) + paymentLines(h);

    if (!h.CstKey.isZero()) {
        PrtPointDoc = pointsBlock(h);
        doc += PrtPointDoc;
    }
    if (!h.TrsKey.isZero())
        doc += supplierBlock(h);

    if (!override) {
        PrtCardDoc = cardDoc(h, keyedIn);
        // Sss6 and Sss7 hold the number and date of the slip linked to this one. A negative total
        // means this is the return, so the reference names the sale; otherwise it names the
        // return. Slip 12 of 20240105 prints as "240105-12" when gsPanDay is another day.
        if (h.Sss6 != 0) {
            doc += prtSeparator()
                + (h.Hab < Money() ? QStringLiteral("판 매 전 표 : ")
                                   : QStringLiteral("반 품 전 표 : "))
                + zem::prtSlipRef(LngFmt8(h.Sss7, 0), gsPanDay, h.Sss6) + PrtLf;
        }
        // For a cash receipt the save puts the start of the masked number into DanNo3; seven
        // characters of it are shown here.
        if (h.MoneyBillNo != 0) {
            doc += prtSeparator() + QStringLiteral("현 금 영 수 : ")
                + zem::prtSlipRef(h.MoneyBillDate, h.Date, h.MoneyBillNo) + QStringLiteral(" - ")
                + StrLeft(h.DanNo3, 7) + QStringLiteral("****") + PrtLf;
        }
    }

    // PrtCardDoc is still empty under a print-date override, so nothing is added for it.
    doc += PrtCardDoc + prtSeparator() + zem::prtMarkLegend() + PrtCashierLine(mode, printDate);
    if (h.OnLineChk == 2)
        doc += QStringLiteral("오프라인에서 계산한 영수증") + PrtLf;
    if (h.PosNo != giSetPosNo)
        doc += QStringLiteral("전표기록 계산대 번호 : ") + LngToStr2(h.PosNo, 0, 0) + PrtLf;
    const QString messages
        = presentLines({PosPrnMsg1, PosPrnMsg2, PosPrnMsg3, PosPrnMsg4, PosPrnMsg5});
    if (!messages.isEmpty())
        doc += prtSeparator() + messages;
    doc += PrtLf;

    // The barcode identifier keeps the slip's own date even under an override; only the caption
    // shows the print date. With an empty caption the identifier itself is printed.
    PrtIdText = SaleSlipId(h.Date, h.ChtNo, h.Hab);
    PrtIdShow = override ? StrMid(printDate, 3, 6) + LngFmt6(h.ChtNo, 0)
            + LngFmt2(ChtCheckNo(h.Hab), 0) + QStringLiteral("*")
                         : QString();
    doc += PrtIdBarcode(PrtIdText, PrtIdShow) + zem::prtCopyEnd();

    if (override)
        return;
    // The attached slips are appended to PrtDoc after the receipt's cut, so they come out as
    // separate papers and are repeated with each copy of a credit sale.
    if (!h.Card.isZero() && (PosCardCnt == 0 || keyedIn))
        doc += attachedCopy(h, mode, QStringLiteral("  (카드 매출 전표)"), PrtCardDoc);
    if (!h.CstMoneySubPnt.isZero())
        doc += attachedCopy(h, mode, QStringLiteral("  (고객 점수 사용)"), PrtPointDoc);
}

} // namespace

void PrtReceipt(const QString &date, qint32 chtNo, qint32 mode)
{
    // Runs on every return, a refused print included; otherwise a leftover date would be applied
    // to the next receipt.
    const auto clearOverride = qScopeGuard([] { gsPanHelpWhere.clear(); });
    // Passed as a function so that slipPrintAllowed decides when the slip is loaded; modes other
    // than 1 load nothing and yield -1.
    const auto reload = [&] { return mode == 1 ? PanChitLoadById(date, chtNo, 0) : -1; };
    if (!zem::slipPrintAllowed(mode, reload))
        return;

    ChitHead &head = gPanChitCs;
    // The save of this sale read them a moment ago: not asked again for its receipt.
    const PartiesRead justRead = std::exchange(partiesRead(), PartiesRead());
    // Date and number must both match. The record was taken out above, so printing the same slip
    // again reads the masters afresh.
    if (justRead.date != head.Date || justRead.chtNo != head.ChtNo)
        zem::refreshSaleParties(head);
    // A slip put in memory by the caller prints as a reprint too.
    zem::printReceipt(head, gPanGodsCs, mode == 0 ? 0 : 1, gsPanHelpWhere);
}

void zem::refreshSaleParties(ChitHead &head)
{
    // No key has no master row: nothing to ask the database.
    if (!head.CstKey.isZero()) {
        zem::refreshSlipCustomer(head);
    } else {
        // Cleared so that a slip without a customer does not print details left in the head.
        head.CstNo = Money();
        head.CstName = head.CstJuso = head.CstTel = head.CstHp = head.CstEmail = QString();
    }
    if (!head.TrsKey.isZero()) {
        if (zem::mainMetBusy())
            return;
        LoadTrsName(head.TrsKey);
        // Checked again because the read itself may meet the busy database; the two globals below
        // might then not belong to this supplier, so the head keeps its own values.
        if (zem::mainMetBusy())
            return;
        head.TrsNo = giTrsPrtNo;
        head.TrsName = gsTrsPrtName;
    } else {
        head.TrsNo = 0;
        head.TrsName = QString();
    }
}

void zem::printReceipt(
    const ChitHead &head, const ChitLines &lines, qint32 mode, const QString &printDate)
{
    buildReceipt(head, lines, mode, printDate);
    qint32 copies = 1;
    // Only 2 and 3 raise the count; any other setting, 0 included, prints one copy.
    if (!head.Oisang.isZero() && (giSetOiPrnSu == 2 || giSetOiPrnSu == 3))
        copies = giSetOiPrnSu;
    for (qint32 copy = 0; copy < copies; ++copy)
        PrinterOut(PrtDoc);
}

// To be called after the slip is stored, since the save may move to another free number while it
// writes.
void zem::salePartiesRead(const ChitHead &head)
{
    partiesRead() = {head.Date, head.ChtNo};
}

void zem::forgetSalePartiesRead()
{
    forgetPartiesRead();
}
