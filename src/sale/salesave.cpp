#include "sale/salesave.h"

#include "foundation/cardnumber.h"
#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "records/customers.h"
#include "records/panchitwriter.h"
#include "sale/actionlog.h"
#include "records/panmoney.h"
#include "records/poslogs.h"
#include "records/salestables.h"
#include "records/sentrecord.h"
#include "records/temdatawriter.h"
#include "sale/chitbuild.h"
#include "sale/oldformatcopy.h"
#include "sale/outbox.h"
#include "sale/points.h"
#include "sale/receipt.h"
#include "sale/salenumbering.h"
#include "sale/saleslots.h"
#include "sale/sidewrites.h"
#include "sale/snapshot.h"
#include "store/chitwrite.h"
#include "store/heldstore.h"
#include "store/owedreceipts.h"
#include "store/slippurge.h"
#include "store/slipwrite.h"
#include "store/sliprecords.h"
#include "store/storequery.h"

#include <functional>
#include <optional>

namespace {

constexpr qint32 CreditRepayment = -2;
constexpr qint32 Return = -1;

bool failed()
{
    LastErrMark = QStringLiteral("?");
    return false;
}

// The records one save writes from: the sale in progress.
struct SaleRecords
{
    ChitHead &head;
    ChitLines &lines;
    PanMoneyCsRec &money;
    // The slip a return returns (gPanChitCsOrg).
    QString returnedDate;
    qint32 returnedNo = 0;
    // What the last write stored as rows of their own.
    SavedSlips written;

