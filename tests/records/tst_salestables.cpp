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
    const struct
    {
        const char *base;
        qint32 useLocal;
        qint32 online;
        qint32 monthly;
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
    ResetRunState();
}

// Two checkouts number a row of one table at the same moment. The second one's view of
// the table is taken before the first one writes, as when both read the largest number
// before either inserts; its insert then meets the first one's row on the key.
class NumberRaceTest : public SalesDbTest
{
};
INSTANTIATE_TEST_SUITE_P(
    Engines, NumberRaceTest, ::testing::Values(zemtest::MainEngine::PostgreSQL), engineName);

struct RaceCase
{
    const char *table;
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
            gPanGodsW[1] = {2024, 3, 5, "20240305", 110, 1, Money::fromInt(1001)};
        },
        [] { return zem::insertPanSlipAtFreeNo(0); }, [] { return gPanChitW.PctChtNo; }},
};

TEST_P(NumberRaceTest, BothInsertsLandUnderDifferentNumbers)
{
    const QSqlDatabase first = MainCn;
    for (const RaceCase &race : raceCases) {
        {
            QSqlDatabase second = QSqlDatabase::cloneDatabase(first, "secondCheckout");
            ASSERT_TRUE(second.open());
            DbFixture::exec(second,
                {"Begin Transaction Isolation Level Repeatable Read",
                    QStringLiteral("Select Count(*) From ") + race.table});
            race.fill();
            ASSERT_TRUE(race.insert()) << race.table;
            const qint32 firstNumber = race.number();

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
            DbFixture::exec(second, {"Commit"});

            EXPECT_TRUE(inserted) << race.table;
            EXPECT_EQ(firstNumber + 1, secondNumber) << race.table;
            EXPECT_EQ(rowCount(first, race.table), 2) << race.table;
        }
        QSqlDatabase::removeDatabase("secondCheckout");
    }
}

} // namespace
