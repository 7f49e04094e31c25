/*
 * Checks how stored slips become the rows of the lookup lists: which slips a query returns, in
 * what order, with which cell texts and colours. A test inserts slips through the fixture's slip,
 * runs zem::queryLookup for a family and day, mostly through list, and compares the rows. Staff,
 * customer and partner records are stored first, because slips carry their keys and the rows show
 * their names. Two plain tests cover the day calculation and the scale barcode check without a
 * database.
 */
#include "sliplookuptest.h"

#include "foundation/runstate.h"
#include "history/sliplookups/logic/slipqueries.h"
#include "sale/slipreload.h"
#include "support/testsupport.h"

namespace {

using zem::LookupFamily;

class SlipQueries : public SlipLookupTest
{
protected:
    void SetUp() override
    {
        SlipLookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        zemtest::setBusinessDay(2024, 3, 5, "100000");
        // The first number is the key a slip stores, the second the number shown: a slip with
        // PsnKey 11 lists cashier 7.
        insertStaff(11, 7, "김계산");
        insertCustomer(21, 301, "홍길동");
        insertPartner(31, 401, "상회");
    }

    // A slip of 2024-03-05 by the cashier of key 11.
    template<class Change> void slip(const char *table, qint32 chtNo, Change change)
    {
        // The cashier is set before change runs, so a test can still replace it, as the one with
        // missing masters does.
        insertSlip(table, 3, 5, chtNo, [&change](ChitHead &head) {
            head.PsnKey = Money::fromInt(11);
            change(head);
        });
    }
    void slip(const char *table, qint32 chtNo)
    {
        slip(table, chtNo, [](ChitHead &) {});
    }

    // Lists the business day itself. With normalOnly left at true, slips marked deleted stay out.
    QList<zem::LookupRow> list(LookupFamily family, bool normalOnly = true,
        const zem::SlipConditions &extra = {})
    {
        QList<zem::LookupRow> rows;
        // An ASSERT can't be used in a function that returns a value, so a failed query is
        // recorded here and the rows are returned as they are.
        EXPECT_TRUE(
            zem::queryLookup({family, zem::lookupDay(false), normalOnly, extra}, rows));
        return rows;
    }
    // Keeps the order of the rows, so comparing the result checks the sorting as well as the
    // selection.
    static QList<qint32> numbers(const QList<zem::LookupRow> &rows)
    {
        QList<qint32> result;
        for (const auto &row : rows)
            result << row.chtNo;
        return result;
    }
};

TEST(LookupDay, GoesBackOverMonthAndYearEnds)
{
    struct Case
    {
        // The first three numbers are the business day, the last three the day expected before it.
        // The two first-of-March cases differ by the leap year: 29 February in 2024, 28 in 2023.
        qint32 y, m, d, ey, em, ed;
    } cases[] = {{2024, 3, 1, 2024, 2, 29}, {2023, 3, 1, 2023, 2, 28},
        {2024, 1, 1, 2023, 12, 31}, {2024, 5, 10, 2024, 5, 9}, {2024, 5, 1, 2024, 4, 30}};
    for (const Case &c : cases) {
        giPanYear = c.y;
        giPanMon = c.m;
        giPanDay = c.d;
        const zem::LookupDay same = zem::lookupDay(false);
        EXPECT_EQ(same.day, c.d);
        const zem::LookupDay before = zem::lookupDay(true);
        EXPECT_EQ(before.year, c.ey);
        EXPECT_EQ(before.month, c.em);
        EXPECT_EQ(before.day, c.ed) << c.y << "-" << c.m << "-" << c.d;
    }
    // A plain TEST has no fixture to clean up after it, so the date globals are put back here.
    ResetRunState();
}

TEST_P(SlipQueries, SaleSlipRowShowsEveryColumn)
{
    // The values are chosen to tell the columns apart: cash 34,567 and card 1,200,000 add up to
    // the total 1,234,567, and slip number 12 gives the writing time 10:00:12. MoneyBillNo 4 and
    // BdlPrintCnt 1 come out as circles, not as numbers, while Sss6 at 0 leaves its cell blank.
    slip("PanChitCs", 12, [](ChitHead &h) {
        h.Date = "20240305";
        h.CstKey = Money::fromInt(21);
        h.TrsKey = Money::fromInt(31);
        h.Hab = Money::fromInt(1234567);
        h.Money = Money::fromInt(34567);
        h.MoneyBillNo = 4;
        h.Card = Money::fromInt(1200000);
        h.Oisang = Money::fromInt(0);
        h.BdlPrintCnt = 1;
        h.BdlChtNo = 3;
        h.CSobi = Money::fromInt(500);
        h.Sss6 = 0;
    });
    const auto rows = list(LookupFamily::Sale);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].cells,
        QStringList({"24-03-05", "12", "홍길동", "상회", "1,234,567", "34,567", "○",
            "1,200,000", "0", "○", "3", "500", "", "2024-03-05", "10:00:12", "2", "7",
            "김계산", "0000000021", "0000000031"}));
    EXPECT_FALSE(rows[0].textColor);
    EXPECT_EQ(rows[0].date, "20240305");
    EXPECT_EQ(rows[0].total, Money::fromInt(1234567));
    EXPECT_EQ(rows[0].card, Money::fromInt(1200000));
    EXPECT_EQ(rows[0].cstKey, Money::fromInt(21));
}

