// The main database's record of the identities it took from one till (PosSentId) over a
// day on a PostgreSQL main database (needs ZEMPOS_PG_DSN): the start's send, 500 cash sales
// of 10 lines, each line logged as it is rung up and the sale saved on-line through the real
// save (every other one with a cash receipt), each sale followed by a clock tick's prune of
// the record, then the closing's send of everything. Reports the till's rows in the record
// (and the table's size on disk) after the sales, after the closing's send, and after a send
// of everything that found something noted as waiting, with the time of each send.

#include "records/poslogs.h"
#include "records/sentrecord.h"
#include "sale/actionlog.h"
#include "sale/outbox.h"
#include "sale/salesave.h"

#include "checkoutrun.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

using zemtest::Line;
using zemtest::MainEngine;

constexpr int Sales = 500;
constexpr qint32 PosNo = 1;

// The till's rows in the record, and the table's size on disk with its index.
struct RecordSize
{
    qint64 rows = -1;
    qint64 bytes = -1;
};

RecordSize recordSize()
{
    RecordSize size;
    QSqlQuery query(MainCn);
    query.prepare(QStringLiteral("Select Count(*) From PosSentId Where PsiPosNo=?"));
    query.addBindValue(PosNo);
    if (query.exec() && query.next())
        size.rows = query.value(0).toLongLong();
    if (query.exec(QStringLiteral("Select pg_total_relation_size('possentid')")) && query.next())
        size.bytes = query.value(0).toLongLong();
    return size;
}

double timedSend()
{
    QElapsedTimer clock;
    clock.start();
    const bool sent = zem::sendWaiting();
    return sent ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

void BM_SentRecordOverADay(benchmark::State &state)
{
    if (!zemtest::pgDsn()) {
        state.SkipWithError("ZEMPOS_PG_DSN is not set");
        return;
    }
    for (auto _ : state) {
        zemtest::DbFixture db(MainEngine::PostgreSQL, Line::Online);
        if (!db.isReady() || !zem::createLocalTables(PosCn)
            || !zem::provisionMainDatabase(MainCn, {})) {
            state.SkipWithError("the databases could not be prepared");
            return;
        }
        benchcheckout::setRunState(PosNo);
        // The start: the first send looks whether anything waits.
        const double startMs = timedSend();
        const RecordSize atStart = recordSize();
        for (int n = 0; n < Sales; ++n) {
            for (qint32 line = 1; line <= 10; ++line) {
                if (!PosLogWrite(zem::PlgSale, QStringLiteral("판매"),
                        QStringLiteral("상품 %1").arg(line), {}, 0, line, {})) {
                    state.SkipWithError("a line's action row was not stored");
                    return;
                }
            }
            benchcheckout::buildSale(n, 1000, n % 2 == 0);
            if (!PanSaleSave()) {
                state.SkipWithError("a save failed");
                return;
            }
            // A sale takes the cashier longer than the clock's second.
            if (!zem::forgetDroppedCopies(1)) {
                state.SkipWithError("a clock tick's prune failed");
                return;
            }
        }
        const RecordSize afterSales = recordSize();
        const double closingMs = timedSend();
        const RecordSize afterClosing = recordSize();
        // The same send had anything of the day been left waiting.
        zem::noteOutboxWaits();
        const double waitedMs = timedSend();
        const RecordSize afterWaited = recordSize();
        if (startMs < 0 || closingMs < 0 || waitedMs < 0) {
            state.SkipWithError("a send failed");
            return;
        }
        state.counters["rows_after_sales"] = double(afterSales.rows);
        state.counters["rows_after_closing_send"] = double(afterClosing.rows);
        state.counters["rows_after_full_send"] = double(afterWaited.rows);
        double load[3] = {-1, -1, -1};
        getloadavg(load, 3);
        state.counters["load1"] = load[0];
        std::fprintf(stderr,
            "PosSentId of POS %d: %lld rows at the start (send %.1f ms); after %d sales %lld "
            "rows, table %lld bytes; after the closing's send (%.1f ms) %lld rows, %lld bytes; "
            "after a full send with something noted waiting (%.1f ms) %lld rows, %lld bytes; "
            "load average %.2f %.2f %.2f\n",
            PosNo, static_cast<long long>(atStart.rows), startMs, Sales,
            static_cast<long long>(afterSales.rows), static_cast<long long>(afterSales.bytes),
            closingMs, static_cast<long long>(afterClosing.rows),
            static_cast<long long>(afterClosing.bytes), waitedMs,
            static_cast<long long>(afterWaited.rows), static_cast<long long>(afterWaited.bytes),
            load[0], load[1], load[2]);
    }
}
BENCHMARK(BM_SentRecordOverADay)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
