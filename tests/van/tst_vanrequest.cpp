#include "support/vantest.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "store/approvalasks.h"
#include "support/loopbackport.h"
#include "van/common/mailbox.h"
#include "van/common/vantranrec.h"
#include "van/fdk/fdklink.h"
#include "van/kis/kisdriver.h"
#include "van/kis/kissignpad.h"
#include "van/nice/nicelink.h"
#include "van/smartro/smartrocontrol.h"
#include "van/smartro/smartrodriver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

using vantest::Program;
using vantest::won;
using zem::VanKind;

// Requests kept on the local database.
qint32 keptRequests()
{
    QSqlQuery query(PosCn);
    return query.exec(QStringLiteral("Select Count(*) From VanAskCs")) && query.next()
        ? query.value(0).toInt()
        : -1;
}

// While it lives neither database takes an action-log row: not the main one, nor the local
// one that keeps a row for later.
class RefusedLog
{
public:
    RefusedLog()
    {
        for (QSqlDatabase side : {MainCn, PosCn}) {
            QSqlQuery refuse(side);
            EXPECT_TRUE(
                refuse.exec(QStringLiteral("Create Trigger RefuseLog Before Insert On %1 Begin "
                                           "Select Raise(Abort, 'refused'); End")
                                .arg(side.connectionName() == PosCn.connectionName()
                                        ? QStringLiteral("PlgWaitCs")
                                        : QStringLiteral("PosLogs"))))
                << refuse.lastError().text().toStdString();
        }
    }
    ~RefusedLog()
    {
        for (QSqlDatabase side : {MainCn, PosCn})
            EXPECT_TRUE(QSqlQuery(side).exec(QStringLiteral("Drop Trigger RefuseLog")));
    }
    RefusedLog(const RefusedLog &) = delete;
    RefusedLog &operator=(const RefusedLog &) = delete;
};

// One network as a case sets it up: its stand-in (none for the NICE library, which runs
// in-process), started for the case and ended by the returned handle.
struct NetworkCase
{
    const char *name;
    std::function<std::unique_ptr<Program>()> start;
};

class VanRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vantest::resetNetwork(0);
        resetStandIns();
    }

    // Where each network finds its stand-in, as at the start of a case.
    void resetStandIns()
    {
        gsSaupNo = QStringLiteral("1234567890");
        gsSetDanId = QStringLiteral("FDK0001");
        zem::gsSetSignPadStandIn = QStringLiteral("sign");
        zem::kisSignPadFactory = nullptr;
        zem::KisDriver::agentFactory = nullptr;
        zem::smartroControlFactory = nullptr;
        zem::gsSetSmartroHost = QStringLiteral("127.0.0.1");
        zem::gsSetKisHost = QStringLiteral("127.0.0.1");
        zem::gsSetFdkHost = QStringLiteral("127.0.0.1");
        zem::gsSetFdkLib = QStringLiteral(ZEM_FDK_LIBRARY);
        zem::gsSetNiceLib = QStringLiteral(ZEM_NICELIB);
    }

    void TearDown() override
    {
        endCase();
        zem::gsSetSmartroControl = QStringLiteral("standin");
        gsSaupNo.clear();
        gsSetDanId.clear();
    }

    // What a case left behind: the FDK link, a NICE call given up, the helper mode.
    void endCase()
    {
        if (giFdkRun == 1)
            zem::FdkDestroy();
        EXPECT_TRUE(vantest::waitUntil([] { return !zem::niceCallRunning(); }, 20000));
        qunsetenv("ZEMPOS_NICE_STANDIN");
        qunsetenv("ZEMPOS_NICE_STANDIN_DELAY");
        qunsetenv("ZEMPOS_NICE_STANDIN_LOG");
        giTicRun = 0;
        zem::gsSetSmartroControl = QStringLiteral("standin");
    }

    std::unique_ptr<Program> logging(const char *program, const QStringList &arguments,
        qint32 &port)
    {
        return vantest::startLoggingAgent(
            QString::fromLatin1(program), home.file(QStringLiteral("agent.log")), arguments, port);
    }

    std::unique_ptr<Program> fdkAgent(const QStringList &arguments)
    {
        auto agent = std::make_unique<Program>(QStringLiteral(ZEM_FDKAGENT_PROGRAM),
            QStringList {QStringLiteral("--port"), QStringLiteral("0")} + arguments);
        zem::giSetFdkPort = agent->firstLine().section(u' ', 1).toInt();
        EXPECT_EQ(zem::FdkCreate(), QStringLiteral("Win4POS 구동 성공"));
        return agent;
    }

    // Every network with an agent that takes the request and never answers.
    std::vector<NetworkCase> silentNetworks()
    {
        const QStringList silent = vantest::agentMode("silent");
        return {
            {"KICC", [=] { giSetVan = 1; return vantest::startAgent(silent); }},
            {"KIS", [=, this] {
                 giSetVan = 10;
                 return logging(ZEM_KISAGENT_PROGRAM, silent, zem::giSetKisPort);
             }},
            {"SMARTRO agent", [=, this] {
                 giSetVan = 5;
                 zem::gsSetSmartroControl = QStringLiteral("agent");
                 return logging(ZEM_SMARTROAGENT_PROGRAM, silent, zem::giSetSmartroPort);
             }},
            {"FDK", [=, this] { giSetVan = 4; return fdkAgent(silent); }},
            // The terminal answers only long after the wait.
            {"NICE", [] {
                 giSetVan = 9;
                 qputenv("ZEMPOS_NICE_STANDIN_DELAY", "2300");
                 return std::unique_ptr<Program>();
             }},
            {"card helper", [=] { return vantest::startHelper(silent); }},
        };
    }

    zemtest::TempHome home;
    QStringList messages;
    zemtest::CashierRecorder recorder {&messages};
};

