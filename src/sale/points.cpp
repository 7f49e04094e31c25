#include "sale/points.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/shopsettings.h"
#include "foundation/text.h"
#include "foundation/timings.h"
#include "records/customers.h"
#include "sale/sidewrites.h"
#include "store/sliprecords.h"

#include <array>
#include <cmath>

namespace {

Money settingOr(qint32 value, qint32 fallback)
{
    return Money::fromInt(value != 0 ? value : fallback);
}

// The points rounding setting: 0 adds 0.9, 1 adds 0.5, before the cut.
Money roundingStep()
{
    switch (ZemSetCstIrt) {
    case 0:
        return Money::fromRaw(9000);
    case 1:
        return Money::fromRaw(5000);
    default:
        return Money();
    }
}

// Nearest whole number, a half going to the even neighbour.
qint32 wholeHalfEven(Money value)
{
    return qint32(std::nearbyint(value.toDouble()));
}

struct Tier
{
    qint32 threshold;
    qint32 multiplier;
};

// The last tier the total passes sets the multiplier.
qint32 tierMultiplier(Money total, const std::array<Tier, 3> &tiers, qint32 multiplier)
{
    for (const Tier &tier : tiers) {
        if (total > Money::fromInt(tier.threshold) && tier.threshold > 0 && tier.multiplier > 0)
            multiplier = tier.multiplier;
    }
    return multiplier;
}

// A window text holds two values of the given width one after the other.
bool inWindow(const QString &window, qint32 width, qint32 value)
{
    return StrToLng(StrLeft(window, width)) <= value && value <= StrToLng(StrRight(window, width));
}

bool weekdayTakesPart(const QString &date)
{
    static const QString weekdays = QStringLiteral("일월화수목금토");
    const QString name = WeekdayName(
        StrToLng(StrLeft(date, 4)), StrToLng(StrMid(date, 5, 2)), StrToLng(StrMid(date, 7, 2)));
    const qint32 position = qint32(weekdays.indexOf(name)) + 1;
    // "0", a blank, a missing place or a non-number lets the day take part.
    return StrToLng(StrMid(PosCstJumYoil, position, 1)) == 0;
}

} // namespace

void CstPointCalc()
{
    ChitHead &head = gPanChitCs;
    const bool isReturn = head.Hab < Money();

    if (PosGdsBnsPoint != 1)
        head.CstPntUpAdd = Money();
    if (!head.JaSangpum.isZero() && PosBnsSangpumJa == 1)
        head.CstAddGdsGum -= head.JaSangpum;
    if (!head.TaSangpum.isZero() && PosBnsSangpumTa == 1)
        head.CstAddGdsGum -= head.TaSangpum;

    // Neither the eligible amount nor the goods bonus may run against the sale's sign.
    for (Money *figure : {&head.CstAddGdsGum, &head.CstPntUpAdd}) {
        if (isReturn ? *figure > Money() : *figure < Money())
            *figure = Money();
    }

    const Money cashRate = settingOr(PosCstJumsu, 1000);
    const Money cardRate = settingOr(PosCstJumsu2, 1000);
    const Money multiplier = settingOr(PosCstJumsuPoint, 1);

    const bool cashReceiptAsCard = PosBnsMoneyCard == 1 && head.MoneyBillNo != 0;
    const bool cardRateOnAll = !head.Card.isZero() || cashReceiptAsCard;
    head.CstAddGdsPnt = CurDiv(head.CstAddGdsGum, cardRateOnAll ? cardRate : cashRate, 0);

    if (!head.Card.isZero() && PosBnsMoneyCard == 0 && !(head.Hab - head.Card).isZero()) {
        const Money cardShare = CurDiv(head.Card, head.Hab, 0);
        const Money cardPart = CurMul(head.CstAddGdsGum, cardShare, 1);
        const Money cashPart = head.CstAddGdsGum - cardPart;
        head.CstAddGdsPnt = CurDiv(cardPart, cardRate, 1) + CurDiv(cashPart, cashRate, 1);
    }

    const Money step = roundingStep();
    head.CstAddGdsPnt = CurAdd(head.CstAddGdsPnt, isReturn ? -step : step, 1);
    head.CstAddGdsPnt = CurMul(head.CstAddGdsPnt, multiplier, 1);

    if (!head.Card.isZero() && PosCstCard == 1) {
        head.CstAddGdsGum = Money();
        head.CstAddGdsPnt = Money();
    }

    // PosBnsMoney 0 switches the conversion of points used off: division by 0 gives 0.
    const Money pointsUsedPer = Money::fromInt(PosBnsMoney);
    head.CstMoneySubGum
        = CurDiv(CurMul(head.CstPntToMoney, settingOr(PosBnsGum, 1000), 1), pointsUsedPer, 1);
    head.CstMoneySubPnt
        = CurDiv(CurMul(head.CstPntToMoney, settingOr(PosBnsJumsu, 1000), 1), pointsUsedPer, 1);

    head.CstCoinAddGum = head.CstCoinToMoney;
    head.CstCoinAddPnt
        = CurMul(head.CstCoinToMoney, settingOr(wholeHalfEven(PosBnsMoneyPoint), 1), 1);

    head.CstPntUpMulti = Money();
    if (head.Hab > Money())
        CstPointDayMulti();
    head.CstPntUpCnt = Money();
    if (!head.CstKey.isZero() && head.Hab > Money() && OnOffLineSel == 1)
        CstPointDegreeAdd();

    head.CstAddGum = head.CstAddGdsGum + head.CstCoinAddGum - head.CstMoneySubGum;
    head.CstAddPnt = head.CstAddGdsPnt + head.CstCoinAddPnt - head.CstMoneySubPnt + head.CstPntUpAdd
        + head.CstPntUpMulti + head.CstPntUpCnt;
    head.CstUp = wholeHalfEven(head.CstAddGum);
    head.Chk = wholeHalfEven(head.CstAddPnt);
}

