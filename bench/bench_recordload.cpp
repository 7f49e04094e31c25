// Wide records read from result rows by the store's readers: the 2,000 slip heads of a day
// (every column of the slip table and the ten joined look-up fields) and the 210 lines of
// one slip, on SQLite and on PostgreSQL on loopback (needs ZEMPOS_PG_DSN). Beside our
// figure, from the same run: the rows loaded the way every column used to be found (by
// name on each row, the result's columns copied with their values for every row), and
// the bare floor: the engine's C interface reading each column of the same rows by
// position. Counters give medians in milliseconds.

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "records/recordsql.h"
#include "schema/createtables.h"
#include "store/sliploaders.h"
#include "store/sliprecords.h"
#include "store/slipreaders.h"
#include "store/storequery.h"
#include "support/testsupport.h"

#include "bare.h"
#include "slipshop.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// fill writes these numbers of rows and load expects every reader to return them, so the two stay
// in step through these constants.
constexpr int daySlips = 2000;
constexpr int slipLines = 210;
const QString connectionName = QStringLiteral("bench_recordload");

// The outer joins keep a head whose key matches no look-up row. An inner join would drop it, and
// the count checked in load would fall short of 2,000. The date must be the one fill writes.
const QString headsSql = QStringLiteral(
    " Select  A.*, "
    "         B.PcdNo As PsnNo, B.PcdName As PsnName, "
    "         C.CcdNo As CstNo, C.CcdName As CstName, C.CcdJuso As CstJuso, "
    "C.CcdTel As CstTel, C.CcdHp As CstHp, C.CcdEmail As CstEmail, "
    "         D.TcdNo As TrsNo, D.TcdName As TrsName "
    " From    PanChitCs A "
    "         Left Outer Join PsnCode B On A.PctPsnKey=B.PcdKey "
    "         Left Outer Join CstCode C On A.PctCstKey=C.CcdKey "
    "         Left Outer Join TrsCode D On A.PctTrsKey=D.TcdKey "
    " Where   A.PctYear=2024 And A.PctMon=3 And A.PctDay=5 "
    " Order By A.PctChtNo ");
// Picks slip 1 of the same day, the only one fill gives lines to.
const QString linesSql = QStringLiteral(" Select  * From    PanGodsCs "
                                        " Where   PcgYear=2024 And PcgMon=3 And PcgDay=5 "
                                        "   And   PcgChtNo=1 "
                                        " Order By PcgSeqNo ");

using benchshop::closeShop;
using benchshop::Shop;

// Handed to openShop to fill the tables; it stops with false at the first row that cannot be
// written. None of this is timed.
bool fill(QSqlDatabase &db)
{
    if (!benchshop::fillLookupMasters(db, 0))
        return false;
    for (int n = 1; n <= daySlips; ++n) {
        ChitHead head;
        head.Year = 2024;
        head.Mon = 3;
        head.Day = 5;
        head.Date = QStringLiteral("20240305");
        head.ChtNo = n;
        head.PosNo = 1 + n % 3;
        head.PsnKey = Money::fromInt(1 + n % 20);
        // One slip in four gets a key other than 0: n=4 gives 5, n=5 gives 0, and n=500 wraps
        // round to 1. The heads thus mix both cases for the join.
        head.CstKey = Money::fromInt(n % 4 == 0 ? 1 + n % 500 : 0);
        head.Hab = Money::fromInt(1000 + 37 * n);
        head.Money = head.Hab;
        head.WrtDate = head.Date;
        head.WrtTime = QStringLiteral("120000");
        QSqlQuery insert(db);
        if (!zem::prepareInsert(insert, "PanChitCs", head) || !insert.exec())
            return false;
    }
    for (int seq = 1; seq <= slipLines; ++seq) {
        ChitLine line;
        line.Year = 2024;
        line.Mon = 3;
        line.Day = 5;
        line.ChtNo = 1;
        line.SeqNo = seq;
        line.GdsKey = Money::fromInt(seq);
        // The number is padded to five digits, so seq 7 gives 8801000000007, thirteen digits for
        // every line.
        line.GdsBarcode = QStringLiteral("88010000%1").arg(seq, 5, 10, QLatin1Char('0'));
        line.GdsName = QStringLiteral("상품 %1").arg(seq);
        line.Su = Money::fromInt(1);
        line.Danga = line.Hab = Money::fromInt(1000 + seq);
        QSqlQuery insert(db);
        if (!zem::prepareInsert(insert, "PanGodsCs", line) || !insert.exec())
            return false;
    }
    return true;
}

// Every column found by name on every row, as the loader used to: the result's columns
// copied with the row's values twice a row, each field's column searched for twice.
template<class Record> bool loadByName(Record &record, const QSqlQuery &query, const char *prefix)
{
    const QSqlRecord columns = query.record();
    const QSqlRecord again = query.record();
    for (const auto &field : zem::recordLayout<Record>().fields) {
        const QString column = zem::columnName(field, prefix);
        // A field without its column fails the whole row, and readByName then returns -1, so a
        // layout that does not match the query cannot pass as a quick read.
        if (columns.indexOf(column) < 0)
            return false;
        zem::loadFieldAt(record, field, query, again.indexOf(column));
    }
    return true;
}

// Returns the number of rows loaded, or -1 when the query or a row fails.
qint32 readByName(const QSqlDatabase &db, const QString &sql, bool lines)
{
    QSqlQuery query = zem::newQuery(db);
    if (!query.exec(sql))
        return -1;
    qint32 count = 0;
    while (query.next()) {
        // The first line goes into slot 1, and the remainder keeps the index inside the array by
        // wrapping to slot 0. Heads all go into the one global record, each overwriting the last.
        const bool loaded = lines ? loadByName(gPanGodsCs[size_t(count + 1) % gPanGodsCs.size()], query, "Pcg")
                                  : loadByName(gPanChitCs, query, "Pct");
        if (!loaded)
            return -1;
        ++count;
    }
    return count;
}

