// A save cut off at each of its failure points, through the real windows and the stand-in
// card agent, on each main database: the local commit refused after the main one went
// through, the main connection lost during the main commit, the till killed between the
// two commits. Each on a path that saves (cash and card sale, return of a card sale, credit
// repayment, cash receipt of a stored slip), then a restart, a hold and recall, a delivery
// slip or the next customer's sale. Once the fault is gone and the journals are settled,
// every sale is stored once on each database and every request was asked of the network
// once; no sale whose main commit went through is left on screen.
#include "daydatabases.h"
#include "demoshop.h"
#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/utilities.h"
#include "mainwin/sdimainfrm.h"
#include "sale/salesave.h"
#include "sale/savehooks.h"
#include "schema/createtables.h"
#include "support/dbfixture.h"
#include "support/filebarrier.h"
#include "support/testsupport.h"
#include "support/tilldriver.h"

#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <map>
#include <tuple>

using zemtest::MainEngine;
using zemtest::Paid;
using zemtest::TillDriver;

namespace savefaults {

// The crash child's sales day: the till sells on the same day.
const QDate Day(2024, 1, 15);
const QString SlipPrefix = QStringLiteral("240115-");

enum class Fault {
    LocalCommit, // the local database refuses to commit any stored slip or money slip
    LocalSlipDelete, // it refuses to commit the recovery slip's delete
    MainCommitCut, // the main connection is lost as the main commit goes out
    KillBetween, // the till is killed between the two commits
};
enum class Path { CashSale, CardSale, Return, CreditRepayment, CashReceipt };
// What follows the path while the fault still holds; the next customer's sale always comes.
enum class Then {
    NextSale, // the next customer's sale at once
    Restart, // the program ended and started again
    HoldRecall, // the next customer's sale held, recalled and paid
    DeliverySlip, // a delivery slip
};

struct Row
{
    const char *name;
    Fault fault;
    Path path;
    Then then;
};

// Not the full cross product: a fault acts on a save by its mode (sale, return, credit
// repayment, cash receipt), so a cash sale is cut at its main commit and killed no
// differently from a card sale, which adds its approval; the follow-ups are spread over
// the rows. The crash child kills sales only.
const Row Rows[] = {
    {"LocalCommitCashSaleHoldRecall", Fault::LocalCommit, Path::CashSale, Then::HoldRecall},
    {"LocalSlipDeleteCardSaleRestart", Fault::LocalSlipDelete, Path::CardSale, Then::Restart},
    {"LocalCommitReturnDeliverySlip", Fault::LocalCommit, Path::Return, Then::DeliverySlip},
    {"LocalCommitCreditRepaymentNextSale", Fault::LocalCommit, Path::CreditRepayment,
        Then::NextSale},
    {"LocalCommitCashReceiptRestart", Fault::LocalCommit, Path::CashReceipt, Then::Restart},
    {"MainCommitCutCardSaleNextSale", Fault::MainCommitCut, Path::CardSale, Then::NextSale},
    {"MainCommitCutReturnRestart", Fault::MainCommitCut, Path::Return, Then::Restart},
    {"MainCommitCutCreditRepaymentDeliverySlip", Fault::MainCommitCut, Path::CreditRepayment,
        Then::DeliverySlip},
    {"MainCommitCutCashReceiptHoldRecall", Fault::MainCommitCut, Path::CashReceipt,
        Then::HoldRecall},
    {"KillBetweenCardSaleHoldRecall", Fault::KillBetween, Path::CardSale, Then::HoldRecall},
};

void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

using Param = std::tuple<MainEngine, Row>;

QString shelfBarcode(int i)
{
    const QString code = QStringLiteral("880%1").arg(100000000 + i);
    return code + EanCheckDigit(code);
}

qint64 won(QString shown)
{
    return shown.remove(u',').toLongLong();
}

qint64 number(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = zemtest::runSql(db, sql, values);
    return query.next() ? qint64(query.value(0).toDouble()) : -1;
}

// "pos-slip" -> heads stored under it (a sale's head, not the recovery slip).
std::map<QString, int> heads(const QSqlDatabase &db, const QString &table)
{
    std::map<QString, int> found;
    QSqlQuery query = zemtest::runSql(db,
        QStringLiteral("Select PctPosNo, PctChtNo From %1 Where PctYear<>0").arg(table));
    while (query.next())
        ++found[query.value(0).toString() + u'-' + query.value(1).toString()];
    return found;
}

class SaveFaults : public ::testing::TestWithParam<Param>
{
protected:
    MainEngine engine() const { return std::get<0>(GetParam()); }
    const Row &row() const { return std::get<1>(GetParam()); }
    bool localFault() const
    {
        return row().fault == Fault::LocalCommit || row().fault == Fault::LocalSlipDelete;
    }