    bool hasMoney() const { return !money.Money.isZero(); }
};

SaleRecords saleInProgress()
{
    return {gPanChitCs, gPanGodsCs, gPanMoneyCs, gPanChitCsOrg.Date, gPanChitCsOrg.ChtNo, {}};
}

// The money slip takes the sale's date, number and parties.
void moneySlipFromHead(const ChitHead &head, PanMoneyCsRec &money)
{
    zem::copyHeadFields(head, money);
    money.No = 0;
    money.ChtDate = head.Date;
}

void fitTaxSplit(PanMoneyCsRec &money)
{
    const Money parts = money.Tax + money.NTax + money.ZTax;
    if (money.Money.isZero() || money.Money == parts)
        return;
    // Same for a cancelled receipt: the ratio carries the sign of Money into every part.
    const Money ratio = CurDiv(money.Money, parts, 0);
    money.Tax = CurMul(money.Tax, ratio, 1);
    money.NTax = CurMul(money.NTax, ratio, 1);
    money.ZTax = CurMul(money.ZTax, ratio, 1);
    money.Tax += money.Money - (money.Tax + money.NTax + money.ZTax);
    money.Gum = CalcSupply(money.Tax);
    money.Buga = money.Tax - money.Gum;
}

// Numbers and stores the money slip locally; the head learns its identification text.
bool storeMoneySlip(SaleRecords &sale)
{
    moneySlipFromHead(sale.head, sale.money);
    fitTaxSplit(sale.money);
    if (!zem::insertMoneySlip(sale.money))
        return false;
    sale.written.money
        = zem::SlipKey(sale.money.Year, sale.money.Mon, sale.money.Day, sale.money.No);
    sale.head.DanNo3 = StrLeft(zem::maskCardNumber(sale.money.CardNo), 15);
    return true;
}

// The held copy of the sale goes with the save that completes it.
bool dropHeldCopy()
{
    const zem::PaymentHeldCopy &held = zem::paymentHeldCopy();
    if (held.no == 0)
        return true;
    const zem::SlipKey key = zem::slipKeyOfDate(held.date, held.no);
    return DbWatChitDelete(key.year, key.month, key.day, key.number)
        && DbWatGodsDelete(key.year, key.month, key.day, key.number);
}

// Everything the sale writes on the local connection.
bool writeLocalSale(SaleRecords &sale, qint32 mode)
{
    ChitHead &head = sale.head;
    PanMoneyCsRec &money = sale.money;
    const bool hasMoney = sale.hasMoney();
    if (hasMoney) {
        if (!storeMoneySlip(sale))
            return false;
        if (money.Money > Money()) {
            head.MoneyBillDate = money.Date;
            head.MoneyBillNo = money.No;
        } else {
            head.MoneyBillDate = QString();
            head.MoneyBillNo = 0;
            head.Sss8 = money.No;
        }
    }
    head.PosNo = giSetPosNo;
    head.PsnKey = LogPsnKey;
    head.Sss3 = 0;
    if (mode == CreditRepayment) {
        head.Sss10 = 1;
        if (!zem::rewriteSaleHead(head))
            return false;
    } else {
        if (!zem::insertSaleHead(head, 0) || !zem::insertSaleLines(sale.lines, head.ChtNo, 0))
            return false;
        if (hasMoney) {
            if (!DbPanMoneyChitLink(money.Date, money.No, head.Date, head.ChtNo))
                return false;
            money.ChtDate = head.Date;
            money.ChtNo = head.ChtNo;
        }
    }
    if (mode == Return) {
        if (!DbPanChitCrossLink(head.Date, head.ChtNo, sale.returnedDate, sale.returnedNo)
            || !DbPanChitCrossLink(sale.returnedDate, sale.returnedNo, head.Date, head.ChtNo))
            return false;
        head.Sss6 = sale.returnedNo;
        head.Sss7 = StrToLng(sale.returnedDate);
    }
    // A repayment's slip too: it holds the repayment's figures now, and its reprint is
    // the repayment's receipt.
    sale.written.sale = zem::SlipKey(head.Year, head.Mon, head.Day, head.ChtNo);
    // The approvals are spent with the save: the recovery slip goes in the same commit. The
    // receipt is owed until the payment's print step is over.
    return DbZeroChitDelete() && dropHeldCopy()
        && zem::keepOwedReceipt({head.Date, head.ChtNo, head.Hab});
}

// The local part of a cash receipt for the stored slip: the money slip and the slip's
// bill mark.
bool writeLocalReceipt(SaleRecords &sale, qint32 &mark)
{
    ChitHead &head = sale.head;
    const PanMoneyCsRec &money = sale.money;
    if (!storeMoneySlip(sale))
        return false;
    mark = money.Money > Money() ? 1 : 0;
    head.MoneyBillDate = mark ? money.Date : QString();
    head.MoneyBillNo = mark ? money.No : 0;
    return DbPanChitBillUpdate(
        head.Date, head.ChtNo, head.MoneyBillDate, head.MoneyBillNo, head.DanNo3);
}

void oldMoneyFill(const PanMoneyCsRec &money, PanMoneyRec &row);

// The older-format money slip on the main connection, under its slip's number there; with
// the outbox, first its copy waiting in the local database. A slip that has not reached
// the main database yet is followed by its money slip in the send.
bool writeOldMoney(bool outbox, zem::OutboxCopy &copy)
{
    const PanMoneyCsRec &money = gPanMoneyCs;
    if (outbox) {
        const zem::OffLineWrite offLine;
        if (!PanOldMoneySave())
            return false;
        zem::keptInOutbox(copy.money);
    }
    qint32 slipOnMain = money.ChtNo;
    if (outbox && money.ChtNo > 0) {
        if (!zem::slipNumberOnMain(money.Year, money.Mon, money.Day, money.ChtNo, slipOnMain))
            return false;
        if (slipOnMain == 0)
            return true;
    }
    ClearPanMoneyInst();
    oldMoneyFill(money, gPanMoneyW);
    gPanMoneyW.PmoChtNo = slipOnMain;
    if (!InsertPanMoney(0))
        return false;
    copy.money.mainNo = gPanMoneyW.PmoNo;
    return true;
}

// A rewrite of the stored slip in gPanChitCs (rewrite: the older-format writer): always a
// record of its own, with an identity, applied once after the slip it rewrites. On-line it
// is applied on the main database in the same attempt when the slip stands there; off-line
// the record alone.
bool writeRewrite(
    zem::Rewrite kind, qint32 mark, zem::OutboxCopy &copy, const std::function<bool()> &rewrite)
{
    return zem::keepRewrite(kind, gPanChitCs, mark, copy)
        && (zem::mainSharesLocal() || zem::rewriteOnMain(copy, rewrite));
}

// On the main database the customer's sales total and points as it holds them with this
// sale, others' sales that came between included: its receipt prints them. Read under
// the row's lock this save's write took, so no other sale moves them before the commit.
// When another checkout's sale did come between, the slip's stored copies (here, and the
// older-format summary there when oldList) are rewritten to say the same.
bool readBackStanding(bool oldList)
{
    ChitHead &head = gPanChitCs;
    std::optional<zem::CstTotals> totals;
    if (head.CstKey.isZero())
        return true;
    if (!zem::readCstTotals(head.CstKey, totals))
        return false;
    if (!totals || (totals->panme == head.CstNGum && totals->jumsu == head.CstNPnt))
        return true;
    zem::setCstStanding(head, totals->panme, totals->jumsu);
    if (!zem::rewriteSaleHead(head))
        return false;
    if (!oldList)
        return true;
    PanOldListFill();
    return ReplacePanList();
}

// The older-format rows of the sale: with the outbox, first their copy waiting in the local
// database (a rewrite's record), then the main database's own.
bool writeMainSale(qint32 mode, bool hasMoney, bool outbox, zem::OutboxCopy &copy)
{
    if (hasMoney && !writeOldMoney(outbox, copy))
        return false;
    if (mode == CreditRepayment) {
        const bool written = writeRewrite(zem::Rewrite::Repayment, hasMoney ? 1 : 0, copy,
            [hasMoney] { return PanOldCopyUpdate(hasMoney); });
        // Only a slip rewritten there moved the customer's figures on the main database.
        return written && (copy.rewriteMainNo == 0 || readBackStanding(false));
    }
    if (!outbox)
        return PanOldCopyInsert(hasMoney);
    {
        const zem::OffLineWrite offLine;
        if (!PanOldCopyInsert(hasMoney))
            return false;
        copy.slipNo = gPanChitCs.ChtNo;
    }
    return PanOldCopyInsert(hasMoney) && readBackStanding(true);
}

// The checkout's completion row goes with the sale as its older-format rows do (the outbox
// keeps its copy): every completed sale has it, whatever stops the till afterwards. On the
// main database it names the slip at the number the slip has there; a repaid slip that has
// not arrived there yet is followed by its row in the send.
bool writeCompletionRow(
    const SaveCompletionRow &completion, qint32 mode, bool outbox, zem::OutboxCopy &copy)
{
    const ChitHead &head = gPanChitCs;
    const QString detail = !completion.detail.isEmpty() ? completion.detail
        : QStringLiteral("판매금액:") + CurToStr(head.Hab, 0, 0)
            + (giReceiptSkip == 1 ? QStringLiteral(" 영수증X") : QString());
    // The sale as its receipt prints it: the customer and supplier as the save read them.
    const QString snapshot = completion.snapshot ? PanSaleToText() : QString();
    const auto write = [&](qint32 chtNo) {
        return PosLogWrite(zem::PlgCheckout, QStringLiteral("계산완결"), detail, head.Date,
            chtNo, 0, snapshot);
    };
    if (!outbox)
        return write(head.ChtNo);
    {
        const zem::OffLineWrite offLine;
        if (!write(head.ChtNo))
            return false;
        // An undated row is written nowhere.
        if (zem::isDated(giPanYear, giPanMon, giPanDay))
            zem::keptInOutbox(copy.completion);
    }
    const qint32 mainNo = mode == CreditRepayment ? copy.rewriteMainNo : head.ChtNo;
    if (mainNo == 0)
        return true;
    if (!write(mainNo))
        return false;
    copy.completion.mainNo = mainNo;
    return true;
}

// The older-format PanMoney row of a money slip (left as it is when its Money is 0).
void oldMoneyFill(const PanMoneyCsRec &money, PanMoneyRec &row)
{
    if (money.Money.isZero())
        return;
    zem::copyHeadFields(money, row);
    row.PmoNo = 0;
    row.PmoHab = money.Money;
    row.PmoTax = money.Tax + money.ZTax;
    row.PmoGum = money.Gum + money.ZTax;
    row.PmoCardNo = StrLeftB(money.CardNo, 40);
    row.PmoCmitNo = StrLeftB(money.CmitNo, 10);
    row.PmoCmitDate = StrLeftB(money.CmitDate, 10);
    row.PmoJunsong = OnOffLineSel == 1 ? 1 : 0;
}

// Sends what earlier saves left waiting, so this one follows them, and takes the on-line
// flag of now.
void beginSave()
{
    zem::forgetSalePartiesRead();
    // A payment that met a busy main database waits for it no more.
    if (!zem::mainMetBusy())
        (void)zem::sendWaiting(zem::RowsSentInPassing);
    giSaveOnOffLine = OnOffLineSel;
}

// Both marks or neither: the slip and its cash receipt tell the same.
bool markOffLine(const SavedSlips &slips)
{
    QSqlDatabase local = PosCn;
    if (!local.transaction())
        return false;
    if (DbSaleOffLineMark(slips))
        return zem::commitOrRollback(local);
    local.rollback();
    return false;
}

zem::OutboxCopy copyOfDay(const ChitHead &head)
{
    zem::OutboxCopy copy;
    copy.year = head.Year;
    copy.month = head.Mon;
    copy.day = head.Day;
    return copy;
}

} // namespace