// The setting decides the wait, in whole seconds, as the till runs; a test's shorter wait
// wins over it for as long as the test holds it.
TEST_F(VanRequestTest, WaitIsTheSettingUnlessATestShortensIt)
{
    zem::giSetVanWait = 15;
    EXPECT_EQ(zem::vanWaitMs(), 15000);
    zem::giSetVanWait = 0;
    EXPECT_EQ(zem::vanWaitMs(), 1000);
    {
        const zemtest::TimingsScope shortWait({.cardWaitMs = 250});
        EXPECT_EQ(zem::vanWaitMs(), 250);
    }
    EXPECT_EQ(zem::vanWaitMs(), 1000);
}

// A network that never answers ends the request when the wait of giSetVanWait runs out, as
// a decline with the time-out lines the dialog shows, and keeps no request behind.
TEST_F(VanRequestTest, SilentNetworkEndsAsADeclineWhenTheWaitRunsOut)
{
    for (const NetworkCase &network : silentNetworks()) {
        SCOPED_TRACE(network.name);
        // The network starts under the till's own wait: opening the FDK link may take
        // longer than the short one on a busy machine.
        const auto running = network.start();
        const zemtest::TimingsScope shortWait({.cardWaitMs = zemtest::ShortCardWaitMs});
        giSetVanCardHab = won(15000);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(vantest::startAndWait(VanKind::Card, 60000), 2);
        const qint64 took = clock.elapsed();
        EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("-9"));
        EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("TimerOut"));
        EXPECT_EQ(giSetVanCardMsg3, QStringLiteral("응답시간 초과"));
        // Ended by the wait: not before it (5% for the timer's grain), and long before
        // any other bound.
        EXPECT_GE(took, zemtest::ShortCardWaitMs * 95 / 100);
        EXPECT_LT(took, 15000);
        EXPECT_EQ(keptRequests(), 0);
        endCase();
    }
}

// A request without an answer may have been granted: whether the wait ran out (whichever
// timer ends it first, the till's or the network link's own) or the answer could not be
// read, it stays kept when neither database takes its action-log row, outlives the sales
// after it and is reported at the next start.
TEST_F(VanRequestTest, UnansweredRequestTheLogRefusesIsKeptAndReported)
{
    const auto db = vantest::openDatabases(zemtest::MainEngine::SQLite);
    ASSERT_TRUE(db);
    std::vector<NetworkCase> networks = silentNetworks();
    // The link ends these itself, before the till's wait runs out.
    for (const char *mode : {"malformed", "long"}) {
        networks.push_back({mode, [mode] {
            giSetVan = 1;
            return vantest::startAgent(vantest::agentMode(mode));
        }});
    }
    // A network's two rows apart: an FDK request given up ends on its own thread later.
    for (const VanKind kind : {VanKind::Card, VanKind::Money}) {
        for (const NetworkCase &network : networks) {
            const bool card = kind == VanKind::Card;
            SCOPED_TRACE(std::string(network.name) + (card ? " card" : " cash receipt"));
            const auto running = network.start();
            std::optional<RefusedLog> refused(std::in_place);
            {
                const zemtest::TimingsScope shortWait({.cardWaitMs = zemtest::ShortCardWaitMs});
                (card ? giSetVanCardHab : giSetVanMoneyHab) = won(card ? 15000 : 8000);
                giSetVanMoneyNo = QStringLiteral("01012345678");
                EXPECT_EQ(vantest::startAndWait(kind, 60000), 2);
            }
            const QString code = card ? giSetVanCardMsg1 : giSetVanMoneyMsg1;
            EXPECT_TRUE(code == QStringLiteral("-9") || code == QStringLiteral("?"))
                << code.toStdString();
            EXPECT_EQ(keptRequests(), 1);
            // The sales after it drop only the requests they stored.
            zem::forgetAnsweredAsks();
            EXPECT_TRUE(zem::dropApprovalAsks());
            EXPECT_EQ(keptRequests(), 1);
            refused.reset();
            const QString report = zem::vanAsksLeftOver();
            EXPECT_TRUE(report.startsWith(
                QStringLiteral("* 응답을 받기 전에 종료된 승인요청이 있습니다 !")))
                << report.toStdString();
            EXPECT_TRUE(report.contains(card ? QStringLiteral("카드승인  15,000원")
                                             : QStringLiteral("현금영수증승인  8,000원")))
                << report.toStdString();
            EXPECT_EQ(keptRequests(), 0);
            endCase();
        }
    }
}

