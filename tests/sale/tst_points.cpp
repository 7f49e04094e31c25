/*
 * Exercises CstPointCalc, which turns a finished sale in the global slip gPanChitCs into loyalty
 * points. A test fills the slip through sale(), sets shop settings, runs the calculation and reads
 * the results from the same slip. The figures build on each other: the eligible amount gives goods
 * points, day and grade premiums are worked out from those, and points used and change credited go
 * into the net. Since sale() clears the slip but not the settings, a loop that varies settings
 * must overwrite or reset them. The last suite checks the daily limit of the grade premium against
 * a main database.
 */
#include "sale/points.h"

#include "foundation/connections.h"
#include "foundation/dialect.h"
#include "foundation/runstate.h"
#include "foundation/shopsettings.h"
#include "records/customers.h"
#include "records/masterrow.h"
#include "sale/saletest.h"
#include "schema/createtables.h"
#include "store/sliprecords.h"
#include "support/dbfixture.h"

#include <QSqlQuery>

#include <array>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

namespace {

using saletest::won;

class PointsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are globals, so they go back to their defaults before the next test reads
        // them. Grade 0 and OnOffLineSel 1 matter for the grade premium, which an off-line till
        // (2) does not give.
        ResetRunState();
        zem::resetShopSettings();
        giCstDegree = 0;
        OnOffLineSel = 1;
        sale(10000, 10000);
    }

    // A finished sale of that total with that points-eligible amount, on a
    // Saturday (20 January 2024) at 11:30.
    static void sale(qint64 total, qint64 eligible)
    {
        // The slip is cleared first so that payments and results of an earlier case do not leak
        // into the next one. Other slip fields a test needs must therefore be set after this call.
        PanChitCsClear();
        gPanChitCs.Hab = won(total);
        gPanChitCs.CstAddGdsGum = won(eligible);
        // The date is yyyymmdd and the time hhmmss. The premium settings compare them with windows
        // written as two joined dates or two joined hhmm times.
        gPanChitCs.WrtDate = QStringLiteral("20240120");
        gPanChitCs.WrtTime = QStringLiteral("113000");
    }

    // A day premium of m for every day of 2024.
    static void dayPremium(qint32 multiplier)
    {
        // The window is two yyyymmdd dates joined into 16 characters. The multiplier stands for
        // the whole yield, so the premium is the goods points times one less: 10 points at 2 give
        // 10 extra, and at 3 they give 20.
        PosCstJumSel = 1;
        PosCstJumDate = QStringLiteral("2024010120241231");
        PosCstJumMul = multiplier;
    }
};

TEST_F(PointsTest, RoundingOfGoodsPoints)
{
    struct Case
    {
        qint64 eligible;
        qint32 rounding;
        qint64 points;
    };
    // The amount is divided by 1000 and pushed away from zero before the fraction is cut: by 0.9
    // for rounding 0, by 0.5 for 1 and not at all for 2. So 12,345 gives 12.345 + 0.9 = 13.245,
    // hence 13, while 12,050 reaches 12.95 and stays 12. Negative amounts mirror this: -5,450
    // gives -5.45 - 0.9 = -6.35, hence -6.
    const Case cases[] = {
        {12345, 0, 13},
        {12345, 1, 12},
        {12345, 2, 12},
        {12000, 0, 12},
        {12000, 1, 12},
        {12000, 2, 12},
        {12600, 1, 13},
        {12050, 0, 12},
        {999, 0, 1},
        {999, 2, 0},
        {-5000, 0, -5},
        {-5000, 1, -5},
        {-5450, 0, -6},
        {-5450, 1, -5},
        {-5450, 2, -5},
        {0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.eligible << " rounding " << c.rounding);
        sale(c.eligible, c.eligible);
        ZemSetCstIrt = c.rounding;
        CstPointCalc();
        EXPECT_EQ(gPanChitCs.CstAddGdsPnt, won(c.points));
    }
}

