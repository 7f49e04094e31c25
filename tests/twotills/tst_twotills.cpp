// Two checkouts of one shop working at the same time through their windows, on one
// PostgreSQL main database. This process is checkout 1; it starts checkout 2 as a second
// process of this program. Each has its own local SQLite database, its own stand-in KICC
// agent and its own relay in front of the main database, which it cuts mid-run: both sell
// off-line, find the main database again at their next start and send what they sold.
// The two meet at named barriers (files in a shared folder). At the end the stored rows
// are checked against what each cashier saw.

#include "demoshop.h"
#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/saleslots.h"
#include "schema/createtables.h"
#include "support/dbfixture.h"
#include "support/filebarrier.h"
#include "support/tcpproxy.h"
#include "support/testsupport.h"
#include "support/tilldriver.h"
#include "support/windowdriver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace twotills {

// Environment of the second checkout: the shared folder and the main database's name.
const char *const SecondFolderVar = "ZEM_TWOTILLS_SECOND";
const char *const MainNameVar = "ZEM_TWOTILLS_MAIN";
const char *const GoodsVar = "ZEM_TWOTILLS_GOODS";

// Waits are generous: two checkouts share a loaded machine.
constexpr int BarrierWaitMs = 180000;
constexpr int StepWaitMs = 60000;
using Barrier = zemtest::FileBarrier;

// The goods every sale holds: goods A (its quantity numbers the sale of the checkout) and
// one of three others, chosen so that no two sales of a checkout have the same total.
struct Goods
{
    QString barcode;
    qint64 price = 0;
};
constexpr int GoodsUsed = 4;

// One sale as the cashier saw it.
struct Seen
{
    QString kind; // "cash", "card"
    qint64 total = 0;
    qint32 receiptNo = 0; // the slip number printed on the receipt
    bool online = true;
    QString date;
};

QString seenLine(const Seen &s)
{
    return QStringLiteral("%1;%2;%3;%4;%5")
        .arg(s.kind)
        .arg(s.total)
        .arg(s.receiptNo)
        .arg(s.online ? 1 : 0)
        .arg(s.date);
}

Seen seenFromLine(const QString &line)
{
    const QStringList f = line.split(u';');
    Seen s;
    if (f.size() == 5) {
        s.kind = f[0];
        s.total = f[1].toLongLong();
        s.receiptNo = f[2].toInt();
        s.online = f[3] == u"1";
        s.date = f[4];
    }
    return s;
}

qint64 amountOf(QString text)
{
    return text.remove(u',').trimmed().toLongLong();
}

// The log-on takes no main database setting without a password; a server that asks none
// (the throw-away one of the tests) ignores what it is given.
QString logOnPassword(const zemtest::PgServer &server)
{
    return server.password.isEmpty() ? QStringLiteral("unused") : server.password;
}

// One checkout: its home folder, relay, agent and cashier, and what the cashier saw.
class Till
{
public:
    Till(const QString &home, const QList<Goods> &goods)
        : m_home(home)
        , m_goods(goods)
        , m_agent(QStringLiteral(ZEM_KICCAGENT_PROGRAM),
              {QStringLiteral("--log"), QDir(home).filePath(QStringLiteral("agent.log"))})
    {
    }