bool PanSaleSave(const SaveCompletionRow &completion)
{
    beginSave();
    const qint32 mode = giCashMode;
    const bool hasMoney = !gPanMoneyCs.Money.isZero();
    gPanChitCs.OnLineChk = OnOffLineSel;
    gPanChitCs.DanNo3 = QString();
    gPanChitCs.MoneyBillDate = QString();
    gPanChitCs.MoneyBillNo = 0;
    gPanMoneyCs.OnLineChk = OnOffLineSel;
    SaleRecords sale = saleInProgress();
    const zem::SalePointFigures payment(sale.head);
    const bool saved = zem::saveToOutbox(giSaveOnOffLine, [&](zem::OutboxCopy &copy) {
        const bool outbox = !zem::mainSharesLocal();
        const auto write = [&] {
            copy = copyOfDay(sale.head);
            sale.written = {};
            payment.restore(sale.head);
            // Written again as off-line when the main database did not take it, a credit
            // sale's slip that a repayment rewrites too.
            sale.head.OnLineChk = OnOffLineSel;
            sale.money.OnLineChk = OnOffLineSel;
            // Its grade premium settled before the rows that carry its points.
            return zem::keepPointUpUse(copy) && writeLocalSale(sale, mode)
                && writeMainSale(mode, hasMoney, outbox, copy)
                && writeCompletionRow(completion, mode, outbox, copy)
                && zem::keepSaleSideWrites(hasMoney, true, copy);
        };
        // A new slip takes the first number free on both databases; a rewrite keeps its own.
        return mode == CreditRepayment ? write() : zem::writeUnderFreeSaleNumber(write);
    }, {}, [&] {
        // The customer and supplier as their masters hold them, read once, before the main
        // transaction: a shared SQLite main database is not held locked while they are read.
        if (completion.snapshot)
            zem::refreshSaleParties(sale.head);
    });
    if (saved)
        zem::savedSideWrites(true);
    // Its receipt prints as an off-line sale's: the figures read from the main database
    // with it (the customer's points, the supplier's balance) were never committed there.
    // The slips it stored or rewrote, committed before the main database failed, say so
    // too for a reprint.
    if (saved && zem::lastSaveWaits()) {
        gPanChitCs.OnLineChk = 2; // as OnOffLineSel off-line
        gPanMoneyCs.OnLineChk = 2;
        if (!markOffLine(sale.written))
            qWarning("sale save: the waiting slips are not marked off-line");
    }
    // Its receipt prints them as the save read them, at the number the slip was stored under.
    if (saved && completion.snapshot)
        zem::salePartiesRead(gPanChitCs);
    return saved;
}

