/*
 * Brings stored slips back into the sale on screen, and issues or cancels the cash receipt of a
 * stored sale. The ChtLoad methods share load, which refuses while lines are on screen, claims a
 * held slip before touching anything, empties the sale, reads into the shared slip buffers and
 * copies the lines only after a complete read. A claimed held slip is remembered in the object and
 * in takenHeldSlip() until heldSlipSettled or heldSlipDropped ends the claim. ChtCashReceiptStart
 * prepares the globals of the money window from the sale in gPanChitCs, and ChtCashReceipt stores
 * and prints the approved result. returnLoggedFor searches the checkout logs for a return of a
 * given sale.
 */
#include "entry/sliprecall.h"

#include "entry/saleparties.h"
#include "entry/seeksearch.h"
#include "foundation/connections.h"
#include "foundation/notifier.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/sqlrow.h"
#include "records/customers.h"
#include "records/panchitwriter.h"
#include "records/poslogs.h"
#include "records/salestables.h"
#include "records/traders.h"
#include "sale/actionlog.h"
#include "sale/cashreceiptslip.h"
#include "sale/outbox.h"
#include "sale/salesave.h"
#include "sale/saleslots.h"
#include "sale/sidewrites.h"
#include "sale/slipid.h"
#include "sale/slipreload.h"
#include "sale/snapshot.h"
#include "store/approvalasks.h"
#include "store/heldstore.h"
#include "store/slipreaders.h"
#include "store/sliprecords.h"
#include "van/common/vantranrec.h"

#include <QSet>

#include <QSqlQuery>
#include <memory>
#include <utility>

