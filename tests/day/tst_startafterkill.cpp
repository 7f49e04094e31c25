// The start after a till was killed, through the real windows, on each main database: killed
// once a cash sale was written and its drawer opened but before its receipt, or while the
// card cancel of a return waited for the agent's answer. The start names the sale (its slip,
// and its total or that its return was not recorded), prints the missing receipt once and
// opens no drawer; the action log holds the sale's "계산완결" once; the technical log holds
// what the start found and the answer given to the cancel's question, and no card number.
#include "daydatabases.h"
#include "demoshop.h"
#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/errorlog.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/slipid.h"
#include "session/logon.h"
#include "support/filebarrier.h"
#include "support/testsupport.h"
#include "support/tilldriver.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

#include <tuple>

using zemtest::MainEngine;
using zemtest::TillDriver;

namespace startafterkill {

const QDate Day(2024, 1, 15);
const QByteArray DrawerKick = QByteArray("\x1Bp\x00\x40\x50", 5);

enum class Kill { AtTheReceipt, DuringTheCardCancel };

struct Row
{
    const char *name;
    Kill kill;
};

const Row Rows[] = {
    {"KilledAtTheReceipt", Kill::AtTheReceipt},
    {"KilledDuringTheCardCancel", Kill::DuringTheCardCancel},
};

void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

using Param = std::tuple<MainEngine, Row>;

qint64 number(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = zemtest::runSql(db, sql, values);
    return query.next() ? qint64(query.value(0).toDouble()) : -1;
}

class StartAfterKill : public ::testing::TestWithParam<Param>
{
protected:
    MainEngine engine() const { return std::get<0>(GetParam()); }
    Kill kill() const { return std::get<1>(GetParam()).kill; }

    void SetUp() override
    {
        if (engine() == MainEngine::PostgreSQL)
            ZEM_REQUIRE_PG();
        ResetRunState();
        zem::resetSetupPos();
        zem::setClockForTest(QDateTime(Day, QTime(10, 0)));
        home = std::make_unique<zemtest::TempHome>();
        daytest::makeMainDatabase(engine(), *home, scratch, mainText,
            [](const zemtest::PgServer &server) {
                return QStringLiteral("%1:%2").arg(server.host).arg(server.port);
            });
        ASSERT_FALSE(HasFatalFailure());
        agentLog = home->file(QStringLiteral("agent.log"));
        // Slow enough for the kill to come before the answer to the cancel.
        agent = std::make_unique<zemtest::AgentProcess>(QStringLiteral(ZEM_KICCAGENT_PROGRAM),
            QStringList {QStringLiteral("--log"), agentLog, QStringLiteral("--delay"),
                QStringLiteral("3000")});
        ASSERT_NE(agent->port(), 0);
        const zemtest::TillSetup setup = daytest::tillSetup(*home, mainText, agent->port());
        localText = setup.localText;
        TillDriver::saveSettings(setup);
        zem::installErrorLog();
    }

    void TearDown() override
    {
        zem::removeErrorLog();
        till.reset();
        zem::closeConnections();
        ResetRunState();
        zem::resetSetupPos();
        agent.reset();
        scratch.reset();
        home.reset();
        zem::resetClockForTest();
    }

    // The till run in a child until it is killed; the number of the sale it made.
    qint32 killTheTill()
    {
        QByteArray said;
        zemtest::runChildUntilItKillsItself(ZEM_TILL_CRASHCHILD, mainText, localText,
            {{QStringLiteral("ZEM_CHILD_KILL"),
                 kill() == Kill::AtTheReceipt ? QStringLiteral("receipt")
                                              : QStringLiteral("cancel")},
                {QStringLiteral("ZEM_CHILD_AGENT_LOG"), agentLog}},
            &said);
        for (const QByteArray &line : said.split('\n')) {
            if (line.startsWith("slip "))
                return line.mid(5).trimmed().toInt();
        }
        return 0;
    }

    // The log-on after the kill: the message of the start.
    QString startAgain()
    {
        QString told;
        till = std::make_unique<TillDriver>();
        till->expect(QStringLiteral("MsgBox"), [&told](QWidget *w) {
            told = qobject_cast<QMessageBox *>(w)->text();
            zemtest::pressKey(w, Qt::Key_Return);
        });
        EXPECT_TRUE(till->logOn(zem::demo::DemoUser, zem::demo::DemoPassword));
        return told;
    }

