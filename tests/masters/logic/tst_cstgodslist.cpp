/*
 * Checks the customer's goods list that loadCstGods builds from stored slips, their goods lines,
 * and the customer and goods records. The fixture stores one slip with one line before each test,
 * and the tests read it back through a shared helper that varies only the customer and the end
 * day. They cover the formatted rows, a search that finds nothing, and a read that fails.
 */
#include "records/masterdb.h"

#include "masters/logic/cstgodslist.h"

using zemtest::won;

namespace {

class CstGodsList : public zemtest::MasterDbTest
{
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        // A return inside the base SetUp ends only that call, so a skip or fatal failure there has
        // to be checked before anything is stored.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The goods barcode below, 2700001000005, begins with these digits, and its line is
        // expected to come back with scaleBarcode set.
        gsJulBarcode1 = QStringLiteral("27");
        CstCodeRec customer;
        customer.CcdKey = won(40);
        customer.CcdNo = won(1040);
        customer.CcdName = QStringLiteral("박고객");
        master().add(QStringLiteral("CstCode"), customer);
        GdsCodeRec goods;
        goods.GcdKey = won(600);
        goods.GcdNo = won(600);
        goods.GcdBarcode = QStringLiteral("2700001000005");
        goods.GcdName = QStringLiteral("소고기");
        master().add(QStringLiteral("GdsCode"), goods);
        master().exec(QStringLiteral("Insert Into PanChit (PctYear, PctMon, PctDay, PctDate, "
                                     "PctChtNo, PctPosNo, PctCstKey, PctHab, PctCard, PctSss5, "
                                     "PctWrtDate, PctWrtTime, PctPsnKey) Values (2024, 3, 8, "
                                     "'20240308', 6, 4, 40, 12000, 12000, 0, '20240308', "
                                     "'174501', 1)"));
        // Date 20240308 and number 6 match the slip above, and key 600 matches the goods record; 3
        // at 4000 makes the slip's 12000.
        master().exec(QStringLiteral("Insert Into PanGods (PcgYear, PcgMon, PcgDay, PcgDate, "
                                     "PcgChtNo, PcgSeqNo, PcgGdsKey, PcgSu, PcgDanga, PcgGum) "
                                     "Values (2024, 3, 8, '20240308', 6, 1, 600, 3, 4000, "
                                     "12000)"));
    }

    bool load(qint32 customer, qint32 day, QList<zem::masters::CstGodsRow> &rows)
    {
        return zem::masters::loadCstGods(won(customer), 2024, 3, day, &rows);
    }
};

// The slip row, then its goods line: 21 cells each, in the grid's column order.
TEST_P(CstGodsList, SlipFollowedByItsLines)
{
    QList<zem::masters::CstGodsRow> rows;
    ASSERT_TRUE(load(40, 31, rows));
    ASSERT_EQ(rows.size(), 2);
    const zem::masters::CstGodsRow &slip = rows.at(0);
    EXPECT_TRUE(slip.slip);
    ASSERT_EQ(slip.cells.size(), 21);
    EXPECT_EQ(slip.cells.mid(0, 5), QStringList({"20240308", "6", "전표", "", "박고객"}));
    EXPECT_EQ(slip.cells.at(9), u"12,000");
    EXPECT_EQ(slip.cells.at(11), u"12,000");
    EXPECT_EQ(slip.cells.at(14), QString());
    // The stored time 174501 comes back as 17:45:01, and the 4 is PctPosNo.
    EXPECT_EQ(slip.cells.mid(15, 3), QStringList({"2024-03-08", "17:45:01", "4"}));
    const zem::masters::CstGodsRow &line = rows.at(1);
    EXPECT_FALSE(line.slip);
    EXPECT_TRUE(line.scaleBarcode);
    ASSERT_EQ(line.cells.size(), 21);
    EXPECT_EQ(line.cells.mid(0, 9),
        QStringList({"20240308", "6", "1", "2700001000005", "소고기", "", "3", "4,000",
            "12,000"}));
}

// Another customer, or an end date before the slip: nothing to list.
TEST_P(CstGodsList, NoSlipsIsNoRows)
{
    // The list starts with one row, so the first check also proves that a load finding nothing
    // clears old rows and still succeeds.
    QList<zem::masters::CstGodsRow> rows {zem::masters::CstGodsRow {}};
    EXPECT_TRUE(load(41, 31, rows));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_TRUE(load(40, 7, rows));
    EXPECT_TRUE(rows.isEmpty());
}

TEST_P(CstGodsList, RefusedReadIsReported)
{
    // Only the lines' table goes; the slip itself remains stored, yet no slip row may be left
    // behind when the load fails.
    ASSERT_TRUE(QSqlQuery(MainCn).exec(QStringLiteral("Drop Table PanGods")));
    QList<zem::masters::CstGodsRow> rows;
    EXPECT_FALSE(load(40, 31, rows));
    EXPECT_TRUE(rows.isEmpty());
}

ZEM_DB_ENGINES(CstGodsList);

} // namespace
