/*
 * Closes a cashier's till: it sums the slips and deposits not yet marked as settled, stores the
 * result as one closing, marks what was counted and prints it. TerminateRecompute fills
 * gTemDataCsWork and zem::gTerminateCards, calling TerminateSlipsSum once per sign;
 * TerminateCardsText and TerminateReturnsText then append the printed lists to the same record.
 * TerminateSettle runs this inside the callback given to zem::saveToOutbox, and logs and prints
 * only after that call reports success. Because the record and the card list are globals, a
 * recompute must come before the text functions. Reprinting, the float and the print options are
 * handled separately at the end.
 */
#include "closingtotals.h"

#include "foundation/answerwatch.h"
#include "foundation/cardnetworks.h"
#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "records/poslogs.h"
#include "records/recordsql.h"
#include "records/temdatawriter.h"
#include "sale/actionlog.h"
#include "sale/closingreport.h"
#include "sale/salesave.h"
#include "sale/slipreload.h"
#include "sale/outbox.h"
#include "store/closingreaders.h"
#include "store/closingstore.h"
#include "store/sliploaders.h"
#include "store/slippurge.h"
#include "store/sliprecords.h"
#include "store/storequery.h"


#include <algorithm>
#include <map>

namespace {

// The fields of one bucket of slips (TemPls... or TemMns...).
struct Bucket
{
    // Pointers to members let one summing loop serve plus and minus slips: r.*b.cnt is a different
    // field of the same record depending on the bucket b.
    qint32 TemDataRec::*cnt;
    Money TemDataRec::*danga, TemDataRec::*hab, TemDataRec::*dc;
    qint32 TemDataRec::*moneyCnt;
    Money TemDataRec::*money;
    // Counts slips that have a bill number and adds their cash again, so moneyBill is a part of
    // money and not an amount on top of it.
    qint32 TemDataRec::*moneyBillCnt;
    Money TemDataRec::*moneyBill;
    qint32 TemDataRec::*jaCnt;
    Money TemDataRec::*ja;
    qint32 TemDataRec::*taCnt;
    Money TemDataRec::*ta, TemDataRec::*coin, TemDataRec::*point;
    qint32 TemDataRec::*cardCnt;
    Money TemDataRec::*card;
    qint32 TemDataRec::*oisangCnt;
    Money TemDataRec::*oisang;
    qint32 TemDataRec::*cSobiCnt;
    Money TemDataRec::*cSobi, TemDataRec::*inGum;
};

// The initialisers follow the member order of Bucket. Swapping two of the same type still compiles
// and puts sums in the wrong field. The prefix p is pasted before each name, but the last field is
// passed whole because its name is built differently: TemPls gives TemPlsCnt, yet the field is
// TemMnyPlsInGum.
#define ZEM_BUCKET(p, in)                                                                          \
    Bucket                                                                                         \
    {                                                                                              \
        &TemDataRec::p##Cnt, &TemDataRec::p##Danga, &TemDataRec::p##Hab, &TemDataRec::p##Dc,       \
            &TemDataRec::p##MoneyCnt, &TemDataRec::p##Money, &TemDataRec::p##MoneyBillCnt,         \
            &TemDataRec::p##MoneyBill, &TemDataRec::p##JaSangpumCnt, &TemDataRec::p##JaSangpum,    \
            &TemDataRec::p##TaSangpumCnt, &TemDataRec::p##TaSangpum, &TemDataRec::p##Coin,         \
            &TemDataRec::p##Point, &TemDataRec::p##CardCnt, &TemDataRec::p##Card,                  \
            &TemDataRec::p##OisangCnt, &TemDataRec::p##Oisang, &TemDataRec::p##CSobiCnt,           \
            &TemDataRec::p##CSobi, &TemDataRec::in                                                 \
    }

const Bucket plusBucket = ZEM_BUCKET(TemPls, TemMnyPlsInGum);
const Bucket minusBucket = ZEM_BUCKET(TemMns, TemMnyMnsInGum);
// Written only by combineBuckets, which derives it from the two buckets above.
const Bucket wholeBucket = ZEM_BUCKET(Tem, TemMnyInGum);

QVariant cashierKey()
{
    return zem::moneyParameter(LogPsnKey);
}

// The count tells how many payments of a kind there were, not how many slips. Callers decide with
// counted, so a negative amount counts as well.
void countIf(qint32 &count, Money &sum, bool counted, Money amount)
{
    if (counted) {
        ++count;
        sum += amount;
    }
}

// The combined fields, right after every slip.
void combineBuckets(TemDataRec &r)
{
    // Each combined field is assigned and not added to, so running this after every slip gives the
    // same result as running it once at the end.
    const Bucket &w = wholeBucket, &p = plusBucket, &m = minusBucket;
// The dot binds tighter than .*, so r.*w.field first picks the pointer w.field and then applies it
// to r.
#define ZEM_SUM(field) r.*w.field = r.*p.field + r.*m.field
    ZEM_SUM(cnt);
    ZEM_SUM(hab);
    ZEM_SUM(dc);
    ZEM_SUM(moneyCnt);
    ZEM_SUM(money);
    ZEM_SUM(moneyBillCnt);
    ZEM_SUM(moneyBill);
    ZEM_SUM(jaCnt);
    ZEM_SUM(ja);
    ZEM_SUM(taCnt);
    ZEM_SUM(ta);
    ZEM_SUM(coin);
    ZEM_SUM(point);
    ZEM_SUM(cardCnt);
    ZEM_SUM(card);
    ZEM_SUM(oisangCnt);
    ZEM_SUM(oisang);
    ZEM_SUM(cSobiCnt);
    ZEM_SUM(cSobi);
    ZEM_SUM(inGum);
#undef ZEM_SUM
    // An average cannot be summed from the buckets, so it is worked out again. Two plus slips
    // totalling 10000 and one minus slip of -1000 give 9000 / 3 = 3000.
    r.TemDanga = CurDiv(r.TemHab, Money::fromInt(r.TemCnt), 1);
}

QString amountText(Money value, qint32 width)
{
    return StrPadLB(CurFmtInt(value, 0), width);
}

QString countText(qint32 value, qint32 width)
{
    return StrPadLB(CurFmtInt(Money::fromInt(value), 0), width);
}

// The widths 24, 7 and 11 add up to the 42 of the dashed rule. No line break is appended to the
// lists, so the widths alone keep the columns aligned.
QString summaryLine(const QString &caption, qint32 count, Money sum)
{
    return StrPadLB(caption, 24) + countText(count, 7) + amountText(sum, 11);
}

// Writes the closing in gTemDataCs and its marks in one attempt; false when refused. With the
// outbox, the older-format copy waits in the local database too, until the main database
// took its own.
bool settleWrite(const TemDataRec &stamped, bool outbox, zem::OutboxCopy &copy)
{
    const QVariantList key {cashierKey()};
    // DbTemDataInsert takes no argument, so the stamped record has to be in the global before the
    // call.
    gTemDataCs = stamped;
    if (!DbTemDataInsert())
        return false;
    copy.year = gTemDataCs.TemYear;
    copy.month = gTemDataCs.TemMon;
    copy.day = gTemDataCs.TemDay;
    if (outbox) {
        // The guard lives only as long as this block: the first TerminateDepositSave runs while it
        // exists, the second one below after it is gone.
        const zem::OffLineWrite offLine;
        if (!TerminateDepositSave())
            return false;
        zem::keptInOutbox(copy.closing);
    }
    if (!TerminateDepositSave())
        return false;
    // Read after the second TerminateDepositSave, so it is the number left by that call and not by
    // the one inside the outbox block.
    copy.closing.mainNo = gTemDataW.TemChtNo;
    // The slip condition repeats the one in TerminateSlipsSum. If the two differed, slips could be
    // marked without being counted, or counted again in the next closing. The deposits are marked
    // only when the slips were.
    return zem::runWrite(PosCn,
               QLatin1String(" Update  PanChitCs Set PctSss3=1 Where PctPsnKey=? And PctSss3=0 "
                             "   And ")
                   + zem::NotRecoverySlip,
               key)
        && zem::runWrite(
            PosCn, " Update  TemDepsCs Set TmdSss3=1 Where TmdPsnKey=? And TmdSss3=0 ", key);
}

// A held slip the closing cancels, logged once the closing is stored.
struct HeldSlip
{
    QString date;
    qint32 chtNo = 0;
    qint32 state = 0; // 2: in error
};

// The held slips of the cashier (still open or in error), cancelled in the closing's write.
bool heldCancel(QList<HeldSlip> &cancelled)
{
    // The rows are read before the update, since afterwards their state no longer tells the open
    // ones from those in error.
    qint32 count = 0;
    const bool read = zem::forEachRow(PosCn,
        " Select  WctDate, WctChtNo, WctSss9 From WatChitCs "
        " Where   ((WctSss9=0) Or (WctSss9=2)) And WctPsnKey=? "
        " Order by WctDate, WctChtNo ",
        {cashierKey()}, count, [&cancelled](const QSqlQuery &row) {
            cancelled.append(
                {VarToStr(row.value(0)), VarToLng2(row.value(1)), VarToLng2(row.value(2))});
            return true;
        });
    return read
        && zem::runWrite(
            PosCn, " Update  WatChitCs Set WctSss9=1 Where WctPsnKey=? ", {cashierKey()})
               .ok;
}

// After the commit, as the closing's own row: inside the write, a main commit that fails
// would take the rows with it, and nothing would send them.
void logHeldCancelled(const QList<HeldSlip> &cancelled)
{
    // State 2 adds a suffix: the text becomes 대기삭제(정산-오류) instead of 대기삭제(정산).
    for (const HeldSlip &held : cancelled) {
        const QString text
            = QStringLiteral("대기삭제(정산") + (held.state == 2 ? "-오류" : "") + ")";
        PosLogNote(zem::PlgClosingHoldDelete, "대기삭제", text, held.date, held.chtNo, 0, {});
    }
}

void logClosing()
{
    PosLogNote(zem::PlgClosing, "정산", "정산금액:" + CurToStr(gTemDataCs.TemHab, 0, 0),
        gTemDataCs.TemDate, gTemDataCs.TemChtNo, 0, {});
}

} // namespace

