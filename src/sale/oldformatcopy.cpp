/*
 * Copies a sale into the older-format records by filling the write globals from gPanChitCs and
 * then calling the insert or update functions. gPanChitW is filled first, because the summary,
 * card and goods rows take shared fields from it. A refused statement ends the work with false,
 * and what was already written is left to the caller's transaction. A delivery slip goes the same
 * way from gBdlChitCs, as a single row.
 */
#include "sale/oldformatcopy.h"

#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "records/customers.h"
#include "records/panchit.h"
#include "records/panchitwriter.h"
#include "records/panmoney.h"
#include "store/sliprecords.h"

namespace {

// The sent flag of a row written now: 0 waits for the transfer.
qint32 sentFlag()
{
    // Only the value 1 marks the row as sent; any other setting leaves it waiting.
    return OnOffLineSel == 1 ? 1 : 0;
}

// A supplier-less sale is booked on the shop's general account.
const Money NoTraderKey = Money::fromInt(8800000000);

void fillCardSummary(PanChitRec &row, const ChitHead &head)
{
    const ChitCardBlock first = zem::cardBlock(head, 1);
    const ChitCardBlock second = zem::cardBlock(head, 2);
    // The head has one set of card columns, so two approvals leave a marker text there, with both
    // company numbers joined by a plus; PanOldListFill puts the details into separate card rows.
    if (!first.Card.isZero() && !second.Card.isZero()) {
        row.PctCardNo = QStringLiteral("*카드2건승인*");
        row.PctCdComNo = QStringLiteral("9999");
        row.PctGamyNo = LngFmt4(first.CdComNo, 0) + u'+' + LngFmt4(second.CdComNo, 0);
        return;
    }
    // Without a card the row's card fields stay untouched, which is why the insert and update
    // paths call clearWriteSet before filling.
    if (first.Card.isZero() && second.Card.isZero())
        return;
    // Exactly one amount is non-zero here, so a card held in block 2 alone still reaches the
    // summary.
    const ChitCardBlock &card = first.Card.isZero() ? second : first;
    row.PctCdComNo = LngFmt4(card.CdComNo, 0);
    row.PctCdComName = card.CdComName;
    row.PctGaSel = 0;
    row.PctHalSel = 0;
    row.PctCardNo = card.CardNo;
    row.PctCardDate = QString();
    row.PctCdGubun = card.CdGubun;
    row.PctCmitNo = card.CmitNo;
    row.PctCmitDate = card.CmitDate;
    row.PctGamyNo = card.GamyNo;
}

void fillCardRow(PanCardRec &row, const ChitHead &head, qint32 block)
{
    const ChitCardBlock card = zem::cardBlock(head, block);
    zem::copyHeadFields(gPanChitW, row);
    row.PcdSeqNo = block;
    row.PcdCardNo = card.CardNo;
    row.PcdHalbu = card.CdGubun;
    row.PcdCardGum = card.Card;
    row.PcdCmitNo = card.CmitNo;
    row.PcdCmitDate = card.CmitDate;
    row.PcdCDComNo = LngFmt4(card.CdComNo, 0);
    row.PcdCDComName = card.CdComName;
    row.PcdGamyNo = card.GamyNo;
}

void fillGodsRow(PanGodsRec &row, const ChitLine &line, qint32 seqNo)
{
    zem::copyHeadFields(gPanChitW, row);
    row.PcgSeqNo = seqNo;
    row.PcgGdsKey = line.GdsKey;
    row.PcgSu = line.Su;
    row.PcgMoneySu = line.MoneySu;
    row.PcgCardSu = line.CardSu;
    row.PcgDanga = line.Danga;
    row.PcgGum = line.Hab;
    row.PcgMoneyGum = line.MoneyGum;
    row.PcgCardGum = line.CardGum;
    row.PcgDc = line.Dc;
    row.PcgTax = line.Tax;
    row.PcgGDanga = line.GdsDanga;
    row.PcgGDanga2 = line.GdsDanga2;
    row.PcgGMech = line.GdsMech;
    row.PcgGMech2 = line.GdsMech2;
}

// Goods rows are not cleared here: PanOldCopyInsert does that itself, and an update writes no
// lines.
void clearWriteSet()
{
    ClearPanChitInst();
    ClearPanListInst();
    ClearPanCardInst();
}

} // namespace

void PanOldChitFill(qint32 sss5)
{
    zem::oldChitFill(gPanChitW, gPanChitCs, sss5);
}

