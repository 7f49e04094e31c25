// A whole shop day at one till, driven through the real windows as the cashier works, once
// with a SQLite main database and once with PostgreSQL. At the end the stored rows are held
// against what the cashier saw, the printed bytes against their golden files, and every
// table, file and agent exchange is searched for a full card number.
#include "daydatabases.h"
#include "demoshop.h"
#include "entry/seeksearch.h"
#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/errorlog.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/utilities.h"
#include "mainwin/sdimainfrm.h"
#include "platform/coindispenser.h"
#include "sale/snapshot.h"
#include "schema/createtables.h"
#include "support/dbfixture.h"
#include "support/tcpproxy.h"
#include "support/testsupport.h"
#include "support/tilldriver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

using zemtest::control;
using zemtest::MainEngine;
using zemtest::Paid;
using zemtest::TillDriver;

namespace shopday {

const QDate Day(2024, 3, 15);
const QString DayText = QStringLiteral("20240315");
const QString SlipPrefix = QStringLiteral("240315-");
constexpr qint64 GoodsKeyBase = 2400000000;

QString fromUtf8(const char *text)
{
    return QString::fromUtf8(text);
}

// The shelf barcode the demo shop gives goods number i.
QString shelfBarcode(int i)
{
    const QString code = QStringLiteral("880%1").arg(100000000 + i);
    return code + EanCheckDigit(code);
}

QString customerCard(int i)
{
    const QString code = QStringLiteral("27%1").arg(i, 10, 10, QLatin1Char('0'));
    return code + EanCheckDigit(code);
}

// Our stand-in of the KICC agent, on a free port, writing each request into a log.
class KiccAgent
{
public:
    explicit KiccAgent(const QString &log)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(ZEM_KICCAGENT_PROGRAM),
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--log"), log,
                QStringLiteral("--clock"), QStringLiteral("240315120000")});
        if (m_process.waitForStarted(10000) && m_process.waitForReadyRead(10000)) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            if (line.startsWith(QStringLiteral("listening ")))
                m_port = quint16(line.section(u' ', 1).toUInt());
        }
    }
    ~KiccAgent()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    quint16 port() const { return m_port; }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// A number of one row of the query (or -1).
qint64 number(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = zemtest::runSql(db, sql, values);
    return query.next() ? qint64(query.value(0).toDouble()) : -1;
}

qint64 won(const QString &shown)
{
    QString digits = shown;
    digits.remove(u',');
    return digits.toLongLong();
}

struct Sale
{
    QString what;
    qint32 chtNo = 0;
    Paid paid;
};