TEST_F(PointsTest, RatesAndCardSplit)
{
    struct Case
    {
        const char *name;
        qint64 card;
        qint32 cashReceipt;
        qint32 moneyCard;
        qint64 points;
    };
    // The cash rate is 1000 won a point and the card rate 2000. A card share of 4,000 splits the
    // sale into 6,000 / 1000 + 4,000 / 2000 = 6 + 2 = 8 points. With the moneyCard switch on, a
    // card share or a cash receipt number puts the whole 10,000 on the card rate, which gives 5.
    const Case cases[] = {
        {"cash at the cash rate", 0, 0, 0, 10},
        {"card share at the card rate, rest at the cash rate", 4000, 0, 0, 8},
        {"card with the whole amount at the card rate", 4000, 0, 1, 5},
        {"all card", 10000, 0, 0, 5},
        {"cash receipt counts as card", 0, 3, 1, 5},
        {"cash receipt without the switch", 0, 3, 0, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sale(10000, 10000);
        PosCstJumsu = 1000;
        PosCstJumsu2 = 2000;
        PosBnsMoneyCard = c.moneyCard;
        gPanChitCs.Card = won(c.card);
        gPanChitCs.MoneyBillNo = c.cashReceipt;
        CstPointCalc();
        EXPECT_EQ(gPanChitCs.CstAddGdsPnt, won(c.points));
    }
}

TEST_F(PointsTest, SettingsOfZeroFallBackToDefaults)
{
    sale(10000, 10000);
    CstPointCalc(); // 1000 won a point, multiplier 1
    EXPECT_EQ(gPanChitCs.CstAddGdsPnt, won(10));

    sale(10000, 10000);
    // 10,000 / 500 makes 20 steps of 3 points each, hence 60.
    PosCstJumsu = 500;
    PosCstJumsuPoint = 3;
    CstPointCalc();
    EXPECT_EQ(gPanChitCs.CstAddGdsPnt, won(60));
}

TEST_F(PointsTest, GiftCertificatesTakenOffTheEligibleAmount)
{
    struct Case
    {
        qint32 ownOff, otherOff;
        qint64 eligible, points;
    };
    // The two switches work independently: 10,000 less the 3,000 certificate, less the 2,000 one
    // or less both leaves 7,000, 8,000 or 5,000. The points follow from the reduced amount.
    const Case cases[] = {{1, 0, 7000, 7}, {0, 0, 10000, 10}, {1, 1, 5000, 5}, {0, 1, 8000, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ownOff << c.otherOff);
        // The calculation takes the certificates off CstAddGdsGum in place, so the slip has to be
        // rebuilt before it runs again.
        sale(10000, 10000);
        gPanChitCs.JaSangpum = won(3000);
        gPanChitCs.TaSangpum = won(2000);
        PosBnsSangpumJa = c.ownOff;
        PosBnsSangpumTa = c.otherOff;
        CstPointCalc();
        EXPECT_EQ(gPanChitCs.CstAddGdsGum, won(c.eligible));
        EXPECT_EQ(gPanChitCs.CstAddGdsPnt, won(c.points));
    }
}

TEST_F(PointsTest, GoodsBonusAndSignGuard)
{
    sale(10000, 10000);
    gPanChitCs.CstPntUpAdd = won(7);
    CstPointCalc();
    // With the bonus switch still at 0 the figure is wiped from the slip itself, not just left out
    // of the sum.
    EXPECT_TRUE(gPanChitCs.CstPntUpAdd.isZero()) << "bonus switched off";

    sale(10000, 10000);
    PosGdsBnsPoint = 1;
    gPanChitCs.CstPntUpAdd = won(7);
    CstPointCalc();
    EXPECT_EQ(gPanChitCs.CstPntUpAdd, won(7));
    EXPECT_EQ(gPanChitCs.CstAddPnt, won(17));

    // A return rung up as a sale: positive figures do not survive.
    sale(-5000, 2000);
    // PosGdsBnsPoint is still 1 from the step above, so the bonus is not cleared by the switch
    // here. It goes because it is positive while the total is negative, as does the eligible
    // amount of 2,000.
    gPanChitCs.CstPntUpAdd = won(7);
    CstPointCalc();
    EXPECT_TRUE(gPanChitCs.CstAddGdsGum.isZero());
    EXPECT_TRUE(gPanChitCs.CstPntUpAdd.isZero());

    // A sale whose certificates exceed the eligible amount earns nothing, not less.
    sale(10000, 1000);
    // The eligible 1,000 less the 3,000 certificate would be -2,000 on a positive total. The guard
    // sets it to zero, and the negative bonus goes the same way.
    gPanChitCs.CstPntUpAdd = won(-2);
    gPanChitCs.JaSangpum = won(3000);
    PosBnsSangpumJa = 1;
    CstPointCalc();
    EXPECT_TRUE(gPanChitCs.CstAddGdsGum.isZero());
    EXPECT_TRUE(gPanChitCs.CstPntUpAdd.isZero());
    EXPECT_TRUE(gPanChitCs.CstAddGdsPnt.isZero());
}

TEST_F(PointsTest, CardSaleWithoutGoodsPoints)
{
    sale(10000, 10000);
    // PosCstCard at 1 takes the goods points away from this sale, which is paid in full by card.
    // The grade rule then has nothing to multiply, 50 % of 0, and its fixed 3 points remain. The
    // goods bonus of 4 and the change of 60 still count.
    PosCstCard = 1;
    PosGdsBnsPoint = 1;
    PosCstPointUpSelt00 = 1;
    PosCstPointUpMulti00 = 50;
    PosCstPointUpAdd00 = 3;
    gPanChitCs.CstKey = won(501);
    gPanChitCs.Card = won(10000);
    gPanChitCs.CstPntUpAdd = won(4);
    gPanChitCs.CstCoinToMoney = won(60);
    CstPointCalc();
    EXPECT_TRUE(gPanChitCs.CstAddGdsGum.isZero());
    EXPECT_TRUE(gPanChitCs.CstAddGdsPnt.isZero());
    EXPECT_EQ(gPanChitCs.CstPntUpCnt, won(3)); // the fixed grade bonus only
    EXPECT_EQ(gPanChitCs.CstAddGum, won(60));
    EXPECT_EQ(gPanChitCs.CstAddPnt, won(4 + 60 + 3));
}

TEST_F(PointsTest, PointsUsedAndChangeCredited)
{
    struct Case
    {
        qint32 gum, jumsu, per;
        qint64 subGum, subPnt;
    };
    // The amount is 5,000 x gum / per and the points are 5,000 x jumsu / per, with the fraction
    // cut: 5,000 x 1000 / 3000 = 1,666.67 gives 1,666. A gum or jumsu of 0 works like 1000 here,
    // while a per of 0 yields nothing at all.
    const Case cases[] = {
        {1000, 1000, 1000, 5000, 5000},
        {0, 0, 1000, 5000, 5000},
        {1000, 500, 1000, 5000, 2500},
        {1000, 1000, 0, 0, 0},
        {1000, 1000, 3000, 1666, 1666},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.gum << "/" << c.jumsu << "/" << c.per);
        sale(10000, 10000);
        PosBnsGum = c.gum;
        PosBnsJumsu = c.jumsu;
        PosBnsMoney = c.per;
        gPanChitCs.CstPntToMoney = won(5000);
        CstPointCalc();
        EXPECT_EQ(gPanChitCs.CstMoneySubGum, won(c.subGum));
        EXPECT_EQ(gPanChitCs.CstMoneySubPnt, won(c.subPnt));
    }

    // Raw money counts ten-thousandths of a won, so 25000 is 2.5 and 35000 is 3.5. The factor is
    // made whole before it is applied, with halves going to the even neighbour: 2.5 becomes 2 and
    // 70 x 2 = 140, 3.5 becomes 4 and 70 x 4 = 280. An empty factor counts as 1.
    const std::pair<Money, qint64> factors[] = {
        {Money(), 70}, {won(2), 140}, {Money::fromRaw(25000), 140}, {Money::fromRaw(35000), 280}};
    for (const auto &[factor, points] : factors) {
        SCOPED_TRACE(factor.toDouble());
        sale(10000, 0);
        PosBnsMoneyPoint = factor;
        gPanChitCs.CstCoinToMoney = won(70);
        CstPointCalc();
        EXPECT_EQ(gPanChitCs.CstCoinAddGum, won(70));
        EXPECT_EQ(gPanChitCs.CstCoinAddPnt, won(points));
    }
}