void zem::oldChitFill(PanChitRec &row, const ChitHead &head, qint32 sss5)
{
    zem::copyHeadFields(head, row);
    row.PctTrsKey = head.TrsKey.isZero() ? NoTraderKey : head.TrsKey;
    // The older format has no zero-rated column: that part counts as taxed.
    row.PctTax = head.Tax + head.ZTax;
    row.PctGum = head.Gum + head.ZTax;
    row.PctRGum
        = head.Money + head.Card + head.Oisang + head.CSobi + head.CGum + head.CstCoinToMoney;
    // CstPntToMoney is taken out here but not in PctRGum: Money 10000, CstPntToMoney 1000 and CGum
    // 500 give PctMoney 9500, while PctRGum is 10500 if its other parts are zero.
    row.PctMoney = head.Money - head.CstPntToMoney + head.CGum;
    row.PctCdKey = 0;
    fillCardSummary(row, head);
    row.PctJunsong = sentFlag();
    row.PctSss1 = row.PctSss2 = row.PctSss3 = row.PctSss4 = 0;
    row.PctSss5 = sss5;
}

void PanOldListFill()
{
    const ChitHead &head = gPanChitCs;
    PanListRec &row = gPanListW;
    zem::copyHeadFields(gPanChitW, row);
    row.PclSel = 0;
    // Copied second, so a field set by both calls ends with the sale head's value.
    zem::copyHeadFields(head, row);
    // Card rows are filled for two approvals only; a single card is already in the head's summary.
    // Slots match the block numbers, 1 and 2.
    if (!head.Card1.isZero() && !head.Card2.isZero()) {
        fillCardRow(gPanCardW[1], head, 1);
        fillCardRow(gPanCardW[2], head, 2);
    }
}

bool PanOldCopyInsert(qint32 hasMoney)
{
    clearWriteSet();
    ClearPanGodsInst();
    PanOldChitFill(hasMoney);
    if (!InsertPanChit(0))
        return false;
    PanOldListFill();
    if (!InsertPanList(0) || !AddCstTotals(0) || !InsertPanCard(0))
        return false;
    // Older-format lines are numbered without gaps, whatever the sale's slots were.
    qint32 seqNo = 0;
    for (size_t slot = 1; slot <= size_t(ChitLineSlots); ++slot) {
        if (gPanGodsCs[slot].GdsKey.isZero())
            continue;
        ++seqNo;
        fillGodsRow(gPanGodsW[size_t(seqNo)], gPanGodsCs[slot], seqNo);
    }
    return InsertPanGods(0);
}

bool PanOldCopyUpdate(qint32 hasMoney)
{
    // Fetched before the rewrite and stored after PanOldChitFill, which sets the flag of a new row
    // and would overwrite it.
    const qint32 sent = zem::sentFlagForRewrite(
        gPanChitCs.Year, gPanChitCs.Mon, gPanChitCs.Day, gPanChitCs.ChtNo);
    clearWriteSet();
    PanOldChitFill(hasMoney);
    gPanChitW.PctJunsong = sent;
    if (!UpdatePanChit())
        return false;
    PanOldListFill();
    return ReplacePanList() && AddCstTotals(0) && ReplacePanCard();
}

bool PanOldBillMark(qint32 mark)
{
    const qint32 sent = zem::sentFlagForRewrite(
        gPanChitCs.Year, gPanChitCs.Mon, gPanChitCs.Day, gPanChitCs.ChtNo);
    zem::copyHeadKey(gPanChitCs, gPanChitW);
    gPanChitW.PctJunsong = sent;
    gPanChitW.PctSss5 = mark;
    return SetPanChitJunsong(sent, mark);
}

bool BdlCstFill()
{
    const ChitHead &head = gBdlChitCs;
    ClearDlvChitInst();
    DlvChitRec &row = gDlvChitW;
    zem::copyHeadFields(head, row);
    row.DlvNo = 0;
    row.DlvJunsong = sentFlag();
    // Loaded before setDlvCustomer, whose arguments come from the customer print globals rather
    // than from the head.
    if (!head.CstKey.isZero())
        LoadCstPrintInfo(head.CstKey);
    zem::setDlvCustomer(head.CstKey, gcCstPrtNo, gsCstPrtName, gsCstPrtBarcode, gsCstPrtPost,
        gsCstPrtJuso, giCstPrtDegree);
    return InsertDlvChit(0);
}