    // The till's settings written as the settings window would, before its log-on.
    void setUp(int posNo, const QString &mainName)
    {
        const QString &home = m_home;
        qputenv("ZEMPOS_HOME", home.toLocal8Bit());
        ResetRunState();
        zem::resetSetupPos();
        // Both clocks stand at the same minute, the minute the slip numbers start from:
        // each checkout has its own run of numbers in it, and the two runs meet.
        zem::setClockForTest(QDateTime(QDate::currentDate(), QTime(10, 0)));
        ASSERT_NE(m_agent.port(), 0) << "the stand-in agent did not start";
        ASSERT_EQ(m_goods.size(), GoodsUsed);
        const auto server = zemtest::pgServer();
        ASSERT_TRUE(server);
        m_proxy = std::make_unique<zemtest::TcpProxy>(server->host, quint16(server->port));
        zemtest::TillSetup setup;
        setup.mainText
            = zem::joinConnectionText(QStringLiteral("127.0.0.1:%1").arg(m_proxy->port()),
                zem::PostgresDriver, server->user, logOnPassword(*server), mainName);
        setup.localText = zem::joinConnectionText(
            {}, zem::SqliteDriver, {}, {}, QDir(home).filePath(QStringLiteral("pos.db")));
        setup.posNo = posNo;
        setup.printerFile = QDir(home).filePath(QStringLiteral("printer.bin"));
        setup.kiccPort = m_agent.port();
        setup.coinDispenser = false;
        setup.vanWaitSeconds = 60;
        zemtest::TillDriver::saveSettings(setup);
        // The master data comes down at the first start, so goods are found off-line too.
        EXPECT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection,
            QStringLiteral("giSetCcNot"), QStringLiteral("0")));
    }

    ~Till()
    {
        m_cashier.reset();
        zem::resetClockForTest();
        zem::closeConnections();
        ResetRunState();
        zem::resetSetupPos();
    }

    zemtest::TillDriver &cashier() { return *m_cashier; }
    const std::vector<Seen> &seen() const { return m_seen; }

    bool logOn()
    {
        m_cashier = std::make_unique<zemtest::TillDriver>();
        return m_cashier->logOn(zem::demo::DemoUser, zem::demo::DemoPassword, true)
            && OnOffLineSel == 1;
    }

    bool waitOffline()
    {
        return zemtest::waitUntil(
            [&] { return m_cashier->label("ZemOnOffLbl") == u"오프라인"; }, StepWaitMs);
    }

    // The exit command, then the next log-on on-line: what was sold off-line goes up.
    void logOnAgain()
    {
        m_cashier->exit();
        ASSERT_FALSE(MainCn.isOpen());
        ASSERT_TRUE(m_proxy->restore());
        ASSERT_TRUE(logOn());
    }

    // Goods A by the sale's number, then the other goods.
    void ringUp(int other)
    {
        ++m_saleNo;
        m_cashier->typeCode(m_goods[0].barcode, m_saleNo + 1);
        m_cashier->scan(m_goods[other].barcode);
        EXPECT_EQ(m_cashier->gridLines(), 2);
        EXPECT_EQ(amountOf(m_cashier->totalText()),
            m_goods[0].price * (m_saleNo + 1) + m_goods[other].price);
    }

    // The payment window paid in cash (with change) or by card.
    void pay(const QString &kind)
    {
        const qint64 total = amountOf(m_cashier->totalText());
        ASSERT_GT(total, 0);
        m_cashier->takePrinted();
        const zemtest::Paid paid = kind == u"cash"
            ? m_cashier->payCash(QString::number((total / 10000 + 1) * 10000))
            : m_cashier->payCard();
        ASSERT_EQ(PanLineCount(), 0) << kind.toStdString() << " sale of " << total;
        EXPECT_EQ(amountOf(paid.total), total);
        Seen s;
        s.kind = kind;
        s.total = total;
        s.online = OnOffLineSel == 1;
        s.date = gsPanDay;
        s.receiptNo = receiptNumber(m_cashier->takePrinted());
        EXPECT_GT(s.receiptNo, 0) << "no receipt for the sale of " << total;
        m_seen.push_back(s);
    }

    void cutMainDatabase() { m_proxy->cut(); }

    void hold()
    {
        m_cashier->hold();
        EXPECT_EQ(m_cashier->gridLines(), 0);
    }

    void recall()
    {
        m_cashier->recallHeld(0);
        EXPECT_EQ(m_cashier->gridLines(), 2);
    }

    // The slip number of a receipt: the right end of its time line.
    static qint32 receiptNumber(const QByteArray &printed)
    {
        QStringDecoder decoder("windows-949");
        const QString text = decoder.decode(printed);
        static const QRegularExpression timeLine(QStringLiteral("Time: [0-9:]+ +([0-9]+)\r\n"));
        const QRegularExpressionMatch match = timeLine.match(text);
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    }

