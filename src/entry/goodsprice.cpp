/*
 * Decides which price the goods item in gGdsCode sells at for the current business date, time,
 * customer and supplier. The work is done in place on shared global records: the two checks blank
 * an event price or a bundle that does not apply, so later code can read zero as "no offer".
 * GdsSalegaCheck therefore has to run before GdsPriceChoose, which takes GcdSalega as it finds it.
 */
#include "entry/goodsprice.h"

#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "foundation/text.h"
#include "records/companies.h"
#include "records/customers.h"
#include "records/goods.h"
#include "records/traders.h"

namespace {

// Only the first four characters count, so "093000" gives 930.
qint32 hhmm(const QString &time)
{
    return StrToLng(StrLeft(StrTrim(time), 4));
}

// Dates are compared as numbers; an empty date counts as 0.
bool dateInside(const QString &start, const QString &end)
{
    const qint32 today = StrToLng(gsPanDay);
    // Both days are included. An empty start is below any real date, while an empty end counts as
    // 0 and ends the period.
    return StrToLng(StrTrim(start)) <= today && today <= StrToLng(StrTrim(end));
}

// An offer for customers only admits a customer of at least the given grade.
bool customerAdmitted(qint32 forCustomersOnly, qint32 lowestGrade)
{
    if (forCustomersOnly == 0)
        return true;
    // A restricted offer needs a loaded customer, and a grade outside 0 to 4 admits nobody.
    if (gCstCode.CcdKey.isZero() || lowestGrade < 0 || lowestGrade > 4)
        return false;
    return gCstCode.CcdDegree >= lowestGrade;
}

} // namespace

namespace zem {

bool timeWindowsAdmit(const QString (&start)[3], const QString (&end)[3], const QString &timeNo)
{
    bool anySet = false;
    // One nonzero end is enough to make a window count as set.
    for (int i = 0; i < 3; ++i)
        anySet = anySet || hhmm(start[i]) != 0 || hhmm(end[i]) != 0;
    if (!anySet)
        return true;
    const qint32 now = StrToLng(StrLeft(timeNo, 4));
    for (int i = 0; i < 3; ++i) {
        // Seconds were cut off above, so a window ending 1000 still admits 100059.
        if (hhmm(start[i]) <= now && now <= hhmm(end[i]))
            return true;
    }
    return false;
}

} // namespace zem

void GdsSalegaCheck()
{
    GdsCodeRec &g = gGdsCode;
    // The event needs at least one date. BsnCodeCheck differs: there, two empty dates mean no date
    // limit.
    bool applies = g.GcdSaleSel != 9
        && (!StrTrim(g.GcdStDtSale).isEmpty() || !StrTrim(g.GcdEdDtSale).isEmpty())
        && dateInside(g.GcdStDtSale, g.GcdEdDtSale);
    applies = applies && customerAdmitted(g.GcdSaleGbn1, g.GcdSaleGbn2);
    const QString start[3] = {g.GcdStTmSale1, g.GcdStTmSale2, g.GcdStTmSale3};
    const QString end[3] = {g.GcdEdTmSale1, g.GcdEdTmSale2, g.GcdEdTmSale3};
    applies = applies && zem::timeWindowsAdmit(start, end, gsPanTimeNo);
    if (!applies)
        g.GcdSalega = Money();
}

void BsnCodeCheck()
{
    static const QString weekdays = QStringLiteral("월화수목금토일");
    BsnCodeRec &b = gBsnCode;
    bool applies = b.BsnSaleSel != 9 && !b.BsnMech.isZero() && b.BsnSu != 0;
    if (applies && (!StrTrim(b.BsnStDate).isEmpty() || !StrTrim(b.BsnEdDate).isEmpty()))
        applies = dateInside(b.BsnStDate, b.BsnEdDate);
    applies = applies && customerAdmitted(b.BsnSaleGbn1, b.BsnSaleGbn2);
    if (applies && b.BsnYoil != 0) {
        // The string runs Monday to Sunday, so BsnYoil 3 picks its third character, Wednesday.
        // Values outside 1 to 7 refuse the bundle.
        applies = b.BsnYoil >= 1 && b.BsnYoil <= 7
            && StrTrim(gsPanYoil) == weekdays.mid(b.BsnYoil - 1, 1);
    }
    const QString start[3] = {b.BsnStTime1, b.BsnStTime2, b.BsnStTime3};
    const QString end[3] = {b.BsnEdTime1, b.BsnEdTime2, b.BsnEdTime3};
    applies = applies && zem::timeWindowsAdmit(start, end, gsPanTimeNo);
    if (!applies) {
        b.BsnNo = 0;
        b.BsnSu = 0;
        b.BsnMech = Money();
    }
}

Money GdsPriceChoose()
{
    const GdsCodeRec &g = gGdsCode;
    Money price = g.GcdMech;
    // Zero means "no such price" and must not win as the lowest.
    const auto offer = [&price](Money candidate) {
        if (!candidate.isZero() && candidate < price)
            price = candidate;
    };
    if (giSaleDayOn == 1)
        offer(g.GcdMech2);
    offer(g.GcdSalega);
    if (!gTrsCode.TcdKey.isZero() && (giSetTrsSel == 1 || giSetTrsSel == 2)) {
        if (giSetTrsTps == 1)
            offer(gTrsPris.TpsMech1);
        // giTrsPrsNow picks the price level by index: with 2, a GcdMech3 of 900 beats a regular
        // 1000. Index 0 is the regular price and changes nothing.
        const Money levels[] = {g.GcdMech, g.GcdMech2, g.GcdMech3, g.GcdSpMech, g.GcdSpMech2,
            g.GcdSpMech3, g.GcdSome, gTrsPris.TpsMech1};
        if (giTrsPrsNow >= 0 && giTrsPrsNow <= 7)
            offer(levels[giTrsPrsNow]);
    }
    gcGdsSaleMech = price;
    return price;
}