TEST_F(PointsTest, NetFiguresAndLedgerWholeNumbers)
{
    sale(10000, 10000);
    PosGdsBnsPoint = 1;
    PosBnsGum = 1000;
    PosBnsJumsu = 1000;
    PosBnsMoney = 1000;
    gPanChitCs.CstPntUpAdd = won(2);
    gPanChitCs.CstPntToMoney = won(3);
    gPanChitCs.CstCoinToMoney = won(40);
    CstPointCalc();
    // The net amount adds the credited change and takes off the points used. The goods bonus of 2
    // goes into the points but not into the amount.
    EXPECT_EQ(gPanChitCs.CstAddGum, won(10000 + 40 - 3));
    EXPECT_EQ(gPanChitCs.CstAddPnt, won(10 + 40 - 3 + 2));
    // CstUp repeats the net amount and Chk the net points as plain integers: 10,000 + 40 - 3 =
    // 10,037 and 10 + 40 - 3 + 2 = 49.
    EXPECT_EQ(gPanChitCs.CstUp, 10037);
    EXPECT_EQ(gPanChitCs.Chk, 49);

    // Half amounts go to the even neighbour.
    const std::pair<qint64, qint32> halves[] = {{25000, 2}, {35000, 4}, {-25000, -2}};
    for (const auto &[raw, whole] : halves) {
        // Without an eligible amount the net is the credited change alone, so its half won reaches
        // the rounding of CstUp undisturbed.
        sale(10000, 0);
        gPanChitCs.CstCoinToMoney = Money::fromRaw(raw);
        CstPointCalc();
        EXPECT_EQ(gPanChitCs.CstUp, whole);
    }
}