// An agent that is not there at all ends as a decline at once, within the wait too.
TEST_F(VanRequestTest, DeadNetworkEndsAsADeclineWithinTheWait)
{
    const zemtest::ClosedPort closed;
    const std::vector<NetworkCase> networks = {
        {"KICC", [&] {
             giSetVan = 1;
             zem::giSetKiccPort = closed.port();
             return std::unique_ptr<Program>();
         }},
        {"KIS", [&] {
             giSetVan = 10;
             zem::giSetKisPort = closed.port();
             return std::unique_ptr<Program>();
         }},
        {"SMARTRO agent", [&] {
             giSetVan = 5;
             zem::gsSetSmartroControl = QStringLiteral("agent");
             zem::giSetSmartroPort = closed.port();
             return std::unique_ptr<Program>();
         }},
        {"FDK", [&] {
             giSetVan = 4;
             zem::giSetFdkPort = closed.port();
             return std::unique_ptr<Program>();
         }},
        {"NICE", [&] {
             giSetVan = 9;
             zem::gsSetNiceLib = home.file(QStringLiteral("missing"));
             return std::unique_ptr<Program>();
         }},
        {"card helper", [] {
             giTicRun = 1;
             return std::unique_ptr<Program>();
         }},
    };
    for (const NetworkCase &network : networks) {
        SCOPED_TRACE(network.name);
        // The network starts under the till's own wait: opening the FDK link may take
        // longer than the short one on a busy machine.
        const auto running = network.start();
        const zemtest::TimingsScope shortWait({.cardWaitMs = zemtest::ShortCardWaitMs});
        giSetVanCardHab = won(15000);
        QElapsedTimer clock;
        clock.start();
        // A NICE library that cannot be loaded leaves the result 0 with its "Err" lines.
        const qint32 result = vantest::startAndWait(VanKind::Card, 60000);
        EXPECT_TRUE(result == 2 || (result == 0 && giSetVan == 9)) << result;
        EXPECT_LT(clock.elapsed(), zemtest::ShortCardWaitMs + 12000);
        EXPECT_FALSE(giSetVanCardMsg1.isEmpty());
        EXPECT_TRUE(giSetVanCardCmitNo.isEmpty());
        EXPECT_EQ(keptRequests(), 0);
        endCase();
    }
}

// The request is kept, committed, before it goes out; a decline drops it at once, an
// approval stays until the slip that stores it drops it.
TEST_F(VanRequestTest, ApprovalsAndCancelsAreKeptBeforeTheyGoOut)
{
    const QString log = home.file(QStringLiteral("kicc.log"));
    const auto running = vantest::startAgent(
        {QStringLiteral("--delay"), QStringLiteral("300"), QStringLiteral("--log"), log});
    giSetVan = 1;
    zem::giSetVanWait = 30;
    giSetVanCardHab = won(15000);
    zem::VanRequest request(VanKind::Card);
    request.prepare();
    request.start();
    ASSERT_TRUE(request.isRunning());
    QSqlQuery row(PosCn);
    ASSERT_TRUE(row.exec(QStringLiteral(
        "Select VakKind, VakCancel, VakHab, VakVan, VakHelper From VanAskCs")));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toInt(), 1);
    EXPECT_EQ(row.value(1).toInt(), 0);
    EXPECT_EQ(row.value(2).toDouble(), 15000.0);
    EXPECT_EQ(row.value(3).toInt(), 1);
    EXPECT_EQ(row.value(4).toInt(), 0);
    row.finish();
    EXPECT_EQ(vantest::runRequest(request), 1);
    EXPECT_EQ(keptRequests(), 1) << "until the slip stores the approval";
    EXPECT_TRUE(zem::dropApprovalAsks());
    EXPECT_EQ(keptRequests(), 0);

    // The cancel of that approval, declined: nothing stays.
    giVanCardCancel = 1;
    giSetVanCardHab = won(-15000);
    giSetVanCardOrgCmitNo = QStringLiteral("12345678");
    giSetVanCardOrgCmitDate = QStringLiteral("240115");
    const auto declining = vantest::startAgent(vantest::agentMode("decline"));
    zem::VanRequest cancel(VanKind::Card);
    cancel.prepare();
    cancel.start();
    EXPECT_EQ(keptRequests(), 1);
    EXPECT_EQ(vantest::runRequest(cancel), 2);
    EXPECT_EQ(keptRequests(), 0);
}

// No record, no request: the network is never asked and the cashier sees why.
TEST_F(VanRequestTest, RequestThatCannotBeKeptIsNotSent)
{
    const QString log = home.file(QStringLiteral("kicc.log"));
    const auto running = vantest::startAgent({QStringLiteral("--log"), log});
    QSqlQuery drop(PosCn);
    ASSERT_TRUE(drop.exec(QStringLiteral("Drop Table VanAskCs")));
    for (const bool helper : {false, true}) {
        SCOPED_TRACE(helper ? "card helper" : "KICC");
        giSetVan = 1;
        giTicRun = helper ? 1 : 0;
        zem::vanFlagIdle(VanKind::Card);
        giSetVanCardHab = won(15000);
        EXPECT_EQ(vantest::startAndWait(VanKind::Card), 2);
        EXPECT_EQ(giSetVanCardMsg1, QStringLiteral("?"));
        EXPECT_EQ(giSetVanCardMsg2, QStringLiteral("승인요청 기록오류"));
        EXPECT_EQ(giSetVanCardMsg3, QStringLiteral("다시 승인하세요"));
        EXPECT_EQ(zem::vanFlagGet(VanKind::Card), -1) << "nothing posted to the helper";
    }
    EXPECT_TRUE(vantest::loggedRequests(log).isEmpty());
}