    void SetUp() override
    {
        if (engine() == MainEngine::PostgreSQL)
            ZEM_REQUIRE_PG();
        ResetRunState();
        zem::resetSetupPos();
        zem::setClockForTest(QDateTime(Day, QTime(10, 0)));
        home = std::make_unique<zemtest::TempHome>();
        ASSERT_NO_FATAL_FAILURE(makeMainDatabase());
        agentLog = home->file(QStringLiteral("agent.log"));
        agent = std::make_unique<zemtest::AgentProcess>(QStringLiteral(ZEM_KICCAGENT_PROGRAM),
            QStringList {QStringLiteral("--log"), agentLog});
        ASSERT_NE(agent->port(), 0);
        const zemtest::TillSetup setup = daytest::tillSetup(*home, mainText, agent->port());
        localText = setup.localText;
        TillDriver::saveSettings(setup);
        till = std::make_unique<TillDriver>();
    }

    void TearDown() override
    {
        zem::atSavePoint = nullptr;
        till.reset();
        QSqlDatabase::removeDatabase(QStringLiteral("savefaults_main"));
        QSqlDatabase::removeDatabase(QStringLiteral("savefaults_local"));
        QSqlDatabase::removeDatabase(QStringLiteral("savefaults_side"));
        zem::closeConnections();
        ResetRunState();
        zem::resetSetupPos();
        agent.reset();
        scratch.reset();
        home.reset();
        zem::resetClockForTest();
    }

    void makeMainDatabase()
    {
        daytest::makeMainDatabase(engine(), *home, scratch, mainText,
            [](const zemtest::PgServer &server) {
                return QStringLiteral("%1:%2").arg(server.host).arg(server.port);
            });
    }

    QSqlDatabase opened(bool mainDatabase, const QString &name)
    {
        return daytest::openDatabase(mainDatabase, name, *home, scratch);
    }

    void logOn(bool online = true)
    {
        ASSERT_TRUE(till->logOn(zem::demo::DemoUser, zem::demo::DemoPassword, online));
        EXPECT_EQ(till->gridLines(), 0) << "nothing resumed onto the screen";
    }

    void restart()
    {
        till->exit();
        // A start while the local database still refuses the stored sale's copy says so.
        if (faultHolds && localFault())
            expectMessage(zem::localCopyNotWrittenText());
        ASSERT_NO_FATAL_FAILURE(logOn());
    }

    // A message box with that text, next after the windows of the step.
    void expectMessage(const QString &text)
    {
        till->expect(QStringLiteral("MsgBox"), [text](QWidget *w) {
            EXPECT_EQ(qobject_cast<QMessageBox *>(w)->text(), text);
            zemtest::pressKey(w, Qt::Key_Return);
        });
    }

    // What a save tells the cashier while the local fault holds.
    void expectSaveMessage()
    {
        if (faultHolds && localFault())
            expectMessage(zem::localCopyLaterText());
    }

    // --- the faults ------------------------------------------------------------------------