void CstPointDayMulti()
{
    ChitHead &head = gPanChitCs;
    if (PosCstJumSel != 1)
        return;
    if (!inWindow(PosCstJumDate, 8, StrToLng(head.WrtDate)) || !weekdayTakesPart(head.WrtDate))
        return;

    qint32 multiplier = tierMultiplier(head.Hab,
        {{{PosCstJumGumD1, PosCstJumMulD1}, {PosCstJumGumD2, PosCstJumMulD2},
            {PosCstJumGumD3, PosCstJumMulD3}}},
        PosCstJumMul);

    struct TimeSlot
    {
        const QString &window;
        qint32 multiplier;
        std::array<Tier, 3> tiers;
    };
    const TimeSlot timeSlots[] = {
        {PosCstJumTime1, PosCstJumMul1,
            {{{PosCstJumGumT11, PosCstJumMulT11}, {PosCstJumGumT12, PosCstJumMulT12},
                {PosCstJumGumT13, PosCstJumMulT13}}}},
        {PosCstJumTime2, PosCstJumMul2,
            {{{PosCstJumGumT21, PosCstJumMulT21}, {PosCstJumGumT22, PosCstJumMulT22},
                {PosCstJumGumT23, PosCstJumMulT23}}}},
        {PosCstJumTime3, PosCstJumMul3,
            {{{PosCstJumGumT31, PosCstJumMulT31}, {PosCstJumGumT32, PosCstJumMulT32},
                {PosCstJumGumT33, PosCstJumMulT33}}}},
    };
    const qint32 time = StrToLng(StrLeft(head.WrtTime, 4));
    for (const TimeSlot &slot : timeSlots) {
        if (inWindow(slot.window, 4, time))
            multiplier = tierMultiplier(head.Hab, slot.tiers, slot.multiplier);
    }

    // Only the points beyond the plain ones: an m-fold day adds (m - 1) times.
    if (multiplier >= 2)
        head.CstPntUpMulti
            = CurMul(head.CstAddGdsPnt, Money::fromInt(multiplier), 1) - head.CstAddGdsPnt;
}

