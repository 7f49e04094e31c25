// A cashier at the till, through the real windows, until the till is killed where
// ZEM_CHILD_KILL says, as a till that loses its power would be:
// - "receipt": a cash sale written; its drawer has opened and the receipt question is up;
// - "cancel": a card sale, then its return, while the card cancel waits for the agent's
//   answer (the agent logs each request as it comes into ZEM_CHILD_AGENT_LOG).
// It says "slip <number>" of the sale first. The settings and databases are those of
// the home folder (ZEMPOS_HOME); the business day is 2024-01-15.
#include "demoshop.h"
#include "entry/seeksearch.h"
#include "foundation/dates.h"
#include "foundation/errorlog.h"
#include "foundation/runstate.h"
#include "foundation/utilities.h"
#include "store/sliprecords.h"
#include "support/testsupport.h"
#include "support/tilldriver.h"
#include "support/windowdriver.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace {

QString shelfBarcode(int i)
{
    const QString code = QStringLiteral("880%1").arg(100000000 + i);
    return code + EanCheckDigit(code);
}

void saySlip()
{
    std::printf("slip %d\n", giLastChtNo == 0 ? gPanChitCs.ChtNo : giLastChtNo);
    std::fflush(stdout);
}

// Killed once the agent has the card cancel: its answer never reaches the till.
void killOnceCancelAsked()
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [] {
        QFile log(qEnvironmentVariable("ZEM_CHILD_AGENT_LOG"));
        if (log.open(QIODevice::ReadOnly) && log.readAll().contains("\nD4^"))
            std::raise(SIGKILL);
    });
    poll->start(10);
}

TEST(TillChild, KilledWhereTold)
{
    zem::setClockForTest(QDateTime(QDate(2024, 1, 15), QTime(10, 0)));
    zem::installErrorLog();
    zemtest::TillDriver till;
    ASSERT_TRUE(till.logOn(zem::demo::DemoUser, zem::demo::DemoPassword));
    till.scan(shelfBarcode(3));
    if (qEnvironmentVariable("ZEM_CHILD_KILL") == QLatin1String("receipt")) {
        // The cashier is asked about the receipt once the drawer has opened.
        GiSelectPrintOnOff = 1;
        till.expect(QStringLiteral("PrintOnOffFrm"), [](QWidget *) {
            saySlip();
            std::raise(SIGKILL);
        });
        till.payCash(QStringLiteral("50000"));
    } else {
        till.payCard();
        saySlip();
        // The card window waits for the answer inside its key: the watch starts first.
        till.expect(QStringLiteral("CardFrm"), [](QWidget *w) {
            killOnceCancelAsked();
            zemtest::TillDriver::cardWindow()(w);
        });
        till.returnSlip(QStringLiteral("240115-%1").arg(giLastChtNo));
    }
    ADD_FAILURE() << "the till was not killed";
}

} // namespace

int main(int argc, char **argv)
{
    zemtest::useTillScreen();
    zemtest::TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
