// The transfer at an on-line start against a PostgreSQL main database (ZEMPOS_PG_DSN)
// holding a demo shop:// the daily copy of 200,000 goods and 100,000 customers into the local
// SQLite database, measured beside a bare prepared insert of the same rows, and the send of 2,000
// sales written off-line.

#include "demoshop.h"
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/sqlrow.h"
#include "records/panchit.h"
#include "records/panchitwriter.h"
#include "records/recordsql.h"
#include "records/transfer.h"
#include "schema/catalogue.h"
#include "schema/createtables.h"
#include "support/dbfixture.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Goods = 200000;
constexpr int Customers = 100000;
constexpr int Sales = 2000;

using Rows = QList<QVariantList>;

// Both databases, made once for the whole run.
struct Shop
{
    std::unique_ptr<zemtest::DbFixture> db;
    QList<std::pair<const zem::TableDef *, Rows>> copied; // the big tables as read from main
    QString error;
};

Rows readAll(const zem::TableDef &def)
{
    QSqlQuery query = zem::newQuery(MainCn);
    Rows rows;
    query.exec(QStringLiteral("Select %1 From %2").arg(def.columnNames().join(u','), def.name));
    while (query.next()) {
        QVariantList row;
        for (int index = 0; index < def.columns.size(); ++index)
            row << query.value(index);
        rows << row;
    }
    return rows;
}

Shop &shop()
{
    static Shop shop = [] {
        Shop made;
        if (!zemtest::pgDsn()) {
            made.error = QStringLiteral("ZEMPOS_PG_DSN is not set");
            return made;
        }
        made.db = std::make_unique<zemtest::DbFixture>(zemtest::MainEngine::PostgreSQL);
        if (!made.db->isReady() || !zem::createLocalTables(PosCn, nullptr, &made.error)
            || !zem::provisionMainDatabase(MainCn, {}, nullptr, &made.error)) {
            made.error += QStringLiteral(" (set-up)");
            return made;
        }
        if (!zem::demo::fillMasterData(MainCn, {Goods, Customers}, &made.error))
            return made;
        for (const char *name : {"GdsCode", "CstCode"}) {
            const zem::TableDef *def = zem::findTable(QLatin1String(name));
            made.copied.append({def, readAll(*def)});
        }
        return made;
    }();
    return shop;
}

bool ready(benchmark::State &state, const Shop &made)
{
    if (made.error.isEmpty())
        return true;
    state.SkipWithError(made.error.toStdString().c_str());
    return false;
}

// The reference: the rows already in memory, one prepared insert per table, one
// transaction per table, as the copy writes them.
bool bareInsert(const Shop &shop)
{
    for (const auto &[def, rows] : shop.copied) {
        QSqlDatabase local = PosCn;
        QSqlQuery clear(local);
        QSqlQuery insert(local);
        QStringList marks;
        marks.fill(QStringLiteral("?"), def->columns.size());
        if (!local.transaction() || !clear.exec(QStringLiteral("Delete From ") + def->name)
            || !insert.prepare(
                QStringLiteral("Insert Into %1 (%2) Values (%3)")
                    .arg(def->name, def->columnNames().join(u','), marks.join(u','))))
            return false;
        for (const QVariantList &row : rows) {
            for (int index = 0; index < row.size(); ++index)
                insert.bindValue(index, row[index]);
            if (!insert.exec())
                return false;
        }
        if (!local.commit())
            return false;
    }
    return true;
}

void BM_ReceiveAgainstBareInsert(benchmark::State &state)
{
    const Shop &made = shop();
    if (!ready(state, made))
        return;
    double receiveSeconds = 0;
    double bareSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!DataReceive()) {
            state.SkipWithError("DataReceive failed");
            return;
        }
        receiveSeconds += clock.nsecsElapsed() / 1e9;
        clock.restart();
        if (!bareInsert(made)) {
            state.SkipWithError("bare insert failed");
            return;
        }
        bareSeconds += clock.nsecsElapsed() / 1e9;
    }
    const double runs = double(state.iterations());
    state.counters["receive_s"] = receiveSeconds / runs;
    state.counters["bare_insert_s"] = bareSeconds / runs;
    state.counters["ratio"] = receiveSeconds / bareSeconds;
}
BENCHMARK(BM_ReceiveAgainstBareInsert)->Unit(benchmark::kSecond)->Iterations(3);

// Sales written off-line: head, three goods lines, summary row and one card each.
bool writeOfflineSales()
{
    QSqlDatabase local = PosCn;
    if (!local.transaction())
        return false;
    for (qint32 no = 1; no <= Sales; ++no) {
        const QString day = QStringLiteral("20240305");
        ClearPanChitInst();
        ClearPanGodsInst();
        ClearPanListInst();
        ClearPanCardInst();
        gPanChitW = {.PctYear = 2024,
            .PctMon = 3,
            .PctDay = 5,
            .PctDate = day,
            .PctChtNo = no,
            .PctPosNo = 2,
            .PctPsnKey = Money::fromInt(1),
            .PctGum = Money::fromInt(no),
            .PctWrtDate = day,
            .PctWrtTime = QStringLiteral("101500")};
        for (qint32 seq = 1; seq <= 3; ++seq) {
            gPanGodsW[size_t(seq)] = {.PcgYear = 2024,
                .PcgMon = 3,
                .PcgDay = 5,
                .PcgDate = day,
                .PcgChtNo = no,
                .PcgSeqNo = seq,
                .PcgGdsKey = Money::fromInt(seq),
                .PcgGum = Money::fromInt(seq * 100)};
        }
        gPanListW = {.PclYear = 2024,
            .PclMon = 3,
            .PclDay = 5,
            .PclDate = day,
            .PclChtNo = no,
            .PclPosNo = 2,
            .PclPsnKey = Money::fromInt(1)};
        gPanCardW[0] = {.PcdYear = 2024,
            .PcdMon = 3,
            .PcdDay = 5,
            .PcdDate = day,
            .PcdChtNo = no,
            .PcdPosNo = 2,
            .PcdCardGum = Money::fromInt(no)};
        if (!InsertPanChit(1) || !InsertPanGods(1) || !InsertPanList(1) || !InsertPanCard(1))
            return false;
    }
    return local.commit();
}

void BM_DataSend(benchmark::State &state)
{
    if (!ready(state, shop()))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        QSqlQuery clear(MainCn);
        for (const char *table : {"PanChit", "PanGods", "PanList", "PanCard"})
            clear.exec(QStringLiteral("Delete From ") + QLatin1String(table));
        if (!writeOfflineSales()) {
            state.SkipWithError("writing the off-line sales failed");
            return;
        }
        state.ResumeTiming();
        if (!DataSend()) {
            state.SkipWithError("DataSend failed");
            return;
        }
    }
    state.counters["sales"] = Sales;
}
BENCHMARK(BM_DataSend)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace

