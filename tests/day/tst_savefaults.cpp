// A save cut off at each of its failure points, through the real windows and the stand-in
// card agent, on each main database: the local commit refused (by the database, or a full
// disk), the main commit refused, its connection cut, its answer lost, the till killed after
// the local commit or after the main one. Each on a path that saves (cash and card sale,
// return, credit repayment, cash receipt of a stored slip, closing), followed by a restart, a
// closing in the same off-line run, a return of that sale, the next customer's sale or the
// main database back. The local database commits first: a save it refused stored nothing and
// is saved again from the screen; one it took is complete, and what the main database missed
// follows by the send. Once everything is sent, every sale stands once on each database,
// every request was asked of the network once, every completed payment printed its receipt
// and opened the drawer once, the closings count the sales they closed, no completed sale is
// held, and the next start reports nothing.
#include "daydatabases.h"
#include "demoshop.h"
#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/timings.h"
#include "foundation/utilities.h"
#include "mainwin/sdimainfrm.h"
#include "sale/salesave.h"
#include "sale/savehooks.h"
#include "schema/createtables.h"
#include "support/dbfixture.h"
#include "support/filebarrier.h"
#include "support/smalldisk.h"
#include "support/tcpproxy.h"
#include "support/testsupport.h"
#include "support/tilldriver.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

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
    LocalRefused, // the local database refuses to commit the save's slips
    DiskFull, // the local database's disk is full as the cashier writes
    MainRefused, // the main database refuses to commit the save's older-format rows
    MainBusy, // another program holds the main database's sale tables locked
    MainCut, // the main connection is lost after the local commit, before the main one
    AnswerLost, // the main commit goes through and its answer never comes back
    KillAfterLocal, // the till is killed after the local commit
    KillAfterMain, // the till is killed after the main commit, before the copy is dropped
};
enum class Path { CashSale, CardSale, Return, CreditRepayment, CashReceipt, Closing };
// What follows the path while the fault still holds; the next customer's sale always comes.
enum class Then {
    NextSale, // the next customer's sale at once
    Restart, // the program ended and started again
    OffLineClosing, // a start off-line and the till closed there
    ReturnOfIt, // the sale the path made is returned
    BackOnLine, // the fault lifted and the till used on-line again
};

struct Row
{
    const char *name;
    Fault fault;
    Path path;
    Then then;
};

