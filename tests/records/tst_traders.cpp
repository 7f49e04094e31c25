/*
 * Checks the look-ups of trading partners: the full record, the name for printing, the price row
 * of a partner and goods pair, and the balance. The first fixture needs only an SQLite master
 * database; the second runs on the sales engines, since a balance also reads the month's ledger.
 * Most look-ups answer through globals, but the balance look-up writes to the caller's variables
 * and leaves the partner record alone. What a miss does differs between them: some keep the old
 * values and some empty them.
 */
#include "masterdb.h"
#include "salesdb.h"

#include "records/stockqueries.h"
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
            // Stored in TcdIO. Only kind 1 can be loaded as a full record, while names are found
            // for any kind.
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
    // A zero key means search by number. Numbers 1 and 2 exist but belong to the two reserved
    // keys, so this search must pass over them.
    EXPECT_FALSE(LoadTrsCode(Money(), 1));
    EXPECT_FALSE(LoadTrsCode(Money(), 2));
    // A miss leaves the record untouched, so it is still as cleared above.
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
    // Partner 502 exists with number 3 but is of kind 2, so it is missed by key and by number
    // alike.
    EXPECT_FALSE(LoadTrsCode(won(502), 0));
    EXPECT_FALSE(LoadTrsCode(Money(), 3));
    EXPECT_TRUE(gTrsCode.TcdKey.isZero());
}

TEST_F(Traders, PrintNameOfAnyKindAndEmptyForAMissingKey)
{
    LoadTrsName(won(502));
    EXPECT_EQ(giTrsPrtNo, 3);
    EXPECT_EQ(gsTrsPrtName, QStringLiteral("kind two"));
    // Follows a hit on purpose: the number 3 and the name loaded before must be emptied, or the
    // wrong partner would be printed.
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
    // The trader has a price row, but for goods 101. Both keys must match, and the miss leaves the
    // record cleared.
    EXPECT_FALSE(LoadTrsPris(won(501), won(102)));
    EXPECT_TRUE(gTrsPris.TpsTrsKey.isZero());
    ASSERT_TRUE(LoadTrsPris(won(501), won(101)));
    EXPECT_EQ(gTrsPris.TpsMech1, Money::fromRaw(12345000));
    EXPECT_EQ(gTrsPris.TpsKigan, 30);
}

// Partners and ledger rows of March 2024 on the main database; business day 5.
class TraderBalance : public zemtest::SalesDbTest
{
protected:
    void SetUp() override
    {
        SalesDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const struct
        {
            qint64 key;
            qint32 kind;
            qint32 no;
        } partners[] {{8800000000, 1, 1}, {502, 2, 3}, {503, 1, 4}};
        for (const auto &partner : partners) {
            TrsCodeRec rec;
            rec.TcdKey = won(partner.key);
            rec.TcdIO = partner.kind;
            rec.TcdNo = partner.no;
            rec.TcdName = QStringLiteral("거래처%1").arg(partner.no);
            ASSERT_TRUE(zem::insertRow(MainCn, QStringLiteral("TrsCode"), rec));
        }
        // 502: opening row, day 3, the business day itself and a later day.
        QStringList rows;
        // Each text gives key, day, date and the first four amounts; the discounts and payments
        // are filled with zeros.
        for (const char *row :
            {"502, 0, '20240300', 1000, 300, 0, 0", "502, 3, '20240303', 50, 0, 0, 0",
                "502, 5, '20240305', 0, 0, 200, 50", "502, 6, '20240306', 7000, 0, 7000, 0"})
            rows << QStringLiteral("Insert Into TrsMast2403 (TmsTrsKey, TmsDay, TmsDate, "
                                   "TmsMcMisu, TmsMiMiji, TmsMech, TmsMeip, TmsMcDc, TmsMiDc, "
                                   "TmsMcSugum, TmsMiJikup, TmsYear, TmsMon) "
                                   "Values (%1, 0, 0, 0, 0, 2024, 3)")
                        .arg(QLatin1String(row));
        zemtest::DbFixture::exec(MainCn, rows);
    }
};
ZEM_DB_ENGINES(TraderBalance);

TEST_P(TraderBalance, NameOfAnyKindAndTheBalanceOfTheKey)
{
    ClearTrsCode();
    const QString kept = QStringLiteral("kept");
    // For 502 the days before 5 carry 750, and the day adds 200-50, giving 900. The 7000 of day 6
    // lies after the business day and must not count.
    const struct
    {
        qint64 key;
        qint32 number;
        qint32 no;
        const char *name;
        qint64 carry;
        qint64 now;
    } cases[] {
        {502, 0, 3, "거래처3", 1000 - 300 + 50, 750 + 200 - 50}, // kind 2 found
        {0, 1, 1, "거래처1", 0, 0}, // by number, reserved key too
        {503, 0, 4, "거래처4", 0, 0}, // no ledger rows
        {999, 0, -7, "kept", 0, 0}, // no row: the caller's values stay
    };
    for (const auto &c : cases) {
        // Start values that no row holds, so the check can tell a value left alone from one that
        // was written.
        qint32 no = -7;
        QString name = kept;
        Money carry = won(-1);
        Money now = won(-1);
        // A missing partner is no failure: the call still returns true, keeps the caller's number
        // and name, and sets both amounts to zero.
        EXPECT_TRUE(LoadTrsBalance(won(c.key), c.number, no, name, carry, now)) << c.key;
        EXPECT_EQ(no, c.no) << c.key;
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.key;
        EXPECT_EQ(carry, won(c.carry)) << c.key;
        EXPECT_EQ(now, won(c.now)) << c.key;
    }
    // The partners were found without loading any of them into the global record.
    EXPECT_TRUE(gTrsCode.TcdKey.isZero());
}

TEST_P(TraderBalance, UnreadableLedgerGivesZeroAndFalse)
{
    // Emptied first, so that the mark checked at the end must come from this call.
    LastErrMark.clear();
    giPanMon = 4; // no tables of April
    qint32 no = 0;
    QString name;
    Money carry = won(-1);
    Money now = won(-1);
    EXPECT_FALSE(LoadTrsBalance(won(502), 0, no, name, carry, now));
    // The partner itself is still found, because its table does not depend on the month; only the
    // ledger read fails.
    EXPECT_EQ(no, 3);
    // Both amounts started at -1, so the failed read has to set them to zero and not leave them as
    // they were.
    EXPECT_EQ(carry, Money());
    EXPECT_EQ(now, Money());
    EXPECT_EQ(LastErrMark, QStringLiteral("?"));
}

} // namespace
