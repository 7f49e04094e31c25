#pragma once

// Shared pieces of the card-payment tests: a clean request/reply block, the stand-in
// programs started as outside programs, and waiting for a request without blocking.

#include "support/dbfixture.h"
#include "support/testsupport.h"
#include "store/approvalasks.h"
#include "van/vanrequest.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

// Failures show texts, not bytes.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace vantest {

using zemtest::won;

// The block, the module state and the settings of the layer as at the start of a run,
// with a wait of `waitSeconds`.
void resetVan(qint32 waitSeconds = 5);
// resetVan() with the network `van`, POS 2, business day 2024-01-15 with an empty slip
// head, no tax part and the pad on port 3.
void resetNetwork(qint32 van);

// Runs the event loop until the request finished or `guardMs` passed; the result, or -1
// when it never finished.
qint32 runRequest(zem::VanRequest &request, int guardMs = 15000);
// start() and runRequest in one.
qint32 startAndWait(zem::VanKind kind, int guardMs = 15000);
// Runs the event loop until the condition holds or the time is up; the condition's last value.
bool waitUntil(const std::function<bool()> &condition, int ms);

// One of our stand-in programs, ended (by its handle) when the object goes.
class Program
{
public:
    Program(const QString &path, const QStringList &arguments);
    ~Program();
    bool isRunning() const;
    // The first line it printed.
    QString firstLine() const { return m_firstLine; }

private:
    std::unique_ptr<QProcess> m_process;
    QString m_firstLine;
};

// One of our agent programs that write each request they get as a line of `log` (the KIS
// and SMARTRO stand-ins), on a free port: `port` gets it.
std::unique_ptr<Program> startLoggingAgent(
    const QString &path, const QString &log, const QStringList &arguments, qint32 &port);
// The request lines such an agent wrote.
QStringList loggedRequests(const QString &log);
// The arguments that start an agent or helper stand-in in one of its modes.
QStringList agentMode(const char *mode);
// The KICC agent stand-in on a free port; points gsSetKiccHost and giSetKiccPort at it.
std::unique_ptr<Program> startAgent(const QStringList &arguments);
// The card helper stand-in on the current home folder; sets giTicRun to 1.
std::unique_ptr<Program> startHelper(const QStringList &arguments);

// Both databases with their tables, on-line, on the engine of the test, with a business
// day 2024-01-15 10:15:00, POS 3 and cashier 77. Null (and a failed test) on failure.
std::unique_ptr<zemtest::DbFixture> openDatabases(zemtest::MainEngine engine);

// A case run once per main engine (TEST_P, and ZEM_DB_ENGINES once): the databases of
// openDatabases() on the case's engine and a clean layer (resetVan()). A suite that adds to
// SetUp calls this one first and stops when it skipped or failed.
class DatabaseTest : public ::testing::TestWithParam<zemtest::MainEngine>
{
protected:
    void SetUp() override;

    std::unique_ptr<zemtest::DbFixture> db;
};

// Writes one value of the shared settings, as the setup window keeps it.
void saveVanSetting(const QString &name, const QString &value);

// One request of a table of cases: fill puts it in the block; expected is what goes out.
struct RequestCase
{
    const char *name;
    zem::VanKind kind;
    std::function<void()> fill;
    const char *expected;
};

// What decides a card's signature: the amount, the shop's rule (giSetVanDan), the pad
// switched off (SelectSignOnOff), a spare image (giSetSign0) and how the pad answers.
struct SignCase
{
    qint64 amount;
    qint32 dan;
    qint32 onOff;
    qint32 sign0;
    const char *pad;

    // Puts the case in the block and the settings.
    void apply() const;
    std::string name() const;
};

// A network whose agent program writes each request it gets as a line of its log (the KIS
// and SMARTRO stand-ins), in a home folder of the test's own.
class LoggingAgentTest : public ::testing::Test
{
protected:
    // The agent program on a free port; `port` gets it.
    std::unique_ptr<Program> startLogging(
        const QString &program, const QStringList &arguments, qint32 &port)
    {
        return startLoggingAgent(program, log, arguments, port);
    }
    // The request lines the agent program got.
    QStringList requests() const { return loggedRequests(log); }

    zemtest::TempHome home;
    QString log = home.file(QStringLiteral("agent.log"));
};

// A card cancel of that approval as the till keeps it before it goes out (network 1,
// 2024-01-15 10:15:02), not yet reported.
zem::ApprovalAsk cardCancelAsk(Money amount, const QString &orgCmitNo, const QString &orgCmitDate);

// Rows of the action log on the main database with that action text.
qint32 logRows(const QString &action);
// The detail text of the last such row.
QString logDetail(const QString &action);

} // namespace vantest