class ShopDay : public ::testing::TestWithParam<MainEngine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == MainEngine::PostgreSQL)
            ZEM_REQUIRE_PG();
        ResetRunState();
        zem::resetSetupPos();
        setClock(QTime(8, 50));
        home = std::make_unique<zemtest::TempHome>();
        ASSERT_NO_FATAL_FAILURE(makeMainDatabase());
        agentLog = home->file(QStringLiteral("agent.log"));
        agent = std::make_unique<KiccAgent>(agentLog);
        ASSERT_NE(agent->port(), 0);
        TillDriver::saveSettings(daytest::tillSetup(*home, mainText, agent->port()));
        // The technical log as the program keeps it, in the till's home folder.
        zem::installErrorLog();
    }

    void TearDown() override
    {
        till.reset();
        zem::removeErrorLog();
        QSqlDatabase::removeDatabase(QStringLiteral("shopday_main"));
        QSqlDatabase::removeDatabase(QStringLiteral("shopday_local"));
        zem::setCoinDispenser(nullptr);
        zem::closeConnections();
        ResetRunState();
        zem::resetSetupPos();
        agent.reset();
        proxy.reset();
        scratch.reset();
        home.reset();
        zem::resetClockForTest();
    }

    static void setClock(QTime time) { zem::setClockForTest(QDateTime(Day, time)); }

    // The clock moves on, and the till's clock tick takes the new time over: the tick is
    // driven here, not waited for.
    void at(QTime time)
    {
        setClock(time);
        if (!till || !till->isLoggedOn())
            return;
        till->window().Timer1_Timer();
        const QString wanted = time.toString(QStringLiteral("HHmmss"));
        EXPECT_TRUE(TillDriver::waitFor([&] { return gsPanTimeNo == wanted; }, 5000))
            << wanted.toStdString();
    }

    // The demo shop's master data on the main database, with one goods number of the
    // keyboard's ten digits; PostgreSQL behind a relay that can cut the line.
    void makeMainDatabase()
    {
        daytest::makeMainDatabase(
            GetParam(), *home, scratch, mainText,
            [this](const zemtest::PgServer &server) {
                proxy = std::make_unique<zemtest::TcpProxy>(server.host, quint16(server.port));
                return QStringLiteral("127.0.0.1:%1").arg(proxy->port());
            },
            [](const QSqlDatabase &db) {
                zemtest::runSql(db, QStringLiteral("Update GdsCode Set GcdNo=? Where GcdKey=?"),
                    {qlonglong(1001001005), qlonglong(GoodsKeyBase + 5)});
            });
    }

    // The main database goes away as the till's once-a-second check sees it: PostgreSQL
    // behind a line that is cut; a SQLite file whose tables no longer answer the probe.
    void loseMainDatabase()
    {
        if (proxy) {
            proxy->cut();
            return;
        }
        sideSql(QStringLiteral("Alter Table SleDate Rename To SleDateGone"));
    }

    void findMainDatabase()
    {
        if (proxy) {
            ASSERT_TRUE(proxy->restore());
            return;
        }
        sideSql(QStringLiteral("Alter Table SleDateGone Rename To SleDate"));
    }

    void sideSql(const QString &sql)
    {
        const QString name = QStringLiteral("shopday_side");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(home->file(QStringLiteral("main.db")));
            ASSERT_TRUE(db.open());
            zemtest::runSql(db, sql);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    // Compares what the printer got in a step with its golden file (ZEM_UPDATE_GOLDEN=1
    // rewrites them); the clock and the agent's approval time are fixed, so nothing is masked.
    void expectPrinted(const QString &name)
    {
        const QByteArray bytes = till->takePrinted();
        printedDocuments << bytes;
        zemtest::expectGoldenBytes(
            bytes, QStringLiteral(ZEM_DAY_GOLDEN "/") + name + QStringLiteral(".bin"));
    }

    // The slip number of the sale just completed.
    qint32 lastSlip() const { return giLastChtNo; }

    Sale done(const QString &what, const Paid &paid)
    {
        Sale sale {what, lastSlip(), paid};
        sales.push_back(sale);
        return sale;
    }

    // Both databases opened again after the run, under names of the test's own.
    QSqlDatabase openChecked(bool mainDatabase)
    {
        return daytest::openDatabase(mainDatabase,
            mainDatabase ? QStringLiteral("shopday_main") : QStringLiteral("shopday_local"), *home,
            scratch);
    }

    // Slip number -> total of the day's sale slips of a table.
    static std::map<qint32, qint64> slipTotals(
        const QSqlDatabase &db, const QString &table, const QString &prefix)
    {
        std::map<qint32, qint64> totals;
        QSqlQuery query = zemtest::runSql(db,
            QStringLiteral("Select %1ChtNo, %1Hab From %2 Where %1Date=? Order By %1ChtNo")
                .arg(prefix, table),
            {DayText});
        while (query.next()) {
            const qint32 chtNo = query.value(0).toInt();
            EXPECT_EQ(totals.count(chtNo), 0u) << table.toStdString() << " slip " << chtNo;
            totals[chtNo] = qint64(query.value(1).toDouble());
        }
        return totals;
    }

    // The action log of the day, step by step: time -> "kind|action" rows.
    static std::map<QString, QStringList> actionLog(const QSqlDatabase &db)
    {
        std::map<QString, QStringList> steps;
        QSqlQuery query = zemtest::runSql(db,
            QStringLiteral("Select PlgTime, PlgSel, PlgText2 From PosLogs Where PlgDate=? "
                           "Order By PlgTime, PlgChtNo, PlgSeq"),
            {DayText});
        while (query.next()) {
            steps[query.value(0).toString().trimmed()]
                << query.value(1).toString() + u'|' + query.value(2).toString().trimmed();
        }
        return steps;
    }

    void checkStoredDay(const std::map<std::string, qint64> &closingShown)
    {
        QSqlDatabase local = openChecked(false);
        QSqlDatabase main = openChecked(true);
        ASSERT_TRUE(local.isOpen());
        ASSERT_TRUE(main.isOpen());

        // Every completed sale once in each database, with the total the cashier saw.
        const auto localSlips
            = slipTotals(local, QStringLiteral("PanChitCs"), QStringLiteral("Pct"));
        const auto mainSlips = slipTotals(main, QStringLiteral("PanChit"), QStringLiteral("Pct"));
        EXPECT_EQ(localSlips, mainSlips);
        EXPECT_EQ(localSlips.size(), sales.size());
        std::set<qint32> numbers;
        for (const Sale &sale : sales) {
            SCOPED_TRACE(sale.what.toStdString());
            EXPECT_TRUE(numbers.insert(sale.chtNo).second) << "slip number twice " << sale.chtNo;
            ASSERT_EQ(localSlips.count(sale.chtNo), 1u) << "slip " << sale.chtNo << " missing";
            if (!sale.paid.total.isEmpty()) {
                EXPECT_EQ(localSlips.at(sale.chtNo), won(sale.paid.total));
            }
        }
        // The lines of each slip add up to its total, in both databases.
        for (const auto &[chtNo, total] : localSlips) {
            EXPECT_EQ(number(local,
                          QStringLiteral("Select Coalesce(Sum(PcgHab), 0) From PanGodsCs "
                                         "Where PcgDate=? And PcgChtNo=?"),
                          {DayText, chtNo}),
                total)
                << "lines of local slip " << chtNo;
            EXPECT_EQ(number(main,
                          QStringLiteral("Select Count(*) From PanGods "
                                         "Where PcgDate=? And PcgChtNo=?"),
                          {DayText, chtNo}),
                number(local,
                    QStringLiteral("Select Count(*) From PanGodsCs Where PcgDate=? And PcgChtNo=?"),
                    {DayText, chtNo}))
                << "lines of main slip " << chtNo;
        }
        // Nothing left unsent, nothing of the off-line copy left behind.
        for (const char *sql :
            {"Select Count(*) From PanChit", "Select Count(*) From PosLogs Where PlgSss1=0"})
            EXPECT_EQ(number(local, QString::fromLatin1(sql)), 0) << sql;
        // Money rows: the cash receipt, the card approvals and their cancel.
        EXPECT_EQ(number(local, QStringLiteral("Select Count(*) From PanMoneyCs")), 1);
        EXPECT_EQ(number(main, QStringLiteral("Select Count(*) From PanMoney")), 1);
        EXPECT_EQ(number(main,
                      QStringLiteral("Select Count(*) From PanChit Where PctCard<>0 "
                                     "And PctCardNo Like '%*%'")),
            3);

        // The closing: shown and stored as the sum of the day, everything settled.
        qint64 dayTotal = 0;
        for (const auto &[chtNo, total] : localSlips)
            dayTotal += total;
        EXPECT_EQ(closingShown.at("ZemHabLbl"), dayTotal);
        EXPECT_EQ(closingShown.at("ZemOutMoneyLbl"), 100000);
        EXPECT_EQ(number(local, QStringLiteral("Select Count(*) From TemDataCs")), 1);
        EXPECT_EQ(number(local, QStringLiteral("Select TemHab From TemDataCs")), dayTotal);
        EXPECT_EQ(number(main, QStringLiteral("Select TemHab From TemData")), dayTotal);
        EXPECT_EQ(number(local, QStringLiteral("Select TemMnyDpsGum From TemDataCs")), 100000);
        EXPECT_EQ(
            number(local, QStringLiteral("Select Count(*) From PanChitCs Where PctSss3=0")), 0);
        EXPECT_EQ(
            number(local, QStringLiteral("Select Count(*) From TemDepsCs Where TmdSss3=0")), 0);

        // No full card number in any table, file of the till or exchange with the agent.
        QStringList everything = zemtest::allTableTexts(local) + zemtest::allTableTexts(main);
        // The database files themselves (with their write-ahead logs) were read row by row
        // above: their raw pages put unrelated codes side by side.
        static const QRegularExpression databaseFile(
            QStringLiteral("(main|local)\\.db(-wal|-shm|-journal)?$"));
        QDirIterator files(home->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (databaseFile.match(file.fileName()).hasMatch())
                continue;
            if (file.open(QIODevice::ReadOnly))
                everything << file.fileName() + u'=' + QString::fromLatin1(file.readAll());
        }
        for (const QString &text : everything) {
            const QStringList found = zemtest::fullCardNumbers(text);
            EXPECT_TRUE(found.isEmpty()) << text.left(200).toStdString();
        }

        // Each completion row carries its sale as the receipt printed it: the customer's and
        // the supplier's fields as their masters hold them.
        for (const Sale &sale : sales) {
            if (sale.what != u"cash" && sale.what != u"credit")
                continue;
            SCOPED_TRACE(sale.what.toStdString());
            QSqlQuery rows = zemtest::runSql(main,
                QStringLiteral("Select PlgText3 From PosLogs Where PlgDate=? And PlgChtNo=? "
                               "And PlgSel=9 And PlgText2=?"),
                {DayText, sale.chtNo, QStringLiteral("계산완결")});
            qint32 completions = 0;
            qint32 snapshots = 0;
            while (rows.next()) {
                ++completions;
                // The credit sale's own row carries no sale; its repayment's does.
                if (rows.value(0).toString().isEmpty())
                    continue;
                ++snapshots;
                ChitHead head;
                ChitLines lines;
                ASSERT_TRUE(zem::saleFromText(rows.value(0).toString(), head, lines));
                const bool customer = sale.what == u"cash";
                QSqlQuery wanted = customer
                    ? zemtest::runSql(main,
                          QStringLiteral("Select CcdNo, CcdName, CcdJuso, CcdTel, CcdHp, CcdEmail "
                                         "From CstCode Where CcdKey=?"),
                          {head.CstKey.toInt()})
                    : zemtest::runSql(main,
                          QStringLiteral("Select TcdNo, TcdName From TrsCode Where TcdKey=?"),
                          {head.TrsKey.toInt()});
                ASSERT_TRUE(wanted.next());
                QStringList master {QString::number(qint64(wanted.value(0).toDouble()))};
                for (int column = 1; column < (customer ? 6 : 2); ++column)
                    master << wanted.value(column).toString().trimmed();
                const QStringList carried = customer
                    ? QStringList({CurToStr(head.CstNo, 0, 0), head.CstName, head.CstJuso,
                          head.CstTel, head.CstHp, head.CstEmail})
                    : QStringList({QString::number(head.TrsNo), head.TrsName});
                EXPECT_FALSE(carried.at(1).isEmpty());
                EXPECT_EQ(carried, master);
            }
            // The credit sale and its repayment complete the same slip.
            EXPECT_EQ(completions, sale.what == u"credit" ? 2 : 1);
            EXPECT_EQ(snapshots, 1);
        }

        // The action log tells the day, step by step.
        const std::map<QString, QString> expected {
            {"090000", "91|시작Kassenor(OnLine)/901|상태/901|상태/901|상태"},
            {"090500", "1|판매/1|판매/1|판매/1|판매/101|고객/2|변경/9|계산시작/9|계산완결"},
            {"092000", "1|판매/1|판매/9|계산시작/9|계산완결"},
            {"093500", "1|판매/1|판매/9|계산시작/9|계산완결"},
            {"100000", "1|판매/1|판매/4|대기저장(,)"},
            {"100500", "1|판매/9|계산시작/9|계산완결"},
            {"101000", "904|로드대기/9|계산시작/5|대기복원/11|대기삭제/9|계산완결"},
            {"103000", "9|계산시작/9|계산완결"},
            {"110000", "103|거래/1|판매/902|설정자동/9|계산시작/9|계산완결"},
            {"113000", "9|계산시작/9|계산완결"},
            {"120000", "1|판매/1|판매/301|배달전표(,)"},
            {"130000", "905|중간입금"},
            {"140000", "91|전환(OffLine)"},
            {"141000", "9|계산시작/1|판매/9|계산완결"},
            {"142000", "9|계산시작/1|판매/9|계산완결"},
            {"150000", "92|종료(OffLine)"},
            {"150500", "91|시작Kassenor(OnLine)/901|상태/901|상태/901|상태"},
            {"180000", "92|종료(OnLine)/8|정산"},
        };
        // Rows of one step have no order between them that both engines keep: compared sorted.
        const auto sorted = [](QStringList rows) {
            rows.sort();
            return rows.join(u'/').toStdString();
        };
        std::map<std::string, std::string> logged;
        for (const auto &[time, rows] : actionLog(main))
            logged[time.toStdString()] = sorted(rows);
        std::map<std::string, std::string> wanted;
        for (const auto &[time, rows] : expected)
            wanted[time.toStdString()] = sorted(rows.split(u'/'));
        EXPECT_EQ(logged, wanted);
        local.close();
        main.close();
    }

    // The technical log names the loss of the main database once and its return once, and
    // the start after it tells what it sent.
    void checkTechnicalLog()
    {
        QFile file(zem::errorLogPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList told;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            if (line.contains(QStringLiteral("the database connection"))
                || line.contains(QStringLiteral("start send:")))
                told << line.section(u' ', 2).section(QStringLiteral(" ("), 0, 0);
        }
        EXPECT_EQ(told,
            QStringList({QStringLiteral("warning: the database connection MainCn is lost"),
                QStringLiteral("info: the database connection MainCn is back"),
                QStringLiteral("info: start send: slips 2 sent, 0 renumbered, 0 held; "
                               "actions 8 sent, 0 held")}))
            << told.join(u'\n').toStdString();
    }

    std::unique_ptr<zemtest::TempHome> home;
    std::unique_ptr<zemtest::PgScratchDatabase> scratch;
    std::unique_ptr<zemtest::TcpProxy> proxy;
    std::unique_ptr<KiccAgent> agent;
    std::unique_ptr<TillDriver> till;
    QString mainText;
    QString agentLog;
    std::vector<Sale> sales;
    QList<QByteArray> printedDocuments;
};