// A request kept by a run that stopped: shown and logged once at the next start, with the
// way it went out; approvals apart from cancels, each with what to do. A card cancel stays
// kept for the return that settles it.
TEST_F(VanRequestTest, LeftOverRequestsAreShownAndLoggedOnce)
{
    const auto db = vantest::openDatabases(zemtest::MainEngine::SQLite);
    ASSERT_TRUE(db);
    zem::ApprovalAsk card;
    card.amount = won(23000);
    card.network = 1;
    card.viaHelper = true;
    card.date = QStringLiteral("20240115");
    card.time = QStringLiteral("101459");
    zem::ApprovalAsk receipt;
    receipt.kind = zem::AskKind::Money;
    receipt.cancel = true;
    receipt.amount = won(-5000);
    receipt.network = 10;
    receipt.date = QStringLiteral("20240115");
    receipt.time = QStringLiteral("101501");
    zem::ApprovalAsk cardCancel = vantest::cardCancelAsk(
        won(-1950), QStringLiteral("12345678"), QStringLiteral("20240114"));
    ASSERT_TRUE(zem::keepApprovalAsk(card));
    ASSERT_TRUE(zem::keepApprovalAsk(receipt));
    ASSERT_TRUE(zem::keepApprovalAsk(cardCancel));
    EXPECT_EQ(zem::vanAsksLeftOver(),
        QStringLiteral("* 응답을 받기 전에 종료된 승인요청이 있습니다 !\n\n"
                       "2024-01-15 10:14:59  카드프로그램  카드승인  23,000원\n\n"
                       "* 단말기의 마지막 승인을 확인하고, 승인되었으면 단말기에서 취소하세요 !\n\n"
                       "* 응답을 받기 전에 종료된 취소요청이 있습니다 !\n\n"
                       "2024-01-15 10:15:01  KiS  현금영수증취소  -5,000원\n"
                       "2024-01-15 10:15:02  KiCC  카드취소  -1,950원\n\n"
                       "* 취소되었는지 단말기에서 확인하세요 !"));
    EXPECT_EQ(vantest::logRows(QStringLiteral("카드승인미처리")), 2);
    EXPECT_EQ(vantest::logRows(QStringLiteral("현금영수미처리")), 1);
    EXPECT_EQ(vantest::logDetail(QStringLiteral("카드승인미처리")), QStringLiteral("-1950"));
    QList<zem::ApprovalAsk> left;
    ASSERT_TRUE(zem::readApprovalAsks(left));
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].no, cardCancel.no);
    EXPECT_TRUE(left[0].shown);
    qint32 found = 0;
    ASSERT_TRUE(zem::findUnansweredCardCancel(
        QStringLiteral("12345678"), QStringLiteral("20240114"), won(-1950), found));
    EXPECT_EQ(found, cardCancel.no);
    EXPECT_TRUE(zem::vanAsksLeftOver().isEmpty());
    EXPECT_EQ(vantest::logRows(QStringLiteral("카드승인미처리")), 2);
}

// A card cancel that ended without the network's own answer may have refunded: its request
// stays kept, naming the approval, so that a return of it asks first. A decline, or any
// other request that got no answer, keeps nothing (one given up is logged at once).
TEST_F(VanRequestTest, CardCancelWithoutTheNetworksAnswerStaysKept)
{
    const auto db = vantest::openDatabases(zemtest::MainEngine::SQLite);
    ASSERT_TRUE(db);
    const struct
    {
        const char *name;
        VanKind kind;
        bool cancel;
        QStringList agent;
        bool kill; // once the agent has the request
        const char *code;
        int kept;
    } cases[] = {
        {"cancel declined", VanKind::Card, true, vantest::agentMode("decline"), false, "8001", 0},
        {"cancel given up", VanKind::Card, true, vantest::agentMode("silent"), false, "-9", 1},
        {"agent killed", VanKind::Card, true, {QStringLiteral("--delay"), QStringLiteral("60000")},
            true, "-98", 1},
        {"approval given up", VanKind::Card, false, vantest::agentMode("silent"), false, "-9", 0},
        {"receipt cancel given up", VanKind::Money, true, vantest::agentMode("silent"), false,
            "-9", 0},
    };
    const zemtest::TimingsScope wait({.cardWaitMs = 1000});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString log = home.file(QString::fromLatin1(c.name) + QStringLiteral(".log"));
        auto agent = vantest::startAgent(c.agent + QStringList {QStringLiteral("--log"), log});
        giSetVan = 1;
        const bool card = c.kind == VanKind::Card;
        giVanCardCancel = card && c.cancel ? 1 : 0;
        giVanMoneyCancel = !card && c.cancel ? 1 : 0;
        giSetVanCardHab = won(c.cancel ? -1950 : 1950);
        giSetVanCardOrgCmitNo = c.cancel ? QStringLiteral("12345678") : QString();
        giSetVanCardOrgCmitDate = c.cancel ? QStringLiteral("20240114") : QString();
        giSetVanMoneyHab = won(c.cancel ? -1950 : 1950);
        giSetVanMoneyOrgCmitNo = giSetVanCardOrgCmitNo;
        giSetVanMoneyOrgCmitDate = giSetVanCardOrgCmitDate;
        zem::VanRequest request(c.kind);
        request.prepare();
        request.start();
        ASSERT_TRUE(request.isRunning());
        if (c.kill) {
            ASSERT_TRUE(vantest::waitUntil(
                [&log] { return !vantest::loggedRequests(log).isEmpty(); }, 10000));
            agent.reset();
        }
        EXPECT_EQ(vantest::runRequest(request), 2);
        EXPECT_EQ((card ? giSetVanCardMsg1 : giSetVanMoneyMsg1), QString::fromLatin1(c.code));
        EXPECT_EQ(vantest::loggedRequests(log).size(), 1);
        QList<zem::ApprovalAsk> asks;
        ASSERT_TRUE(zem::readApprovalAsks(asks));
        ASSERT_EQ(asks.size(), c.kept);
        if (c.kept == 1) {
            EXPECT_EQ(asks[0].orgCmitNo, QStringLiteral("12345678"));
            EXPECT_EQ(asks[0].orgCmitDate, QStringLiteral("20240114"));
            // Logged at once, the agent gone or not: the next start has nothing to add.
            EXPECT_TRUE(asks[0].shown);
            qint32 found = 0;
            ASSERT_TRUE(zem::findUnansweredCardCancel(
                QStringLiteral("12345678"), QStringLiteral("20240114"), won(-1950), found));
            EXPECT_EQ(found, asks[0].no);
            ASSERT_TRUE(zem::findUnansweredCardCancel(
                QStringLiteral("12345678"), QStringLiteral("20240114"), won(-1000), found));
            EXPECT_EQ(found, 0) << "another amount is another return";
            EXPECT_TRUE(zem::dropApprovalAsk(asks[0].no));
        }
    }
}

