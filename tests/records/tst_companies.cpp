/*
 * Checks the loaders of staff, card company, shop and bundle offer records on SQLite. The tests
 * put rows straight into the tables, call a loader and look at the global record it fills. Opening
 * the fixture clears those globals first, and within a test they carry over from one load to the
 * next, so the order of the calls is part of what is checked.
 */
#include "masterdb.h"

#include "records/companies.h"

using zemtest::won;

namespace {

using Companies = zemtest::SqliteMasterTest;

TEST_F(Companies, StaffByKeyOrNumber)
{
    // Staff 301 really has number 0, so a lookup with key 0 and number 0 has a row to find.
    for (const auto &[key, no] : {std::pair {301, 0}, std::pair {302, 12}}) {
        PsnCodeRec rec;
        rec.PcdKey = won(key);
        rec.PcdNo = no;
        rec.PcdName = QStringLiteral("직원%1").arg(no);
        rec.PcdSangcha = 1;
        master().add(QStringLiteral("PsnCode"), rec);
    }
    ASSERT_TRUE(LoadPsnCode(won(302), 0)); // the number is ignored
    EXPECT_EQ(gPsnCode.PcdNo, 12);
    EXPECT_EQ(gPsnCode.PcdSangcha, 1);
    ASSERT_TRUE(LoadPsnCode(Money(), 0)); // key 0 and number 0: staff number 0
    EXPECT_EQ(gPsnCode.PcdKey, won(301));
    EXPECT_FALSE(LoadPsnCode(Money(), 13));
    // The failed lookup leaves staff 301 from the load before.
    EXPECT_EQ(gPsnCode.PcdKey, won(301));
}

TEST_F(Companies, CardCompaniesAreClassFourHundredOne)
{
    // Both rows have number 5 and differ in class, so the lookup by number has to choose by class.
    for (const auto &[kind, key, name] :
        {std::tuple {401, 1, "국민카드"}, std::tuple {402, 2, "other class"}}) {
        ExtCodeRec rec;
        rec.EcdIO = kind;
        rec.EcdKey = won(key);
        rec.EcdNo = won(5);
        rec.EcdName = QString::fromUtf8(name);
        master().add(QStringLiteral("ExtCode"), rec);
    }
    ASSERT_TRUE(LoadExtCode(Money(), 5));
    EXPECT_EQ(gExtCode.EcdName, QStringLiteral("국민카드"));
    // Key 2 exists, but under class 402, so it is not found and the record loaded before stays.
    EXPECT_FALSE(LoadExtCode(won(2), 0));
    EXPECT_EQ(gExtCode.EcdIO, 401);
}

TEST_F(Companies, CompanyKeepsTheLastRowAndAnEmptyTableChangesNothing)
{
    gComCode.ComName = QStringLiteral("그대로");
    LoadComCode(0);
    EXPECT_EQ(gComCode.ComName, QStringLiteral("그대로"));

    for (const auto &[db, name] : {std::pair {MainCn, QStringLiteral("본점")},
             std::pair {PosCn, QStringLiteral("둘째 상점")}}) {
        // Number 2 goes in before number 1, so the expected row is the last by number, not by
        // insertion.
        master().exec(QStringLiteral("Insert Into ComCode (ComNo, ComName, ComSaupNo) "
                                     "Values (2, ?, '1234567890')"),
            {name}, db);
        master().exec(
            QStringLiteral("Insert Into ComCode (ComNo, ComName) Values (1, '첫째')"), {}, db);
    }
    ClearComCode();
    LoadComCode(1); // the local database
    EXPECT_EQ(gComCode.ComName, QStringLiteral("둘째 상점"));
    EXPECT_EQ(gComCode.ComSaupNo, QStringLiteral("1234567890"));
    LoadComCode(0);
    EXPECT_EQ(gComCode.ComName, QStringLiteral("본점"));
}

// No shop row is a shop without one; a read the database refused is a fault worth the log,
// since every receipt then prints without the shop's header.
TEST_F(Companies, CompanyNotReadIsLogged)
{
    const QString logged = QStringLiteral("shop record not read: receipts print without the "
                                          "shop's header");
    const zemtest::Warnings warnings;
    LoadComCode(0);
    EXPECT_FALSE(zemtest::Warnings::caught().contains(logged));
    // Without the table the query itself fails, unlike the empty table read above, which logs
    // nothing.
    QSqlQuery drop(MainCn);
    ASSERT_TRUE(drop.exec(QStringLiteral("Drop Table ComCode")));
    LoadComCode(0);
    EXPECT_TRUE(zemtest::Warnings::caught().contains(logged))
        << zemtest::Warnings::caught().join(u'\n').toStdString();
}

TEST_F(Companies, BundleOfferByNumber)
{
    BsnCodeRec rec;
    rec.BsnNo = 7;
    rec.BsnSu = 3;
    rec.BsnMech = won(5000);
    rec.BsnStTime1 = QStringLiteral("0900");
    master().add(QStringLiteral("BsnCode"), rec);
    // The cleared record makes the miss on number 8 visible: the offer number is still 0
    // afterwards.
    ClearBsnCode();
    EXPECT_FALSE(LoadBsnCode(8));
    EXPECT_EQ(gBsnCode.BsnNo, 0);
    ASSERT_TRUE(LoadBsnCode(7));
    EXPECT_EQ(gBsnCode.BsnSu, 3);
    EXPECT_EQ(gBsnCode.BsnMech, won(5000));
    EXPECT_EQ(gBsnCode.BsnStTime1, QStringLiteral("0900"));
}

} // namespace
