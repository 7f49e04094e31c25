// One card approval through the KICC driver against the stand-in agent over loopback
// HTTP: the request built, sent, answered, parsed and written into the request/reply
// block. The agent answers at once, so the time is the checkout's own share.
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "schema/createtables.h"
#include "store/approvalasks.h"
#include "van/common/vantranrec.h"
#include "van/vanrequest.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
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

void BM_KiccCardApproval(benchmark::State &state)
{
    QProcess agent;
    agent.start(agentPath(), {QStringLiteral("--port"), QStringLiteral("0")});
    if (!agent.waitForStarted(5000) || !agent.waitForReadyRead(5000)) {
        state.SkipWithError("the stand-in agent did not start");
        return;
    }
    const QString line = QString::fromUtf8(agent.readLine()).trimmed();
    // Every request is kept on the local database before it goes out.
    QTemporaryDir folder;
    PosCn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), zem::PosConnectionName);
    PosCn.setDatabaseName(folder.filePath(QStringLiteral("local.db")));
    if (!PosCn.open() || !zem::createLocalTables(PosCn)) {
        state.SkipWithError("no local database");
        return;
    }
    zem::resetVanTran();
    giTicRun = 0;
    giSetVan = 1;
    zem::giSetKiccPort = line.section(u' ', 1).toInt();
    zem::giSetVanWait = 10;
    qint64 approved = 0;
    for (auto _ : state) {
        giSetVanCardHab = Money::fromInt(15000);
        zem::VanRequest request(zem::VanKind::Card);
        request.prepare();
        QEventLoop loop;
        QObject::connect(&request, &zem::VanRequest::finished, &loop, [&](qint32 result) {
            approved += result == 1 ? 1 : 0;
            loop.quit();
        });
        request.start();
        // A request that cannot go out has finished already.
        if (request.isRunning())
            loop.exec();
        // The approval's sale would drop it.
        if (!zem::dropApprovalAsks())
            state.SkipWithError("an approval stays kept");
    }
    if (approved != state.iterations())
        state.SkipWithError("a request was not approved");
    agent.kill();
    agent.waitForFinished(5000);
    PosCn.close();
    PosCn = QSqlDatabase();
    QSqlDatabase::removeDatabase(zem::PosConnectionName);
}
BENCHMARK(BM_KiccCardApproval)->Unit(benchmark::kMillisecond);

} // namespace