// ---- how a request ended, network by network ----------------------------------------------

using enum zem::VanAskEnd;

const QString CardNotLogged = QStringLiteral("카드승인미처리");
const QString ReceiptNotLogged = QStringLiteral("현금영수미처리");

// Long enough for any stand-in on a loaded machine: only the rows of the till's wait end by it.
constexpr qint32 UnhurriedWaitMs = 20000;

enum class EndKind { CardApproval, CardCancel, CashReceipt };

enum EndFlag : unsigned {
    AllKinds = 1, // a card cancel and a cash receipt as well as a card approval
    TillWait = 2, // under the short wait, which is what ends the request
    KillOnRequest = 4, // the stand-in is ended once it has the request
};

// Sets the network up and starts its stand-in, which logs to the file; the handle ends it.
using Stand = std::function<std::shared_ptr<void>(const QString &log)>;

// One way a request ends on one network, and what it leaves: kept, logged, noticed.
struct EndRow
{
    const char *name;
    zem::VanAskEnd end;
    qint32 result; // 1 approved, 2 declined or failed, 0 a library that cannot be loaded
    int received; // requests the stand-in got (the card helper's are not counted)
    Stand stand;
    const char *code = nullptr; // the first reply line, where it tells ends apart
    unsigned flags = 0;
};

struct EndNetwork
{
    const char *shownAs; // as the next start's notice names it
    // The requests its stand-in got, from its log; none for the card helper, which keeps none.
    std::function<int(const QString &log)> received;
};

int loggedLines(const QString &log)
{
    return int(vantest::loggedRequests(log).size());
}

const EndNetwork KiccEnds {"KiCC", loggedLines};
const EndNetwork KisEnds {"KiS", loggedLines};
const EndNetwork SmartroEnds {"SMARTRO", loggedLines};
// Every library call is a line; the request goes with Execute.
const EndNetwork FdkEnds {
    "FDK", [](const QString &log) {
        const QStringList calls = vantest::loggedRequests(log);
        return int(std::count_if(calls.begin(), calls.end(),
            [](const QString &call) { return call.startsWith(QLatin1String("Execute")); }));
    }};
// Each request ends with a carriage return.
const EndNetwork NiceEnds {
    "NiCE", [](const QString &log) {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\r')) : 0;
    }};
const EndNetwork HelperEnds {"카드프로그램", nullptr};

class VanRequestEnds : public VanRequestTest
{
protected:
    void SetUp() override
    {
        VanRequestTest::SetUp();
        db = vantest::openDatabases(zemtest::MainEngine::SQLite);
        ASSERT_TRUE(db);
    }

    // Each row as a card approval, and as a card cancel and a cash receipt where it says so,
    // with the action log open and refused.
    void checkEnds(const EndNetwork &network, const std::vector<EndRow> &rows)
    {
        for (const EndRow &row : rows) {
            std::vector<EndKind> kinds {EndKind::CardApproval};
            if (row.flags & AllKinds)
                kinds.insert(kinds.end(), {EndKind::CardCancel, EndKind::CashReceipt});
            for (const EndKind kind : kinds) {
                for (const bool refused : {false, true}) {
                    SCOPED_TRACE(std::string(row.name)
                        + (kind == EndKind::CardApproval      ? ", card approval"
                                : kind == EndKind::CardCancel ? ", card cancel"
                                                              : ", cash receipt")
                        + (refused ? ", log refused" : ", log open"));
                    runEnd(network, row, kind, refused);
                }
            }
        }
    }