    // A deferred foreign key, checked at the local commit, refuses the writes the triggers
    // name; the check is on while the till's local connection lives, so each log-on turns
    // it on again.
    void makeLocalFault()
    {
        QStringList sql {"Create Table If Not Exists FaultParent (Id Integer Primary Key)",
            "Create Table If Not Exists FaultChild (Id Integer References FaultParent (Id) "
            "Deferrable Initially Deferred)"};
        const QString refuse = QStringLiteral(" Begin Insert Into FaultChild Values (1); End");
        if (row().fault == Fault::LocalSlipDelete) {
            sql << "Create Trigger Fault1 After Delete On PanChitCs When Old.PctYear=0" + refuse;
        } else {
            sql << "Create Trigger Fault1 After Insert On PanChitCs When New.PctYear<>0" + refuse
                << "Create Trigger Fault2 After Update On PanChitCs When New.PctYear<>0" + refuse
                << "Create Trigger Fault3 After Insert On PanMoneyCs" + refuse;
        }
        for (const QString &statement : sql)
            zemtest::runSql(PosCn, statement);
        till->connected = [] { zemtest::runSql(PosCn, QStringLiteral("PRAGMA foreign_keys = ON")); };
        till->connected();
        faultHolds = true;
    }

    // The next main commit loses its connection: the server ends its session (PostgreSQL),
    // the handle is closed under it (SQLite).
    void cutNextMainCommit()
    {
        zem::atSavePoint = [this](zem::SavePoint point) {
            if (point != zem::SavePoint::MainCommit)
                return;
            zem::atSavePoint = nullptr;
            if (!scratch) {
                MainCn.close();
                return;
            }
            const qint64 pid = number(MainCn, QStringLiteral("Select pg_backend_pid()"));
            QSqlDatabase side = scratch->open(QStringLiteral("savefaults_side"));
            zemtest::runSql(side, QStringLiteral("Select pg_terminate_backend(?)"), {pid});
            EXPECT_TRUE(TillDriver::waitFor([&] {
                return number(side,
                           QStringLiteral("Select Count(*) From pg_stat_activity Where pid=?"),
                           {pid})
                    == 0;
            }));
            side.close();
        };
        faultHolds = true;
    }

    // The crash child saves one card sale on the till's databases and is killed between its
    // two commits.
    void killBetweenCommits()
    {
        ASSERT_NO_FATAL_FAILURE(zemtest::runChildUntilItKillsItself(ZEM_SALESAVE_CRASHCHILD,
            mainText, localText,
            {{QStringLiteral("ZEM_CHILD_FIRST"), QStringLiteral("0")},
                {QStringLiteral("ZEM_CHILD_DIE_AT"), QStringLiteral("between")},
                {QStringLiteral("ZEM_CHILD_DIE_SAVE"), QStringLiteral("0")}}));
        ASSERT_TRUE(QFile::exists(home->file(QStringLiteral("local.db.salesave"))));
        ++sales;
        ++moneySlips; // its first sale carries a cash receipt
    }

    void liftFault()
    {
        if (localFault())
            zemtest::runSql(PosCn, QStringLiteral("Drop Trigger Fault1"));
        if (row().fault == Fault::LocalCommit) {
            zemtest::runSql(PosCn, QStringLiteral("Drop Trigger Fault2"));
            zemtest::runSql(PosCn, QStringLiteral("Drop Trigger Fault3"));
        }
        faultHolds = false;
        // Found again by the next on-line start, whose transfer sends the off-line rows.
        if (OnOffLineSel != 1)
            restart();
    }

    // --- the paths ---------------------------------------------------------------------------

    QString slipText() const { return SlipPrefix + QString::number(giLastChtNo); }

    // What the path needs stored first, without a fault.
    void prepare(Path path)
    {
        switch (path) {
        case Path::Return:
            till->scan(shelfBarcode(7));
            till->payCard();
            asked << QStringLiteral("D1");
            ++sales;
            break;
        case Path::CreditRepayment:
            till->attachSupplier(QStringLiteral("1"));
            till->scan(shelfBarcode(35));
            creditTotal = won(till->totalText());
            till->creditSale();
            ++sales;
            break;
        case Path::CashReceipt:
            till->scan(shelfBarcode(15));
            till->payCash(QStringLiteral("10000"));
            ++sales;
            break;
        default:
            break;
        }
    }