bool PanSaleSave()
{
    return PanSaleSave(SaveCompletionRow());
}

bool PanMoneySave(const QString &, qint32)
{
    beginSave();
    gPanMoneyCs.OnLineChk = OnOffLineSel;
    const bool hasMoney = !gPanMoneyCs.Money.isZero();
    SaleRecords sale = saleInProgress();
    const bool saved = zem::saveToOutbox(giSaveOnOffLine, [&](zem::OutboxCopy &copy) {
        const bool outbox = !zem::mainSharesLocal();
        qint32 mark = 0;
        copy = copyOfDay(sale.head);
        // The receipt's approval request is spent with the money slip that stores its answer.
        return (!hasMoney
                   || (writeLocalReceipt(sale, mark) && DbZeroChitDelete()
                       && writeOldMoney(outbox, copy)))
            && writeRewrite(zem::Rewrite::BillMark, mark, copy,
                [&mark] { return PanOldBillMark(mark); })
            && zem::keepSaleSideWrites(hasMoney, false, copy);
    });
    if (saved)
        zem::savedSideWrites(false);
    return saved;
}

void PanMoneyTaxFit()
{
    fitTaxSplit(gPanMoneyCs);
}

bool PanOldMoneySave()
{
    ClearPanMoneyInst();
    oldMoneyFill(gPanMoneyCs, gPanMoneyW);
    return InsertPanMoney(0);
}

