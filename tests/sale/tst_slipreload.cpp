/*
 * Saves slips through the store routines, loads them back by date and number, and checks the
 * answer together with the global records the load leaves behind. A slip that is found answers -1;
 * a refused or missing one answers 0. The saves and loads share globals such as gPanChitCs and
 * gWatGodsCs, so a number must be copied out before the next save or load replaces it. SQL edits
 * made on PosCn reach those globals only through another load.
 */
#include "savefixture.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/text.h"
#include "records/poslogs.h"
#include "sale/actionlog.h"
#include "sale/salesave.h"
#include "sale/saleslots.h"
#include "sale/slipid.h"
#include "sale/slipreload.h"
#include "sale/slipstoring.h"
#include "sale/snapshot.h"
#include "store/closingstore.h"
#include "store/sliprecords.h"

using namespace savetest;

namespace {

class SlipReload : public SaveTest
{
protected:
    // A stored cash sale with lines of 1000, 2000 and 500; its number.
    static qint32 storeSale()
    {
        fillSale({1, 2, 3}, 0);
        // The three amounts add up to the 3500 in gcPanHab, the equality the reload checks. They
        // must be set before buildFromSlots() turns the slots into records.
        gcLinHab[1] = won(1000);
        gcLinHab[2] = won(2000);
        gcLinHab[3] = won(500);
        gcPanHab = won(3500);
        buildFromSlots();
        return PanSaleSave() ? gPanChitCs.ChtNo : -1;
    }
};

TEST_P(SlipReload, SaleSlipByItsFourteenDigitsWithTheLineSumCheck)
{
    const qint32 chtNo = storeSale();
    ASSERT_GT(chtNo, 0);
    const QString id = SaleSlipId(QStringLiteral("20240115"), chtNo, won(3500));
    ASSERT_EQ(StrLen(id), 14);
    // The load gets six digits of the id as the date and six as the number; the other two digits
    // play no part in it.
    const QString date = StrLeft(id, 6);
    const qint32 number = StrMid(id, 7, 6).toInt();

    EXPECT_EQ(PanChitLoadById(date, number, 0), -1);
    EXPECT_EQ(gPanChitCs.Hab, won(3500));
    EXPECT_EQ(gPanGodsCs[3].Hab, won(500));

    // The head no longer matches its lines: refused, though it stays loaded.
    exec(PosCn, "Update PanChitCs Set PctHab=3600 Where PctChtNo=?", {chtNo});
    // The head says 3600 while the lines still give 1000 + 2000 + 500 = 3500.
    EXPECT_EQ(PanChitLoadById(date, number, 0), 0);
    EXPECT_EQ(gPanChitCs.Hab, won(3600));

    // A head without lines.
    exec(PosCn, "Update PanChitCs Set PctHab=3500 Where PctChtNo=?", {chtNo});
    // The head is back at 3500, so the missing lines are the only reason left for a refusal.
    exec(PosCn, "Delete From PanGodsCs");
    EXPECT_EQ(PanChitLoadById(date, number, 0), 0);
    // A date text of another length matches no slip.
    EXPECT_EQ(PanChitLoadById(QStringLiteral("2401150"), number, 0), 0);
}

TEST_P(SlipReload, SnapshotSourceAndLookupFilter)
{
    const qint32 chtNo = storeSale();
    // The logged text is built from the records storeSale() left in the globals, so it is written
    // before any load can replace them.
    ASSERT_TRUE(PosLogWrite(zem::PlgCheckout, QStringLiteral("계산완결"), QString(),
        gPanChitCs.Date, chtNo, 0, PanSaleToText()));
    EXPECT_EQ(PanChitLoadById(QStringLiteral("240115"), chtNo, 1), -1);
    EXPECT_EQ(gPanGodsCs[2].Hab, won(2000));

    // A slip already returned is no candidate for another return.
    exec(PosCn, "Update PanChitCs Set PctSss6=9 Where PctChtNo=?", {chtNo});
    giPanHelpKind = 1;
    // The eight-character date is not the cause of this 0: the same call answers -1 once
    // giPanHelpKind is back at 0.
    EXPECT_EQ(PanChitLoadById(QStringLiteral("20240115"), chtNo, 0), 0);
    giPanHelpKind = 0;
    EXPECT_EQ(PanChitLoadById(QStringLiteral("20240115"), chtNo, 0), -1);
}

TEST_P(SlipReload, MoneySlipByItsSaleAndClosing)
{
    const qint32 plain = storeSale();
    buildSale({4});
    // Money received makes the save store a money slip too; the plain sale above has none.
    gPanMoneyCs.Money = gPanChitCs.Hab;
    ASSERT_TRUE(PanSaleSave());
    const qint32 withReceipt = gPanChitCs.ChtNo;
    const qint32 moneyNo = gPanMoneyCs.No;

    // With 1 the number is that of the sale, with 0 that of the money slip itself.
    EXPECT_EQ(PanMoneyLoadById(QStringLiteral("20240115"), withReceipt, 1), -1);
    EXPECT_EQ(gPanMoneyCs.No, moneyNo);
    EXPECT_EQ(PanMoneyLoadById(QStringLiteral("20240115"), moneyNo, 0), -1);
    EXPECT_EQ(PanMoneyLoadById(QStringLiteral("20240115"), plain, 1), 0);

    TemDataCsClear();
    dateClosing(gTemDataCs);
    ASSERT_TRUE(DbTemDataInsert());
    EXPECT_EQ(TemDataLoadById(QStringLiteral("240115"), gTemDataCs.TemChtNo), -1);
    EXPECT_EQ(TemDataLoadById(QStringLiteral("240115"), gTemDataCs.TemChtNo + 1), 0);
}

TEST_P(SlipReload, HeldSlipByItsThirteenDigitsEvenWithoutLines)
{
    fillSale({1, 2});
    ASSERT_TRUE(WatChitSave(0));
    const qint32 chtNo = gWatChitCs.ChtNo;
    const QString id = ShortSlipId(gWatChitCs.Date, chtNo, zem::HeldSlipKind);
    ASSERT_EQ(StrLen(id), 13);
    EXPECT_EQ(WatChitLoadById(StrLeft(id, 6), StrMid(id, 9, 4).toInt()), -1);
    // Item n carries goods key 1000 + n here, so the second line holds 1002.
    EXPECT_EQ(gWatGodsCs[2].GdsKey, won(1002));

    exec(PosCn, "Delete From WatGodsCs");
    EXPECT_EQ(WatChitLoadById(StrLeft(id, 6), chtNo), -1);
    // The load before left a goods key in this line; zero shows that stale lines are cleared when
    // a held slip has none.
    EXPECT_TRUE(gWatGodsCs[1].GdsKey.isZero());
    EXPECT_EQ(WatChitLoadById(StrLeft(id, 6), chtNo + 1), 0);

    fillSale({3});
    ASSERT_TRUE(BdlChitSave());
    EXPECT_EQ(BdlChitLoadById(QStringLiteral("240115"), gBdlChitCs.ChtNo), -1);
    ASSERT_TRUE(PrtChitSave());
    EXPECT_EQ(PrtChitLoadById(QStringLiteral("240115"), gPrtChitCs.ChtNo), -1);
    EXPECT_EQ(gPrtGodsCs[1].GdsKey, won(1003));
}

// A held slip may have no lines, but lines that cannot be read are not "none": the slip
// is not found rather than reloaded as an empty sale.
TEST_P(SlipReload, SlipWhoseLinesCannotBeReadIsNotFound)
{
    fillSale({1, 2});
    ASSERT_TRUE(WatChitSave(0));
    const qint32 held = gWatChitCs.ChtNo;
    fillSale({3});
    ASSERT_TRUE(PrtChitSave());
    const qint32 screen = gPrtChitCs.ChtNo;
    const qint32 sale = storeSale();
    ASSERT_GT(sale, 0);
    // All three slips are saved before their line tables go. The heads remain, so each 0 below
    // comes from the lines.
    exec(PosCn, "Drop Table WatGodsCs");
    exec(PosCn, "Drop Table PrtGodsCs");
    exec(PosCn, "Drop Table PanGodsCs");
    EXPECT_EQ(WatChitLoadById(QStringLiteral("240115"), held), 0);
    EXPECT_EQ(PrtChitLoadById(QStringLiteral("240115"), screen), 0);
    EXPECT_EQ(PanChitLoadById(QStringLiteral("240115"), sale, 0), 0);
}

} // namespace

SAVE_SETUPS(SlipReload);