namespace {

struct GradeRule
{
    qint32 selected;
    qint32 percent;
    qint32 add;
    qint32 dailyLimit;
};

GradeRule gradeRule()
{
    const GradeRule rules[] = {
        {PosCstPointUpSelt00, PosCstPointUpMulti00, PosCstPointUpAdd00, PosCstPointUpCnt00},
        {PosCstPointUpSelt01, PosCstPointUpMulti01, PosCstPointUpAdd01, PosCstPointUpCnt01},
        {PosCstPointUpSelt02, PosCstPointUpMulti02, PosCstPointUpAdd02, PosCstPointUpCnt02},
        {PosCstPointUpSelt03, PosCstPointUpMulti03, PosCstPointUpAdd03, PosCstPointUpCnt03},
        {PosCstPointUpSelt04, PosCstPointUpMulti04, PosCstPointUpAdd04, PosCstPointUpCnt04},
    };
    // The highest enabled rule at or below the grade wins.
    GradeRule rule {0, 0, 0, 0};
    for (qint32 k = 0; k < 5; ++k) {
        if (giCstDegree >= k && rules[k].selected == 1)
            rule = rules[k];
    }
    return rule;
}

} // namespace

bool zem::pointUpUseCounted(const ChitHead &head)
{
    return !head.CstPntUpCnt.isZero() && !head.CstKey.isZero() && gradeRule().dailyLimit != 0;
}

qint32 zem::pointUpDailyLimit()
{
    return gradeRule().dailyLimit;
}

void zem::withdrawPointUp(ChitHead &head)
{
    const Money premium = head.CstPntUpCnt;
    head.CstPntUpCnt = Money();
    head.CstAddPnt -= premium;
    head.Chk = wholeHalfEven(head.CstAddPnt);
    head.CstNPnt -= premium;
    head.CstUseAblePntWon = pointsMoney(head.CstNPnt, PosBnsJumsu, PosBnsMoney);
}

void zem::setCstStanding(ChitHead &head, Money panme, Money jumsu)
{
    // As the payment makes them from the standing it read at opening.
    head.CstNGum = panme;
    head.CstNPnt = jumsu;
    head.CstUseAbleGumWon = pointsMoney(head.CstNGum, PosBnsGum, PosBnsMoney);
    head.CstUseAblePntWon = pointsMoney(head.CstNPnt, PosBnsJumsu, PosBnsMoney);
}

zem::SalePointFigures::SalePointFigures(const ChitHead &head)
    : m_pntUpCnt(head.CstPntUpCnt)
    , m_addPnt(head.CstAddPnt)
    , m_nGum(head.CstNGum)
    , m_nPnt(head.CstNPnt)
    , m_useAbleGumWon(head.CstUseAbleGumWon)
    , m_useAblePntWon(head.CstUseAblePntWon)
    , m_chk(head.Chk)
{
}

void zem::SalePointFigures::restore(ChitHead &head) const
{
    head.CstPntUpCnt = m_pntUpCnt;
    head.CstAddPnt = m_addPnt;
    head.CstNGum = m_nGum;
    head.CstNPnt = m_nPnt;
    head.CstUseAbleGumWon = m_useAbleGumWon;
    head.CstUseAblePntWon = m_useAblePntWon;
    head.Chk = m_chk;
}

Money zem::pointsMoney(Money value, qint32 per, qint32 worth)
{
    if (per == 0 || worth == 0)
        return Money();
    const Money units = CurDiv(value, Money::fromInt(per), 1);
    return CurMul(units, Money::fromInt(worth), 1);
}

void CstPointDegreeAdd()
{
    ChitHead &head = gPanChitCs;
    const GradeRule rule = gradeRule();
    Money bonus;
    if (rule.percent > 0) {
        const Money share = CurDiv(
            CurMul(head.CstAddGdsPnt, Money::fromInt(rule.percent), 1), Money::fromInt(100), 0);
        bonus = CurAdd(share, roundingStep(), 1);
    }
    if (rule.add > 0)
        bonus += Money::fromInt(rule.add);
    if (bonus.isZero())
        return;
    // Counted by the save with the sale's rows, so a save repeated counts it once.
    if (rule.dailyLimit != 0) {
        // A payment that already waited for a busy main database grants none: it waits once.
        if (zem::mainMetBusy())
            return;
        const zem::LockWaitScope bounded(MainCn, zem::timings().busyWaitMs);
        // Main's day, as the save's grant counts it: this till's clock has no say. The uses
        // of this till's sales that main did not take yet are that day's too: the send adds
        // them to its count.
        QDate mainDay;
        if (!zem::cstUseCountBelow(
                head.CstKey, rule.dailyLimit, zem::pointUpUsesWaiting, &mainDay))
            return;
        zem::keepPointUpDayForSave(head.CstKey, mainDay);
    }
    head.CstPntUpCnt = bonus;
}