bool TerminateIsBcCard(qint32 comNo)
{
    return zem::cardNetwork().isBcCard(comNo);
}

// The setting's name ends in the cashier's key, so each cashier has a separate float.
void TerminateFloatLoad()
{
    gTemDataCsWork.TemMnyInitGum = StrToCur(GetSetupValue(
        "ZemPanme", "ZemPosSet", "gsSetInitGum_" + CurToStr(LogPsnKey, 0, 0)));
}

// Float 100000, cash in 250000 and deposits 200000 leave 150000. All three must be filled already,
// which is why TerminateRecompute calls this last.
void TerminateCashNowCalc()
{
    TemDataRec &r = gTemDataCsWork;
    r.TemMnyNowGum = r.TemMnyInitGum + r.TemMnyInGum - r.TemMnyDpsGum;
}

// A total of exactly 0 belongs to the plus pass, so no slip is summed in both passes. The outer
// join keeps slips without a matching TrsCode row in the totals; an inner join would drop them.
bool TerminateSlipsSum(qint32 sign)
{
    const Bucket &b = sign == 0 ? plusBucket : minusBucket;
    // Only the columns the totals use, read by position: a shift's slips run to thousands.
    const QString statement = QLatin1String(
        " Select  A.PctHab, A.PctDc, A.PctMoney, A.PctMoneyBillNo, A.PctJaSangpum, "
        "         A.PctTaSangpum, A.PctCstCoinToMoney, A.PctCstPntToMoney, "
        "         A.PctCard1, A.PctCdComNo1, A.PctCdComName1, "
        "         A.PctCard2, A.PctCdComNo2, A.PctCdComName2, "
        "         A.PctCard3, A.PctCdComNo3, A.PctCdComName3, "
        "         A.PctOisang, A.PctCSobi, D.TcdNo As TrsNo, D.TcdName As TrsName "
        " From    PanChitCs A "
        "         Left Outer Join TrsCode D On A.PctTrsKey=D.TcdKey "
        " Where   A.PctPsnKey=? "
        "   And   A.PctSss3=0 And ")
        + zem::NotRecoverySlip + " And " + (sign == 0 ? "A.PctHab>=0" : "A.PctHab<0")
        + " Order by A.PctYear, A.PctMon, A.PctDay, A.PctChtNo ";
    qint32 count = 0;
    // The column numbers follow the select list, so a column added in its middle shifts them all.
    // Cards start at 8, 11 and 14, each as amount, company number and name; 19 and 20 come from
    // TrsCode.
    return zem::forEachRow(PosCn, statement, {cashierKey()}, count, [&](const QSqlQuery &row) {
        const auto money = [&row](int column) { return VarToCur(row.value(column)); };
        const Money hab = money(0), cash = money(2), ja = money(4), ta = money(5);
        const Money coin = money(6), point = money(7), oisang = money(17);
        TemDataRec &r = gTemDataCsWork;
        r.*b.cnt += 1;
        r.*b.hab += hab;
        // The count was raised just above, so the divisor is at least 1.
        r.*b.danga = CurDiv(r.*b.hab, Money::fromInt(r.*b.cnt), 1);
        r.*b.dc += money(1);
        countIf(r.*b.moneyCnt, r.*b.money, cash != Money(), cash);
        countIf(r.*b.moneyBillCnt, r.*b.moneyBill, VarToLng2(row.value(3)) != 0, cash);
        countIf(r.*b.jaCnt, r.*b.ja, ja != Money(), ja);
        countIf(r.*b.taCnt, r.*b.ta, ta != Money(), ta);
        r.*b.coin += coin;
        r.*b.point += point;
        // A slip has up to three card payments. A slot with amount 0 is skipped, but later slots
        // are still looked at, and each used slot counts as one payment.
        for (int card = 8; card <= 14; card += 3) {
            const Money amount = money(card);
            if (amount == Money())
                continue;
            const qint32 comNo = VarToLng2(row.value(card + 1));
            countIf(r.*b.cardCnt, r.*b.card, true, amount);
            zem::gTerminateCards.push_back({sign, comNo, VarToStr(row.value(card + 2)), amount});
            // These two pairs are not split by sign: both passes add to them. Payments of 30000
            // and -10000 with the same company give a count of 2 and a sum of 20000.
            if (TerminateIsBcCard(comNo))
                countIf(r.TemCard0Cnt, r.TemCard0, true, amount);
            else
                countIf(r.TemCard1Cnt, r.TemCard1, true, amount);
        }
        countIf(r.*b.oisangCnt, r.*b.oisang, oisang != Money(), oisang);
        const Money cSobi = money(18);
        countIf(r.*b.cSobiCnt, r.*b.cSobi, cSobi != Money(), cSobi);
        // Card and oisang amounts do not enter here. Cash 10000 with ja 1000 and coin 500 adds
        // 9500.
        r.*b.inGum += cash - ja - ta + coin - point;
        combineBuckets(r);
        r.TemCard2Cnt = 0;
        r.TemCard2 = {};
        // One piece per slip with an oisang amount, in slip order within a pass; the plus slips
        // come first because their pass runs first.
        if (oisang != Money())
            r.TemText2 += LngFmt6(VarToLng2(row.value(19)), 0) + ":"
                + StrPadRB(VarToStr(row.value(20)), 22) + amountText(oisang, 13);
        return true;
    });
}

