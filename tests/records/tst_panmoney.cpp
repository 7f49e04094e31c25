/*
 * Checks two kinds of record that are numbered within their day, PanMoney and DlvChit, and the
 * customer fields of the second. A fill function sets the global write record, the insert replaces
 * its number and stores it, and the case then reads the number back from that same global. A small
 * table of functions lets one test body drive both kinds, so each fill must come before its
 * insert. Online rows are expected in the month's tables, offline rows in the plain local ones.
 */
#include "records/panmoney.h"
#include "records/salestables.h"

#include "salesdb.h"

#include <functional>

using namespace zemtest;

namespace {

// PmoNo and DlvNo hold 99: the insert replaces them.
void fillMoney(qint32 day, qint32 posNo)
{
    // Replaces the whole record, so nothing from an earlier fill survives. A day of 0 makes a row
    // that is numbered but not stored.
    gPanMoneyW = {.PmoYear = 2024,
        .PmoMon = 3,
        .PmoDay = day,
        .PmoDate = dayOfMarch(day),
        .PmoNo = 99,
        .PmoChtNo = 110,
        .PmoPosNo = posNo,
        .PmoPsnKey = Money::fromInt(2403051234),
        .PmoHab = Money::fromInt(11000),
        .PmoCardNo = "010-1234-5678",
        .PmoJunsong = 1};
}

void fillDelivery(qint32 day, qint32 posNo)
{
    gDlvChitW = {.DlvYear = 2024,
        .DlvMon = 3,
        .DlvDay = day,
        .DlvDate = dayOfMarch(day),
        .DlvNo = 99,
        .DlvChtNo = 7,
        .DlvPosNo = posNo,
        .DlvHab = Money::fromInt(32000),
        .DlvJunsong = 1};
}

// The two day-numbered kinds, driven alike.
struct Kind
{
    const char *table;
    std::function<void(qint32 day, qint32 posNo)> fill;
    std::function<bool()> insert;
    // Reads the write record when called, so it gives the number of the latest insert and must be
    // called after it.
    std::function<qint32()> number;
};

const Kind kinds[] {
    {"PanMoney", fillMoney, [] { return InsertPanMoney(0); }, [] { return gPanMoneyW.PmoNo; }},
    {"DlvChit", fillDelivery, [] { return InsertDlvChit(0); }, [] { return gDlvChitW.DlvNo; }},
};

class PanMoneyTest : public SalesDbTest
{
};
ZEM_DB_ENGINES(PanMoneyTest);

class OfflinePanMoneyTest : public OfflineSalesDbTest
{
};
ZEM_OFFLINE_ENGINE(OfflinePanMoneyTest);

TEST_P(PanMoneyTest, RowsAreNumberedWithinTheirDayAcrossPos)
{
    const struct
    {
        qint32 day;
        qint32 posNo;
        // The number follows the day alone: day 5 gives 1 and then 2 for another posNo, day 6
        // starts again at 1, and a return to day 5 goes on with 3.
        qint32 number;
    } steps[] {{5, 1, 1}, {5, 2, 2}, {6, 1, 1}, {5, 1, 3}};
    for (const Kind &kind : kinds) {
        for (const auto &step : steps) {
            kind.fill(step.day, step.posNo);
            ASSERT_TRUE(kind.insert());
            EXPECT_EQ(kind.number(), step.number) << kind.table << " day " << step.day;
        }
        // Monthly mode on-line: all in the month's table, none in the plain one.
        EXPECT_EQ(rowCount(MainCn, QLatin1String(kind.table) + "2403"), 4);
        EXPECT_EQ(rowCount(MainCn, QLatin1String(kind.table)), 0);
    }
}

TEST_P(PanMoneyTest, RowDatedZeroIsNumberedButNotWritten)
{
    // Nothing is stored for the day, so the number is 1, and the skipped write still counts as
    // success.
    for (const Kind &kind : kinds) {
        kind.fill(0, 1);
        ASSERT_TRUE(kind.insert());
        EXPECT_EQ(kind.number(), 1) << kind.table;
        EXPECT_EQ(rowCount(MainCn, QLatin1String(kind.table) + "2403"), 0);
    }
}

TEST_P(PanMoneyTest, MissingMonthTableIsReportedAsFailure)
{
    for (const Kind &kind : kinds) {
        kind.fill(5, 1);
        // Both records are moved to April because the loop does not know which one the current
        // kind inserts.
        gPanMoneyW.PmoMon = 4; // April has no tables on this main database
        gDlvChitW.DlvMon = 4;
        LastErrMark.clear();
        EXPECT_FALSE(kind.insert()) << kind.table;
        EXPECT_EQ(LastErrMark, QStringLiteral("?"));
    }
}

TEST_P(OfflinePanMoneyTest, OfflineRowsWaitInTheLocalTables)
{
    for (const Kind &kind : kinds) {
        kind.fill(5, 1);
        ASSERT_TRUE(kind.insert());
        // Filling again puts 99 back, so the 2 expected below can only come from the insert.
        kind.fill(5, 1);
        ASSERT_TRUE(kind.insert());
        EXPECT_EQ(kind.number(), 2);
        EXPECT_EQ(rowCount(PosCn, kind.table), 2);
    }
}

TEST_P(PanMoneyTest, RowsReadBackAsWritten)
{
    fillMoney(5, 1);
    gPanMoneyW.PmoCmitNo = QStringLiteral("12'34");
    ASSERT_TRUE(InsertPanMoney(0));
    fillDelivery(5, 1);
    // Has to follow fillDelivery, which replaces the whole record and would wipe the customer
    // fields.
    zem::setDlvCustomer(Money::fromInt(8800000001), Money::fromInt(7), "김 손님", "010-1234",
        "12345", "서울 O'Street", 3);
    ASSERT_TRUE(InsertDlvChit(0));

    const struct
    {
        const char *table;
        std::function<bool(const QSqlQuery &)> read;
        std::function<QVariantList()> readValues;
        std::function<QVariantList()> writtenValues;
    } cases[] {
        {"PanMoney2403", ReadPanMoney, [] { return zem::recordValues(gPanMoneyR); },
            [] { return zem::recordValues(gPanMoneyW); }},
        {"DlvChit2403", ReadDlvChit, [] { return zem::recordValues(gDlvChitR); },
            [] { return zem::recordValues(gDlvChitW); }},
    };
    for (const auto &c : cases) {
        QSqlQuery query = zem::newQuery(MainCn);
        ASSERT_TRUE(query.exec(QStringLiteral("Select * From ") + c.table));
        // The read functions take the row the query stands on, so it must be moved to the first
        // row beforehand.
        ASSERT_TRUE(query.next());
        ASSERT_TRUE(c.read(query));
        EXPECT_EQ(c.readValues(), c.writtenValues()) << c.table;
    }
}

TEST(DlvCustomer, NameAndTextsOfTheDeliveryCustomer)
{
    // At two bytes a character the name is cut to 30 bytes, which leaves 15 characters.
    const QString longName = QString(20, QChar(u'가')); // 40 bytes
    const struct
    {
        qint64 key;
        QString name;
        QString shown;
        qint32 grade;
    } cases[] {
        {8800000001, "김 손님", "김 손님", 3},
        {8800000001, "   ", "*신규*", 3},
        {8800000001, "", "*신규*", 3},
        {8800000001, longName, QString(15, QChar(u'가')), 3},
        {0, "", "", 0},
    };
    for (const auto &c : cases) {
        // Values left from the previous case would hide a field that the call fails to set.
        ClearDlvChitInst();
        zem::setDlvCustomer(Money::fromInt(c.key), Money::fromInt(7), c.name,
            "010-1234-5678-9999-0000", "1234567", "주소", 3);
        EXPECT_EQ(gDlvChitW.DlvName, c.shown) << c.name.toStdString();
        EXPECT_EQ(gDlvChitW.DlvCstKey, Money::fromInt(c.key));
        EXPECT_EQ(gDlvChitW.DlvBdlKey, c.key ? Money::fromInt(7) : Money());
        // The 23 characters passed are cut to 20, and the seven of the postcode to six.
        EXPECT_EQ(gDlvChitW.DlvTele, c.key ? QStringLiteral("010-1234-5678-9999-0") : QString());
        EXPECT_EQ(gDlvChitW.DlvPost, c.key ? QStringLiteral("123456") : QString());
        EXPECT_EQ(gDlvChitW.DlvSss5, c.grade);
    }
}

} // namespace