    void walk(Path path)
    {
        switch (path) {
        case Path::CashSale:
            till->scan(shelfBarcode(1));
            expectSaveMessage();
            till->payCash(QStringLiteral("50000"));
            ++sales;
            break;
        case Path::CardSale:
            till->scan(shelfBarcode(2));
            expectSaveMessage();
            till->payCard();
            asked << QStringLiteral("D1");
            ++sales;
            break;
        case Path::Return: {
            till->expect(QStringLiteral("CardFrm"), TillDriver::cardWindow());
            expectSaveMessage();
            till->returnSlip(slipText());
            asked << QStringLiteral("D4");
            ++sales;
            break;
        }
        case Path::CreditRepayment: {
            const qint32 credit = giLastChtNo;
            expectSaveMessage();
            EXPECT_EQ(won(till->repayCredit(slipText(), QString::number(creditTotal)).total),
                creditTotal);
            EXPECT_EQ(giLastChtNo, credit);
            repaid = QStringLiteral("1-") + QString::number(credit);
            break;
        }
        case Path::CashReceipt:
            expectSaveMessage();
            till->cashReceiptFor(slipText(), QStringLiteral("01012345678"));
            asked << QStringLiteral("B1");
            ++moneySlips;
            break;
        }
        EXPECT_EQ(till->gridLines(), 0) << "a stored save is never left on screen";
    }

    // The next customer's goods, paid in cash: paid as itself, under a slip of its own.
    void nextSale(bool heldFirst)
    {
        till->scan(shelfBarcode(3));
        till->scan(shelfBarcode(4));
        const QString total = till->totalText();
        if (heldFirst) {
            till->hold();
            EXPECT_EQ(till->gridLines(), 0);
            till->recallHeld(0);
            EXPECT_EQ(till->totalText(), total);
        }
        const qint32 before = giLastChtNo;
        expectSaveMessage();
        const Paid paid = till->payCash(QStringLiteral("100000"));
        EXPECT_EQ(paid.total, total);
        EXPECT_EQ(won(paid.change), 100000 - won(total));
        EXPECT_NE(giLastChtNo, before);
        EXPECT_EQ(till->gridLines(), 0);
        next = {QStringLiteral("1-") + QString::number(giLastChtNo), won(total)};
        ++sales;
    }

    // --- what was stored ---------------------------------------------------------------------

    void checkStored()
    {
        QSqlDatabase main = opened(true, QStringLiteral("savefaults_main"));
        QSqlDatabase local = opened(false, QStringLiteral("savefaults_local"));
        ASSERT_TRUE(main.isOpen());
        ASSERT_TRUE(local.isOpen());
        const auto mainHeads = heads(main, QStringLiteral("PanChit"));
        const auto localHeads = heads(local, QStringLiteral("PanChitCs"));
        EXPECT_EQ(localHeads, mainHeads);
        EXPECT_EQ(localHeads.size(), size_t(sales));
        for (const auto &[slip, count] : localHeads)
            EXPECT_EQ(count, 1) << "slip " << slip.toStdString();
        EXPECT_EQ(number(local, QStringLiteral("Select Count(*) From PanChitCs Where PctYear=0")), 0)
            << "a recovery slip left";
        EXPECT_EQ(number(local, QStringLiteral("Select Count(*) From PanChit")), 0) << "unsent";
        EXPECT_EQ(number(local, QStringLiteral("Select Count(*) From PanMoneyCs")), moneySlips);
        EXPECT_EQ(number(main, QStringLiteral("Select Count(*) From PanMoney")), moneySlips);
        // The next customer's sale stored under its own slip with its own total.
        const QString ofSlip = QStringLiteral(
            "Select PctHab From %1 Where PctYear<>0 And PctPosNo=1 And PctChtNo=?");
        const qint32 nextNo = next.first.section(u'-', 1).toInt();
        EXPECT_EQ(number(local, ofSlip.arg(QStringLiteral("PanChitCs")), {nextNo}), next.second);
        EXPECT_EQ(number(main, ofSlip.arg(QStringLiteral("PanChit")), {nextNo}), next.second);
        if (!repaid.isEmpty()) {
            const QString unpaid = QStringLiteral(
                "Select PctOisang From %1 Where PctYear<>0 And PctPosNo=1 And PctChtNo=?");
            const qint32 slip = repaid.section(u'-', 1).toInt();
            EXPECT_EQ(number(local, unpaid.arg(QStringLiteral("PanChitCs")), {slip}), 0);
            EXPECT_EQ(number(main, unpaid.arg(QStringLiteral("PanChit")), {slip}), 0);
        }
        EXPECT_FALSE(QFile::exists(home->file(QStringLiteral("local.db.salesave"))));
        main.close();
        local.close();

        // Each approval and cancellation asked of the network once.
        QFile log(agentLog);
        QStringList kinds;
        if (log.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : log.readAll().split('\n')) {
                if (!line.isEmpty())
                    kinds << QString::fromUtf8(line.left(2));
            }
        }
        EXPECT_EQ(kinds, asked);
    }

