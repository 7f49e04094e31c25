/*
 * Checks three rules of sales numbering: which table name a base name turns into, which slip
 * number is the first free one, and that two connections inserting at once get different numbers.
 * The name test only sets run switches, while the other two write real rows through the fixture's
 * database. All of them steer the code under test through globals: the two switches, the main
 * connection, and the records the writers read their fields from and store the given number in. A
 * test that changes such a global has to put it back before other code relies on it.
 */
#include "foundation/statements.h"
#include "records/panchit.h"
#include "records/panchitwriter.h"
#include "records/panmoney.h"
#include "records/poslogs.h"
#include "records/salestables.h"
#include "records/temdatawriter.h"

#include "salesdb.h"

#include <functional>

using namespace zemtest;

namespace {

TEST(SalesTable, MonthlyNamesOnlyOnlineOnTheMainConnection)
{
    // A month table is the base name plus two digits each of year and month, so 2024 and 3 give
    // 2403. It is used only with useLocal 0, online 1 and monthly 1; changing one of them gives
    // the plain name.
    const struct
    {
        const char *base;
        qint32 useLocal;
        qint32 online;
        qint32 monthly;
        // Lookup ignores case and answers in the table's own spelling, so "posLogs" gives
        // "PosLogs2403". A name that is not a known base, such as one already carrying a month or
        // holding SQL text, gives an empty string.
        const char *table;
    } cases[] {
        {"PanChit", 0, 1, 1, "PanChit2403"},
        {"PanChit", 1, 1, 1, "PanChit"},
        {"PanChit", 0, 2, 1, "PanChit"},
        {"PanChit", 0, 1, 0, "PanChit"},
        {"posLogs", 0, 1, 1, "PosLogs2403"},
        {"DlvChit", 0, 1, 1, "DlvChit2403"},
        {"TrsMast", 0, 1, 1, "TrsMast2403"},
        {"TemData", 0, 1, 1, "TemData"},
        {"CstCode", 0, 1, 1, "CstCode"},
        {"PanChit2403", 0, 1, 1, ""},
        {"PanChit; Drop Table CstCode", 0, 1, 1, ""},
    };
    for (const auto &c : cases) {
        OnOffLineSel = c.online;
        MonthTableSel = c.monthly;
        EXPECT_EQ(zem::salesTable(c.base, c.useLocal, 2024, 3), QLatin1String(c.table))
            << c.base << " " << c.useLocal << c.online << c.monthly;
    }
    // Both switches are globals and would otherwise carry the last case's values into later tests.
    ResetRunState();
}

class FreeSlipNoTest : public SalesDbTest
{
};
ZEM_DB_ENGINES(FreeSlipNoTest);

// The first number from on that no slip of the day holds, on the main and the local table:
// slips of other days do not count, one of the day under another date text does.
TEST_P(FreeSlipNoTest, FirstFreeNumberFromOn)
{
    // Numbers below from are ignored even when free: with 1, 2, 4 and 5 taken and from 4, the gap
    // at 3 is skipped, 4 and 5 are held, and the answer is 6.
    const struct
    {
        const char *name;
        QList<qint32> taken; // on 5 March
        QList<qint32> otherDay; // on 6 March
        qint32 run; // 1 to run taken as well
        qint32 from;
        qint32 expected;
    } cases[] {
        {"empty day", {}, {}, 0, 1, 1},
        {"own number free past the taken", {1, 2, 3}, {}, 0, 5, 5},
        {"gap at the start", {2, 3}, {}, 0, 1, 1},
        {"none free below the end of the run", {1, 2, 3}, {}, 0, 1, 4},
        {"gap in the middle", {1, 2, 4, 5}, {}, 0, 1, 3},
        {"from inside a later run", {1, 2, 4, 5}, {}, 0, 4, 6},
        {"long run", {}, {}, 300, 1, 301},
        {"long run, own number free below it", {}, {}, 300, 400, 400},
        {"other day's numbers", {}, {5, 6}, 0, 5, 5},
    };
    for (const qint32 useLocal : {0, 1}) {
        const QSqlDatabase db = zem::salesConnection(useLocal);
        const QString table = zem::salesTable(QStringLiteral("PanChit"), useLocal, 2024, 3);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (useLocal != 0 ? " (local)" : " (main)"));
            // Slips left by the previous case would count as taken, so each case starts from an
            // empty table.
            DbFixture::exec(db, {QStringLiteral("Delete From ") + table});
            QList<std::pair<qint32, qint32>> slips; // day, number
            for (qint32 no : c.taken)
                slips.append({5, no});
            for (qint32 no : c.otherDay)
                slips.append({6, no});
            for (qint32 no = 1; no <= c.run; ++no)
                slips.append({5, no});
            for (const auto &[day, no] : slips) {
                const PanChitRec slip {.PctYear = 2024,
                    .PctMon = 3,
                    .PctDay = day,
                    .PctDate = dayOfMarch(day),
                    .PctChtNo = no,
                    .PctPosNo = 1};
                const QSqlError error = zem::insertRecord(db, table, slip);
                // Stop here on a failed insert, since its number would stay free and the search
                // would then report a misleading result.
                ASSERT_EQ(error.type(), QSqlError::NoError) << error.text().toStdString();
            }
            EXPECT_EQ(zem::firstFreeSlipNo(db, table, QStringLiteral("Pct"), 2024, 3, 5, c.from),
                c.expected);
        }
        // Under another date text of the day the number is still taken.
        const PanChitRec odd {.PctYear = 2024,
            .PctMon = 3,
            .PctDay = 5,
            .PctDate = QStringLiteral("19990101"),
            .PctChtNo = 5,
            .PctPosNo = 1};
        ASSERT_EQ(zem::insertRecord(db, table, odd).type(), QSqlError::NoError);
        // The last case left 5 and 6 on day 6, which do not count. On day 5 only the odd row holds
        // 5, so the next free number is 6.
        EXPECT_EQ(zem::firstFreeSlipNo(db, table, QStringLiteral("Pct"), 2024, 3, 5, 5), 6);
    }
}