TEST_P(SlipQueries, MissingMastersShowNewOrNothing)
{
    // None of these keys has a master record. An unknown customer or partner shows as "*신규*", an
    // unknown cashier as number 0 without a name. Slip 2 has no customer or partner key at all,
    // and its cells stay empty.
    slip("PanChitCs", 1, [](ChitHead &h) {
        h.CstKey = Money::fromInt(99);
        h.TrsKey = Money::fromInt(98);
        h.PsnKey = Money::fromInt(97);
    });
    slip("PanChitCs", 2);
    const auto rows = list(LookupFamily::Sale);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].cells[2], "*신규*");
    EXPECT_EQ(rows[0].cells[3], "*신규*");
    EXPECT_EQ(rows[0].cells[16], "0");
    EXPECT_EQ(rows[0].cells[17], "");
    EXPECT_EQ(rows[1].cells[2], "");
    EXPECT_EQ(rows[1].cells[3], "");
    EXPECT_EQ(rows[1].cells[18], "");
}

TEST_P(SlipQueries, SaleOpeningsNarrowTheList)
{
    // Each paid in cash, without a cash receipt.
    const auto cash = [](ChitHead &h) { h.Money = h.Hab; };
    slip("PanChitCs", 1, cash); // plain sale without customer
    slip("PanChitCs", 2, [&](ChitHead &h) {
        h.Hab = Money::fromInt(-500); // a return
        h.Sss6 = 3;
        // Has to come after the total is changed, since cash copies Hab: both become -500.
        cash(h);
    });
    slip("PanChitCs", 3, [&](ChitHead &h) {
        h.Sss6 = 2; // returned
        cash(h);
    });
    slip("PanChitCs", 4, [&](ChitHead &h) {
        h.CstKey = Money::fromInt(21);
        cash(h);
    });
    slip("PanChitCs", 5, [&](ChitHead &h) {
        h.Sss9 = 1; // marked deleted
        cash(h);
    });
    // Kind 0 filters nothing beyond the deleted mark. Kinds 1 and 4 drop the return 2 and the
    // returned sale 3, and kind 3 drops slip 4 for its customer. With normalOnly false the deleted
    // slip 5 joins the list, as in {1, 4, 5} for kind 4.
    struct Case
    {
        qint32 kind;
        bool normalOnly;
        QList<qint32> expected;
    } cases[] = {{0, true, {1, 2, 3, 4}}, {0, false, {1, 2, 3, 4, 5}}, {1, true, {1, 4}},
        {3, true, {1, 2, 3}}, {4, true, {1, 4}}, {4, false, {1, 4, 5}}};
    for (const Case &c : cases) {
        // PanChitWhere builds its conditions from this global, so it is set before the call.
        giPanHelpKind = c.kind;
        EXPECT_EQ(numbers(list(LookupFamily::Sale, c.normalOnly, PanChitWhere())), c.expected)
            << "kind " << c.kind;
    }
}

TEST_P(SlipQueries, ReturnedSaleIsGreyButNotTheReturn)
{
    slip("PanChitCs", 1, [](ChitHead &h) { h.Sss6 = 2; });
    // Sss6 is set on this slip too, yet its negative total keeps it uncoloured.
    slip("PanChitCs", 2, [](ChitHead &h) {
        h.Hab = Money::fromInt(-1000);
        h.Sss6 = 1;
    });
    const auto rows = list(LookupFamily::Sale);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].textColor, zem::SilverText);
    EXPECT_EQ(rows[0].cells[12], "○");
    EXPECT_FALSE(rows[1].textColor);
    EXPECT_EQ(rows[1].cells[4], "-1,000");
}

TEST_P(SlipQueries, DayBeforeListsThatDay)
{
    slip("PanChitCs", 1);
    // The slip is moved to 4 March after insertSlip has set its writing date to the 5th. Finding
    // it shows that the list goes by the slip's own day and not by WrtDate.
    slip("PanChitCs", 2, [](ChitHead &h) {
        h.Day = 4;
        h.Date = "20240304";
    });
    QList<zem::LookupRow> rows;
    ASSERT_TRUE(zem::queryLookup({LookupFamily::Sale, zem::lookupDay(true), true, {}}, rows));
    EXPECT_EQ(numbers(rows), QList<qint32>({2}));
}

TEST_P(SlipQueries, HeldSlipsByState)
{
    slip("WatChitCs", 1);
    slip("WatChitCs", 2, [](ChitHead &h) { h.Sss9 = 1; });
    slip("WatChitCs", 3, [](ChitHead &h) { h.Sss9 = 2; });
    auto rows = list(LookupFamily::Held);
    // A mark of 1 hides a held slip from the normal list; 2 leaves it there, in red with "※".
    ASSERT_EQ(numbers(rows), QList<qint32>({1, 3}));
    EXPECT_EQ(rows[1].cells[12], "※");
    EXPECT_EQ(rows[1].textColor, zem::RedText);
    rows = list(LookupFamily::Held, false);
    ASSERT_EQ(numbers(rows), QList<qint32>({1, 2, 3}));
    EXPECT_EQ(rows[1].cells[12], "○");
    EXPECT_EQ(rows[1].textColor, zem::SilverText);
    EXPECT_FALSE(rows[0].textColor);
}