    std::unique_ptr<zemtest::TempHome> home;
    std::unique_ptr<zemtest::PgScratchDatabase> scratch;
    std::unique_ptr<zemtest::AgentProcess> agent;
    std::unique_ptr<TillDriver> till;
    QString mainText;
    QString localText;
    QString agentLog;
    bool faultHolds = false;
    int sales = 0; // heads each database ends with
    int moneySlips = 0;
    QStringList asked; // request kinds the network should have seen, in order
    qint64 creditTotal = 0;
    QString repaid; // "pos-slip" of the credit slip repaid
    std::pair<QString, qint64> next; // the next customer's slip and total
};

TEST_P(SaveFaults, StoredOnceOnEachSideAndAskedOnce)
{
    ASSERT_NO_FATAL_FAILURE(logOn());
    prepare(row().path);
    switch (row().fault) {
    case Fault::LocalCommit:
    case Fault::LocalSlipDelete:
        makeLocalFault();
        walk(row().path);
        break;
    case Fault::MainCommitCut:
        cutNextMainCommit();
        walk(row().path);
        EXPECT_EQ(OnOffLineSel, 2) << "kept as an off-line save";
        break;
    case Fault::KillBetween:
        till->exit();
        ASSERT_NO_FATAL_FAILURE(killBetweenCommits());
        // The start settles it: stored, not a payment to resume.
        ASSERT_NO_FATAL_FAILURE(logOn());
        faultHolds = false;
        break;
    }
    ASSERT_FALSE(HasFatalFailure());

    switch (row().then) {
    case Then::NextSale:
    case Then::HoldRecall:
        nextSale(row().then == Then::HoldRecall);
        liftFault();
        break;
    case Then::Restart:
        ASSERT_NO_FATAL_FAILURE(restart());
        liftFault();
        nextSale(false);
        break;
    case Then::DeliverySlip:
        till->scan(shelfBarcode(33));
        till->scan(shelfBarcode(34));
        till->deliverySlip();
        EXPECT_EQ(till->gridLines(), 0);
        liftFault();
        nextSale(false);
        break;
    }
    // The journals left are settled by this start at the latest.
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(OnOffLineSel, 1);
    till->exit();
    checkStored();
}

std::string paramName(const ::testing::TestParamInfo<Param> &info)
{
    return std::string(std::get<1>(info.param).name)
        + (std::get<0>(info.param) == MainEngine::PostgreSQL ? "Pg" : "Sqlite");
}

INSTANTIATE_TEST_SUITE_P(Rows, SaveFaults,
    ::testing::Combine(::testing::Values(MainEngine::SQLite, MainEngine::PostgreSQL),
        ::testing::ValuesIn(Rows)),
    paramName);

} // namespace savefaults