// Two checkouts number a row of one table at the same moment. The second one's view of
// the table is taken before the first one writes, as when both read the largest number
// before either inserts; its insert then meets the first one's row on the key.
class NumberRaceTest : public SalesDbTest
{
};
// Runs on PostgreSQL alone because the test uses its isolation level statement and its
// pg_prepared_statements view.
INSTANTIATE_TEST_SUITE_P(
    Engines, NumberRaceTest, ::testing::Values(zemtest::MainEngine::PostgreSQL), engineName);

// One writer seen as three steps over its own global record, so that the same race can be run
// against every writer in the table below.
struct RaceCase
{
    const char *table;
    // Has to run before each insert: the insert leaves the number it used in the record, and the
    // second checkout must start from the same input as the first.
    std::function<void()> fill;
    std::function<bool()> insert;
    std::function<qint32()> number;
};

const RaceCase raceCases[] {
    {"PanMoney2403",
        [] {
            ClearPanMoneyInst();
            gPanMoneyW = {2024, 3, 5, "20240305"};
        },
        [] { return InsertPanMoney(0); }, [] { return gPanMoneyW.PmoNo; }},
    {"DlvChit2403",
        [] {
            ClearDlvChitInst();
            gDlvChitW = {2024, 3, 5, "20240305"};
        },
        [] { return InsertDlvChit(0); }, [] { return gDlvChitW.DlvNo; }},
    {"TemData",
        [] {
            ClearTemDataInst();
            gTemDataW.TemYear = 2024;
            gTemDataW.TemMon = 3;
            gTemDataW.TemDay = 5;
            gTemDataW.TemDate = "20240305";
        },
        [] { return InsertTemData(); }, [] { return gTemDataW.TemChtNo; }},
    {"PosLogs2403",
        [] {
            ClearPosLogsInst();
            gPosLogsW = {2024, 3, 5, "20240305", 0, "101500", 1};
        },
        [] { return InsertPosLogs(0); }, [] { return gPosLogsW.PlgSeq; }},
    {"PanChit2403",
        [] {
            ClearPanChitInst();
            ClearPanGodsInst();
            ClearPanListInst();
            ClearPanCardInst();
            gPanChitW = {2024, 3, 5, "20240305", 110};
            // The goods line repeats the head's number 110, and index 1 matches its sequence
            // number 1.
            gPanGodsW[1] = {2024, 3, 5, "20240305", 110, 1, Money::fromInt(1001)};
        },
        [] { return zem::insertPanSlipAtFreeNo(0); }, [] { return gPanChitW.PctChtNo; }},
};

TEST_P(NumberRaceTest, BothInsertsLandUnderDifferentNumbers)
{
    // Keeps a handle to the original connection, because MainCn itself is pointed at the second
    // one during the race.
    const QSqlDatabase first = MainCn;
    for (const RaceCase &race : raceCases) {
        {
            // A clone copies only the settings and must be opened itself. The inner block ends the
            // life of this handle before the connection is removed, as Qt requires.
            QSqlDatabase second = QSqlDatabase::cloneDatabase(first, "secondCheckout");
            ASSERT_TRUE(second.open());
            // Under Repeatable Read the snapshot is fixed by the first query, not by Begin, so the
            // count is what keeps the first checkout's later row out of view.
            DbFixture::exec(second,
                {"Begin Transaction Isolation Level Repeatable Read",
                    QStringLiteral("Select Count(*) From ") + race.table});
            race.fill();
            ASSERT_TRUE(race.insert()) << race.table;
            const qint32 firstNumber = race.number();

            // The writers work on MainCn, so swapping it makes the same insert run as the second
            // checkout inside its open transaction.
            MainCn = second;
            race.fill();
            const bool inserted = race.insert();
            const qint32 secondNumber = race.number();
            MainCn = first;
            // The refused insert is freed on the server too, not left behind: what stays
            // prepared there is what the connection's statement cache holds.
            EXPECT_EQ(column(second, "Select Count(*) From pg_prepared_statements"),
                QStringList({QString::number(zem::cachedStatementCount(second))}))
                << race.table;
            // The first connection cannot see an uncommitted row, so the commit has to come before
            // the count of 2 below.
            DbFixture::exec(second, {"Commit"});

            EXPECT_TRUE(inserted) << race.table;
            // The second number must be the very next one: a retry may not leave a gap.
            EXPECT_EQ(firstNumber + 1, secondNumber) << race.table;
            EXPECT_EQ(rowCount(first, race.table), 2) << race.table;
        }
        // Frees the connection name, which the next race uses again.
        QSqlDatabase::removeDatabase("secondCheckout");
    }
}

} // namespace
