// One card approval through the card dialog against the stand-in KICC agent: the dialog
// opened, Enter in its instalment box, the wait window, the agent's answer over loopback
// HTTP and the dialog closed with the approval taken. The agent answers at once, so the
// time is the checkout's own share; the request layer alone is in bench_van.
#include "cardwindows/dialogs/tenderdialogs.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/customerdisplay.h"
#include "support/testsupport.h"
#include "van/common/vandriver.h"
#include "van/common/vantranrec.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// The agent built beside the benchmarks, unless ZEM_KICCAGENT names another.
QString agentPath()
{
    const QString named = qEnvironmentVariable("ZEM_KICCAGENT");
    if (!named.isEmpty())
        return named;
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("../tools/kiccagent/zem-kiccagent"));
}

// Presses Enter in the dialog's instalment box as soon as the dialog is up.
void pressEnterWhenOpen()
{
    QWidget *dialog = QApplication::activeModalWidget();
    auto *box = dialog && dialog->objectName() == QLatin1String("CardFrm")
        ? dialog->findChild<QLineEdit *>(QStringLiteral("CardGbnTxt"))
        : nullptr;
    if (!box || !dialog->isActiveWindow()) {
        QTimer::singleShot(0, pressEnterWhenOpen);
        return;
    }
    QTest::keyClick(box, Qt::Key_Return);
}

void BM_CardDialogApproval(benchmark::State &state)
{
    zemtest::TempHome home;
    QProcess agent;
    agent.start(agentPath(), {QStringLiteral("--port"), QStringLiteral("0")});
    if (!agent.waitForStarted(5000) || !agent.waitForReadyRead(5000)) {
        state.SkipWithError("the stand-in agent did not start");
        return;
    }
    const QString line = QString::fromUtf8(agent.readLine()).trimmed();
    giTicRun = 0;
    giSetVan = 1;
    giDisplayCstOn = 0;
    zem::giSetKiccPort = line.section(u' ', 1).toInt();
    zem::giSetVanWait = 10;
    qint64 approved = 0;
    for (auto _ : state) {
        zem::resetVanTran();
        giSetVanCardHab = Money::fromInt(15000);
        QTimer::singleShot(0, pressEnterWhenOpen);
        approved += openCardFrm(nullptr) ? 1 : 0;
    }
    if (approved != state.iterations())
        state.SkipWithError("a card was not approved");
    agent.kill();
    agent.waitForFinished(5000);
}
BENCHMARK(BM_CardDialogApproval)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The dialogs run offscreen unless a display is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