// Not the full cross product: a fault acts on a save by its kind (a new slip, a rewrite of a
// stored one, a closing), and the follow-ups are spread over the rows. The crash child kills
// card sales only; a lost answer needs a server on the other end of a line (PostgreSQL).
const Row Rows[] = {
    {"LocalRefusedCardSaleNextSale", Fault::LocalRefused, Path::CardSale, Then::NextSale},
    {"LocalRefusedReturnRestart", Fault::LocalRefused, Path::Return, Then::Restart},
    {"LocalRefusedCreditRepaymentOffLineClosing", Fault::LocalRefused, Path::CreditRepayment,
        Then::OffLineClosing},
    {"LocalRefusedClosingNextSale", Fault::LocalRefused, Path::Closing, Then::NextSale},
    {"DiskFullCashSaleRestart", Fault::DiskFull, Path::CashSale, Then::Restart},
    {"MainRefusedCardSaleReturnOfIt", Fault::MainRefused, Path::CardSale, Then::ReturnOfIt},
    {"MainRefusedCreditRepaymentBackOnLine", Fault::MainRefused, Path::CreditRepayment,
        Then::BackOnLine},
    {"MainRefusedCashReceiptNextSale", Fault::MainRefused, Path::CashReceipt, Then::NextSale},
    {"MainRefusedClosingRestart", Fault::MainRefused, Path::Closing, Then::Restart},
    {"MainBusyCashSaleNextSale", Fault::MainBusy, Path::CashSale, Then::NextSale},
    {"MainBusyClosingBackOnLine", Fault::MainBusy, Path::Closing, Then::BackOnLine},
    {"MainCutCashSaleOffLineClosing", Fault::MainCut, Path::CashSale, Then::OffLineClosing},
    {"MainCutReturnRestart", Fault::MainCut, Path::Return, Then::Restart},
    {"MainCutCashReceiptBackOnLine", Fault::MainCut, Path::CashReceipt, Then::BackOnLine},
    {"AnswerLostCardSaleReturnOfIt", Fault::AnswerLost, Path::CardSale, Then::ReturnOfIt},
    {"AnswerLostCreditRepaymentRestart", Fault::AnswerLost, Path::CreditRepayment,
        Then::Restart},
    {"KillAfterLocalCardSaleRestart", Fault::KillAfterLocal, Path::CardSale, Then::Restart},
    {"KillAfterMainCardSaleNextSale", Fault::KillAfterMain, Path::CardSale, Then::NextSale},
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

qsizetype occurrences(const QByteArray &bytes, const QByteArray &what)
{
    return bytes.count(what);
}

// The drawer's kick and the receipt's cut in the printer's stream.
const QByteArray DrawerKick = QByteArray("\x1Bp\x00\x40\x50", 5);
const QByteArray PaperCut = QByteArray("\x1Bi", 2);

// A disk of its own for the local database, small enough to fill: a tmpfs mounted here.
class SmallLocalDisk
{
public:
    bool mount(const QString &folder)
    {
        if (::geteuid() != 0 || !QDir().mkpath(folder))
            return false;
        m_folder = QFile::encodeName(folder);
        m_mounted
            = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=16m,mode=0700") == 0;
        return m_mounted;
    }
    ~SmallLocalDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

class SaveFaults : public ::testing::TestWithParam<Param>
{
protected:
    MainEngine engine() const { return std::get<0>(GetParam()); }
    const Row &row() const { return std::get<1>(GetParam()); }
    bool localFault() const
    {
        return row().fault == Fault::LocalRefused || row().fault == Fault::DiskFull;
    }

    void SetUp() override
    {
        if (engine() == MainEngine::PostgreSQL)
            ZEM_REQUIRE_PG();
        if (row().fault == Fault::AnswerLost && engine() != MainEngine::PostgreSQL)
            GTEST_SKIP() << "a lost answer needs a server at the other end of a line";
        ResetRunState();
        zem::resetSetupPos();
        zem::setClockForTest(QDateTime(Day, QTime(10, 0)));
        home = std::make_unique<zemtest::TempHome>();
        ASSERT_NO_FATAL_FAILURE(makeMainDatabase());
        agentLog = home->file(QStringLiteral("agent.log"));
        agent = std::make_unique<zemtest::AgentProcess>(QStringLiteral(ZEM_KICCAGENT_PROGRAM),
            QStringList {QStringLiteral("--log"), agentLog});
        ASSERT_NE(agent->port(), 0);
        zemtest::TillSetup setup = daytest::tillSetup(*home, mainText, agent->port());
        if (row().fault == Fault::DiskFull) {
            diskFolder = home->file(QStringLiteral("disk"));
            disk = std::make_unique<SmallLocalDisk>();
            ZEM_REQUIRE_SMALL_DISK(disk->mount(diskFolder));
            setup.localText = zem::joinConnectionText({}, zem::SqliteDriver, {}, {},
                QDir(diskFolder).filePath(QStringLiteral("local.db")));
        }
        localText = setup.localText;
        TillDriver::saveSettings(setup);
        till = std::make_unique<TillDriver>();
    }

    void TearDown() override
    {
        zem::atSavePoint = nullptr;
        if (locker.isOpen())
            locker.close();
        locker = QSqlDatabase();
        till.reset();
        QSqlDatabase::removeDatabase(QStringLiteral("savefaults_main"));
        QSqlDatabase::removeDatabase(QStringLiteral("savefaults_local"));
        QSqlDatabase::removeDatabase(QStringLiteral("savefaults_side"));
        zem::closeConnections();
        ResetRunState();
        zem::resetSetupPos();
        agent.reset();
        proxy.reset();
        scratch.reset();
        disk.reset();
        home.reset();
        zem::resetClockForTest();
    }

    void makeMainDatabase()
    {
        // The main database is reached through a line of ours when its answers are to be lost.
        const bool throughLine = row().fault == Fault::AnswerLost;
        daytest::makeMainDatabase(engine(), *home, scratch, mainText,
            [this, throughLine](const zemtest::PgServer &server) {
                if (!throughLine)
                    return QStringLiteral("%1:%2").arg(server.host).arg(server.port);
                proxy = std::make_unique<zemtest::TcpProxy>(server.host, quint16(server.port));
                return QStringLiteral("127.0.0.1:%1").arg(proxy->port());
            });
    }

    QSqlDatabase opened(bool mainDatabase, const QString &name)
    {
        return daytest::openDatabase(mainDatabase, name, *home, scratch);
    }

    // A connection of the test's own to the main database, beside the till's.
    QSqlDatabase side()
    {
        if (scratch)
            return scratch->open(QStringLiteral("savefaults_side"));
        return opened(true, QStringLiteral("savefaults_side"));
    }

    void logOn(bool online = true)
    {
        ASSERT_TRUE(till->logOn(zem::demo::DemoUser, zem::demo::DemoPassword, online));
        EXPECT_EQ(till->gridLines(), 0) << "nothing resumed onto the screen";
    }

    void restart(bool online = true)
    {
        till->exit();
        // A main database that refuses the rows waiting fails the start's transfer.
        if (online && faultHolds && row().fault == Fault::MainRefused)
            till->expect(QStringLiteral("MsgBox"), [](QWidget *w) {
                EXPECT_EQ(qobject_cast<QMessageBox *>(w)->text(),
                    QStringLiteral("* 자료 송수신 오류발생 - 다시 작업하세요 !"));
                zemtest::pressKey(w, Qt::Key_Return);
            });
        ASSERT_NO_FATAL_FAILURE(logOn(online));
    }

    // --- the faults ------------------------------------------------------------------------

    // A deferred foreign key, checked at the commit, refuses the writes the triggers name.
    // SQLite checks it while the connection has it on, so each log-on turns it on again.
    static QStringList refusingTriggers(const QStringList &tables)
    {
        QStringList sql {"Create Table If Not Exists FaultParent (Id Integer Primary Key)",
            "Create Table If Not Exists FaultChild (Id Integer References FaultParent (Id) "
            "Deferrable Initially Deferred)"};
        const QString refuse = QStringLiteral(" Begin Insert Into FaultChild Values (1); End");
        int n = 0;
        for (const QString &table : tables) {
            const bool slips = table.startsWith(QLatin1String("PanChit"));
            // Not the recovery slip, which is no stored sale.
            const QString dated
                = table == QLatin1String("PanChitCs") ? QStringLiteral(" When New.PctYear<>0") : QString();
            sql << QStringLiteral("Create Trigger Fault%1 After Insert On %2%3").arg(++n).arg(table, dated)
                    + refuse;
            if (slips)
                sql << QStringLiteral("Create Trigger Fault%1 After Update On %2%3")
                           .arg(++n)
                           .arg(table, dated)
                        + refuse;
        }
        return sql;
    }

    void makeLocalRefusal()
    {
        for (const QString &statement :
            refusingTriggers({"PanChitCs", "PanMoneyCs", "TemDataCs"}))
            zemtest::runSql(PosCn, statement);
        till->connected = [] { zemtest::runSql(PosCn, QStringLiteral("PRAGMA foreign_keys = ON")); };
        till->connected();
    }

    // The main database refuses the older-format rows at its commit.
    void makeMainRefusal()
    {
        if (!scratch) {
            for (const QString &statement : refusingTriggers({"PanChit", "PanMoney", "TemData"}))
                zemtest::runSql(MainCn, statement);
            till->connected
                = [] { zemtest::runSql(MainCn, QStringLiteral("PRAGMA foreign_keys = ON")); };
            till->connected();
            return;
        }
        QSqlDatabase db = side();
        // Statements of the schema are not prepared on PostgreSQL: run as they are.
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(
            QStringLiteral("Create Or Replace Function zem_refuse() Returns Trigger As "
                           "$$ Begin Raise Exception 'refused'; End $$ Language plpgsql")));
        for (const char *table : {"PanChit", "PanMoney", "TemData"})
            EXPECT_TRUE(query.exec(
                QStringLiteral("Create Constraint Trigger zem_refuse After Insert Or Update On %1 "
                               "Deferrable Initially Deferred For Each Row "
                               "Execute Function zem_refuse()")
                    .arg(QLatin1String(table))))
                << query.lastError().text().toStdString();
        db.close();
    }

    // Another program takes the main database's write lock (SQLite) or the sale tables'
    // (PostgreSQL) and keeps it until the fault is lifted.
    void makeMainBusy()
    {
        locker = side();
        QSqlQuery query(locker);
        if (scratch) {
            EXPECT_TRUE(query.exec(QStringLiteral("Begin")));
            EXPECT_TRUE(query.exec(QStringLiteral(
                "Lock Table PanChit, PanMoney, TemData In Exclusive Mode")))
                << query.lastError().text().toStdString();
        } else {
            EXPECT_TRUE(query.exec(QStringLiteral("Begin Immediate")))
                << query.lastError().text().toStdString();
        }
    }

    // The main connection is lost once the local database has committed: the server ends
    // its session (PostgreSQL), the handle is closed under it (SQLite).
    void cutMainAfterLocalCommit()
    {
        zem::atSavePoint = [this](zem::SavePoint point) {
            if (point != zem::SavePoint::BetweenCommits)
                return;
            zem::atSavePoint = nullptr;
            if (!scratch) {
                MainCn.close();
                return;
            }
            const qint64 pid = number(MainCn, QStringLiteral("Select pg_backend_pid()"));
            QSqlDatabase db = side();
            zemtest::runSql(db, QStringLiteral("Select pg_terminate_backend(?)"), {pid});
            EXPECT_TRUE(TillDriver::waitFor([&] {
                return number(db,
                           QStringLiteral("Select Count(*) From pg_stat_activity Where pid=?"),
                           {pid})
                    == 0;
            }));
            db.close();
        };
    }

    void loseMainAnswerAfterLocalCommit()
    {
        zem::atSavePoint = [this](zem::SavePoint point) {
            if (point != zem::SavePoint::BetweenCommits)
                return;
            zem::atSavePoint = nullptr;
            proxy->dropAnswers();
        };
    }

    // The crash child saves one card sale on the till's databases and is killed at point.
    void killAt(const char *point)
    {
        ASSERT_NO_FATAL_FAILURE(zemtest::runChildUntilItKillsItself(ZEM_SALESAVE_CRASHCHILD,
            mainText, localText,
            {{QStringLiteral("ZEM_CHILD_FIRST"), QStringLiteral("0")},
                {QStringLiteral("ZEM_CHILD_DIE_AT"), QString::fromLatin1(point)},
                {QStringLiteral("ZEM_CHILD_DIE_SAVE"), QStringLiteral("0")}}));
        ++sales;
        ++moneySlips; // its first sale carries a cash receipt
    }

    void makeFault()
    {
        switch (row().fault) {
        case Fault::LocalRefused:
            makeLocalRefusal();
            break;
        case Fault::DiskFull:
            ASSERT_TRUE(zemtest::fillSmallDisk(diskFolder));
            break;
        case Fault::MainRefused:
            makeMainRefusal();
            break;
        case Fault::MainBusy:
            makeMainBusy();
            break;
        case Fault::MainCut:
            cutMainAfterLocalCommit();
            break;
        case Fault::AnswerLost:
            loseMainAnswerAfterLocalCommit();
            break;
        case Fault::KillAfterLocal:
        case Fault::KillAfterMain:
            break;
        }
        faultHolds = true;
    }

    void liftFault()
    {
        if (!faultHolds)
            return;
        faultHolds = false;
        zem::atSavePoint = nullptr;
        switch (row().fault) {
        case Fault::LocalRefused:
            for (int n = 1; n <= 4; ++n)
                zemtest::runSql(PosCn, QStringLiteral("Drop Trigger If Exists Fault%1").arg(n));
            break;
        case Fault::DiskFull:
            EXPECT_TRUE(QFile::remove(QDir(diskFolder).filePath(QStringLiteral("filler"))));
            break;
        case Fault::MainRefused:
            if (scratch) {
                QSqlDatabase db = side();
                QSqlQuery query(db);
                for (const char *table : {"PanChit", "PanMoney", "TemData"})
                    EXPECT_TRUE(query.exec(QStringLiteral("Drop Trigger zem_refuse On %1")
                                               .arg(QLatin1String(table))));
                db.close();
            } else {
                QSqlDatabase db = side();
                for (int n = 1; n <= 4; ++n)
                    zemtest::runSql(
                        db, QStringLiteral("Drop Trigger If Exists Fault%1").arg(n));
                db.close();
            }
            break;
        case Fault::AnswerLost:
            EXPECT_TRUE(proxy->restore());
            break;
        case Fault::MainBusy: {
            QSqlQuery query(locker);
            EXPECT_TRUE(query.exec(QStringLiteral("Rollback")));
            locker.close();
            break;
        }
        default:
            break;
        }
    }

    // The save refused by the local database: the cashier is told, the fault is lifted and
    // the cashier writes again from the same window.
    void expectRefusalThenWriteAgain(QPointer<QWidget> &payment)
    {
        till->expect(QStringLiteral("MsgBox"), [this, &payment](QWidget *w) {
            const QString text = qobject_cast<QMessageBox *>(w)->text();
            EXPECT_TRUE(text.startsWith(QStringLiteral("* 판매저장 오류발생 - 다시 기록하세요 !")))
                << text.toStdString();
            if (row().fault == Fault::DiskFull)
                EXPECT_TRUE(text.contains(QStringLiteral("디스크 공간 부족"))) << text.toStdString();
            EXPECT_EQ(number(PosCn, QStringLiteral("Select Count(*) From PanChitCs Where PctYear<>0")),
                sales)
                << "nothing stored";
            liftFault();
            zemtest::pressKey(w, Qt::Key_Return);
            ASSERT_FALSE(payment.isNull());
            writeAgainWhenIdle(payment);
        });
    }

    // Write pressed again once the payment window's refused write has returned.
    static void writeAgainWhenIdle(QPointer<QWidget> payment)
    {
        QTimer::singleShot(10, qApp, [payment] {
            if (!payment)
                return;
            const QVariant shownAt = payment->property("zemtestShownAt");
            if (shownAt.isValid() && zemtest::TestApplication::eventDepth() > shownAt.toInt()) {
                writeAgainWhenIdle(payment);
                return;
            }
            // Enter writes again: the refused write gave its button the keys back.
            EXPECT_EQ(payment->focusWidget() ? payment->focusWidget()->objectName() : QString(),
                QStringLiteral("ZemWriteBtn"));
            TillDriver::writeSale(payment);
        });
    }

    // --- printed bytes ---------------------------------------------------------------------

    // A completed payment printed its receipt and opened the drawer once.
    void expectPaymentPrinted(const char *what)
    {
        const QByteArray printed = till->takePrinted();
        EXPECT_EQ(occurrences(printed, DrawerKick), 1) << what;
        EXPECT_GE(occurrences(printed, PaperCut), 1) << what;
        ++drawerKicks;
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
            expectPaymentPrinted("the sale to return");
            ++sales;
            break;
        case Path::CreditRepayment:
            till->attachSupplier(QStringLiteral("1"));
            till->scan(shelfBarcode(35));
            creditTotal = won(till->totalText());
            till->creditSale();
            (void)till->takePrinted();
            ++sales;
            break;
        case Path::CashReceipt:
            till->scan(shelfBarcode(15));
            till->payCash(QStringLiteral("10000"));
            expectPaymentPrinted("the sale of the receipt");
            ++sales;
            break;
        case Path::Closing:
            till->scan(shelfBarcode(16));
            till->payCash(QStringLiteral("10000"));
            expectPaymentPrinted("the sale to close");
            ++sales;
            break;
        default:
            break;
        }
    }

    void walk(Path path)
    {
        QPointer<QWidget> payment;
        const bool refused = localFault();
        switch (path) {
        case Path::CashSale:
            till->scan(shelfBarcode(1));
            if (refused)
                expectRefusalThenWriteAgain(payment);
            till->checkout([this, &payment](QWidget *w) {
                payment = w;
                TillDriver::typeCash(w, QStringLiteral("50000"));
                makeFault();
                TillDriver::writeSale(w);
            });
            expectPaymentPrinted("cash sale");
            ++sales;
            break;
        case Path::CardSale:
            till->scan(shelfBarcode(2));
            makeFault();
            till->expect(QStringLiteral("CardFrm"), TillDriver::cardWindow());
            if (refused)
                expectRefusalThenWriteAgain(payment);
            till->checkout([&payment](QWidget *w) {
                payment = w;
                TillDriver::cardTender(w);
            });
            asked << QStringLiteral("D1");
            expectPaymentPrinted("card sale");
            ++sales;
            card = {giLastChtNo, true};
            break;
        case Path::Return:
            makeFault();
            till->expect(QStringLiteral("CardFrm"), TillDriver::cardWindow());
            if (refused)
                expectRefusalThenWriteAgain(payment);
            till->returnSlip(slipText(), [&payment](QWidget *w) {
                payment = w;
                TillDriver::writeSale(w);
            });
            asked << QStringLiteral("D4");
            expectPaymentPrinted("return");
            ++sales;
            break;
        case Path::CreditRepayment: {
            const qint32 credit = giLastChtNo;
            makeFault();
            if (refused)
                expectRefusalThenWriteAgain(payment);
            const QString received = QString::number(creditTotal);
            EXPECT_EQ(won(till->repayCredit(slipText(),
                              [&payment, received](QWidget *w) {
                                  payment = w;
                                  TillDriver::typeCash(w, received);
                                  TillDriver::writeSale(w);
                              })
                              .total),
                creditTotal);
            EXPECT_EQ(giLastChtNo, credit);
            expectPaymentPrinted("credit repayment");
            repaid = QStringLiteral("1-") + QString::number(credit);
            break;
        }
        case Path::CashReceipt:
            makeFault();
            till->cashReceiptFor(slipText(), QStringLiteral("01012345678"));
            asked << QStringLiteral("B1");
            ++moneySlips;
            EXPECT_GE(occurrences(till->takePrinted(), PaperCut), 1) << "the receipt's slip";
            break;
        case Path::Closing:
            makeFault();
            if (refused) {
                till->closeTillAgainAfterRefusal([this](QWidget *w) {
                    EXPECT_EQ(qobject_cast<QMessageBox *>(w)->text(),
                        QStringLiteral("* 마감정산을 저장하지 못했습니다 - 다시 정산하세요 !"));
                    liftFault();
                });
            } else {
                till->closeTill();
            }
            closed = sales;
            ++closings;
            break;
        }
        EXPECT_EQ(till->gridLines(), 0) << "a stored save is never left on screen";
    }

    // The next customer's goods, paid in cash: paid as itself, under a slip of its own.
    void nextSale()
    {
        till->scan(shelfBarcode(3));
        till->scan(shelfBarcode(4));
        const QString total = till->totalText();
        const qint32 before = giLastChtNo;
        const Paid paid = till->payCash(QStringLiteral("100000"));
        EXPECT_EQ(paid.total, total);
        EXPECT_EQ(won(paid.change), 100000 - won(total));
        EXPECT_NE(giLastChtNo, before);
        EXPECT_EQ(till->gridLines(), 0);
        expectPaymentPrinted("next sale");
        next = {QStringLiteral("1-") + QString::number(giLastChtNo), won(total)};
        ++sales;
    }

    // The card sale of the path returned, its approval cancelled at the network.
    void returnIt()
    {
        ASSERT_TRUE(card.second) << "a card sale to return";
        till->expect(QStringLiteral("CardFrm"), TillDriver::cardWindow());
        till->returnSlip(SlipPrefix + QString::number(card.first));
        asked << QStringLiteral("D4");
        expectPaymentPrinted("return of it");
        ++sales;
    }

    void offLineClosing()
    {
        ASSERT_NO_FATAL_FAILURE(restart(false));
        EXPECT_EQ(OnOffLineSel, 2);
        till->closeTill();
        closed = sales;
        ++closings;
    }

    // --- what was stored ---------------------------------------------------------------------

    void checkStored()
    {
        QSqlDatabase main = opened(true, QStringLiteral("savefaults_main"));
        QSqlDatabase local = QSqlDatabase::addDatabase(
            QStringLiteral("QSQLITE"), QStringLiteral("savefaults_local"));
        local.setDatabaseName(zem::splitConnectionText(localText).database);
        local.open();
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
        for (const char *outbox : {"PanChit", "PanGods", "PanMoney", "TemData", "PctWaitCs"})
            EXPECT_EQ(number(local, QStringLiteral("Select Count(*) From %1").arg(outbox)), 0)
                << outbox << " still waits";
        EXPECT_EQ(number(local, QStringLiteral("Select Count(*) From PanMoneyCs")), moneySlips);
        EXPECT_EQ(number(main, QStringLiteral("Select Count(*) From PanMoney")), moneySlips);
        // No completed sale is held.
        EXPECT_EQ(number(local, QStringLiteral("Select Count(*) From WatChitCs Where WctSss9=0")),
            0);
        // The next customer's sale stored under its own slip with its own total.
        if (!next.first.isEmpty()) {
            const QString ofSlip = QStringLiteral(
                "Select PctHab From %1 Where PctYear<>0 And PctPosNo=1 And PctChtNo=?");
            const qint32 nextNo = next.first.section(u'-', 1).toInt();
            EXPECT_EQ(number(local, ofSlip.arg(QStringLiteral("PanChitCs")), {nextNo}), next.second);
            EXPECT_EQ(number(main, ofSlip.arg(QStringLiteral("PanChit")), {nextNo}), next.second);
        }
        if (!repaid.isEmpty()) {
            const QString unpaid = QStringLiteral(
                "Select PctOisang From %1 Where PctYear<>0 And PctPosNo=1 And PctChtNo=?");
            const qint32 slip = repaid.section(u'-', 1).toInt();
            EXPECT_EQ(number(local, unpaid.arg(QStringLiteral("PanChitCs")), {slip}), 0);
            EXPECT_EQ(number(main, unpaid.arg(QStringLiteral("PanChit")), {slip}), 0);
        }
        // Each closing once on each side, counting the sales it closed.
        EXPECT_EQ(number(local, QStringLiteral("Select Count(*) From TemDataCs")), closings);
        EXPECT_EQ(number(main, QStringLiteral("Select Count(*) From TemData")), closings);
        if (closings > 0) {
            EXPECT_EQ(number(local, QStringLiteral("Select Sum(TemCnt) From TemDataCs")), closed);
            EXPECT_EQ(number(local, QStringLiteral("Select Sum(TemHab) From TemDataCs")),
                number(local,
                    QStringLiteral("Select Sum(PctHab) From PanChitCs "
                                   "Where PctYear<>0 And PctSss3=1")));
            EXPECT_EQ(number(main, QStringLiteral("Select Sum(TemHab) From TemData")),
                number(local, QStringLiteral("Select Sum(TemHab) From TemDataCs")));
        }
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
    std::unique_ptr<zemtest::TcpProxy> proxy;
    QSqlDatabase locker; // the other program's connection while the main database is busy
    std::unique_ptr<SmallLocalDisk> disk;
    std::unique_ptr<zemtest::AgentProcess> agent;
    std::unique_ptr<TillDriver> till;
    QString mainText;
    QString localText;
    QString agentLog;
    QString diskFolder;
    bool faultHolds = false;
    int sales = 0; // heads each database ends with
    int moneySlips = 0;
    int closings = 0;
    int closed = 0; // sales the closings counted
    int drawerKicks = 0; // completed payments
    QStringList asked; // request kinds the network should have seen, in order
    qint64 creditTotal = 0;
    QString repaid; // "pos-slip" of the credit slip repaid
    std::pair<qint32, bool> card; // the card sale of the path
    std::pair<QString, qint64> next; // the next customer's slip and total
};

TEST_P(SaveFaults, StoredOnceOnEachSideAndAskedOnce)
{
    ASSERT_NO_FATAL_FAILURE(logOn());
    (void)till->takePrinted();
    switch (row().fault) {
    case Fault::KillAfterLocal:
    case Fault::KillAfterMain:
        till->exit();
        ASSERT_NO_FATAL_FAILURE(
            killAt(row().fault == Fault::KillAfterLocal ? "between" : "committed"));
        // Stored: not a payment to resume; the start names the sale whose receipt it owes.
        till->expect(QStringLiteral("MsgBox"), [](QWidget *w) {
            const QString text = qobject_cast<QMessageBox *>(w)->text();
            EXPECT_TRUE(text.startsWith(
                QStringLiteral("* 영수증을 출력하기 전에 종료된 판매가 있습니다 !")))
                << text.toStdString();
            zemtest::pressKey(w, Qt::Key_Return);
        });
        ASSERT_NO_FATAL_FAILURE(logOn());
        (void)till->takePrinted();
        break;
    default:
        prepare(row().path);
        walk(row().path);
        break;
    }
    ASSERT_FALSE(HasFatalFailure());

    switch (row().then) {
    case Then::NextSale:
        nextSale();
        liftFault();
        break;
    case Then::Restart:
        ASSERT_NO_FATAL_FAILURE(restart());
        liftFault();
        nextSale();
        break;
    case Then::OffLineClosing:
        ASSERT_NO_FATAL_FAILURE(offLineClosing());
        liftFault();
        break;
    case Then::ReturnOfIt:
        returnIt();
        liftFault();
        break;
    case Then::BackOnLine:
        liftFault();
        ASSERT_NO_FATAL_FAILURE(restart());
        nextSale();
        break;
    }
    // The on-line start sends whatever still waits; the one after finds nothing to tell.
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(OnOffLineSel, 1);
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(OnOffLineSel, 1);
    EXPECT_EQ(occurrences(till->allPrinted(), DrawerKick), drawerKicks)
        << "one drawer opening per completed payment";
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
