/*
 * Fixes one date and time for the slip being built and derives slip numbers, check numbers and
 * identifier texts. The identifier functions cut yymmdd out of an eight-digit date, so a six-digit
 * one has to pass through ChtIdDate first.
 */
#include "sale/slipid.h"

#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "store/sliprecords.h"

void ChtDateTake()
{
    giChtYear = giPanYear;
    giChtMon = giPanMon;
    giChtDay = giPanDay;
    gsChtDate = MakeYmd(giChtYear, giChtMon, giChtDay);
    gsChtTime = gsPanTimeNo;
}

void PanChitDateSet()
{
    ChtDateTake();
    gPanChitCs.WrtDate = gsChtDate;
    gPanChitCs.WrtTime = gsChtTime;
}

qint32 PanChtNoBase(const QString &time)
{
    // POS 1..10 and 11..20 end in different digit pairs, so two counters at the
    // same minute start apart.
    const QString posDigit = StrRight(LngFmt2(giSetPosNo, 0), 1);
    // At "143025" POS 2 gets 143020 and POS 12 gets 143025.
    const QString text = StrLeft(time, 4) + posDigit
        + (giSetPosNo > 10 ? QStringLiteral("5") : QStringLiteral("0"));
    const qint32 base = StrToLng2(text);
    // POS 10 in the first minute after midnight gives "000000"; numbering then starts at 1, not 0.
    return base == 0 ? 1 : base;
}

qint32 ChtCheckNo(Money amount)
{
    const QString text = CurToStr(amount, 0, 0);
    qint64 sum = 0;
    qint32 weight = 0;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        // The weight runs 1 to 9 and starts again at 1. For 750 the sum is 0*1 + 5*2 + 7*3 = 31.
        weight = weight % 9 + 1;
        // A sign or a point takes a weight but adds nothing.
        const qint32 digit = text.at(i).isDigit() ? text.at(i).digitValue() : 0;
        sum += qint64(digit) * weight;
    }
    return qint32(sum % 100);
}

QString ChtIdDate(const QString &date)
{
    if (StrLen(date) == 6)
        return StrLeft(gsPanDay, 2) + date;
    return date;
}

QString ChtCentury(const QString &text)
{
    const qint32 year = StrToLng(StrLeft(text, 2));
    const qint32 businessYear = StrToLng(StrMid(gsPanDay, 3, 2));
    // With business date 20250310, "991231" gives 19 because 99 is above 25, and "250309" gives
    // 20.
    if (year > businessYear)
        return LngFmt2(StrToLng(StrLeft(gsPanDay, 2)) - 1, 0);
    return StrLeft(gsPanDay, 2);
}

QString SaleSlipId(const QString &date, qint32 chtNo, Money total)
{
    return StrMid(date, 3, 6) + LngFmt6(chtNo, 0) + LngFmt2(ChtCheckNo(total), 0);
}

QString ShortSlipId(const QString &date, qint32 chtNo, qint32 kind)
{
    return StrMid(date, 3, 6) + LngFmt2(giSetPosNo, 0) + LngFmt4(chtNo, 0) + LngToStr(kind, 0, 0);
}