private:
    QString m_home;
    QList<Goods> m_goods;
    zemtest::AgentProcess m_agent;
    std::unique_ptr<zemtest::TcpProxy> m_proxy;
    std::unique_ptr<zemtest::TillDriver> m_cashier;
    std::vector<Seen> m_seen;
    int m_saleNo = 0;
};

// The day of one checkout, in step with the other at each barrier.
void workTheDay(Till &till, int posNo, const Barrier &barrier)
{
    std::unique_ptr<::testing::ScopedTrace> phase;
    const auto enter = [&](const char *name) {
        phase.reset();
        phase = std::make_unique<::testing::ScopedTrace>(__FILE__, __LINE__, name);
    };
    enter("first log-on");
    ASSERT_TRUE(till.logOn());
    ASSERT_EQ(till.cashier().label("ZemOnOffLbl"), u"온라인");
    ASSERT_TRUE(barrier.meet(QStringLiteral("open")));

    // On-line, both at once: cash and card sales, a sale held while another is paid.
    enter("on-line sales");
    for (int round = 0; round < 2; ++round) {
        till.ringUp(1);
        ASSERT_NO_FATAL_FAILURE(till.pay(QStringLiteral("cash")));
        till.ringUp(2);
        ASSERT_NO_FATAL_FAILURE(till.pay(QStringLiteral("card")));
    }
    till.ringUp(3);
    till.hold();
    till.ringUp(1);
    ASSERT_NO_FATAL_FAILURE(till.pay(QStringLiteral("card")));
    till.recall();
    ASSERT_NO_FATAL_FAILURE(till.pay(QStringLiteral("cash")));
    ASSERT_TRUE(barrier.meet(QStringLiteral("online")));

    // The main database goes away with a sale on screen; the window goes off-line by itself.
    enter("off-line sales");
    till.ringUp(2);
    till.cutMainDatabase();
    ASSERT_TRUE(till.waitOffline());
    ASSERT_NO_FATAL_FAILURE(till.pay(QStringLiteral("cash")));
    till.ringUp(3);
    ASSERT_NO_FATAL_FAILURE(till.pay(QStringLiteral("card")));
    till.ringUp(1);
    ASSERT_NO_FATAL_FAILURE(till.pay(QStringLiteral("cash")));
    ASSERT_TRUE(barrier.meet(QStringLiteral("offline")));

    // Checkout 1 finds the main database first, sends, and sells on past its own run of
    // numbers into the numbers checkout 2 used off-line; checkout 2's off-line sales then
    // meet those numbers taken when they are sent.
    enter("checkout 1 back first");
    if (posNo == 1) {
        ASSERT_NO_FATAL_FAILURE(till.logOnAgain());
        for (int sale = 0; sale < 6; ++sale) {
            till.ringUp(1 + sale % 3);
            ASSERT_NO_FATAL_FAILURE(
                till.pay(sale % 2 == 0 ? QStringLiteral("cash") : QStringLiteral("card")));
        }
    }
    ASSERT_TRUE(barrier.meet(QStringLiteral("first back")));
    enter("checkout 2 back");
    if (posNo == 2) {
        ASSERT_NO_FATAL_FAILURE(till.logOnAgain());
    }
    ASSERT_EQ(till.cashier().label("ZemOnOffLbl"), u"온라인");
    ASSERT_TRUE(barrier.meet(QStringLiteral("back")));

    // Both on-line again at once.
    enter("both on-line again");
    for (int round = 0; round < 2; ++round) {
        till.ringUp(2);
        ASSERT_NO_FATAL_FAILURE(till.pay(QStringLiteral("card")));
        till.ringUp(1);
        ASSERT_NO_FATAL_FAILURE(till.pay(QStringLiteral("cash")));
    }
    ASSERT_TRUE(barrier.meet(QStringLiteral("closed")));
    till.cashier().exit();
}

QString goodsText(const QList<Goods> &goods)
{
    QStringList texts;
    for (const Goods &g : goods)
        texts << g.barcode + u':' + QString::number(g.price);
    return texts.join(u',');
}

