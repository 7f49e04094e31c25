#include "masterdb.h"

#include "records/traders.h"

using zemtest::won;

namespace {

class Traders : public zemtest::SqliteMasterTest
{
protected:
    void SetUp() override
    {
        SqliteMasterTest::SetUp();
        const struct
        {
            qint64 key;
            qint32 kind;
            qint32 no;
            const char *name;
        } rows[] = {
            {8800000000, 1, 1, "reserved"},
            {8800000001, 1, 2, "reserved too"},
            {501, 1, 5, "first"},
            {502, 2, 3, "kind two"},
            {503, 1, 4, "fourth"},
        };
        for (const auto &row : rows) {
            TrsCodeRec rec;
            rec.TcdKey = won(row.key);
            rec.TcdIO = row.kind;
            rec.TcdNo = row.no;
            rec.TcdName = QString::fromLatin1(row.name);
            rec.TcdSel2 = 4;
            master().add(QStringLiteral("TrsCode"), rec);
        }
    }
};

TEST_F(Traders, ReservedKeysAreFoundByKeyOnly)
{
    ClearTrsCode();
    EXPECT_FALSE(LoadTrsCode(Money(), 1));
    EXPECT_FALSE(LoadTrsCode(Money(), 2));
    EXPECT_TRUE(gTrsCode.TcdKey.isZero());
    ASSERT_TRUE(LoadTrsCode(Money(), 5));
    EXPECT_EQ(gTrsCode.TcdKey, won(501));
    ASSERT_TRUE(LoadTrsCode(won(8800000000), 0));
    EXPECT_EQ(gTrsCode.TcdName, QStringLiteral("reserved"));
    EXPECT_EQ(gTrsCode.TcdSel2, 4);
}

TEST_F(Traders, OnlyKindOneLoads)
{
    ClearTrsCode();
    EXPECT_FALSE(LoadTrsCode(won(502), 0));
    EXPECT_FALSE(LoadTrsCode(Money(), 3));
    EXPECT_TRUE(gTrsCode.TcdKey.isZero());
}

TEST_F(Traders, PrintNameOfAnyKindAndEmptyForAMissingKey)
{
    LoadTrsName(won(502));
    EXPECT_EQ(giTrsPrtNo, 3);
    EXPECT_EQ(gsTrsPrtName, QStringLiteral("kind two"));
    LoadTrsName(won(999));
    EXPECT_EQ(giTrsPrtNo, 0);
    EXPECT_EQ(gsTrsPrtName, QString());
}

TEST_F(Traders, PriceRowByTraderAndGoods)
{
    TrsPrisRec rec;
    rec.TpsTrsKey = won(501);
    rec.TpsGdsKey = won(101);
    rec.TpsMech1 = Money::fromRaw(12345000); // 1234.5
    rec.TpsKigan = 30;
    master().add(QStringLiteral("TrsPris"), rec);

    ClearTrsPris();
    EXPECT_FALSE(LoadTrsPris(won(501), won(102)));
    EXPECT_TRUE(gTrsPris.TpsTrsKey.isZero());
    ASSERT_TRUE(LoadTrsPris(won(501), won(101)));
    EXPECT_EQ(gTrsPris.TpsMech1, Money::fromRaw(12345000));
    EXPECT_EQ(gTrsPris.TpsKigan, 30);
}

} // namespace