namespace {

// A cash receipt approved during the payment stays with the recovery slip as money slip 0
// of date 0, so an interruption loses it no more than a card approval.
bool recoveryMoneyInsert()
{
    if (gPanMoneyCs.Money.isZero())
        return true;
    PanMoneyCsRec money = gPanMoneyCs;
    money.Year = money.Mon = money.Day = 0;
    money.Date = QStringLiteral("00000000");
    money.No = 0;
    money.ChtNo = 0;
    return zem::insertStoreRow(PosCn, QStringLiteral("PanMoneyCs"), money);
}

} // namespace

bool ZeroChitSave(qint32 mode, qint32 a, qint32 b)
{
    QSqlDatabase local = PosCn;
    if (!local.transaction())
        return failed();
    bool written = DbZeroChitDelete();
    if (written && mode == 1) {
        gPanChitCsBak = gPanChitCs;
        ChitHead &head = gPanChitCs;
        head.Year = head.Mon = head.Day = 0;
        head.Date = QStringLiteral("00000000");
        head.ChtNo = 0;
        head.Junsong = giCashMode;
        head.WrtDate = gPanChitCsOrg.Date;
        head.OnLineChk = gPanChitCsOrg.ChtNo;
        head.Commit = 10 * a + b;
        const auto stampLines = [] {
            for (ChitLine &line : gPanGodsCs) {
                if (!line.GdsKey.isZero())
                    zem::stampLine(line, gPanChitCs, line.SeqNo);
            }
        };
        stampLines();
        written = DbPanChitInsert(1) && DbPanGodsInsert(1) && recoveryMoneyInsert()
            && zem::keepRecoveryHeldSlips();
        gPanChitCs = gPanChitCsBak;
        stampLines();
    }
    if (written && local.commit())
        return true;
    local.rollback();
    return failed();
}

bool TerminateDepositSave()
{
    ClearTemDataInst();
    gTemDataW = gTemDataCs;
    gTemDataW.TemChtNo = 0;
    return InsertTemData();
}