namespace zem {

namespace {

void copyLines(const ChitLines &stored)
{
    qint32 next = 1;
    for (qint32 slot = 1; slot <= ChitLineSlots && next <= SaleLineMax; ++slot) {
        const ChitLine &l = stored[slot];
        // An empty slot is passed over without moving the target line, which keeps gaps out of the
        // sale.
        if (l.GdsKey.isZero())
            continue;
        gcLinGdsKey[next] = l.GdsKey;
        gcLinGdsNo[next] = l.GdsNo;
        gsLinBarcode[next] = l.GdsBarcode;
        gsLinGdsName[next] = l.GdsName;
        gsLinGdsKyg[next] = l.GdsKyg;
        gcLinSu[next] = l.Su;
        gcLinDanga[next] = l.Danga;
        gcLinHab[next] = l.Hab;
        gcLinPanme[next] = l.Panme;
        gsLinBigo[next] = l.Bigo;
        giLinTax[next] = l.Tax;
        giLinZTax[next] = l.ZTax;
        giLinCstNot[next] = l.GdsCstNot;
        giLinBsnNo[next] = l.BsnNo;
        giLinBsnSu[next] = l.BsnSu;
        gcLinBsnGum[next] = l.BsnGum;
        gcLinGdsDanga[next] = l.GdsDanga;
        gcLinGdsMech[next] = l.GdsMech;
        gcLinGdsDanga2[next] = l.GdsDanga2;
        gcLinGdsMech2[next] = l.GdsMech2;
        giLinSss5[next] = l.Sss5;
        ++next;
    }
}

} // namespace

SlipRecall::SlipRecall(SaleEntry &entry, EntryHost &entryHost, RecallHost &host)
    : m_entry(entry)
    , m_entryHost(entryHost)
    , m_host(host)
{
}

bool SlipRecall::ChtLoadPanme(const QString &date, qint32 chtNo, qint32 source)
{
    // Source 1 reads the sale from the log, any other value from the stored sales.
    return load(source == 1 ? Family::SaleLog : Family::Sale, date, 0, chtNo);
}

bool SlipRecall::ChtLoadWait(const QString &date, qint32 chtNo)
{
    return load(Family::Held, date, 0, chtNo);
}

bool SlipRecall::ChtLoadWaitAll(const QString &date, qint32 posNo, qint32 chtNo)
{
    // This is the one family that uses posNo. The others pass 0, and for this till's own held
    // slips takeHeld fills in giSetPosNo.
    return load(Family::HeldAll, date, posNo, chtNo);
}

bool SlipRecall::ChtLoadBdl(const QString &date, qint32 chtNo)
{
    return load(Family::Delivery, date, 0, chtNo);
}

bool SlipRecall::ChtLoadPrt(const QString &date, qint32 chtNo)
{
    return load(Family::Screen, date, 0, chtNo);
}

bool SlipRecall::load(Family family, const QString &date, qint32 posNo, qint32 chtNo)
{
    // The sale on screen would be lost unsaved: the cashier holds or clears it first.
    if (PanLineCount() != 0) {
        CashierNotifier::inform(RecallRefusedText, CashierMessage::Critical);
        return false;
    }
    // The cuts below count on eight digits: 20240115 gives 2024, 1 and 15.
    const QString full = ChtIdDate(date);
    const qint32 year = StrToLng(full.mid(0, 4));
    const qint32 month = StrToLng(full.mid(4, 2));
    const qint32 day = StrToLng(full.mid(6, 2));
    // The claim comes before anything is cleared, so a refused held slip leaves the screen and the
    // current parties as they were.
    if ((family == Family::Held || family == Family::HeldAll)
        && !takeHeld(family, year, month, day, posNo, chtNo))
        return false;
    // Stays set until the screen has been rebuilt. Nothing between here and the reset returns
    // early, so a failed read clears it too; keep it that way when adding steps.
    m_entry.ChtLoading = 1;
    const QString ref = full + u'-' + QString::number(chtNo);
    switch (family) {
    case Family::Sale:
        // The note is written before the slip is read, so a recall that fails afterwards is in the
        // log as well.
        PosLogNote(
            PlgLoad, QStringLiteral("로드판매"), QStringLiteral("판매전표:") + ref, {}, 0, 0, {});
        break;
    case Family::SaleLog:
        PosLogNote(
            PlgLoad, QStringLiteral("로드판매"), QStringLiteral("판매전표M:") + ref, {}, 0, 0, {});
        break;
    case Family::Held:
        PosLogNote(
            PlgLoad, QStringLiteral("로드대기"), QStringLiteral("대기전표:") + ref, {}, 0, 0, {});
        break;
    case Family::HeldAll:
        PosLogNote(PlgLoad, QStringLiteral("로드대기"), QStringLiteral("대기전표(전체):") + ref, {},
            0, 0, {});
        break;
    case Family::Delivery:
        PosLogNote(
            PlgLoad, QStringLiteral("로드배달"), QStringLiteral("배달전표:") + ref, {}, 0, 0, {});
        break;
    case Family::Screen:
        PosLogNote(
            PlgLoad, QStringLiteral("로드화면"), QStringLiteral("화면전표:") + ref, {}, 0, 0, {});
        break;
    }
    m_entryHost.setBusyCursor(true);

    // The old sale's totals, parties and lines go before the read. A failed recall therefore
    // leaves an empty sale, not the earlier customer with no lines.
    m_entry.PanRowHighlight(false);
    m_host.clearTotals();
    ClearCstCode();
    ClearTrsCode();
    PanLineClear(0);
    TrsStateRefresh();
    m_host.partiesChanged();

    // The pointers lead into the shared buffers of the chosen family and the count is copied after
    // the read, so the steps further down are the same for all families.
    const ChitHead *head = nullptr;
    const ChitLines *lines = nullptr;
    qint32 count = 0;
    bool read = false;
    switch (family) {
    case Family::Sale:
    case Family::SaleLog:
        // Clearing first keeps remains of an earlier slip out of the buffers when the read finds
        // less.
        PanChitCsClear();
        PanGodsCsClear();
        if (family == Family::Sale) {
            // The lines are read only when the head could be read, and either failure makes the
            // whole recall fail.
            read = DbPanChitRead(year, month, day, chtNo) && DbPanGodsRead(year, month, day, chtNo);
        } else {
            PanSaleFromLog(year, month, day, chtNo, {});
            read = true; // a log that cannot be read finds nothing
        }
        head = &gPanChitCs;
        lines = &gPanGodsCs;
        count = giPanChitCnt;
        break;
    case Family::Held:
    case Family::HeldAll:
        WatChitCsClear();
        WatGodsCsClear();
        if (family == Family::Held) {
            read = DbWatChitRead(year, month, day, chtNo) && DbWatGodsRead(year, month, day, chtNo);
        } else {
            // Held slips of all checkouts have readers of their own that need the POS number, but
            // they are taken from the same buffers as this till's held slips.
            read = DbTemChitRead(year, month, day, posNo, chtNo)
                && DbTemGodsRead(year, month, day, posNo, chtNo);
        }
        head = &gWatChitCs;
        lines = &gWatGodsCs;
        count = giWatChitCnt;
        break;
    case Family::Delivery:
        BdlChitCsClear();
        BdlGodsCsClear();
        read = DbBdlChitRead(year, month, day, chtNo) && DbBdlGodsRead(year, month, day, chtNo);
        head = &gBdlChitCs;
        lines = &gBdlGodsCs;
        count = giBdlChitCnt;
        break;
    case Family::Screen:
        PrtChitCsClear();
        PrtGodsCsClear();
        read = DbPrtChitRead(year, month, day, chtNo) && DbPrtGodsRead(year, month, day, chtNo);
        head = &gPrtChitCs;
        lines = &gPrtGodsCs;
        count = giPrtChitCnt;
        break;
    }
    // A slip read in part would go on as a shorter sale: nothing of it is taken.
    if (read && count == 1) {
        const Money cstKey = head->CstKey;
        const Money trsKey = head->TrsKey;
        CstSelect(cstKey, Money());
        TrsSelect(trsKey, 0);
        m_host.partiesChanged();
        copyLines(*lines);
    }
    // The screen is redrawn and the cursor given back after a failure too, before the message
    // appears.
    m_entry.PanGridShowAll();
    m_entryHost.setBusyCursor(false);
    m_entryHost.focusRefresh();
    m_entry.PanLineFirstFree();
    m_entry.ChtLoading = 0;
    if (!read) {
        // The held slip taken for this recall is open again for every checkout.
        if (family == Family::Held || family == Family::HeldAll)
            heldSlipDropped();
        CashierNotifier::inform(RecallFailedText, CashierMessage::Critical);
        return false;
    }
    return true;
}

bool SlipRecall::takeHeld(
    Family family, qint32 year, qint32 month, qint32 day, qint32 posNo, qint32 chtNo)
{
    // This till's held slips, their marks and shared copies reach every checkout first, so
    // the take finds them as they stand.
    if (OnOffLineSel == 1)
        (void)sendHeldWaiting();
    // Every held sale is sold once: a slip sold, deleted or taken back already anywhere
    // stays where it is.
    const qint32 slipPos = family == Family::Held ? giSetPosNo : posNo;
    // Both calls decide whether the slip may be sold here; the second is for a slip that any
    // checkout may have held.
    const HeldTake take = family == Family::Held
        ? takeOwnHeldSlip(year, month, day, chtNo)
        : takeSharedHeldSlip(year, month, day, slipPos, chtNo);
    // Refused means the slip was used already, Failed that the claim could not be carried out. The
    // cashier gets a different text for each, and nothing is remembered.
    if (take == HeldTake::Refused || take == HeldTake::Failed) {
        CashierNotifier::inform(take == HeldTake::Refused ? HeldSlipTakenText : RecallFailedText,
            CashierMessage::Critical);
        return false;
    }
    // A slip still remembered belongs to a sale that left the screen unnoticed: its mark
    // stays.
    m_taken = TakenHeldSlip {year, month, day, slipPos, chtNo, take == HeldTake::Marked};
    // The second copy lies outside this object, where the sale's save can reach it. takenBack
    // later picks up from there whether the mark was kept.
    takenHeldSlip() = m_taken;
    return true;
}

std::optional<TakenHeldSlip> SlipRecall::takenBack()
{
    // The claim is handed over and forgotten in one step, so a second settle or drop finds nothing
    // and does no harm.
    std::optional<TakenHeldSlip> slip = std::exchange(m_taken, std::nullopt);
    std::optional<TakenHeldSlip> &inSale = takenHeldSlip();
    // Date, POS and number identify a slip. The flags are left out because markKept may differ
    // between the two copies.
    const auto same = [](const TakenHeldSlip &a, const TakenHeldSlip &b) {
        return a.year == b.year && a.month == b.month && a.day == b.day && a.posNo == b.posNo
            && a.chtNo == b.chtNo;
    };
    // The shared copy is cleared only if it is still this slip; one that belongs to another claim
    // stays. Its markKept has to be taken over before the reset.
    if (slip && inSale && same(*slip, *inSale)) {
        slip->markKept = inSale->markKept;
        inSale.reset();
    }
    return slip;
}

void SlipRecall::heldSlipSettled()
{
    // Ends the claim of a slip that is not to be opened again. If the shared copy was marked at
    // the time of the claim, nothing more is needed.
    const std::optional<TakenHeldSlip> slip = takenBack();
    // Taken while its shared copy could not be marked: the mark waits in the outbox, sent
    // ahead of everything else, unless the sale's save kept it already.
    if (slip && !slip->marked && !slip->markKept && !keepHeldSlipMark(*slip, 1))
        qWarning("slip recall: the held slip %d/%d stays open to the other checkouts", slip->posNo,
            slip->chtNo);
}

void SlipRecall::heldSlipDropped()
{
    const std::optional<TakenHeldSlip> slip = takenBack();
    // The opposite way: only a mark that was set needs undoing. It is released at once, or failing
    // that a mark of 0 is kept to be sent later, and the warning appears only when both fail.
    if (slip && slip->marked
        && !releaseSharedHeldSlip(slip->year, slip->month, slip->day, slip->posNo, slip->chtNo)
        && !keepHeldSlipMark(*slip, 0))
        qWarning("slip recall: the held slip %d/%d stays marked taken", slip->posNo, slip->chtNo);
}

void SlipRecall::ChtCashReceiptStart()
{
    // Money paid back gets no cash receipt, however the slip was reached; a receipt already
    // issued for a returned sale may still be cancelled.
    const SlipReturn returns = slipReturnOf(gPanChitCs);
    // A returned sale without a receipt is refused, while one that has a MoneyBillNo goes on,
    // because its receipt may be cancelled.
    if (returns == SlipReturn::IsReturn
        || (returns == SlipReturn::Returned && gPanChitCs.MoneyBillNo == 0)) {
        CashierNotifier::inform(cashReceiptRefusal(returns), CashierMessage::Critical);
        m_entryHost.focusRefresh();
        return;
    }
    // Only this receipt's approval is dropped with the money slip that stores it.
    zem::forgetAnsweredAsks();
    // Off-line the sale must be found by PanChitExists, or the receipt stops here with a message.
    if (OnOffLineSel == 2 && PanChitExists(0, gsPanHelpDate, giPanHelpChtNo) != 1) {
        CashierNotifier::inform(
            QStringLiteral("* 판매전표 미전송분 없음 (오프라인) !"), CashierMessage::Critical);
        m_entryHost.focusRefresh();
        return;
    }
    const ChitHead &head = gPanChitCs;
    // Everything the money window reads is set again, first as for a new receipt. Leftover
    // approval numbers or messages of an earlier receipt would otherwise be stored with this one.
    giSetVanMoneyDanID.clear();
    giSetVanMoneyNo.clear();
    giSetVanMoneyHab = head.Money;
    giSetVanMoneyGum = head.Gum;
    giSetVanMoneyBuga = head.Buga;
    gcVanMoneyNTax = head.NTax;
    gcVanMoneyZTax = head.ZTax;
    giSetVanMoneySaupChk = 0;
    giSetVanMoneyCancelChk = 0;
    giSetVanMoneyCmitNo.clear();
    giSetVanMoneyCmitDate.clear();
    giSetVanMoneyOrgCmitNo.clear();
    giSetVanMoneyOrgCmitDate.clear();
    gcVanMoneyCstKey = head.CstKey;
    giSetVanMoneyMsg1.clear();
    giSetVanMoneyMsg2.clear();
    giSetVanMoneyMsg3.clear();
    qint32 sign = 1;
    // A sale that carries a receipt number already has its receipt, so this run cancels it and
    // most of the values above are replaced.
    if (head.MoneyBillNo != 0) {
        // head refers to the shared buffer, so both values are copied before the next load.
        const Money money = head.Money;
        const QString danNo3 = head.DanNo3;
        // When the money slip cannot be loaded the amount becomes zero, and the test below ends
        // the run without opening the window.
        if (PanMoneyLoadById(gsPanHelpDate, giPanHelpChtNo, 1) == 0) {
            giSetVanMoneyHab = Money();
        } else if (gPanMoneyCs.Money < Money()) {
            // The last money slip of this sale is a cancellation already.
            CashierNotifier::inform(ReceiptCancelledText, CashierMessage::Critical);
            return;
        } else {
            // A cancellation repeats the stored amounts with the sign turned: 11000 made of 10000
            // and 1000 becomes -11000, -10000 and -1000.
            sign = -1;
            giSetVanMoneyDanID.clear();
            giSetVanMoneyNo = danNo3;
            giSetVanMoneyHab = -money;
            giSetVanMoneyGum = -gPanMoneyCs.Gum;
            giSetVanMoneyBuga = -gPanMoneyCs.Buga;
            gcVanMoneyNTax = -gPanMoneyCs.NTax;
            gcVanMoneyZTax = -gPanMoneyCs.ZTax;
            giSetVanMoneySaupChk = gPanMoneyCs.SaupChk;
            giSetVanMoneyCancelChk = 0;
            giSetVanMoneyCmitNo.clear();
            giSetVanMoneyCmitDate.clear();
            // The number and date of the stored approval go in as the original ones, naming the
            // receipt to cancel. The fields for the new approval stay empty.
            giSetVanMoneyOrgCmitNo = gPanMoneyCs.CmitNo;
            giSetVanMoneyOrgCmitDate = gPanMoneyCs.CmitDate;
            giSetVanMoneyMsg1.clear();
            giSetVanMoneyMsg2.clear();
            giSetVanMoneyMsg3.clear();
        }
    }
    // Also ends the run for a sale with no cash in it, as there is nothing to approve.
    if (giSetVanMoneyHab.isZero())
        return;
    // Reset before the window opens, so a 1 left by an earlier approval cannot count for this one.
    // The window's own result and this flag must both agree.
    giVanMoneyOk = 0;
    if (!m_host.showMoneyFrm() || giVanMoneyOk != 1)
        return;
    m_entryHost.setBusyCursor(true);
    // The amount is read from the global after the window has closed, and it carries its own sign.
    // The sign argument is needed for the sale's total.
    ChtCashReceipt(gsPanHelpDate, giPanHelpChtNo, giSetVanMoneyHab, sign);
    m_entryHost.setBusyCursor(false);
}

bool SlipRecall::ChtCashReceipt(const QString &date, qint32 chtNo, Money amount, qint32 sign)
{
    // The sale is read afresh because fill takes its total from gPanChitCs.
    PanChitCsClear();
    // The receipt is approved already: without its sale it is not stored, and the cashier
    // is told as when the store refuses it.
    if (!DbPanChitRead(
            StrToLng(date.mid(0, 4)), StrToLng(date.mid(4, 2)), StrToLng(date.mid(6, 2)), chtNo)) {
        CashierNotifier::inform(ReceiptSaveFailedText, CashierMessage::Critical);
        return false;
    }
    // Builds the whole record from the approval globals. It runs before each try, so a failed save
    // cannot leave half-changed values for the next one.
    const auto fill = [&] {
        PanMoneyCsClear();
        PanMoneyCsRec &m = gPanMoneyCs;
        // Only the sale's total is turned here. The amount and the tax parts arrive negative for a
        // cancellation, and turning them again would make them positive.
        m.Hab = sign < 0 ? -gPanChitCs.Hab : gPanChitCs.Hab;
        m.DanNo = giSetVanMoneyDanID;
        m.CardNo = giSetVanMoneyNo;
        m.Money = amount;
        m.Tax = giSetVanMoneyGum + giSetVanMoneyBuga;
        m.Gum = giSetVanMoneyGum;
        m.Buga = giSetVanMoneyBuga;
        m.NTax = gcVanMoneyNTax;
        m.ZTax = gcVanMoneyZTax;
        m.SaupChk = giSetVanMoneySaupChk;
        m.CmitNo = giSetVanMoneyCmitNo;
        m.CmitDate = giSetVanMoneyCmitDate;
        m.CardMsg1 = giSetVanMoneyMsg1;
        m.CardMsg2 = giSetVanMoneyMsg2;
        m.CardMsg3 = giSetVanMoneyMsg3;
    };
    // A switch to off-line under the write makes it roll back and run again; a database
    // that keeps refusing ends the tries and the cashier is told (the approval stays on
    // the card network's side and is repeated by hand).
    bool saved = false;
    for (int attempt = 0; attempt < MoneySaveTries && !saved; ++attempt) {
        fill();
        // The loop stops at the first success, so a receipt that was stored is not stored twice.
        saved = PanMoneySave(date, chtNo);
    }
    if (!saved) {
        CashierNotifier::inform(ReceiptSaveFailedText, CashierMessage::Critical);
        return false;
    }
    // fill clears the record and sets neither Date nor No, so the values used here and for
    // printing come from the successful save. Both steps have to stay behind it.
    PosLogNote(PlgCashReceipt,
        amount < Money() ? QStringLiteral("현금취소") : QStringLiteral("현금영수"),
        QStringLiteral("판매전표:") + date + u'-' + QString::number(chtNo)
            + QStringLiteral(" 금액:") + CurToStr(amount, 0, 0),
        gPanMoneyCs.Date, gPanMoneyCs.No, 0, {});
    PrtMoneySlip(gPanMoneyCs.Date, gPanMoneyCs.No, 0);
    return true;
}

bool returnLoggedFor(const QString &date, qint32 chtNo)
{
    const qint32 year = StrToLng(date.mid(0, 4));
    const qint32 month = StrToLng(date.mid(4, 2));
    // The whole date as one number, 20240115 for example, the form in which a logged return names
    // its sale.
    const qint32 linkedDate = StrToLng(date);
    // The months from the slip's to the business month; one table when they are not monthly.
    QSet<QString> seen;
    // Both records are created once and used for every row. The head is reset for each row, so
    // values of the row before cannot match by mistake.
    auto head = std::make_unique<ChitHead>();
    auto lines = std::make_unique<ChitLines>();
    qint32 y = year;
    qint32 m = month;
    // At most 36 months are searched, counted from the month of the slip.
    for (int months = 0; months < 36; ++months) {
        const QString table = salesTable(QStringLiteral("PosLogs"), 0, y, m);
        // Several months may lead to the same table name; each table is read once.
        if (!table.isEmpty() && !seen.contains(table)) {
            seen.insert(table);
            SqlRead read;
            // Only checkout entries with a stored text, from the day of the sale on, are read. A
            // table that cannot be read is passed over, so a false result means that no return was
            // found, not that there is none.
            if (marked(read.run(MainCn,
                    QLatin1String("Select PlgText3 From ") + table
                        + QLatin1String(" Where PlgSel=? And PlgNo=0 And PlgDate>=? "
                                        " And PlgText3<>''"),
                    {qint32(PlgCheckout), date}))) {
                QSqlQuery &query = read.query();
                while (query.next()) {
                    *head = ChitHead();
                    // Only the head is compared; it is filled with or without lines.
                    (void)saleFromText(
                        SqlRow(query).text(QStringLiteral("PlgText3")), *head, *lines);
                    // A return has a total below zero and names its sale by number in Sss6 and
                    // date in Sss7. For sale 123 of 20240115 a total of -5000 with 123 and
                    // 20240115 matches.
                    if (head->Hab < Money() && head->Sss6 == chtNo && head->Sss7 == linkedDate)
                        return true;
                }
            }
        }
        // Tested after the month was read, so the business month is included, and a slip dated
        // later still has its own month searched.
        if ((y == giPanYear && m >= giPanMon) || y > giPanYear)
            break;
        // December moves on to January of the next year: 2023-12 becomes 2024-01.
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    return false;
}

} // namespace zem