QList<Goods> goodsFromText(const QString &text)
{
    QList<Goods> goods;
    for (const QString &item : text.split(u',', Qt::SkipEmptyParts))
        goods.append({item.section(u':', 0, 0), item.section(u':', 1).toLongLong()});
    return goods;
}

// The demo shop's master data on the main database; the goods the sales use, at their
// plain price (no second price, promotion or bundle).
QList<Goods> makeShop(const zemtest::PgScratchDatabase &scratch)
{
    QList<Goods> goods;
    const QString name = QStringLiteral("twotills_setup");
    {
        QSqlDatabase db = scratch.open(name);
        EXPECT_TRUE(db.isOpen());
        QString error;
        EXPECT_TRUE(zem::provisionMainDatabase(db, {}, nullptr, &error)) << error.toStdString();
        EXPECT_TRUE(zem::demo::fillMasterData(db, {60, 20}, &error)) << error.toStdString();
        QSqlQuery query = zemtest::runSql(db,
            QStringLiteral("Select GcdBarcode, GcdMech From GdsCode Where GcdBarcode Like '880%' "
                           "And GcdMech > 0 And GcdMech2 = GcdMech "
                           "And COALESCE(GcdStDtSale, '') = '' "
                           "And GcdKey Not In (Select BssNo2 From BssCode) Order By GcdKey"));
        while (query.next() && goods.size() < GoodsUsed) {
            const Goods candidate {
                query.value(0).toString().trimmed(), qint64(query.value(1).toDouble())};
            // Two sales of one checkout differ in their total when no two prices of the
            // other goods differ by a multiple of goods A's price.
            bool fits = true;
            for (qsizetype i = 1; i < goods.size() && fits; ++i)
                fits = (candidate.price - goods[i].price) % goods[0].price != 0;
            if (fits)
                goods.append(candidate);
        }
    }
    QSqlDatabase::removeDatabase(name);
    return goods;
}

// The home folder of a checkout, made on first use.
QString homeOf(const QString &folder, int posNo)
{
    const QString home = QDir(folder).filePath(QStringLiteral("till%1").arg(posNo));
    QDir().mkpath(home);
    return home;
}

void writeSeen(const QString &file, const std::vector<Seen> &seen)
{
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const Seen &s : seen)
        out.write((seenLine(s) + u'\n').toUtf8());
}

std::vector<Seen> readSeen(const QString &file)
{
    std::vector<Seen> seen;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return seen;
    for (const QByteArray &line : in.readAll().split('\n')) {
        if (!line.isEmpty())
            seen.push_back(seenFromLine(QString::fromUtf8(line)));
    }
    return seen;
}

// Checkout 2, run by the second process.
void secondCheckout()
{
    const QString folder = qEnvironmentVariable(SecondFolderVar);
    std::vector<Seen> seen;
    {
        Till till(homeOf(folder, 2), goodsFromText(qEnvironmentVariable(GoodsVar)));
        till.setUp(2, qEnvironmentVariable(MainNameVar));
        if (!::testing::Test::HasFatalFailure())
            workTheDay(till, 2, Barrier(folder, 2, 1));
        seen = till.seen();
    }
    writeSeen(QDir(folder).filePath(QStringLiteral("seen.2")), seen);
}

QString fileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder("windows-949");
    return decoder.decode(file.readAll());
}

struct StoredSlip
{
    qint32 number;
    qint64 total;
};

// Sale slips of a checkout in a table of the sale-slip layout (condition: more of the where).
std::vector<StoredSlip> storedSlips(
    const QSqlDatabase &db, const QString &table, int posNo, const QString &condition = {})
{
    std::vector<StoredSlip> slips;
    QSqlQuery query = zemtest::runSql(db,
        QStringLiteral("Select PctChtNo, PctHab From ") + table
            + QStringLiteral(" Where PctPosNo = ? And PctYear <> 0") + condition,
        {posNo});
    while (query.next())
        slips.push_back({query.value(0).toInt(), qint64(query.value(1).toDouble())});
    return slips;
}