bool TerminateRecompute()
{
    // This also empties gTemDataCs, so a closing loaded there before is gone after a recompute.
    TemDataCsClear();
    gTemDataCsWork = gTemDataCs;
    zem::gTerminateCards.clear();
    bool ok = DbTemLastWrtRead();
    TerminateFloatLoad();
    // The call stands before && ok so that the deposits are read even when the previous read
    // failed; the slip sums below are skipped in that case.
    ok = DbTemDepsOpenRead() && ok;
    ok = ok && TerminateSlipsSum(0) && TerminateSlipsSum(1);
    TerminateCashNowCalc();
    return ok;
}

// Appends to TemText1 without clearing it, so a second call without a recompute would print the
// list twice. Without card payments nothing is added, not even the summary lines.
void TerminateCardsText()
{
    std::map<std::pair<qint32, QString>, std::pair<qint32, Money>> companies;
    for (const zem::CardWorkRow &card : zem::gTerminateCards) {
        // The first use of a key creates a zero count and sum. The key holds number and name, so
        // one number stored under two names gives two entries; the map sorts by number, then name.
        auto &[count, sum] = companies[{card.comNo, card.comName}];
        ++count;
        sum += card.amount;
    }
    if (companies.empty())
        return;
    qint32 bcCount = 0, otherCount = 0;
    Money bcSum, otherSum;
    QString &text = gTemDataCsWork.TemText1;
    for (const auto &[company, totals] : companies) {
        text += LngFmt3(company.first, 0) + ":" + StrPadRB(company.second, 20)
            + countText(totals.first, 7) + amountText(totals.second, 11);
        // Each company goes into exactly one of the two groups, so the grand total can be formed
        // from them: 5 BC and 3 other payments make 8.
        const bool bc = TerminateIsBcCard(company.first);
        (bc ? bcCount : otherCount) += totals.first;
        (bc ? bcSum : otherSum) += totals.second;
    }
    text += QString(42, '-');
    text += summaryLine("카 드 합 계 : ", bcCount + otherCount, bcSum + otherSum);
    text += summaryLine("비 씨 카 드 : ", bcCount, bcSum);
    text += summaryLine("국민카드 외 : ", otherCount, otherSum);
}

