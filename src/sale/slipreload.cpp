/*
 * Reads one stored slip back into the global slip records and accepts it only when the number of
 * heads read is the expected one. Each loader turns the date and number into a key, clears its
 * records, reads, and then tests the family's global counter. Sale slips can come from the tables
 * or from the action log, and both ways end in the same check of lines against the total.
 */
#include "sale/slipreload.h"

#include "foundation/runstate.h"
#include "sale/slipid.h"
#include "sale/snapshot.h"
#include "store/closingreaders.h"
#include "store/sliprecords.h"
#include "store/slipwrite.h"

namespace {

constexpr qint32 Found = -1;
constexpr qint32 NotFound = 0;

zem::SlipKey keyOf(const QString &date, qint32 number)
{
    return zem::slipKeyOfDate(ChtIdDate(date), number);
}

// A stored slip whose lines lost some of their total (an interrupted write) is refused.
bool linesMakeTotal(const ChitHead &head, const ChitLines &lines)
{
    // Slots without a goods key are skipped wherever they stand. Lines of 3000 and 1500 need a
    // head total of exactly 4500.
    Money sum;
    for (qint32 slot = 1; slot <= ChitLineSlots; ++slot) {
        if (!lines[size_t(slot)].GdsKey.isZero())
            sum += lines[size_t(slot)].Hab;
    }
    return sum == head.Hab;
}

using HeadRead = bool (*)(qint32, qint32, qint32, qint32);

// Held, delivery and screen slips: exactly one head, lines however many.
qint32 loadFamily(const QString &date, qint32 chtNo, void (*clearHead)(), void (*clearLines)(),
    HeadRead readHead, HeadRead readLines, const qint32 &headCount)
{
    // headCount is a reference to the family's global counter, so the test after readHead sees the
    // counter as it is then. Passed by value it would still hold the count from before the read.
    const zem::SlipKey key = keyOf(date, chtNo);
    clearHead();
    clearLines();
    // A head without its lines would come back as a shorter sale.
    if (!readHead(key.year, key.month, key.day, key.number) || headCount != 1)
        return NotFound;
    if (!readLines(key.year, key.month, key.day, key.number))
        return NotFound;
    return Found;
}

} // namespace

// Reads giPanHelpKind at the moment of the call, so the kind has to be set before PanChitLoadById
// runs. Kinds outside 1 to 5 narrow nothing.
zem::SlipConditions PanChitWhere()
{
    using C = zem::SlipCondition;
    switch (giPanHelpKind) {
    case 1:
        return zem::notReturnedConditions(false);
    case 2:
        return zem::notReturnedConditions(true)
            + zem::SlipConditions {{"Oisang", C::NotEqual, 0}, {"Sss3", C::Equal, 0}};
    case 3:
        return {{"CstKey", C::Equal, 0}};
    case 4:
        // Money paid back gets no cash receipt: neither a returned slip nor a return.
        return zem::SlipConditions {{"Money", C::Greater, 0}, {"MoneyBillNo", C::Equal, 0}}
            + zem::notReturnedConditions(true);
    case 5:
        return {{"Money", C::Greater, 0}, {"MoneyBillNo", C::NotEqual, 0}};
    default:
        return {};
    }
}

qint32 PanChitLoadById(const QString &date, qint32 chtNo, qint32 source)
{
    const zem::SlipConditions where = PanChitWhere();
    const zem::SlipKey key = keyOf(date, chtNo);
    PanChitCsClear();
    PanGodsCsClear();
    giPanChitCnt = 0;
    if (source == 0) {
        if (!DbPanChitRead(key.year, key.month, key.day, key.number, where))
            return NotFound;
    } else {
        // PanSaleFromLog returns no result; it reports through giPanChitCnt, which becomes 1 only
        // when it accepted a snapshot.
        PanSaleFromLog(key.year, key.month, key.day, key.number, where);
    }
    if (giPanChitCnt != 1)
        return NotFound;
    // A snapshot fills head and lines together, so only the tables need a second read for the
    // lines.
    if (source == 0) {
        if (!DbPanGodsRead(key.year, key.month, key.day, key.number) || giPanGodsCnt <= 0)
            return NotFound;
    }
    return linesMakeTotal(gPanChitCs, gPanGodsCs) ? Found : NotFound;
}

qint32 WatChitLoadById(const QString &date, qint32 chtNo)
{
    return loadFamily(
        date, chtNo, WatChitCsClear, WatGodsCsClear, DbWatChitRead, DbWatGodsRead, giWatChitCnt);
}

qint32 BdlChitLoadById(const QString &date, qint32 chtNo)
{
    return loadFamily(
        date, chtNo, BdlChitCsClear, BdlGodsCsClear, DbBdlChitRead, DbBdlGodsRead, giBdlChitCnt);
}

qint32 PrtChitLoadById(const QString &date, qint32 chtNo)
{
    return loadFamily(
        date, chtNo, PrtChitCsClear, PrtGodsCsClear, DbPrtChitRead, DbPrtGodsRead, giPrtChitCnt);
}

qint32 PanMoneyLoadById(const QString &date, qint32 number, qint32 byChit)
{
    const zem::SlipKey key = keyOf(date, number);
    PanMoneyCsClear();
    giPanMoneyCnt = 0;
    if (!DbPanMoneyRead(key.year, key.month, key.day, key.number, byChit))
        return NotFound;
    // One sale slip may have several money slips when byChit is set, so more than one row is
    // accepted here, unlike in the other loaders.
    return giPanMoneyCnt >= 1 ? Found : NotFound;
}

qint32 TemDataLoadById(const QString &date, qint32 chtNo)
{
    const zem::SlipKey key = keyOf(date, chtNo);
    TemDataCsClear();
    giTemDataCnt = 0;
    if (!DbTemDataRead(key.year, key.month, key.day, key.number))
        return NotFound;
    return giTemDataCnt == 1 ? Found : NotFound;
}