// Checks what a checkout stored against what its cashier saw; the number of off-line sales
// that took another number on the main database when they were sent.
void checkCheckout(int posNo, const std::vector<Seen> &seen, const QString &home,
    const std::vector<StoredSlip> &onMain, int &renumbered)
{
    SCOPED_TRACE(QStringLiteral("checkout %1").arg(posNo).toStdString());
    ASSERT_FALSE(seen.empty());
    const QString connection = QStringLiteral("twotills_local_%1").arg(posNo);
    {
        QSqlDatabase local = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        local.setDatabaseName(QDir(home).filePath(QStringLiteral("pos.db")));
        ASSERT_TRUE(local.open());
        const std::vector<StoredSlip> kept = storedSlips(local, QStringLiteral("PanChitCs"), posNo,
            QStringLiteral(" And COALESCE(PctSss9, 0) = 0"));
        // One stored slip per sale, under the number its receipt shows, with its total.
        EXPECT_EQ(kept.size(), seen.size());
        std::map<qint32, qint64> byNumber;
        for (const StoredSlip &slip : kept)
            EXPECT_TRUE(byNumber.emplace(slip.number, slip.total).second)
                << "slip number " << slip.number << " stored twice";
        for (const Seen &s : seen) {
            const auto found = byNumber.find(s.receiptNo);
            ASSERT_NE(found, byNumber.end()) << "receipt " << s.receiptNo << " not stored";
            EXPECT_EQ(found->second, s.total) << "receipt " << s.receiptNo;
        }
        // Nothing waits to be sent, no held sale is left.
        QSqlQuery unsent = zemtest::runSql(local, QStringLiteral("Select Count(*) From PanChit"));
        ASSERT_TRUE(unsent.next());
        EXPECT_EQ(unsent.value(0).toInt(), 0) << "sales left unsent";
        QSqlQuery held = zemtest::runSql(
            local, QStringLiteral("Select Count(*) From WatChitCs Where COALESCE(WctSss9, 0) = 0"));
        ASSERT_TRUE(held.next());
        EXPECT_EQ(held.value(0).toInt(), 0) << "a held sale was left";
        // The card sales are stored with the masked card number the agent gave.
        QSqlQuery cards = zemtest::runSql(local,
            QStringLiteral(
                "Select PctCardNo1 From PanChitCs Where PctCard1 <> 0 And PctYear <> 0"));
        int cardRows = 0;
        while (cards.next()) {
            ++cardRows;
            EXPECT_EQ(cards.value(0).toString().trimmed(), u"949094******1234");
        }
        EXPECT_EQ(cardRows, std::count_if(seen.begin(), seen.end(), [](const Seen &s) {
            return s.kind == u"card";
        }));
        EXPECT_EQ(
            zemtest::fullCardNumbers(zemtest::allTableTexts(local).join(u'\n')), QStringList());
    }
    QSqlDatabase::removeDatabase(connection);

    // The main database holds each sale once: an on-line sale under its receipt's number,
    // an off-line one under the number it took when it was sent.
    renumbered = 0;
    std::multimap<qint64, qint32> mainByTotal;
    for (const StoredSlip &slip : onMain)
        mainByTotal.emplace(slip.total, slip.number);
    EXPECT_EQ(onMain.size(), seen.size());
    for (const Seen &s : seen) {
        EXPECT_EQ(mainByTotal.count(s.total), 1u) << "sale of " << s.total;
        const auto found = mainByTotal.find(s.total);
        if (found != mainByTotal.end() && s.online) {
            EXPECT_EQ(found->second, s.receiptNo) << "sale of " << s.total;
        }
        renumbered += found != mainByTotal.end() && !s.online && found->second != s.receiptNo;
    }
    EXPECT_EQ(
        zemtest::fullCardNumbers(fileText(QDir(home).filePath(QStringLiteral("printer.bin")))),
        QStringList());
    EXPECT_EQ(zemtest::fullCardNumbers(fileText(QDir(home).filePath(QStringLiteral("agent.log")))),
        QStringList());
}