// The filter looks at goods lines and not at slip totals, so a return inside a slip with a
// positive total is listed too. Returns of one article are merged: quantities -1 and -2 print as
// -3.
bool TerminateReturnsText()
{
    const QString statement = QLatin1String(
        " Select  B.PcgGdsNo, B.PcgGdsBarcode, B.PcgGdsName, B.PcgGdsKyg, "
        "         Sum(B.PcgSu) As PcgSu, Sum(B.PcgHab) As PcgHab "
        " From    PanChitCs A "
        "         Inner Join PanGodsCs B On "
        "         A.PctYear=B.PcgYear And A.PctMon=B.PcgMon "
        "   And   A.PctDay=B.PcgDay And A.PctChtNo=B.PcgChtNo "
        " Where   A.PctPsnKey=? And A.PctSss3=0 And ")
        + zem::NotRecoverySlip
        + " And   ((B.PcgSu<0) Or (B.PcgHab<0)) "
          " Group by B.PcgGdsNo, B.PcgGdsBarcode, B.PcgGdsName, B.PcgGdsKyg "
          " Order by B.PcgGdsNo, B.PcgGdsBarcode, B.PcgGdsName, B.PcgGdsKyg ";
    qint32 count = 0;
    return zem::forEachRow(PosCn, statement, {cashierKey()}, count, [](const QSqlQuery &row) {
        const QString name = VarToStr(row.value(2));
        const QString kyg = VarToStr(row.value(3));
        // Name, one space and kyg share 24 places: a kyg of length 5 leaves 18 for the name.
        const QString part = kyg.isEmpty() ? StrLeftB(name, 24)
                                           : StrLeftB(name, 23 - StrLenB(kyg)) + " " + kyg;
        gTemDataCsWork.TemText3 += StrPadRB(part, 24) + amountText(VarToCur(row.value(4)), 7)
            + amountText(VarToCur(row.value(5)), 11);
        return true;
    });
}