TEST_F(PointsTest, DayAndWeekdayPremium)
{
    struct Case
    {
        const char *name;
        const char *window;
        const char *weekdays;
        const char *date;
        qint64 extra;
    };
    // The weekday mask starts with Sunday, and a 1 shuts its day out. In 1111110 the seventh
    // place, Saturday, is 0, so the 20th earns the premium and Friday the 19th does not. Places a
    // short mask lacks count as open, which is why 11 still admits Saturday. The first day of the
    // window belongs to it, and an empty window gives no premium.
    const Case cases[] = {
        {"every weekday", "2024010120241231", "0000000", "20240120", 10},
        {"Saturday only, on a Saturday", "2024010120241231", "1111110", "20240120", 10},
        {"Saturday only, on a Friday", "2024010120241231", "1111110", "20240119", 0},
        {"Sunday excluded, on a Sunday", "2024010120241231", "1000000", "20240121", 0},
        {"empty mask admits every day", "2024010120241231", "", "20240119", 10},
        {"short mask admits the missing days", "2024010120241231", "11", "20240120", 10},
        {"first day of the window", "2024012020240131", "", "20240120", 10},
        {"before the window", "2024012120240131", "", "20240120", 0},
        {"after the window", "2023010120231231", "", "20240120", 0},
        {"empty window", "", "", "20240120", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sale(10000, 10000);
        // This must come before the next two lines, because it writes a window of its own that the
        // case then replaces.
        dayPremium(2);
        PosCstJumDate = QString::fromLatin1(c.window);
        PosCstJumYoil = QString::fromLatin1(c.weekdays);
        gPanChitCs.WrtDate = QString::fromLatin1(c.date);
        CstPointCalc();
        EXPECT_EQ(gPanChitCs.CstPntUpMulti, won(c.extra));
    }
}

TEST_F(PointsTest, DayFigureAndAmountTiers)
{
    struct Case
    {
        const char *name;
        qint32 select;
        qint32 dayFigure;
        std::array<std::pair<qint32, qint32>, 3> tiers; // threshold, multiplier
        qint64 extra;
    };
    // A tier applies when the amount is strictly above its threshold: 10,000 passes 9,999 but not
    // 10,000. The last tier that applies replaces the figure before it, so tiers of 5 and 3 give
    // 10 x (3 - 1) = 20, not 40. A tier with multiplier 0 leaves the earlier figure standing.
    const Case cases[] = {
        {"day figure 2 doubles", 1, 2, {}, 10},
        {"day figure 1 adds nothing", 1, 1, {}, 0},
        {"schedule off", 0, 3, {}, 0},
        {"amount above the first tier", 1, 2, {{{5000, 3}}}, 20},
        {"amount not above the tier", 1, 2, {{{10000, 3}}}, 10},
        {"later tier replaces an earlier one", 1, 2, {{{1000, 5}, {2000, 3}}}, 20},
        {"tier without multiplier is skipped", 1, 2, {{{1000, 0}}}, 10},
        {"third tier alone", 1, 0, {{{0, 0}, {0, 0}, {9999, 4}}}, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        zem::resetShopSettings();
        sale(10000, 10000);
        dayPremium(c.dayFigure);
        PosCstJumSel = c.select;
        // The pair is written into its two settings, threshold first. Tiers a case leaves out are
        // zero pairs and so switch their settings off.
        std::tie(PosCstJumGumD1, PosCstJumMulD1) = c.tiers[0];
        std::tie(PosCstJumGumD2, PosCstJumMulD2) = c.tiers[1];
        std::tie(PosCstJumGumD3, PosCstJumMulD3) = c.tiers[2];
        CstPointCalc();
        EXPECT_EQ(gPanChitCs.CstPntUpMulti, won(c.extra));
    }
}

TEST_F(PointsTest, TimeSlotsOverTheDayFigure)
{
    struct Slot
    {
        QString *window;
        qint32 *multiplier;
        qint32 *firstThreshold;
        qint32 *firstTierMultiplier;
    };
    // Pointers to the global settings let a case choose its slot by index, 0 to 2, and write
    // straight into the variables the calculation reads.
    const Slot slotVariables[] = {
        {&PosCstJumTime1, &PosCstJumMul1, &PosCstJumGumT11, &PosCstJumMulT11},
        {&PosCstJumTime2, &PosCstJumMul2, &PosCstJumGumT21, &PosCstJumMulT21},
        {&PosCstJumTime3, &PosCstJumMul3, &PosCstJumGumT31, &PosCstJumMulT31},
    };
    struct Case
    {
        const char *name;
        qint32 slot;
        const char *window;
        qint32 multiplier;
        std::pair<qint32, qint32> tier;
        qint64 extra; // sale at 11:30 with a day figure of 2
    };
    // A slot window is two hhmm times joined, both inclusive, so 11:30 lies within 09001130. A
    // matching slot replaces the day figure even when it is lower: figure 1 gives 10 x (1 - 1) =
    // 0. The slot's own tier takes over once the amount passes its threshold, as 10,000 does
    // 9,000, giving 10 x (5 - 1) = 40.
    const Case cases[] = {
        {"slot replaces the day figure", 0, "10001200", 4, {}, 30},
        {"bounds are inclusive", 1, "09001130", 3, {}, 20},
        {"time outside the slot", 0, "12001300", 4, {}, 10},
        {"slot figure 1 cancels the day figure", 2, "11301130", 1, {}, 0},
        {"tier of the slot", 2, "11001159", 2, {9000, 5}, 40},
        {"tier of the slot not reached", 1, "11001159", 2, {20000, 5}, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A case fills one slot and leaves the other two alone, so old slots have to be wiped
        // here. Otherwise the third slot of the fifth case, which also covers 11:30, would win
        // over the second slot of the last case and give 40 instead of 10.
        zem::resetShopSettings();
        sale(10000, 10000);
        dayPremium(2);
        const Slot &slot = slotVariables[c.slot];
        *slot.window = QString::fromLatin1(c.window);
        *slot.multiplier = c.multiplier;
        std::tie(*slot.firstThreshold, *slot.firstTierMultiplier) = c.tier;
        CstPointCalc();
        EXPECT_EQ(gPanChitCs.CstPntUpMulti, won(c.extra));
    }

    // Of two matching slots the later one wins.
    zem::resetShopSettings();
    sale(10000, 10000);
    // Both slots below cover 11:30, and the earlier one has the larger multiplier. A premium of 10
    // x (2 - 1) = 10 instead of 30 shows that position decides, not size.
    dayPremium(0);
    PosCstJumTime1 = QStringLiteral("11001200");
    PosCstJumMul1 = 4;
    PosCstJumTime3 = QStringLiteral("11301130");
    PosCstJumMul3 = 2;
    CstPointCalc();
    EXPECT_EQ(gPanChitCs.CstPntUpMulti, won(10));
}

TEST_F(PointsTest, NoPremiumsOnAZeroOrNegativeTotal)
{
    for (qint64 total : {0, -3000}) {
        SCOPED_TRACE(total);
        sale(total, total);
        dayPremium(3);
        // The fixed 5 points of this rule would show even without goods points to multiply, so a
        // zero premium must come from the check of the total.
        PosCstPointUpSelt00 = 1;
        PosCstPointUpAdd00 = 5;
        gPanChitCs.CstKey = won(501);
        CstPointCalc();
        EXPECT_TRUE(gPanChitCs.CstPntUpMulti.isZero());
        EXPECT_TRUE(gPanChitCs.CstPntUpCnt.isZero());
    }
}

TEST_F(PointsTest, GradePremiumTakesTheHighestRuleAtOrBelowTheGrade)
{
    struct Case
    {
        const char *name;
        qint32 grade;
        qint32 online;
        qint64 customer;
        qint32 rounding;
        qint64 extra;
    };
    // Since 11,000 divides evenly, the goods points are 11 under each rounding and the cases
    // differ in the premium alone. A rule number is the lowest grade the rule serves: grade 4
    // looks down past rule 03, which is off, and lands on rule 02.
    const Case cases[] = {
        {"grade 2: rule 02 applies", 2, 1, 501, 0, 6}, // 50 % of 11 = 5.5 + 0.9
        {"grade 4: still rule 02", 4, 1, 501, 0, 6},
        {"rounding by a half", 2, 1, 501, 1, 6}, // 5.5 + 0.5
        {"cut only", 2, 1, 501, 2, 5},
        {"grade 1: rule 00 applies", 1, 1, 501, 0, 2}, // 10 % of 11 = 1.1 + 0.9
        {"off-line: none", 2, 2, 501, 0, 0},
        {"no customer: none", 2, 1, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sale(11000, 11000);
        PosCstPointUpSelt00 = 1;
        PosCstPointUpMulti00 = 10;
        PosCstPointUpSelt02 = 1;
        PosCstPointUpMulti02 = 50;
        PosCstPointUpSelt03 = 0; // a rule switched off is passed over
        PosCstPointUpMulti03 = 90;
        ZemSetCstIrt = c.rounding;
        giCstDegree = c.grade;
        OnOffLineSel = c.online;
        gPanChitCs.CstKey = won(c.customer);
        CstPointCalc();
        EXPECT_EQ(gPanChitCs.CstPntUpCnt, won(c.extra));
        EXPECT_EQ(gPanChitCs.CstAddPnt, gPanChitCs.CstAddGdsPnt + won(c.extra));
    }
}

TEST_F(PointsTest, GradeBelowEveryEnabledRuleGetsNothing)
{
    sale(11000, 11000);
    // Rule 02 is the lowest one switched on, so grade 1 has no rule to fall back to and gets
    // neither the 50 % nor the fixed 10 points.
    PosCstPointUpSelt02 = 1;
    PosCstPointUpMulti02 = 50;
    PosCstPointUpAdd02 = 10;
    giCstDegree = 1;
    gPanChitCs.CstKey = won(501);
    CstPointCalc();
    EXPECT_TRUE(gPanChitCs.CstPntUpCnt.isZero());
}

TEST_F(PointsTest, GradeBonusAddsTheFixedPoints)
{
    sale(11000, 11000);
    // Grade 3 falls to rule 01. Its share is 10 % of 11 = 1.1, rounded as 1.1 + 0.9 = 2, and the
    // fixed 5 points are added after the rounding.
    PosCstPointUpSelt01 = 1;
    PosCstPointUpMulti01 = 10;
    PosCstPointUpAdd01 = 5;
    giCstDegree = 3;
    gPanChitCs.CstKey = won(501);
    CstPointCalc();
    EXPECT_EQ(gPanChitCs.CstPntUpCnt, won(2 + 5));
}

// The daily count of the grade premium lives in the customer row of the main database.
class PointsOnMainDbTest : public PointsTest,
                           public ::testing::WithParamInterface<zemtest::MainEngine>
{
};

TEST_P(PointsOnMainDbTest, LimitedGradePremiumIsGivenOncePerDay)
{
    if (GetParam() == zemtest::MainEngine::PostgreSQL)
        ZEM_REQUIRE_PG();
    zemtest::DbFixture db(GetParam());
    ASSERT_TRUE(db.isReady());
    QString error;
    ASSERT_TRUE(zem::provisionMainDatabase(MainCn, {}, nullptr, &error)) << error.toStdString();
    // The look counts the uses waiting in the till's outbox too.
    ASSERT_TRUE(zem::createLocalTables(PosCn, nullptr, &error)) << error.toStdString();
    // The slip names its customer by CcdKey, so this 501 has to match the CstKey set for the sales
    // below.
    CstCodeRec customer;
    customer.CcdKey = won(501);
    customer.CcdNo = won(7);
    ASSERT_TRUE(zem::insertRow(MainCn, QStringLiteral("CstCode"), customer));
    // The -1 for a failed query or a vanished row differs from the counts expected below, so a
    // lost customer cannot pass for an unchanged one.
    const auto storedCount = [] {
        QSqlQuery query(MainCn);
        query.exec(QStringLiteral("Select CcdSss2 From CstCode Where CcdKey=501"));
        return query.next() ? query.value(0).toInt() : -1;
    };

    // The stored number is the month and day followed by two digits for the count: 0120 and 01
    // make 12001. The second sale finds the limit of 1 used up and gets nothing, not the 2 points
    // of rule 00, so a spent rule does not fall through to a lower one. A new day starts a new
    // count.
    const struct
    {
        const char *name;
        const char *date;
        qint64 extra;
        qint32 stored; // mmdd and the count of that day
    } sales[] = {
        {"first sale of the day", "20240120", 6, 12001},
        {"second sale of the day", "20240120", 0, 12001},
        {"next day", "20240121", 6, 12101},
    };
    for (const auto &s : sales) {
        SCOPED_TRACE(s.name);
        zem::resetShopSettings();
        PosCstPointUpSelt00 = 1;
        PosCstPointUpMulti00 = 10;
        PosCstPointUpSelt02 = 1;
        PosCstPointUpMulti02 = 50;
        PosCstPointUpCnt02 = 1;
        giCstDegree = 2;
        sale(11000, 11000);
        gPanChitCs.WrtDate = QString::fromLatin1(s.date);
        gPanChitCs.CstKey = won(501);
        // Sold on its day by the main database's clock.
        zem::setServerDateForTest(
            QDate::fromString(gPanChitCs.WrtDate, QStringLiteral("yyyyMMdd")));
        const qint32 before = storedCount();
        CstPointCalc();
        EXPECT_EQ(gPanChitCs.CstPntUpCnt, won(s.extra));
        // The calculation only reads the count; the sale's save grants and counts the use.
        EXPECT_EQ(storedCount(), before);
        if (zem::pointUpUseCounted(gPanChitCs)) {
            // The answer starts as DayUsedUp so that the check below fails unless the grant really
            // writes its own result.
            zem::CstUseGrant answer = zem::CstUseGrant::DayUsedUp;
            EXPECT_TRUE(zem::grantCstUse(gPanChitCs.CstKey, zem::pointUpDailyLimit(), answer));
            EXPECT_EQ(answer, zem::CstUseGrant::Granted);
        }
        EXPECT_EQ(storedCount(), s.stored);
    }
}

ZEM_DB_ENGINES(PointsOnMainDbTest);

} // namespace