    QString technicalLog() const
    {
        QFile file(zem::errorLogPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    qint64 completionRows(const QSqlDatabase &db, qint32 slip, const char *sent)
    {
        return number(db,
            QStringLiteral("Select Count(*) From PosLogs Where PlgSel=9 And PlgNo=0 "
                           "And PlgText2='계산완결' And PlgChtNo=? And PlgSss1=%1")
                .arg(QLatin1String(sent)),
            {slip});
    }

    std::unique_ptr<zemtest::TempHome> home;
    std::unique_ptr<zemtest::PgScratchDatabase> scratch;
    std::unique_ptr<zemtest::AgentProcess> agent;
    std::unique_ptr<TillDriver> till;
    QString mainText;
    QString localText;
    QString agentLog;
};

TEST_P(StartAfterKill, NamesTheSaleAndPrintsItsReceiptOnce)
{
    const qint32 slip = killTheTill();
    ASSERT_GT(slip, 0);
    const QString slipText = QStringLiteral("240115-%1").arg(slip);
    const QString told = startAgain();
    ASSERT_FALSE(HasFatalFailure());

    const qint64 total = number(PosCn,
        QStringLiteral("Select PctHab From PanChitCs Where PctYear<>0 And PctChtNo=?"), {slip});
    ASSERT_GT(total, 0);
    const QString log = technicalLog();
    if (kill() == Kill::AtTheReceipt) {
        EXPECT_EQ(told,
            QStringLiteral("* 영수증을 출력하기 전에 종료된 판매가 있습니다 !\n\n"
                           "2024-01-15  판매전표 %1번  %2원\n\n"
                           "* 계산은 끝났습니다 - 다시 계산하지 마세요 !\n"
                           "* 영수증을 출력합니다 !")
                .arg(slip)
                .arg(QLocale(QLocale::English).toString(total)));
        EXPECT_TRUE(log.contains(
            QStringLiteral("start: sale %1 of 2024-01-15 (%2 won) was completed before its receipt")
                .arg(slip)
                .arg(total)))
            << log.toStdString();
    } else {
        EXPECT_TRUE(told.startsWith(QStringLiteral("* 응답을 받기 전에 종료된 취소요청이 있습니다 !")))
            << told.toStdString();
        EXPECT_TRUE(told.endsWith(QStringLiteral("* 취소되었는지 단말기에서 확인하세요 !\n"
                                                 "* 판매전표 %1번의 반품은 기록되지 않았습니다 - "
                                                 "그 전표를 다시 반품하고 물음에 답하세요 !")
                                      .arg(slipText)))
            << told.toStdString();
        EXPECT_EQ(number(PosCn, QStringLiteral("Select Count(*) From PanChitCs Where PctHab<0")), 0)
            << "the return was not recorded";
        EXPECT_TRUE(log.contains(QStringLiteral("left without its answer (KiCC, asked 2024-01-15 "
                                                "10:00:00), return of sale %1 of 2024-01-15")
                                     .arg(slip)))
            << log.toStdString();

        // Returned again as the message says, the question answered: the terminal cancelled.
        till->expect(QStringLiteral("ChoiceFrm"), [](QWidget *w) { zemtest::pressKey(w, Qt::Key_1); });
        till->expect(QStringLiteral("PassWordFrm"), [](QWidget *w) {
            zemtest::typeText(w, zem::supervisorCode());
            zemtest::pressKey(w, Qt::Key_Return);
            zemtest::pressKey(w, Qt::Key_Return);
        });
        till->returnSlip(slipText);
        EXPECT_EQ(number(PosCn, QStringLiteral("Select Count(*) From PanChitCs Where PctHab<0")), 1);
        EXPECT_EQ(number(PosCn, QStringLiteral("Select Count(*) From VanAskCs")), 0);
        const QString answered = technicalLog();
        EXPECT_TRUE(answered.contains(QStringLiteral("\"취소됨 - 카드취소로 기록 (관리자)\" answered "
                                                     "by %1 at 2024-01-15 10:00:00, the supervisor "
                                                     "agreed")
                                          .arg(zem::demo::DemoUser)))
            << answered.toStdString();
    }

    // Once more: nothing is owed or left to tell.
    till->exit();
    till = std::make_unique<TillDriver>();
    ASSERT_TRUE(till->logOn(zem::demo::DemoUser, zem::demo::DemoPassword));

    // The receipt once (in the child, or by the start: its caption names the sale); a drawer
    // opening for each completed payment, none at the start.
    const QByteArray printed = till->allPrinted();
    EXPECT_EQ(printed.count(": "
                  + SaleSlipId(QStringLiteral("20240115"), slip, Money::fromInt(total)).toLatin1()),
        1);
    EXPECT_EQ(printed.count(DrawerKick), kill() == Kill::AtTheReceipt ? 1 : 2);
    // The sale's completion row once, on the main database; none waits in the local one.
    EXPECT_EQ(completionRows(MainCn, slip, "1"), 1);
    EXPECT_EQ(completionRows(PosCn, slip, "0"), 0);
    EXPECT_TRUE(zemtest::fullCardNumbers(technicalLog()).isEmpty());
}

std::string paramName(const ::testing::TestParamInfo<Param> &info)
{
    return std::string(std::get<1>(info.param).name)
        + (std::get<0>(info.param) == MainEngine::PostgreSQL ? "Pg" : "Sqlite");
}

INSTANTIATE_TEST_SUITE_P(Rows, StartAfterKill,
    ::testing::Combine(::testing::Values(MainEngine::SQLite, MainEngine::PostgreSQL),
        ::testing::ValuesIn(Rows)),
    paramName);

} // namespace startafterkill