SettleResult TerminateSettle(const std::function<void()> &duringAttempt)
{
    // What earlier saves left waiting goes first: the closing follows them.
    (void)zem::sendWaiting();
    for (int attempt = 0; attempt < TerminateSettleAttempts; ++attempt) {
        // Remembered before the write, so that a change of the on-line state during the attempt
        // can be told from a plain refusal.
        const qint32 onLine = OnOffLineSel;
        // The closing's writes and commit may take a while on a main server busy at day's end.
        const zem::LongAnswers longClosing(MainCn);
        // The callback answers false both for no slips and for a refused statement; this flag
        // keeps the two apart.
        bool noSales = false;
        QList<HeldSlip> held;
        const bool stored = zem::saveToOutbox(
            onLine,
            [&](zem::OutboxCopy &copy) {
                // The list lives outside the callback, so without this a repeated call would log
                // the same held slips twice.
                held.clear();
                // Counted inside the transaction, so the marks fall on exactly these rows.
                if (!TerminateRecompute())
                    return false;
                noSales = gTemDataCsWork.TemCnt == 0;
                if (noSales)
                    return false;
                TemDataRec &r = gTemDataCsWork;
                r.TemWrtDate = gsPanDay;
                r.TemWrtTime = gsPanTimeNo;
                r.TemDate = r.TemWrtDate;
                // Cut from "yyyymmdd" by position: "20240305" gives 2024, 3 and 5.
                r.TemYear = StrToLng(r.TemDate.mid(0, 4));
                r.TemMon = StrToLng(r.TemDate.mid(4, 2));
                r.TemDay = StrToLng(r.TemDate.mid(6, 2));
                // No number yet: logging and printing read it from gTemDataCs after the write.
                r.TemChtNo = 0;
                r.TemPosNo = giSetPosNo;
                r.TemPsnKey = LogPsnKey;
                TerminateCardsText();
                if (!TerminateReturnsText())
                    return false;
                zem::keepCashCount(r);
                return settleWrite(r, !zem::mainSharesLocal(), copy) && heldCancel(held);
            },
            duringAttempt);
        if (noSales)
            return SettleResult::NoSales;
        if (!stored) {
            if (OnOffLineSel != onLine)
                continue; // the next attempt writes again on the connections as they now are
            return SettleResult::Failed;
        }
        // Reached only once the closing is stored, so a failed attempt leaves no log row and no
        // printout.
        logHeldCancelled(held);
        logClosing();
        PrtCloseReport(gTemDataCs.TemDate, gTemDataCs.TemChtNo, 0);
        // The closing's own copy, dropped once the main database took it, leaves the record.
        (void)zem::forgetDroppedCopies();
        return SettleResult::Done;
    }
    // Reached only when the on-line state changed during every one of the allowed attempts.
    return SettleResult::Failed;
}

