/*
 * Checks loading, numbering, registering and updating goods. The load and write tests run on both
 * database engines, the number rule needs no database, and the numbering race needs PostgreSQL. A
 * load fills gGdsCode together with the joined bundle and grade records and resets the sale price;
 * a registration takes its input from gGdsCodeEdit, chooses number and key, writes them back
 * there, and stores a goods row and a barcode row. Date stamps and keys come from the business day
 * and time globals.
 */
#include "masterdb.h"

#include "records/goods.h"

using zemtest::won;

namespace {

// A goods row with the fields the loaders look for; the remaining fields keep the defaults of the
// record type.
GdsCodeRec goods(qint64 key, qint64 no, const QString &name = QStringLiteral("우유"))
{
    GdsCodeRec rec;
    rec.GcdKey = won(key);
    rec.GcdNo = won(no);
    rec.GcdName = name;
    rec.GcdMech = won(1500);
    return rec;
}

// Seeds goods and bundle rows for the load tests, and is the base of the write tests below. The
// engine is the test parameter, so each case runs against both databases.
class GoodsLoad : public zemtest::MasterDbTest
{
protected:
    void addGoods(const GdsCodeRec &rec) { master().add(QStringLiteral("GdsCode"), rec); }
    void addBundle(qint32 bundle, qint64 goodsKey)
    {
        master().add(QStringLiteral("BssCode"), BssCodeRec {bundle, won(goodsKey)});
    }
};

TEST_P(GoodsLoad, ByKeyIgnoresNumberAndByNumberWhenKeyIsZero)
{
    addGoods(goods(101, 10010001, QStringLiteral("우유")));
    addGoods(goods(102, 10010002, QStringLiteral("빵")));

    // The number passed belongs to goods 102, but the key wins and goods 101 is read.
    ASSERT_TRUE(LoadGdsCode(won(101), won(10010002)));
    EXPECT_EQ(gGdsCode.GcdName, QStringLiteral("우유"));
    ASSERT_TRUE(LoadGdsCode(Money(), won(10010002)));
    EXPECT_EQ(gGdsCode.GcdKey, won(102));
    EXPECT_FALSE(LoadGdsCode(won(999), Money()));
}

TEST_P(GoodsLoad, HighestBundleWinsAndMissingJoinsReadEmpty)
{
    GdsCodeRec rec = goods(101, 10010001);
    rec.GcdBoxChk = 1;
    addGoods(rec);
    addGoods(goods(102, 10010002));
    // The higher bundle goes in first, so a load that merely took the last row inserted would give
    // 3 instead of 7.
    addBundle(7, 101);
    addBundle(3, 101);
    GdsAbcdRec abcd;
    abcd.GabKey = won(101);
    abcd.GabDegree = QStringLiteral("A");
    master().add(QStringLiteral("GdsAbcd"), abcd);

    ASSERT_TRUE(LoadGdsCode(won(101), Money()));
    EXPECT_EQ(gBssCode.BssNo, 7);
    EXPECT_EQ(gBssCode.BssNo2, won(101));
    EXPECT_EQ(gGdsAbcd.GabDegree, QStringLiteral("A"));
    EXPECT_EQ(gGdsCode.GcdBoxChk, 1);

    ClearGdsAbcd();
    ClearBssCode();
    // Goods 102 has no bundle and no grade row. It must still be found, with the joined records
    // empty, so the joins may not drop goods that lack a partner.
    ASSERT_TRUE(LoadGdsCode(won(102), Money()));
    EXPECT_EQ(gBssCode.BssNo, 0);
    EXPECT_TRUE(gBssCode.BssNo2.isZero());
    EXPECT_TRUE(gGdsAbcd.GabKey.isZero());
    EXPECT_EQ(gGdsAbcd.GabDegree, QString());
}

TEST_P(GoodsLoad, SalePriceResetsOnlyWhenARowIsRead)
{
    addGoods(goods(101, 10010001));
    // A price left over from an earlier item. A successful load has to reset it, while a miss must
    // leave it together with the record it belongs to.
    gcGdsSaleMech = won(900);
    ASSERT_TRUE(LoadGdsCode(won(101), Money()));
    EXPECT_TRUE(gcGdsSaleMech.isZero());

    gcGdsSaleMech = won(900);
    EXPECT_FALSE(LoadGdsCode(won(555), Money()));
    EXPECT_EQ(gcGdsSaleMech, won(900));
    EXPECT_EQ(gGdsCode.GcdKey, won(101)); // a miss leaves the record as it was
}

TEST_P(GoodsLoad, PaddedTextsReadTrimmedAndNullsReadEmpty)
{
    // The name has trailing blanks, the size text is NULL and the price is not given at all, to
    // cover the three ways a column can come back without a plain value.
    master().exec(QStringLiteral("Insert Into GdsCode (GcdKey, GcdNo, GcdName, GcdKyg) "
                                 "Values (7, 10010007, ?, NULL)"),
        {QStringLiteral("라면   ")});
    ASSERT_TRUE(LoadGdsCode(won(7), Money()));
    EXPECT_EQ(gGdsCode.GcdName, QStringLiteral("라면"));
    EXPECT_EQ(gGdsCode.GcdKyg, QString());
    EXPECT_TRUE(gGdsCode.GcdMech.isZero());
}

TEST_P(GoodsLoad, ClearRoutinesTouchOnlyTheirOwnRecord)
{
    // The loaded record and the edit buffer have the same type and separate storage; clearing one
    // must not wipe what the other holds.
    gGdsCode.GcdName = QStringLiteral("a");
    gGdsCodeEdit.GcdName = QStringLiteral("b");
    gcGdsSaleMech = won(5);
    ClearGdsCode();
    EXPECT_EQ(gGdsCodeEdit.GcdName, QStringLiteral("b"));
    gGdsCode.GcdName = QStringLiteral("a");
    ClearGdsCodeEdit();
    EXPECT_EQ(gGdsCode.GcdName, QStringLiteral("a"));
    EXPECT_EQ(gcGdsSaleMech, won(5));
}

// A parameterised suite runs only once it is instantiated. The derived GoodsWrite is a suite of
// its own and needs its own line further down.
ZEM_DB_ENGINES(GoodsLoad);

// Admissible goods numbers: three groups of 3, 3 and 4 digits, none all zeros.
TEST(GoodsNumbers, ZeroGroupsAreSkippedUpward)
{
    // 10020000 splits into 001, 002 and 0000, so the last group is raised to give 10020001. In
    // 1020000000 the two lower groups are zero and both are raised, giving 1020010001. Numbers
    // below 10010001, such as 10010000 or 5, are refused rather than raised, and so is
    // 10000000000, which has eleven digits.
    const struct
    {
        qint64 in;
        qint64 out; // 0: refused
    } cases[] = {
        {10010001, 10010001},
        {10019999, 10019999},
        {10020000, 10020001},
        {1020000000, 1020010001},
        {1000000001, 1000010001},
        {9999999999, 9999999999},
        {10000000000, 0},
        {10010000, 0},
        {10000001, 0},
        {5, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zem::admissibleGdsNo(won(c.in)), won(c.out)) << c.in;
}

// Adds registration and row counting to the helpers for loading. Deriving from GoodsLoad does not
// rerun its tests here.
class GoodsWrite : public GoodsLoad
{
protected:
    // A registration as the window makes it.
    bool registerGoods(const QString &barcode)
    {
        // The buffer still holds the number and key of the registration before, so it is emptied
        // first. The number set below is a starting value, which InsertGdsCode raises when it is
        // needed.
        ClearGdsCodeEdit();
        gGdsCodeEdit.GcdName = QStringLiteral("새상품");
        gGdsCodeEdit.GcdBarcode = barcode;
        gGdsCodeEdit.GcdNo = won(10010001);
        return InsertGdsCode();
    }
    // Counts what is stored in MainCn, to show whether a refused or failed write left anything
    // behind.
    qint64 rows(const QString &table)
    {
        return master().scalar(QStringLiteral("Select Count(*) From ") + table).toLongLong();
    }
};

TEST_P(GoodsWrite, NumberIsHighestPlusOneSkippingNumbersEndingInZeros)
{
    // One more than the highest number, passed through the rule for zero groups. 5, 10010001 and
    // 10010005 give 10010006, so gaps stay open. 1019999999 plus one is 1020000000, which becomes
    // 1020010001. After 9999999999 there is no number left.
    const struct
    {
        std::vector<qint64> existing;
        qint64 expected; // 0: refused
    } cases[] = {
        {{}, 10010001},
        {{5, 10010001, 10010005}, 10010006},
        {{10019999}, 10020001},
        {{1019999999}, 1020010001},
        {{9999999999}, 0},
    };
    qint64 key = 1;
    for (const auto &c : cases) {
        // Emptied for each case, since the highest number left from the case before would decide
        // the next one.
        master().exec(QStringLiteral("Delete From GdsCode"));
        for (qint64 no : c.existing)
            addGoods(goods(key++, no));
        const bool written = registerGoods(QStringLiteral("880"));
        EXPECT_EQ(written, c.expected != 0) << c.expected;
        // A refused number stays in the buffer as NextGdsNo gave it.
        EXPECT_EQ(gGdsCodeEdit.GcdNo, won(written ? c.expected : 10000000000));
        EXPECT_EQ(rows(QStringLiteral("GdsCode")), qint64(c.existing.size()) + (written ? 1 : 0));
    }
}

TEST_P(GoodsWrite, KeyIsBusinessDateAndMinuteRaisedPastTakenKeys)
{
    gsPanDay = QStringLiteral("20240315");
    gsPanTimeNo = QStringLiteral("093012");
    ASSERT_TRUE(registerGoods(QStringLiteral("8801111111111")));
    // Two-digit year, month, day, hour and minute: 20240315 and 093012 give 2403150930. The
    // seconds play no part, so the next registration in that minute finds the key taken and gets
    // 2403150931.
    EXPECT_EQ(gGdsCodeEdit.GcdKey, won(2403150930));
    ASSERT_TRUE(registerGoods(QStringLiteral("8802222222222")));
    EXPECT_EQ(gGdsCodeEdit.GcdKey, won(2403150931));
    EXPECT_EQ(gGdsCodeEdit.GcdNo, won(10010002));
}

TEST_P(GoodsWrite, InsertStampsBusinessDateAndWritesTheBarcodeRow)
{
    gsPanDay = QStringLiteral("20231231"); // business date, not the clock's
    gsPanTimeNo = QStringLiteral("235959");
    ASSERT_TRUE(registerGoods(QString()));
    // InsertGdsCode leaves the key it chose in the edit buffer, which is how the new row is found
    // again.
    const Money key = gGdsCodeEdit.GcdKey;

    ClearGdsCode();
    ASSERT_TRUE(LoadGdsCode(key, Money()));
    EXPECT_EQ(gGdsCode.GcdInDate, QStringLiteral("20231231"));
    EXPECT_EQ(gGdsCode.GcdWrtDate, QStringLiteral("20231231"));
    EXPECT_EQ(gGdsCode.GcdWrtTime, QStringLiteral("235959"));
    EXPECT_EQ(gGdsCode.GcdName, QStringLiteral("새상품"));
    // Asked in SQL because the loader turns NULL into an empty text and could not tell the two
    // apart.
    EXPECT_EQ(master()
                  .scalar(QStringLiteral("Select Count(*) From GdsCode Where GcdKey=? "
                                         "And GcdStTmSale Is Null And GcdEdTmSale Is Null"),
                      {zem::sqlParam(key)})
                  .toInt(),
        1);
    // The barcode row is written even for an empty barcode.
    EXPECT_EQ(master()
                  .scalar(QStringLiteral("Select Count(*) From BarCode Where BarGdsKey=? "
                                         "And BarGubun=0 And BarBarcode=''"),
                      {zem::sqlParam(key)})
                  .toInt(),
        1);
}

TEST_P(GoodsWrite, FailedBarcodeInsertWritesNothingAndReportsFailure)
{
    // With the table gone the barcode insert fails after the goods part was accepted or before it;
    // either way the count below must be 0, so goods and barcode are stored together or not at
    // all.
    zemtest::DbFixture::exec(MainCn, {QStringLiteral("Drop Table BarCode")});
    EXPECT_FALSE(registerGoods(QStringLiteral("880")));
    EXPECT_EQ(rows(QStringLiteral("GdsCode")), 0);
}

TEST_P(GoodsWrite, UpdateChangesTheElevenColumnsOnly)
{
    GdsCodeRec rec = goods(101, 10010001, QStringLiteral("옛이름"));
    // Barcode, third price and entry date are not part of an edit; they get known values here so
    // that a change to them would show.
    rec.GcdBarcode = QStringLiteral("8801");
    rec.GcdMech3 = won(3000);
    rec.GcdInDate = QStringLiteral("20200101");
    addGoods(rec);

    ClearGdsCodeEdit();
    gGdsCodeEdit.GcdKey = won(101);
    gGdsCodeEdit.GcdName = QStringLiteral("새이름");
    gGdsCodeEdit.GcdKyg = QStringLiteral("1L");
    gGdsCodeEdit.GcdBoxSu = won(12);
    gGdsCodeEdit.GcdMech = won(2000);
    gGdsCodeEdit.GcdMech2 = won(1800);
    gGdsCodeEdit.GcdSaleSel = 1;
    gGdsCodeEdit.GcdStDtSale = QStringLiteral("20240301");
    gGdsCodeEdit.GcdEdDtSale = QStringLiteral("20240331");
    gGdsCodeEdit.GcdSalega = won(1700);
    gGdsCodeEdit.GcdBarcode = QStringLiteral("9999"); // not an edited column
    // Later than the fixture's day and time, to tell a fresh change stamp from an old one.
    gsPanDay = QStringLiteral("20240316");
    gsPanTimeNo = QStringLiteral("101500");
    ASSERT_TRUE(UpdateGdsCode());

    ASSERT_TRUE(LoadGdsCode(won(101), Money()));
    EXPECT_EQ(gGdsCode.GcdName, QStringLiteral("새이름"));
    EXPECT_EQ(gGdsCode.GcdKyg, QStringLiteral("1L"));
    EXPECT_EQ(gGdsCode.GcdBoxSu, won(12));
    EXPECT_EQ(gGdsCode.GcdMech, won(2000));
    EXPECT_EQ(gGdsCode.GcdMech2, won(1800));
    EXPECT_EQ(gGdsCode.GcdSaleSel, 1);
    EXPECT_EQ(gGdsCode.GcdStDtSale, QStringLiteral("20240301"));
    EXPECT_EQ(gGdsCode.GcdEdDtSale, QStringLiteral("20240331"));
    EXPECT_EQ(gGdsCode.GcdSalega, won(1700));
    EXPECT_EQ(gGdsCode.GcdWrtDate, QStringLiteral("20240316"));
    EXPECT_EQ(gGdsCode.GcdWrtTime, QStringLiteral("101500"));
    // The buffer held barcode 9999, a cleared third price and no entry date, so the old values
    // prove that these columns were not written.
    EXPECT_EQ(gGdsCode.GcdBarcode, QStringLiteral("8801"));
    EXPECT_EQ(gGdsCode.GcdMech3, won(3000));
    EXPECT_EQ(gGdsCode.GcdInDate, QStringLiteral("20200101"));
}

TEST_P(GoodsWrite, UpdateOfAMissingRowReportsFailure)
{
    ClearGdsCodeEdit();
    // No goods row has this key. An update that matches no row is not an error to the database, so
    // the routine itself has to report the failure.
    gGdsCodeEdit.GcdKey = won(404);
    EXPECT_FALSE(UpdateGdsCode());
}

ZEM_DB_ENGINES(GoodsWrite);

// Another checkout holds an uncommitted goods row with the number and key this one
// is about to choose, and commits while this one's insert waits on the unique key:
// the insert must be refused, renumbered and written.
TEST(GoodsNumberingRace, SecondCheckoutTakesTheNextNumberAndKey)
{
    // The test depends on an insert waiting for another connection's uncommitted row, so it is
    // limited to PostgreSQL.
    ZEM_REQUIRE_PG();
    zemtest::MasterDb master(zemtest::MainEngine::PostgreSQL);
    ASSERT_TRUE(master.open());

    ClearGdsCodeEdit();
    gGdsCodeEdit.GcdName = QStringLiteral("mine");
    gGdsCodeEdit.GcdNo = won(10010001);
    // The other row is inserted before this registration starts and takes the number and key it
    // will pick first: 10010001, and 2403150930 from the day and time set when the database was
    // opened. Both have to move up by one.
    ASSERT_TRUE(zemtest::registerBesideOtherCheckout(
        QStringLiteral(
            "Insert Into GdsCode (GcdKey, GcdNo, GcdName) Values (2403150930, 10010001, 'other')"),
        InsertGdsCode));
    EXPECT_EQ(gGdsCodeEdit.GcdNo, won(10010002));
    EXPECT_EQ(gGdsCodeEdit.GcdKey, won(2403150931));
    EXPECT_EQ(master.scalar(QStringLiteral("Select Count(*) From GdsCode")).toInt(), 2);
    // The other checkout wrote no barcode row, so the single one belongs to this registration, and
    // its refused first attempt left none behind.
    EXPECT_EQ(master.scalar(QStringLiteral("Select Count(*) From BarCode")).toInt(), 1);
}

} // namespace
