/*
 * Checks reading, counting, registering and editing customers, on SQLite except for the numbering
 * race, which needs PostgreSQL. Rows are inserted directly, the routine under test runs, and the
 * result is read from the global record or from the table itself. Registration and editing take
 * their input from gCstCodeEdit, and registration writes the chosen number and key back there;
 * loads fill gCstCode. Keys and date stamps come from the business day and time globals, so these
 * must be set before a row is written.
 */
#include "masterdb.h"

#include "foundation/numbers.h"
#include "records/customers.h"

using zemtest::won;

namespace {

// A customer with fixed grade, sales, points and entry date; the tests expect these values back,
// so changing one here changes their expected results.
CstCodeRec customer(qint64 key, qint64 no)
{
    CstCodeRec rec;
    rec.CcdKey = won(key);
    rec.CcdNo = won(no);
    rec.CcdName = QStringLiteral("김철수");
    rec.CcdDegree = 3;
    rec.CcdPanme = won(52000);
    rec.CcdJumsu = won(520);
    rec.CcdInDate = QStringLiteral("20200101");
    return rec;
}

class Customers : public zemtest::SqliteMasterTest
{
protected:
    void addCustomer(const CstCodeRec &rec) { master().add(QStringLiteral("CstCode"), rec); }
    // Reads one column straight from the table, past the loaders and the global record. The column
    // name becomes part of the SQL text, since a name cannot be bound as a value; the key is
    // bound.
    QVariant column(const char *name, qint64 key)
    {
        return master().scalar(
            QStringLiteral("Select %1 From CstCode Where CcdKey=?").arg(QLatin1String(name)),
            {qlonglong(key)});
    }
};

TEST_F(Customers, LoadByKeyOrNumberAndAMissKeepsTheRecord)
{
    addCustomer(customer(11, 7));
    ASSERT_TRUE(LoadCstCode(Money(), won(7)));
    EXPECT_EQ(gCstCode.CcdKey, won(11));
    EXPECT_EQ(gCstCode.CcdDegree, 3);
    EXPECT_FALSE(LoadCstCode(Money(), won(8)));
    EXPECT_EQ(gCstCode.CcdKey, won(11));
    // Number 8 belongs to nobody, yet the load succeeds because a key other than zero decides
    // alone.
    EXPECT_TRUE(LoadCstCode(won(11), won(8)));
}

TEST_F(Customers, PointsOfAMissingCustomerAreZeroAndTheRestUntouched)
{
    addCustomer(customer(11, 7));
    // Values no row holds, to tell an output left alone from one that was written.
    Money no = won(99);
    QString name = QStringLiteral("그대로");
    qint32 grade = 4;
    Money sales = won(1);
    Money points = won(1);
    // Key 12 has no row: sales and points are set to zero, while number, name and grade keep what
    // the caller passed.
    GetCstPoint(won(12), Money(), no, name, grade, sales, points);
    EXPECT_EQ(no, won(99));
    EXPECT_EQ(name, QStringLiteral("그대로"));
    EXPECT_EQ(grade, 4);
    EXPECT_TRUE(sales.isZero());
    EXPECT_TRUE(points.isZero());

    GetCstPoint(won(11), Money(), no, name, grade, sales, points);
    EXPECT_EQ(no, won(7));
    EXPECT_EQ(name, QStringLiteral("김철수"));
    EXPECT_EQ(grade, 3);
    EXPECT_EQ(sales, won(52000));
    EXPECT_EQ(points, won(520));
}

TEST_F(Customers, UseCounterPerPeriod)
{
    // The stored counter is the four-digit period times 100 plus the uses so far: 31502 is period
    // 0315 with 2 uses. With limit 2 it is refused, while 31501 steps to 31502. 31401 belongs to
    // period 0314, so for 0315 the count starts again at 31501.
    const struct
    {
        QVariant stored; // CcdSss2 before
        const char *period;
        qint32 limit;
        bool granted;
        qint32 after;
    } cases[] = {
        {31502, "0315", 2, false, 31502}, // limit reached: nothing written
        {31501, "0315", 2, true, 31502},
        {31401, "0315", 2, true, 31501}, // another period starts at 1
        {0, "0315", 2, true, 31501},
        {QVariant(), "0315", 2, true, 31501}, // NULL
        {31599, "0315", 150, true, 31599}, // never above 99
        {123405, "1234", 9, true, 123406},
    };
    for (const auto &c : cases) {
        // The same key and number are used in each round, so the row of the round before has to go
        // first.
        master().exec(QStringLiteral("Delete From CstCode"));
        addCustomer(customer(11, 7));
        // A date of the count's day, as a sale's use leaves it: the period tells no year,
        // so a step keeps none.
        const qint32 date = 20240000 + c.stored.toInt() / 100;
        // For 31502 the date is 20240000 + 315 = 20240315. A NULL counter counts as 0 here and
        // gives 20240000, which is good enough as a value to recognise later.
        master().exec(QStringLiteral("Update CstCode Set CcdSss2=?, CcdSss3=?"), {c.stored, date});
        EXPECT_EQ(StepCstUseCount(won(11), QString::fromLatin1(c.period), c.limit), c.granted)
            << c.stored.toInt();
        EXPECT_EQ(column("CcdSss2", 11).toInt(), c.after) << c.stored.toInt();
        // A granted use sets the date to 0, and a refused one leaves it as it was, which shows
        // that a refusal writes nothing to this column either.
        EXPECT_EQ(column("CcdSss3", 11).toInt(), c.granted ? 0 : date) << c.stored.toInt();
    }
    // The counter keeps its leading zero when read back as six digits.
    ClearCstCode();
    // The row left by the last case is loaded here, with its counter stepped from 123405 to
    // 123406.
    ASSERT_TRUE(LoadCstCode(won(11), Money()));
    EXPECT_EQ(LngFmt6(gCstCode.CcdSss2, 0), QStringLiteral("123406"));
    // A customer without a row is granted nothing.
    EXPECT_FALSE(StepCstUseCount(won(12), QStringLiteral("0315"), 2));
}

TEST_F(Customers, CashReceiptNumberIsCutAtTwentyBytes)
{
    addCustomer(customer(11, 7));
    // The limit counts bytes, with two for a Korean syllable. In the third text the letter and
    // nine syllables take 19 bytes, so the tenth syllable would need bytes 20 and 21 and is
    // dropped whole.
    const struct
    {
        QString text;
        QString stored;
    } cases[] = {
        {QStringLiteral("01012345678"), QStringLiteral("01012345678")},
        {QStringLiteral("123456789012345678901234"), QStringLiteral("12345678901234567890")},
        // 1 + 2 x 10 bytes: the tenth syllable is cut in half, its blank trimmed away
        {QStringLiteral("A가나다라마바사아자차"), QStringLiteral("A가나다라마바사아자")},
        {QStringLiteral("  0101234 "), QStringLiteral("0101234")},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(UpdateCstBank(won(11), c.text));
        EXPECT_EQ(VarToStr(column("CcdBank", 11)), c.stored);
    }
    EXPECT_FALSE(UpdateCstBank(won(12), QStringLiteral("01012345678")));
}

TEST_F(Customers, PrintFieldsAreEmptiedThenFilled)
{
    CstCodeRec rec = customer(11, 7);
    rec.CcdHp = QStringLiteral("010-1234-5678");
    rec.CcdBank = QStringLiteral("0101234");
    addCustomer(rec);
    LoadCstPrintInfo(won(11));
    EXPECT_EQ(gcCstPrtNo, won(7));
    EXPECT_EQ(gsCstPrtHp, QStringLiteral("010-1234-5678"));
    EXPECT_EQ(giCstPrtDegree, 3);
    EXPECT_EQ(gsCstPrtBank, QStringLiteral("0101234"));

    // The fields still hold customer 11 from the load above. A customer without a row must empty
    // them, or the next receipt would show the details of the one before.
    LoadCstPrintInfo(won(12));
    EXPECT_TRUE(gcCstPrtNo.isZero());
    EXPECT_EQ(giCstPrtDegree, 0);
    EXPECT_EQ(gsCstPrtName, QString());
    EXPECT_EQ(gsCstPrtHp, QString());
    EXPECT_EQ(gsCstPrtBank, QString());
}

TEST_F(Customers, SalesAndPointsReloadLeavesOtherFields)
{
    addCustomer(customer(11, 7));
    // A name that differs from the stored one, so that a reload of the whole record would show.
    gCstCode.CcdName = QStringLiteral("화면의 이름");
    LoadCstPanmeJumsu(won(11));
    EXPECT_EQ(gCstCode.CcdPanme, won(52000));
    EXPECT_EQ(gCstCode.CcdJumsu, won(520));
    EXPECT_EQ(gCstCode.CcdName, QStringLiteral("화면의 이름"));
    // The key was cleared when the fixture opened and is not filled by this reload, so the record
    // must not be taken for a fully loaded one.
    EXPECT_TRUE(gCstCode.CcdKey.isZero());
}

// Adds a registration with fixed input. The number 1 in the buffer is no more than a starting
// value: InsertCstCode replaces it when the number is taken.
class CustomerRegistration : public Customers
{
protected:
    bool registerCustomer()
    {
        ClearCstCodeEdit();
        gCstCodeEdit.CcdName = QStringLiteral("신규");
        gCstCodeEdit.CcdHp = QStringLiteral("01099998888");
        gCstCodeEdit.CcdNo = won(1);
        return InsertCstCode();
    }
};

TEST_F(CustomerRegistration, NumberIsLargestPlusOne)
{
    const struct
    {
        // Gaps are not filled: 1, 2 and 7 give 8. The largest number is 999999999, and once it is
        // taken a registration is refused.
        std::vector<qint64> existing;
        qint64 expected; // 0: refused
    } cases[] = {
        {{}, 1},
        {{1, 2, 7}, 8},
        {{999999998}, 999999999},
        {{999999999}, 0},
    };
    // Keys only have to differ among the rows of one case; the small values stay far from the
    // date-based keys of registration.
    qint64 key = 1;
    for (const auto &c : cases) {
        master().exec(QStringLiteral("Delete From CstCode"));
        for (qint64 no : c.existing)
            addCustomer(customer(key++, no));
        EXPECT_EQ(registerCustomer(), c.expected != 0) << c.expected;
        if (c.expected != 0) {
            EXPECT_EQ(gCstCodeEdit.CcdNo, won(c.expected));
        }
        // A refused registration must leave the row count as it was, and a granted one adds
        // exactly one row.
        EXPECT_EQ(master().scalar(QStringLiteral("Select Count(*) From CstCode")).toLongLong(),
            qint64(c.existing.size()) + (c.expected != 0 ? 1 : 0));
    }
}

TEST_F(CustomerRegistration, SameMinuteTakesTheNextKeyAndRowHoldsTheBuffer)
{
    gsPanDay = QStringLiteral("20240315");
    gsPanTimeNo = QStringLiteral("093012");
    ASSERT_TRUE(registerCustomer());
    // The key is the date without its century followed by hour and minute: 20240315 and 093012
    // give 2403150930. The seconds are dropped, so a second registration in the same minute meets
    // a taken key and moves on to 2403150931.
    EXPECT_EQ(gCstCodeEdit.CcdKey, won(2403150930));
    ASSERT_TRUE(registerCustomer());
    EXPECT_EQ(gCstCodeEdit.CcdKey, won(2403150931));
    EXPECT_EQ(gCstCodeEdit.CcdNo, won(2));

    // Clearing first makes sure that the values checked below come from the stored row.
    ClearCstCode();
    ASSERT_TRUE(LoadCstCode(won(2403150931), Money()));
    EXPECT_EQ(gCstCode.CcdName, QStringLiteral("신규"));
    EXPECT_EQ(gCstCode.CcdHp, QStringLiteral("01099998888"));
    EXPECT_EQ(gCstCode.CcdInDate, QStringLiteral("20240315"));
    EXPECT_EQ(gCstCode.CcdUpDate, QStringLiteral("20240315"));
    EXPECT_EQ(gCstCode.CcdDegree, 0);
    EXPECT_TRUE(gCstCode.CcdJumsu.isZero());
}

TEST_F(CustomerRegistration, EditSavesSevenColumnsAndAMissingRowFails)
{
    CstCodeRec rec = customer(11, 7);
    // A use counter that the edit buffer does not carry, to show that saving leaves it alone.
    rec.CcdSss2 = 31502;
    addCustomer(rec);
    ClearCstCodeEdit();
    gCstCodeEdit.CcdKey = won(11);
    gCstCodeEdit.CcdName = QStringLiteral("이영희");
    gCstCodeEdit.CcdEmail = QStringLiteral("상호");
    gCstCodeEdit.CcdTel = QStringLiteral("02-123-4567");
    gCstCodeEdit.CcdHp = QStringLiteral("010-2222-3333");
    gCstCodeEdit.CcdJuso = QStringLiteral("서울");
    gCstCodeEdit.CcdSss5 = 2;
    gCstCodeEdit.CcdJumsu = won(1); // not an edited column
    // A later business day than the fixture's, so that the new change date can be told from the
    // entry date, which must stay.
    gsPanDay = QStringLiteral("20240320");
    ASSERT_TRUE(UpdateCstCode());

    ClearCstCode();
    ASSERT_TRUE(LoadCstCode(won(11), Money()));
    EXPECT_EQ(gCstCode.CcdName, QStringLiteral("이영희"));
    EXPECT_EQ(gCstCode.CcdEmail, QStringLiteral("상호"));
    EXPECT_EQ(gCstCode.CcdTel, QStringLiteral("02-123-4567"));
    EXPECT_EQ(gCstCode.CcdHp, QStringLiteral("010-2222-3333"));
    EXPECT_EQ(gCstCode.CcdJuso, QStringLiteral("서울"));
    EXPECT_EQ(gCstCode.CcdSss5, 2);
    EXPECT_EQ(gCstCode.CcdUpDate, QStringLiteral("20240320"));
    EXPECT_EQ(gCstCode.CcdInDate, QStringLiteral("20200101"));
    EXPECT_EQ(gCstCode.CcdJumsu, won(520));
    EXPECT_EQ(gCstCode.CcdSss2, 31502);

    // No row has key 12, so the update changes nothing and has to report failure.
    gCstCodeEdit.CcdKey = won(12);
    EXPECT_FALSE(UpdateCstCode());
}

// As for goods: the other checkout's row with the same number and key commits
// while this checkout's insert waits.
TEST(CustomerNumberingRace, SecondCheckoutTakesTheNextNumberAndKey)
{
    // The race needs a second connection whose uncommitted row makes this insert wait, so it runs
    // on PostgreSQL alone.
    ZEM_REQUIRE_PG();
    zemtest::MasterDb master(zemtest::MainEngine::PostgreSQL);
    ASSERT_TRUE(master.open());

    ClearCstCodeEdit();
    gCstCodeEdit.CcdName = QStringLiteral("mine");
    gCstCodeEdit.CcdNo = won(1);
    // Opening the database set the business time to 20240315 093012, so this registration first
    // picks key 2403150930 and number 1, the very values the other row holds. If the fixture's day
    // or time changes, the key in this SQL must change too.
    ASSERT_TRUE(zemtest::registerBesideOtherCheckout(
        QStringLiteral(
            "Insert Into CstCode (CcdKey, CcdNo, CcdName) Values (2403150930, 1, 'other')"),
        InsertCstCode));
    EXPECT_EQ(gCstCodeEdit.CcdNo, won(2));
    EXPECT_EQ(gCstCodeEdit.CcdKey, won(2403150931));
    // Both rows are there: the retry neither replaced the other checkout's row nor lost its own.
    EXPECT_EQ(master.scalar(QStringLiteral("Select Count(*) From CstCode")).toInt(), 2);
}

} // namespace