// An answer of -1 from TemDataLoadById means the closing was found; any other value ends here
// without printing.
bool TerminateReprint(const QString &date, qint32 chtNo)
{
    if (date.isEmpty() || chtNo == 0 || TemDataLoadById(date, chtNo) != -1)
        return false;
    PrtCloseReport(date, chtNo, 1);
    PosLogNote(
        zem::PlgPrint, "정산출력", "전표번호:" + date + "-" + LngToStr2(chtNo, 0, 0), {}, 0, 0, {});
    return true;
}

bool TerminateFloatStore(Money amount)
{
    if (amount <= Money())
        return false;
    // The setting is written first, so when that fails the float in memory stays as it was.
    if (!SaveSetupValue(zem::SetupApplication, zem::SetupSection,
            "gsSetInitGum_" + CurToStr(LogPsnKey, 0, 0), CurToStr(amount, 0, 0)))
        return false;
    gTemDataCsWork.TemMnyInitGum = amount;
    TerminateCashNowCalc();
    PosLogNote(
        zem::PlgOpeningFloat, "초기잔액", "초기금액:" + CurToStr(amount, 0, 0), {}, 0, 0, {});
    return true;
}

std::array<qint32, 9> TerminatePrtOptLoad()
{
    const QHash<QString, QString> stored
        = zem::readSetupSection(zem::SetupApplication, zem::SetupSection);
    std::array<qint32, 9> options{};
    // Names count from 1 and the array from 0: options[0] is PosSalePrn1. Whatever does not read
    // as 1 becomes 0.
    for (int n = 0; n < 9; ++n)
        options[n] = StrToLng(stored.value(QStringLiteral("PosSalePrn%1").arg(n + 1))) == 1;
    return options;
}

bool TerminatePrtOptSave(const std::array<qint32, 9> &options)
{
    // Gathered first so that all nine go out in a single SaveSetupValues call.
    QList<std::pair<QString, QString>> values;
    for (int n = 0; n < 9; ++n)
        values.append({QStringLiteral("PosSalePrn%1").arg(n + 1), LngToStr(options[n], 0, 0)});
    return SaveSetupValues(zem::SetupApplication, zem::SetupSection, values);
}