    void runEnd(const EndNetwork &network, const EndRow &row, EndKind kind, bool refused)
    {
        vantest::resetVan();
        resetStandIns();
        zem::forgetAnsweredAsks();
        const bool card = kind != EndKind::CashReceipt;
        const bool cancel = kind == EndKind::CardCancel;
        const qint32 cardRows = vantest::logRows(CardNotLogged);
        const qint32 receiptRows = vantest::logRows(ReceiptNotLogged);
        // Rows written since the request began, card and cash receipt.
        const auto rowsAdded = [&] {
            return std::pair(vantest::logRows(CardNotLogged) - cardRows,
                vantest::logRows(ReceiptNotLogged) - receiptRows);
        };
        const auto rowsOfKind
            = [card](int rows) { return card ? std::pair(rows, 0) : std::pair(0, rows); };
        QString listed;
        switch (kind) {
        case EndKind::CardApproval:
            giSetVanCardHab = won(15000);
            listed = QStringLiteral("카드승인  15,000원");
            break;
        case EndKind::CardCancel:
            giVanCardCancel = 1;
            giSetVanCardHab = won(-15000);
            giSetVanCardOrgCmitNo = QStringLiteral("12345678");
            giSetVanCardOrgCmitDate = QStringLiteral("20240114");
            listed = QStringLiteral("카드취소  -15,000원");
            break;
        case EndKind::CashReceipt:
            giSetVanMoneyHab = won(8000);
            giSetVanMoneyNo = QStringLiteral("01012345678");
            listed = QStringLiteral("현금영수증승인  8,000원");
            break;
        }
        const QString log = home.file(QStringLiteral("ends%1.log").arg(++m_runs));
        // Started under the till's own wait: opening the FDK link may take longer than the
        // short one on a busy machine.
        std::shared_ptr<void> stand = row.stand(log);
        std::optional<RefusedLog> refusal;
        if (refused)
            refusal.emplace();
        const auto received = [&] { return network.received(log); };
        qint32 result = -1;
        {
            const zemtest::TimingsScope wait({.cardWaitMs
                = (row.flags & TillWait) ? zemtest::ShortCardWaitMs : UnhurriedWaitMs});
            zem::VanRequest request(card ? VanKind::Card : VanKind::Money);
            request.prepare();
            request.start();
            if (row.flags & KillOnRequest) {
                EXPECT_TRUE(vantest::waitUntil([&] { return received() > 0; }, 10000));
                stand.reset();
            }
            result = vantest::runRequest(request, 60000);
        }
        EXPECT_EQ(result, row.result);
        if (row.code) {
            EXPECT_EQ(card ? giSetVanCardMsg1 : giSetVanMoneyMsg1, QString::fromUtf8(row.code));
        }
        if (network.received) {
            // A request given up may reach the stand-in a moment later.
            if (row.received > 0)
                vantest::waitUntil([&] { return received() >= row.received; }, 5000);
            EXPECT_EQ(received(), row.received);
        }

        // An approval stays kept until its sale stores it; one sent without an answer read
        // until the log has it, and a card cancel of that kind either way.
        const bool approved = row.result == 1;
        const bool unanswered = row.end == SentNoAnswer;
        const bool keptUnanswered = unanswered && (refused || cancel);
        QList<zem::ApprovalAsk> asks;
        EXPECT_TRUE(zem::readApprovalAsks(asks));
        EXPECT_EQ(asks.size(), approved || keptUnanswered ? 1 : 0);
        if (keptUnanswered && cancel && asks.size() == 1) {
            EXPECT_EQ(asks[0].shown, !refused) << "marked shown once logged";
        }
        EXPECT_EQ(rowsAdded(), rowsOfKind(unanswered && !refused ? 1 : 0));
        // The sale stores the approval; a sale after any other drops none of it.
        if (!approved)
            zem::forgetAnsweredAsks();
        EXPECT_TRUE(zem::dropApprovalAsks());
        EXPECT_EQ(keptRequests(), keptUnanswered ? 1 : 0);

        // The next start, with the log back.
        refusal.reset();
        const QString notice = zem::vanAsksLeftOver();
        if (unanswered && refused) {
            EXPECT_TRUE(notice.startsWith(cancel
                    ? QStringLiteral("* 응답을 받기 전에 종료된 취소요청이 있습니다 !")
                    : QStringLiteral("* 응답을 받기 전에 종료된 승인요청이 있습니다 !")))
                << notice.toStdString();
            EXPECT_TRUE(
                notice.contains(QString::fromUtf8(network.shownAs) + QStringLiteral("  ") + listed))
                << notice.toStdString();
        } else {
            EXPECT_EQ(notice, QString());
        }
        EXPECT_EQ(rowsAdded(), rowsOfKind(unanswered ? 1 : 0)) << "logged once";
        EXPECT_EQ(keptRequests(), unanswered && cancel ? 1 : 0);
        EXPECT_EQ(zem::vanAsksLeftOver(), QString()) << "reported once";

        stand.reset();
        if (giTicRun == 1) {
            zem::vanFlagIdle(VanKind::Card);
            zem::vanFlagIdle(VanKind::Money);
        }
        endCase();
    }