TEST_P(SlipQueries, AllCheckoutListInWritingOrder)
{
    // Slip 15 is written an hour before slip 2, so sorting by number would turn the two rows
    // round.
    exec("Insert into TemChit (WctYear, WctMon, WctDay, WctDate, WctChtNo, WctPosNo, WctHab, "
         "WctWrtDate, WctWrtTime, WctSss9) Values (2024, 3, 5, '20240305', ?, ?, 100, "
         "'20240305', ?, 0)",
        {15, 3, "120000"});
    exec("Insert into TemChit (WctYear, WctMon, WctDay, WctDate, WctChtNo, WctPosNo, WctHab, "
         "WctWrtDate, WctWrtTime, WctSss9) Values (2024, 3, 5, '20240305', ?, ?, 100, "
         "'20240305', ?, 0)",
        {2, 1, "130000"});
    const auto rows = list(LookupFamily::HeldAllPos);
    ASSERT_EQ(rows.size(), 2);
    // The number is padded to six places before the slash, so 15 gets four blanks and 2 gets five.
    EXPECT_EQ(rows[0].cells[1], "    15/3");
    EXPECT_EQ(rows[0].posNo, 3);
    EXPECT_EQ(rows[0].chtNo, 15);
    EXPECT_EQ(rows[1].cells[1], "     2/1");
}

TEST_P(SlipQueries, DeliverySlipsBySource)
{
    // Sources of slips 1 to 5. The fifth repeats the source of the second but is marked deleted,
    // so it keeps the text "판매" while silver replaces magenta.
    const qint32 selts[] = {0, 1, 2, 3, 1};
    for (qint32 n = 1; n <= 5; ++n) {
        slip("BdlChitCs", n, [&](ChitHead &h) {
            h.BdlSelt = selts[n - 1];
            // Slips 2 to 5 refer to 42 to 45; the 0 of slip 1 shows as an empty cell.
            h.BdlChtNo = n == 1 ? 0 : 40 + n;
            h.Sss9 = n == 5 ? 1 : 0;
        });
    }
    const auto rows = list(LookupFamily::Delivery, false);
    ASSERT_EQ(rows.size(), 5);
    const QStringList kinds {"", "판매", "대기", "화면", "판매"};
    const std::optional<quint32> colours[] {
        std::nullopt, zem::MagentaText, zem::BrownText, zem::BlueText, zem::SilverText};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[i].cells[9], kinds[i]) << i;
        EXPECT_EQ(rows[i].textColor, colours[i]) << i;
    }
    EXPECT_EQ(rows[0].cells[10], "");
    EXPECT_EQ(rows[3].cells[10], "44");
    EXPECT_EQ(rows[4].cells[12], "○");
    EXPECT_EQ(numbers(list(LookupFamily::Delivery)), QList<qint32>({1, 2, 3, 4}));
}

TEST_P(SlipQueries, MoneySlipRow)
{
    PanMoneyCsRec money;
    money.Year = 2024;
    money.Mon = 3;
    money.Day = 5;
    money.Date = "20240305";
    money.No = 3;
    money.PosNo = 2;
    money.PsnKey = Money::fromInt(11);
    money.Hab = Money::fromInt(5000);
    money.Money = Money::fromInt(5000);
    money.SaupChk = 1;
    // Marked deleted on purpose: the normal list has to leave it out, the full list shows it in
    // silver.
    money.Sss9 = 1;
    money.WrtDate = "20240305";
    money.WrtTime = "091500";
    insert("PanMoneyCs", money);
    EXPECT_TRUE(list(LookupFamily::Money).isEmpty());
    const auto rows = list(LookupFamily::Money, false);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].cells,
        QStringList({"24-03-05", "3", "", "", "5,000", "5,000", "", "0", "0", "○", "0", "○",
            "2024-03-05", "09:15:00", "2", "7", "김계산", "", ""}));
    EXPECT_EQ(rows[0].textColor, zem::SilverText);
}

TEST(ScaleBarcode, PrefixAndLength)
{
    // The first prefix is one that none of the barcodes has, so a match can come from the second
    // alone.
    gsJulBarcode1 = "XX";
    gsJulBarcode2 = "28";
    struct Case
    {
        const char *barcode;
        // With prefix 28 the length decides: seven characters pass and six don't.
        bool scale;
    } cases[] = {{"2812345678901", true}, {"2912345678901", false}, {"  12345678901", false},
        {"2812345", true}, {"281234", false}, {"8801234567890", false}};
    for (const Case &c : cases)
        EXPECT_EQ(zem::isScaleBarcode(c.barcode), c.scale) << c.barcode;
    // Both prefixes are globals that later tests would otherwise inherit.
    ResetRunState();
}

ZEM_DB_ENGINES(SlipQueries);

} // namespace