TEST_P(ShopDay, OneTillFromLogOnToClosing)
{
    till = std::make_unique<TillDriver>();
    at(QTime(9, 0));
    ASSERT_TRUE(till->logOn(zem::demo::DemoUser, zem::demo::DemoPassword));
    auto *coins = new zem::CoinDispenserStandIn();
    zem::setCoinDispenser(std::unique_ptr<zem::CoinDispenser>(coins));
    EXPECT_EQ(till->label("ZemOnOffLbl"), fromUtf8("온라인"));

    // 1. Scanner, keyboard number with a quantity, shortcut key and a scale label; a
    // customer card; cash with change whose coins the dispenser pays.
    at(QTime(9, 5));
    till->scan(shelfBarcode(1));
    till->typeCode(QStringLiteral("1001001005"), 3);
    till->shortcutKey(u'q');
    till->scaleBarcode(QStringLiteral("21"), 1, 12900);
    EXPECT_EQ(till->gridLines(), 4);
    EXPECT_EQ(till->cell(2, 4), QStringLiteral("3"));
    till->attachCustomer(customerCard(1));
    EXPECT_FALSE(till->customerName().isEmpty());
    const qint64 firstTotal = won(till->totalText());
    const Sale cash = done(QStringLiteral("cash"), till->payCash(QStringLiteral("50000")));
    EXPECT_EQ(won(cash.paid.total), firstTotal);
    EXPECT_EQ(won(cash.paid.change), 50000 - firstTotal);
    EXPECT_EQ(coins->outCalls(), QList<qint32>({qint32((50000 - firstTotal) % 1000 / 10 * 10)}));
    expectPrinted(QStringLiteral("01_cash_sale"));

    // 2. By card through the agent.
    at(QTime(9, 20));
    till->scan(shelfBarcode(7));
    till->scan(shelfBarcode(25));
    const Sale card = done(QStringLiteral("card"), till->payCard());
    EXPECT_EQ(card.paid.change, QStringLiteral("0"));
    expectPrinted(QStringLiteral("02_card_sale"));

    // 3. Cash with a cash receipt.
    at(QTime(9, 35));
    till->scan(shelfBarcode(15));
    till->scan(shelfBarcode(29));
    done(QStringLiteral("cash receipt"),
        till->payCashWithReceipt(QStringLiteral("20000"), QStringLiteral("01012345678")));
    expectPrinted(QStringLiteral("03_cash_receipt"));

    // 4. A sale held, another rung up and paid meanwhile, the held one recalled and paid.
    at(QTime(10, 0));
    till->scan(shelfBarcode(2));
    till->scan(shelfBarcode(3));
    const QString heldTotal = till->totalText();
    till->hold();
    EXPECT_EQ(till->gridLines(), 0);
    at(QTime(10, 5));
    till->scan(shelfBarcode(13));
    done(QStringLiteral("between"), till->payCash(QStringLiteral("5000")));
    expectPrinted(QStringLiteral("04_between_sale"));
    at(QTime(10, 10));
    till->recallHeld(0);
    EXPECT_EQ(till->gridLines(), 2);
    EXPECT_EQ(till->totalText(), heldTotal);
    done(QStringLiteral("recalled"), till->payCash(QStringLiteral("10000")));
    expectPrinted(QStringLiteral("05_recalled_sale"));

    // 5. The card sale comes back: returned, its card approval cancelled through the agent.
    at(QTime(10, 30));
    till->expect(QStringLiteral("CardFrm"), TillDriver::cardWindow());
    done(QStringLiteral("return"), till->returnSlip(SlipPrefix + QString::number(card.chtNo)));
    EXPECT_EQ(won(sales.back().paid.total), -won(card.paid.total));
    expectPrinted(QStringLiteral("06_card_return"));

    // 6. A supplier's sale on credit, repaid later in cash.
    at(QTime(11, 0));
    till->attachSupplier(QStringLiteral("1"));
    till->scan(shelfBarcode(35));
    const qint64 creditTotal = won(till->totalText());
    till->creditSale();
    const qint32 creditSlip = lastSlip();
    sales.push_back({QStringLiteral("credit"), creditSlip, {}});
    expectPrinted(QStringLiteral("07_credit_sale"));
    EXPECT_EQ(till->gridLines(), 0);
    at(QTime(11, 30));
    // The repayment settles the credit slip itself.
    const Paid repaid
        = till->repayCredit(SlipPrefix + QString::number(creditSlip), QString::number(creditTotal));
    EXPECT_EQ(won(repaid.total), creditTotal);
    EXPECT_EQ(lastSlip(), creditSlip);
    EXPECT_EQ(number(PosCn,
                  QStringLiteral("Select PctOisang From PanChitCs Where PctDate=? And PctChtNo=?"),
                  {DayText, creditSlip}),
        0);
    expectPrinted(QStringLiteral("08_credit_repayment"));

    // 7. A delivery slip.
    at(QTime(12, 0));
    till->scan(shelfBarcode(33));
    till->scan(shelfBarcode(34));
    till->deliverySlip();
    EXPECT_EQ(till->gridLines(), 0);
    expectPrinted(QStringLiteral("09_delivery_slip"));

    // 8. A mid-day deposit.
    at(QTime(13, 0));
    till->deposit(100000);
    expectPrinted(QStringLiteral("10_deposit"));

    // 9. The main database is lost: the till goes off-line by itself and sells on.
    at(QTime(14, 0));
    loseMainDatabase();
    ASSERT_TRUE(TillDriver::waitFor([] { return OnOffLineSel == 2; }, 30000));
    ASSERT_TRUE(TillDriver::waitFor(
        [&] { return till->label("ZemOnOffLbl") == fromUtf8("오프라인"); }, 5000));
    at(QTime(14, 10));
    till->scan(shelfBarcode(9));
    done(QStringLiteral("offline cash"), till->payCash(QStringLiteral("10000")));
    expectPrinted(QStringLiteral("11_offline_cash"));
    at(QTime(14, 20));
    till->scan(shelfBarcode(21));
    done(QStringLiteral("offline card"), till->payCard());
    expectPrinted(QStringLiteral("12_offline_card"));
    at(QTime(15, 0));
    till->exit();

    // 10. Found again: the next log-on sends what was sold off-line.
    findMainDatabase();
    at(QTime(15, 5));
    ASSERT_TRUE(till->logOn(zem::demo::DemoUser, zem::demo::DemoPassword));
    zem::setCoinDispenser(nullptr);
    EXPECT_EQ(OnOffLineSel, 1);

    // 11. The closing: its totals against the sum of the day, settled and printed.
    at(QTime(18, 0));
    std::map<std::string, qint64> shown;
    till->closeTill([&](QWidget *w) {
        for (const char *name :
            {"ZemHabLbl", "ZemMoneyLbl", "ZemCardLbl", "ZemOutMoneyLbl", "ZemOisangLbl"})
            shown[name] = won(control<QLabel>(w, name)->text());
    });
    expectPrinted(QStringLiteral("13_closing"));
    till->exit();

    // --- what was stored against what the cashier saw ---------------------------------------
    ASSERT_NO_FATAL_FAILURE(checkStoredDay(shown));
    ASSERT_NO_FATAL_FAILURE(checkTechnicalLog());
}

INSTANTIATE_TEST_SUITE_P(Engines, ShopDay,
    ::testing::Values(MainEngine::SQLite, MainEngine::PostgreSQL), zemtest::engineName);

} // namespace shopday
