// The payment window: opening it on a 210-line sale (target under 50 ms), and completing a
// 50-line cash sale from the Write button to the receipt bytes on the printer port, the
// save on a SQLite main database included (target under 30 ms). Runs offscreen.

#include "foundation/connections.h"
#include "foundation/notifier.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "payment/cashfrm.h"
#include "payment/logic/cashpayment.h"
#include "records/companies.h"
#include "records/goods.h"
#include "sale/chitbuild.h"
#include "sale/printer.h"
#include "sale/saleslots.h"
#include "schema/createtables.h"
#include "store/sliprecords.h"
#include "support/dbfixture.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<zemtest::DbFixture> openShop()
{
    auto db = std::make_unique<zemtest::DbFixture>(
        zemtest::MainEngine::SQLite, zemtest::Line::Online);
    if (!db->isReady() || !zem::createLocalTables(PosCn) || !zem::provisionMainDatabase(MainCn, {}))
        return nullptr;
    giSetPosNo = 3;
    LogPsnKey = Money::fromInt(77);
    giSetPrintMenu = 1;
    gComCode.ComName = QStringLiteral("행복마트");
    return db;
}

// Sale number n of that many goods lines, each added as the entry adds a goods item, on
// a day of its own so that its slip number is free at once.
void buildSale(qint64 n, qint32 lines)
{
    zemtest::setBusinessDay(2024, 1 + qint32(n / 28 % 12), 1 + qint32(n % 28),
        QStringLiteral("101500"));
    PanLineClear(0);
    gcPanHab = Money();
    gGdsCode = GdsCodeRec();
    gGdsCode.GcdName = QStringLiteral("상품 이름");
    for (qint32 slot = 1; slot <= lines; ++slot) {
        gGdsCode.GcdKey = Money::fromInt(slot);
        gGdsCode.GcdNo = Money::fromInt(slot);
        gcGdsSaleMech = Money::fromInt(1000 + slot);
        // Only slots within the sale's lines are used, which the entry always takes.
        (void)PanLineAdd(slot, QStringLiteral("88010000%1").arg(slot, 5, 10, QLatin1Char('0')));
        gcPanHab += gcGdsSaleMech;
    }
    PanChitBuild();
    giCashMode = 0;
}

class QuietHost : public zem::PaymentHost
{
public:
    void close() override { ++closed; }
    int closed = 0;
};

void BM_PaymentWindowOpen210(benchmark::State &state)
{
    auto db = openShop();
    if (!db) {
        state.SkipWithError("no databases");
        return;
    }
    giSetPrint = 0;
    buildSale(0, 210);
    const ChitHead sale = gPanChitCs;
    for (auto _ : state) {
        gPanChitCs = sale;
        CashFrm window;
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(BM_PaymentWindowOpen210)->Unit(benchmark::kMillisecond);

void BM_CashSaleCompletion50(benchmark::State &state)
{
    auto db = openShop();
    if (!db) {
        state.SkipWithError("no databases");
        return;
    }
    QTemporaryDir printerDir;
    zem::giSetDeviceWait = 2;
    gsSetPrnPort = printerDir.filePath(QStringLiteral("printer.bin"));
    giSetPrint = 5;
    PrtCodesInit();
    qint64 n = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(gsSetPrnPort);
        buildSale(++n, 50);
        QuietHost host;
        zem::CashPayment pay(host);
        pay.Form_Load();
        pay.BoxLostFocus(zem::PayFocus::Recv, QStringLiteral("100000"));
        state.ResumeTiming();
        pay.ZemWriteBtn_GotFocus();
        pay.ZemWriteBtn_Click();
        state.PauseTiming();
        if (host.closed != 1) {
            state.SkipWithError(qPrintable(
                QStringLiteral("not completed: ") + zem::CashierNotifier::texts().join(u' ')));
            break;
        }
        bytes = QFile(gsSetPrnPort).size();
        state.ResumeTiming();
    }
    state.counters["receipt_bytes"] = double(bytes);
}
BENCHMARK(BM_CashSaleCompletion50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