// Runs the same SQL through the store's own row loop, which counts into the variable passed to it.
// A failed read becomes -1, as in the other readers, so load can check all of them alike.
qint32 readOurs(const QSqlDatabase &db, const QString &sql, bool lines)
{
    qint32 count = 0;
    const bool read = lines
        ? zem::forEachRow(db, sql, {}, count,
            [](const QSqlQuery &row) { return zem::loadLineRow(row, "Pcg", gPanGodsCs); })
        : zem::forEachRow(db, sql, {}, count, DbPanChitFetch);
    return read ? count : -1;
}

// Every column of every row by position through the C interface, texts made QStrings.
qint32 readBareSqlite(sqlite3 *db, const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        return -1;
    qint32 count = 0;
    qint64 sum = 0;
    // The loop ends on anything but a row, an error included. A read broken off midway therefore
    // returns a short count, which load rejects.
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            if (sqlite3_column_type(statement, column) == SQLITE_TEXT) {
                const QString value = QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                    sqlite3_column_bytes(statement, column));
                sum += value.size();
            } else {
                // Whatever is not text is read as an integer: SQLite turns NULL into 0 and cuts a
                // real number to its whole part.
                sum += sqlite3_column_int64(statement, column);
            }
        }
        ++count;
    }
    sqlite3_finalize(statement);
    // The sum has no other use; it keeps the compiler from dropping the column reads as dead work.
    benchmark::DoNotOptimize(sum);
    return count;
}

// PQexec brings the whole result into client memory before the loop starts. Its values arrive as
// text, so here numbers become QStrings too, unlike in the SQLite reader, and a NULL gives an
// empty string.
qint32 readBarePostgres(PGconn *db, const QString &sql)
{
    PGresult *result = PQexec(db, sql.toUtf8().constData());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        // The result belongs to the caller even when the query failed, so it is cleared on this
        // path as well.
        PQclear(result);
        return -1;
    }
    const int rows = PQntuples(result), columns = PQnfields(result);
    qint64 sum = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            sum += QString::fromUtf8(PQgetvalue(result, row, column), PQgetlength(result, row, column)).size();
    }
    PQclear(result);
    benchmark::DoNotOptimize(sum);
    return rows;
}

// Takes a copy because nth_element reorders it. An even count gives the upper of the two middle
// values: of 1, 2, 3 and 4 it returns 3. The vector must not be empty.
double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Shared body of both benchmarks. The benchmark argument picks the engine (0 for SQLite, otherwise
// PostgreSQL) and lines picks the query and its expected count.
void load(benchmark::State &state, bool lines)
{
    const bool postgres = state.range(0) != 0;
    std::unique_ptr<Shop> shop = benchshop::openShop(postgres, connectionName, fill);
    if (!shop) {
        state.SkipWithError("no database (PostgreSQL needs ZEMPOS_PG_DSN)");
        return;
    }
    // Only the one for the chosen engine is made; the other stays null, and the choice of bare
    // reader below rests on the same flag.
    std::unique_ptr<bare::Sqlite> bareSqlite;
    std::unique_ptr<bare::Postgres> barePostgres;
    if (postgres)
        barePostgres = std::make_unique<bare::Postgres>(shop->db);
    else
        bareSqlite = std::make_unique<bare::Sqlite>(shop->db.databaseName());
    const QString &sql = lines ? linesSql : headsSql;
    const qint32 expected = lines ? slipLines : daySlips;
    std::vector<double> ours, byName, floor;
    // The three readers run one after another in every iteration, so slow spells of the machine
    // tend to touch all three figures and the ratio stays meaningful.
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const qint32 read = readOurs(shop->db, sql, lines);
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        // Only our reader's time is the benchmark's own figure; the other two appear as counters.
        state.SetIterationTime(elapsed);
        ours.push_back(elapsed);
        timer.restart();
        const qint32 named = readByName(shop->db, sql, lines);
        byName.push_back(double(timer.nsecsElapsed()) / 1e9);
        timer.restart();
        const qint32 bareRead = postgres ? readBarePostgres(barePostgres->handle(), sql)
                                         : readBareSqlite(bareSqlite->handle(), sql);
        floor.push_back(double(timer.nsecsElapsed()) / 1e9);
        // Checked after all timers have been read. A reader's -1 can never equal the expected
        // count, so failures and short reads both end the run.
        if (read != expected || named != expected || bareRead != expected) {
            state.SkipWithError("the rows came out wrong");
            break;
        }
    }
    // Guards median against an empty vector. One test is enough, since every iteration that adds
    // to ours adds to the other two before it can break off.
    if (!ours.empty()) {
        state.counters["median_ms"] = median(ours) * 1000;
        state.counters["by_name_ms"] = median(byName) * 1000;
        state.counters["bare_ms"] = median(floor) * 1000;
        // A ratio of the two medians: 6 ms against a floor of 2 ms gives 3.
        state.counters["x_bare"] = median(ours) / median(floor);
    }
    closeShop(shop);
}

void BM_SlipHeadsOfDay(benchmark::State &state)
{
    load(state, false);
}

void BM_LinesOfSlip(benchmark::State &state)
{
    load(state, true);
}

} // namespace

// Registers one run per engine. No iteration count is fixed, so the library chooses it from the
// times given to SetIterationTime.
BENCHMARK(BM_SlipHeadsOfDay)->ArgName("postgres")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesOfSlip)->ArgName("postgres")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