TEST(TwoTills, BothSellAtOnceLoseTheMainDatabaseAndSendAfterwards)
{
    ZEM_REQUIRE_PG();
    zemtest::PgScratchDatabase scratch;
    ASSERT_TRUE(scratch.isValid());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray home = qgetenv("ZEMPOS_HOME");
    QProcess second;
    std::vector<Seen> seen1;
    {
        const QList<Goods> goods = makeShop(scratch);
        ASSERT_EQ(goods.size(), GoodsUsed);
        Till till(homeOf(folder.path(), 1), goods);
        ASSERT_NO_FATAL_FAILURE(till.setUp(1, scratch.name()));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(SecondFolderVar), folder.path());
        environment.insert(QLatin1String(MainNameVar), scratch.name());
        environment.insert(QLatin1String(GoodsVar), goodsText(goods));
        second.setProcessEnvironment(environment);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.setStandardOutputFile(folder.filePath(QStringLiteral("second.out")));
        second.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(second.waitForStarted(StepWaitMs));
        workTheDay(till, 1, Barrier(folder.path(), 1, 2));
        seen1 = till.seen();
    }
    qputenv("ZEMPOS_HOME", home);
    const bool finished
        = zemtest::waitUntil([&] { return second.state() == QProcess::NotRunning; }, BarrierWaitMs);
    if (!finished)
        second.kill();
    second.waitForFinished(StepWaitMs);
    const bool secondPassed
        = finished && second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0;
    EXPECT_TRUE(secondPassed)
        << "checkout 2:\n"
        << fileText(folder.filePath(QStringLiteral("second.out"))).toStdString();
    if (HasFailure())
        return;
    const std::vector<Seen> seen2 = readSeen(folder.filePath(QStringLiteral("seen.2")));

    QSqlDatabase main = scratch.open(QStringLiteral("twotills_main"));
    ASSERT_TRUE(main.isOpen());
    {
        // Slip numbers are the main database's key, so none is taken twice there.
        QSqlQuery twice = zemtest::runSql(main,
            QStringLiteral("Select PctDate, PctChtNo From PanChit Group By PctDate, PctChtNo "
                           "Having Count(*) > 1"));
        EXPECT_FALSE(twice.next());
        int renumbered1 = -1;
        int renumbered2 = -1;
        checkCheckout(1, seen1, homeOf(folder.path(), 1),
            storedSlips(main, QStringLiteral("PanChit"), 1), renumbered1);
        checkCheckout(2, seen2, homeOf(folder.path(), 2),
            storedSlips(main, QStringLiteral("PanChit"), 2), renumbered2);
        EXPECT_EQ(renumbered1, 0);
        // Checkout 1 took the numbers of checkout 2's off-line sales before they were sent.
        EXPECT_GT(renumbered2, 0);
        // Every goods line reached the main database with its slip.
        QSqlQuery lines = zemtest::runSql(main,
            QStringLiteral("Select Count(*) From PanGods g Where Not Exists (Select 1 From "
                           "PanChit c Where c.PctDate = g.PcgDate And c.PctChtNo = g.PcgChtNo)"));
        ASSERT_TRUE(lines.next());
        EXPECT_EQ(lines.value(0).toInt(), 0);
        QSqlQuery all = zemtest::runSql(main, QStringLiteral("Select Count(*) From PanGods"));
        ASSERT_TRUE(all.next());
        EXPECT_EQ(all.value(0).toInt(), 2 * int(seen1.size() + seen2.size()));
        EXPECT_EQ(
            zemtest::fullCardNumbers(zemtest::allTableTexts(main).join(u'\n')), QStringList());
    }
    main.close();
    main = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("twotills_main"));
}

} // namespace twotills

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    zemtest::prepareTestRun();
    if (qEnvironmentVariableIsSet(twotills::SecondFolderVar)) {
        // The second checkout runs its day as the only test of this process.
        ::testing::RegisterTest("TwoTillsSecond", "Day", nullptr, nullptr, __FILE__, __LINE__,
            []() -> ::testing::Test * {
                struct Day : ::testing::Test
                {
                    void TestBody() override { twotills::secondCheckout(); }
                };
                return new Day;
            });
        GTEST_FLAG_SET(filter, "TwoTillsSecond.*");
    }
    return RUN_ALL_TESTS();
}