    // The stand-ins, on free ports, logging each request they get.
    static std::shared_ptr<void> kicc(const QStringList &arguments, const QString &log)
    {
        giSetVan = 1;
        return vantest::startAgent(arguments + QStringList {QStringLiteral("--log"), log});
    }
    static std::shared_ptr<void> kis(const QStringList &arguments, const QString &log)
    {
        giSetVan = 10;
        return vantest::startLoggingAgent(
            QStringLiteral(ZEM_KISAGENT_PROGRAM), log, arguments, zem::giSetKisPort);
    }
    static std::shared_ptr<void> smartro(const QStringList &arguments, const QString &log)
    {
        giSetVan = 5;
        zem::gsSetSmartroControl = QStringLiteral("agent");
        return vantest::startLoggingAgent(
            QStringLiteral(ZEM_SMARTROAGENT_PROGRAM), log, arguments, zem::giSetSmartroPort);
    }
    std::shared_ptr<void> fdk(const QStringList &arguments, const QString &log)
    {
        giSetVan = 4;
        return fdkAgent(QStringList {QStringLiteral("--log"), log} + arguments);
    }
    static std::shared_ptr<void> nice(const char *mode, const QString &log)
    {
        giSetVan = 9;
        qputenv("ZEMPOS_NICE_STANDIN", mode);
        qputenv("ZEMPOS_NICE_STANDIN_LOG", log.toLocal8Bit());
        return {};
    }
    // A port that refuses the connection: nothing leaves the till.
    static std::shared_ptr<void> refusing(qint32 van, qint32 &port)
    {
        giSetVan = van;
        auto closed = std::make_shared<zemtest::ClosedPort>();
        port = closed->port();
        return closed;
    }

    static Stand kiccIn(QStringList arguments)
    {
        return [arguments](const QString &log) { return kicc(arguments, log); };
    }
    static Stand kisIn(QStringList arguments)
    {
        return [arguments](const QString &log) { return kis(arguments, log); };
    }
    static Stand smartroIn(QStringList arguments)
    {
        return [arguments](const QString &log) { return smartro(arguments, log); };
    }
    Stand fdkIn(QStringList arguments)
    {
        return [this, arguments](const QString &log) { return fdk(arguments, log); };
    }
    static Stand niceIn(const char *mode)
    {
        return [mode](const QString &log) { return nice(mode, log); };
    }

    // The rows of every network with an agent, each of every kind (a port that refuses the
    // connection, a decline, an approval, the till's wait on an agent that never answers),
    // then its own.
    static std::vector<EndRow> agentRows(Stand refused,
        const std::function<Stand(QStringList)> &agent, const char *refusedCode,
        std::initializer_list<EndRow> own)
    {
        const auto mode = vantest::agentMode;
        std::vector<EndRow> rows {
            {"not sent", NotSent, 2, 0, std::move(refused), refusedCode, AllKinds},
            {"decline", Answered, 2, 1, agent(mode("decline")), "8001", AllKinds},
            {"approve", Answered, 1, 1, agent(mode("approve")), nullptr, AllKinds},
            {"the till's wait", SentNoAnswer, 2, 1, agent(mode("silent")), "-9",
                AllKinds | TillWait},
        };
        rows.insert(rows.end(), own);
        return rows;
    }
    // A card that asks for a signature on a pad that never answers: the request never goes.
    static EndRow silentPadRow(const std::function<Stand(QStringList)> &agent)
    {
        const Stand stand = [agent = agent({})](const QString &log) {
            giSetVanCardHab = won(60000);
            giSetVanDan = 2;
            zem::gsSetSignPadStandIn = QStringLiteral("silent");
            return agent(log);
        };
        return {"sign pad times out first", NotSent, 2, 0, stand, "-9", TillWait};
    }

    std::vector<EndRow> kiccRows() const
    {
        const auto mode = vantest::agentMode;
        const QStringList slow {QStringLiteral("--delay"), QStringLiteral("60000")};
        return agentRows([](const QString &) { return refusing(1, zem::giSetKiccPort); }, kiccIn,
            nullptr,
            {
                {"malformed", SentNoAnswer, 2, 1, kiccIn(mode("malformed")), "?"},
                {"cut", SentNoAnswer, 2, 1, kiccIn(mode("cut")), "?"},
                {"long", SentNoAnswer, 2, 1, kiccIn(mode("long")), "?"},
                {"utf8", SentNoAnswer, 2, 1, kiccIn(mode("utf8")), "?"},
                {"connection closed", SentNoAnswer, 2, 1, kiccIn(mode("close"))},
                {"connection reset", SentNoAnswer, 2, 1, kiccIn(mode("reset"))},
                {"head only", SentNoAnswer, 2, 1, kiccIn(mode("headonly"))},
                {"500 without a body", SentNoAnswer, 2, 1, kiccIn(mode("error"))},
                {"agent killed once it logged the request", SentNoAnswer, 2, 1, kiccIn(slow),
                    nullptr, KillOnRequest},
            });
    }

    std::unique_ptr<zemtest::DbFixture> db;
    int m_runs = 0;
};

TEST_F(VanRequestEnds, Kicc)
{
    checkEnds(KiccEnds, kiccRows());
}

