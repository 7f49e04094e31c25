// One checkout of several saving in the same minute on one main database. It connects,
// says "ready", waits for a line on its input (so that every checkout starts together),
// then saves its sales at 10:15 of 2024-01-15, every other one with a cash receipt of
// 1000 won, and says "saved <total> <slip number>" for each (the receipt's number).
//
// Environment: ZEM_CHILD_MAIN, ZEM_CHILD_LOCAL (connection texts), ZEM_CHILD_POS (its POS
// number), ZEM_CHILD_SALES (how many). The totals are POS * 100000 + the sale's number, so
// every sale of every checkout is told apart.
//
// Exit codes: 2 no on-line start, 3 no start line, 5 a save refused (with its error mark).

#include "sale/salesave.h"
#include "support/checkoutsale.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

int stop(int code, const char *why)
{
    std::fprintf(stderr, "%s (error mark \"%s\")\n", why, qPrintable(LastErrMark));
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (!zemtest::connectCheckout(
            qEnvironmentVariable("ZEM_CHILD_MAIN"), qEnvironmentVariable("ZEM_CHILD_LOCAL")))
        return stop(2, "no on-line start");
    zemtest::setCheckoutRunState(qint32(qEnvironmentVariableIntValue("ZEM_CHILD_POS")));
    std::printf("ready\n");
    std::fflush(stdout);
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly) || input.readLine().isEmpty())
        return stop(3, "no start line");
    const int sales = qEnvironmentVariableIntValue("ZEM_CHILD_SALES");
    for (int sale = 1; sale <= sales; ++sale) {
        // Three lines; the total tells the sale apart.
        const qint64 total = qint64(giSetPosNo) * 100000 + sale;
        zemtest::buildCashSale(QStringLiteral("101500"), 3, total - 2000, 1000, sale % 2 == 0);
        if (!PanSaleSave())
            return stop(5, "save refused");
        std::printf("saved %lld %d\n", static_cast<long long>(total), gPanChitCs.ChtNo);
        std::fflush(stdout);
    }
    zem::closeConnections();
    return 0;
}
