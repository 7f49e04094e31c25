/*
 * Puts global payment state into a known condition for a test, starts helper programs as child
 * processes, and waits on requests by running a local event loop. Most of what it prepares is
 * handed over through globals such as PosCn, MainCn, giTicRun and the host and port settings, so
 * order matters. resetVan() overwrites those settings, which means databases are opened before it,
 * and programs are started or single settings changed after it. The remaining helpers read back
 * what a run left behind, from an agent's log file or the PosLogs table.
 */
#include "support/vantest.h"

#include "foundation/connections.h"
#include "foundation/dialect.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/customerdisplay.h"
#include "schema/catalogue.h"
#include "schema/createtables.h"
#include "store/sliprecords.h"
#include "van/common/vantranrec.h"
#include "van/kis/kissignpad.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSqlQuery>
#include <QTimer>

namespace vantest {

namespace {

const QString scratchName = QStringLiteral("vantest-local");

// Each approval request is kept on the local database before it goes out, with whether a
// recovery slip stands: a test that opened none gets a scratch one holding those tables only.
bool ensureTables(const QSqlDatabase &db)
{
    // Only missing tables are created, so repeated calls on an open database keep the existing
    // rows. Both names must be in the catalogue, because the result of findTable is dereferenced
    // directly.
    for (const char *name : {"VanAskCs", "PanChitCs"}) {
        const zem::TableDef &def = *zem::findTable(QString::fromLatin1(name));
        if (!zem::tableExists(db, def.name) && !zem::createTable(db, def))
            return false;
    }
    return true;
}

void ensureLocalDatabase()
{
    // An open PosCn, whether the scratch database or a test's own, is kept and only gains the
    // tables it lacks.
    if (PosCn.isOpen()) {
        EXPECT_TRUE(ensureTables(PosCn));
        return;
    }
    const QString name = scratchName;
    // Let go before the program's statics go: a connection left in PosCn at exit would
    // outlive the statement cache it tells of its end.
    static const bool released = [] {
        // The routine runs while the application object is being destroyed, and the static makes
        // sure it is registered once however many tests call this. PosCn has to drop its handle
        // first, since Qt expects no copies of a connection to be in use when it is removed.
        qAddPostRoutine([] {
            if (PosCn.connectionName() == scratchName)
                PosCn = QSqlDatabase();
            QSqlDatabase::removeDatabase(scratchName);
        });
        return true;
    }();
    Q_UNUSED(released);
    // Passing false fetches the registered connection without opening it. One that is still open
    // keeps its in-memory contents, as such a database lasts only as long as its connection.
    QSqlDatabase db = QSqlDatabase::contains(name)
        ? QSqlDatabase::database(name, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(QStringLiteral(":memory:"));
    const bool ready = (db.isOpen() || db.open()) && ensureTables(db);
    EXPECT_TRUE(ready);
    PosCn = db;
}

} // namespace

void resetVan(qint32 waitSeconds)
{
    // Has to come first, because the delete below needs an open PosCn that holds VanAskCs.
    ensureLocalDatabase();
    // Approvals of earlier cases that no slip stored.
    QSqlQuery(PosCn).exec(QStringLiteral("Delete From VanAskCs"));
    zem::resetVanTran();
    giTicRun = 0;
    giSetVan = 0;
    SelectSignOnOff = 0;
    SignAsk = 0;
    giSetVanDan = 0;
    giSetSign0 = 0;
    zem::giSetVanWait = waitSeconds;
    zem::gsSetKiccHost = QStringLiteral("127.0.0.1");
    zem::giSetKiccPort = 80;
    zem::gsSetVanStandIn = QStringLiteral("approve");
    zem::giSetVanStandInDelay = 0;
}

void resetNetwork(qint32 van)
{
    // Must precede the assignments below, since it sets giSetVan back to 0.
    resetVan();
    giSetVan = van;
    giSetSignPortNo = 3;
    giSetPosNo = 2;
    gsPanDay = QStringLiteral("20240115");
    gPanChitCs = ChitHead();
    PosCardTaxSelt = 0;
}

qint32 runRequest(zem::VanRequest &request, int guardMs)
{
    // The result is taken only from the finished signal, so the request must not have emitted it
    // before this call. If the guard timer ends the loop first, -1 is left standing.
    qint32 result = -1;
    QEventLoop loop;
    QObject::connect(&request, &zem::VanRequest::finished, &loop, [&](qint32 value) {
        result = value;
        loop.quit();
    });
    QTimer::singleShot(guardMs, &loop, &QEventLoop::quit);
    if (request.isRunning() || result < 0)
        loop.exec();
    return result;
}

qint32 startAndWait(zem::VanKind kind, int guardMs)
{
    zem::VanRequest request(kind);
    request.prepare();
    qint32 result = -1;
    QEventLoop loop;
    QObject::connect(&request, &zem::VanRequest::finished, &loop, [&](qint32 value) {
        result = value;
        loop.quit();
    });
    QTimer::singleShot(guardMs, &loop, &QEventLoop::quit);
    // The signal is connected before the start because a request may finish inside start(). A
    // result of 0 or more then skips the loop, as a quit() issued before exec() would not end it.
    request.start();
    if (result < 0)
        loop.exec();
    return result;
}

bool waitUntil(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is checked about every 20 ms, so the wait can overrun slightly: with ms at 50
    // the checks fall near 0, 20, 40 and 60. The condition should be cheap and safe to call
    // repeatedly, including once more for the return value.
    while (!condition() && clock.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return condition();
}

Program::Program(const QString &path, const QStringList &arguments)
    : m_process(std::make_unique<QProcess>())
{
    // Error output goes to the test's own error stream, so it cannot be mistaken for the first
    // line read below.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(path, arguments);
    // Each wait blocks for up to five seconds. A program that fails to start or prints nothing
    // leaves the first line empty, which the start functions report as a failed expectation.
    if (m_process->waitForStarted(5000) && m_process->waitForReadyRead(5000))
        m_firstLine = QString::fromUtf8(m_process->readLine()).trimmed();
}

Program::~Program()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        // Waits for the killed process to end before its QProcess is destroyed.
        m_process->waitForFinished(5000);
    }
}

bool Program::isRunning() const
{
    return m_process->state() == QProcess::Running;
}

std::unique_ptr<Program> startLoggingAgent(
    const QString &path, const QString &log, const QStringList &arguments, qint32 &port)
{
    auto agent = std::make_unique<Program>(path,
        QStringList {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--log"), log}
            + arguments);
    const QString line = agent->firstLine();
    EXPECT_TRUE(line.startsWith(QStringLiteral("listening "))) << line.toStdString();
    // Takes everything after the first space: "listening 40123" gives 40123. A line without a
    // number gives 0, and the agent is still returned because the expectation above does not stop
    // the test.
    port = line.section(u' ', 1).toInt();
    return agent;
}

QStringList loggedRequests(const QString &log)
{
    QFile file(log);
    // A log that cannot be opened reads the same as one without requests.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

std::unique_ptr<Program> startAgent(const QStringList &arguments)
{
    auto agent = std::make_unique<Program>(QStringLiteral(ZEM_KICCAGENT_PROGRAM),
        QStringList {QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    const QString line = agent->firstLine();
    EXPECT_TRUE(line.startsWith(QStringLiteral("listening "))) << line.toStdString();
    // resetVan() sets both values back, so an agent has to be started after it.
    zem::gsSetKiccHost = QStringLiteral("127.0.0.1");
    zem::giSetKiccPort = line.section(u' ', 1).toInt();
    return agent;
}

std::unique_ptr<Program> startHelper(const QStringList &arguments)
{
    // The home path is read at this moment, so a test's temporary home must already be in place.
    auto helper = std::make_unique<Program>(QStringLiteral(ZEM_CARDHELPER_PROGRAM),
        QStringList {QStringLiteral("--home"), zem::homePath(), QStringLiteral("--lifetime"),
            QStringLiteral("30000")}
            + arguments);
    EXPECT_EQ(helper->firstLine(), QStringLiteral("ready"));
    // Also returned to 0 by resetVan(), so the helper is started after that call.
    giTicRun = 1;
    return helper;
}

std::unique_ptr<zemtest::DbFixture> openDatabases(zemtest::MainEngine engine)
{
    // The scratch local database makes way for the test's own.
    PosCn = QSqlDatabase();
    // Releasing PosCn does not close the scratch connection, which stays registered under its name
    // for ensureLocalDatabase() to pick up again.
    auto db = std::make_unique<zemtest::DbFixture>(engine, zemtest::Line::Online);
    QString error;
    // The steps stop at the first failure, so the text reported belongs to that step. It is empty
    // when the fixture itself was not ready.
    const bool ready = db->isReady() && zem::createLocalTables(PosCn, nullptr, &error)
        && zem::provisionMainDatabase(MainCn, {}, nullptr, &error);
    EXPECT_TRUE(ready) << error.toStdString();
    if (!ready)
        return nullptr;
    giSetPosNo = 3;
    LogPsnKey = Money::fromInt(77);
    zemtest::setBusinessDay(2024, 1, 15, QStringLiteral("101500"));
    return db;
}

qint32 logRows(const QString &action)
{
    QSqlQuery query(MainCn);
    query.prepare(QStringLiteral("Select count(*) From PosLogs Where PlgText2=?"));
    query.addBindValue(action);
    // A failed query gives -1, which keeps it apart from 0 for no matching rows.
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

QString logDetail(const QString &action)
{
    QSqlQuery query(MainCn);
    query.prepare(QStringLiteral(
        "Select PlgText1 From PosLogs Where PlgText2=? Order By PlgSeq Desc, PlgTime Desc"));
    query.addBindValue(action);
    // Only the first row is read, the newest by the descending order. No row and a failed query
    // both give an empty text.
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

QStringList agentMode(const char *mode)
{
    return {QStringLiteral("--mode"), QString::fromLatin1(mode)};
}

void DatabaseTest::SetUp()
{
    if (GetParam() == zemtest::MainEngine::PostgreSQL)
        ZEM_REQUIRE_PG();
    db = openDatabases(GetParam());
    ASSERT_TRUE(db);
    // PosCn is open on the test's own database by now, so the reset works there and not on the
    // scratch one.
    resetVan();
}

void saveVanSetting(const QString &name, const QString &value)
{
    // A failed assertion leaves only this function, and the calling test carries on unless it
    // checks for fatal failures.
    ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection, name, value));
}

void SignCase::apply() const
{
    // Call this after resetVan(), which would put giSetVanDan, SelectSignOnOff and giSetSign0 back
    // to 0.
    zem::gsSetSignPadStandIn = QLatin1String(pad);
    giSetVanCardHab = won(amount);
    giSetVanDan = dan;
    SelectSignOnOff = onOff;
    giSetSign0 = sign0;
}

std::string SignCase::name() const
{
    // Gives for instance "50000 dan 1 off 0 sign0 0 ok" when pad is "ok". The spaces suit failure
    // messages but not GoogleTest parameter names, which allow only letters, digits and
    // underscores.
    return std::to_string(amount) + " dan " + std::to_string(dan) + " off " + std::to_string(onOff)
        + " sign0 " + std::to_string(sign0) + " " + pad;
}

zem::ApprovalAsk cardCancelAsk(Money amount, const QString &orgCmitNo, const QString &orgCmitDate)
{
    zem::ApprovalAsk ask;
    ask.cancel = true;
    ask.amount = amount;
    ask.network = 1;
    // This date and time belong to the cancel itself, while the date of the approval being
    // cancelled comes in separately and may differ.
    ask.date = QStringLiteral("20240115");
    ask.time = QStringLiteral("101502");
    ask.orgCmitNo = orgCmitNo;
    ask.orgCmitDate = orgCmitDate;
    return ask;
}

} // namespace vantest