TEST_F(VanRequestEnds, Kis)
{
    const auto mode = vantest::agentMode;
    checkEnds(KisEnds,
        agentRows([](const QString &) { return refusing(10, zem::giSetKisPort); }, kisIn, nullptr,
            {
                {"garbage", SentNoAnswer, 2, 1, kisIn(mode("garbage"))},
                {"reply kind ST", SentNoAnswer, 2, 1, kisIn(mode("st"))},
                // The protocol itself asks for the follow-up "RI", whose outcome is not read.
                {"follow-up", SentNoAnswer, 2, 2, kisIn(mode("followup"))},
                {"approval without its number", SentNoAnswer, 2, 1, kisIn(mode("noapproval")), "?"},
                {"approval with a bad date", SentNoAnswer, 2, 1, kisIn(mode("baddate")), "?"},
                silentPadRow(kisIn),
            }));
}

TEST_F(VanRequestEnds, Smartro)
{
    const auto mode = vantest::agentMode;
    const Stand refused = [](const QString &) {
        zem::gsSetSmartroControl = QStringLiteral("agent");
        return refusing(5, zem::giSetSmartroPort);
    };
    checkEnds(SmartroEnds,
        agentRows(refused, smartroIn, nullptr,
            {
                {"garbage", SentNoAnswer, 2, 1, smartroIn(mode("garbage"))},
                {"reply without a code", SentNoAnswer, 2, 1, smartroIn(mode("empty")), "?"},
                silentPadRow(smartroIn),
            }));
}

TEST_F(VanRequestEnds, Fdk)
{
    const auto with = [](const char *option, const char *value) {
        return QStringList {QString::fromLatin1(option), QString::fromUtf8(value)};
    };
    const auto fdkRun = [this](QStringList arguments) { return fdkIn(std::move(arguments)); };
    const Stand refused = [](const QString &) {
        auto closed = refusing(4, zem::giSetFdkPort);
        EXPECT_EQ(zem::FdkCreate(), QStringLiteral("Win4POS 구동 실패"));
        return closed;
    };
    checkEnds(FdkEnds,
        agentRows(refused, fdkRun, "9998",
            {
                {"Execute fails", SentNoAnswer, 2, 1, fdkIn(with("--execute", "-5")), "9999",
                    AllKinds},
                {"a step before Execute fails", NotSent, 2, 0, fdkIn(with("--status", "-1")),
                    "9998"},
                {"reply without a code", SentNoAnswer, 2, 1, fdkIn(vantest::agentMode("empty"))},
                // Bytes that are no Korean text: the approval is logged as unusable.
                {"card number unreadable", SentNoAnswer, 2, 1,
                    fdkIn(with("--set", "마스킹카드번호=hex:ff41")), "9999"},
                {"agent killed inside Execute", SentNoAnswer, 2, 1, fdkIn(with("--delay", "60000")),
                    "9999", KillOnRequest},
            }));
}

TEST_F(VanRequestEnds, Nice)
{
    const Stand missing = [this](const QString &log) {
        nice("approve", log);
        zem::gsSetNiceLib = home.file(QStringLiteral("missing"));
        return std::shared_ptr<void>();
    };
    const Stand kakaoPay = [](const QString &log) {
        giSetVanKaKaoZero = 1;
        giSetVanKakaoZeroBar = QStringLiteral("281006012345678901");
        return nice("kakaoodd", log);
    };
    // The terminal answers only long after the wait.
    const Stand late = [](const QString &log) {
        qputenv("ZEMPOS_NICE_STANDIN_DELAY", "1500");
        return nice("approve", log);
    };
    checkEnds(NiceEnds,
        {
            {"library missing", NotSent, 0, 0, missing, "Err", AllKinds},
            {"decline", Answered, 2, 1, niceIn("decline"), "7001", AllKinds},
            {"approve", Answered, 1, 1, niceIn("approve"), nullptr, AllKinds},
            {"library refuses", SentNoAnswer, 2, 1, niceIn("refuse"), "R(-1)"},
            {"library fails", SentNoAnswer, 2, 1, niceIn("fail"), "R(0)", AllKinds},
            // Logged as unusable by the driver.
            {"approval cut short", SentNoAnswer, 2, 1, niceIn("short"), "E"},
            {"reply without its packet", SentNoAnswer, 2, 1, niceIn("nopacket"), "E"},
            {"reply not in the code page", SentNoAnswer, 2, 1, niceIn("badcode"), "E"},
            {"Kakao Pay reply of no known kind", SentNoAnswer, 2, 1, kakaoPay, "R(?)"},
            {"the till's wait", SentNoAnswer, 2, 1, late, "-9", TillWait},
        });
}

TEST_F(VanRequestEnds, CardHelper)
{
    const auto helper = [](const char *mode) -> Stand {
        return [mode](const QString &) -> std::shared_ptr<void> {
            return vantest::startHelper(vantest::agentMode(mode));
        };
    };
    const Stand none = [](const QString &) {
        giTicRun = 1;
        return std::shared_ptr<void>();
    };
    checkEnds(HelperEnds,
        {
            {"approve", Answered, 1, 0, helper("approve"), nullptr, AllKinds},
            {"decline", Answered, 2, 0, helper("decline"), nullptr, AllKinds},
            {"silent", SentNoAnswer, 2, 0, helper("silent"), "-9", AllKinds | TillWait},
            {"none running", SentNoAnswer, 2, 0, none, "-9", TillWait},
        });
}

} // namespace
