// Two checkouts of one shop working at the same time through their windows, on one
// PostgreSQL main database. This process is checkout 1; it starts checkout 2 as a second
// process of this program. Each has its own local SQLite database, its own stand-in KICC
// agent and its own relay in front of the main database, which it cuts mid-run: both sell
// off-line, find the main database again at their next start and send what they sold.
// The two meet at named barriers (files in a shared folder). At the end the stored rows
// are checked against what each cashier saw.

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "mainwin/sdimainfrm.h"
#include "sale/saleslots.h"
#include "schema/createtables.h"
#include "support/dbfixture.h"
#include "support/filebarrier.h"
#include "support/tcpproxy.h"
#include "support/windowdriver.h"
#include "van/common/vandriver.h"
#include "mainwintest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace twotills {

using zemtest::WindowDriver;
using zemtest::control;
using zemtest::pressKey;
using zemtest::typeText;

// Environment of the second checkout: the shared folder and the main database's name.
const char *const SecondFolderVar = "ZEM_TWOTILLS_SECOND";
const char *const MainNameVar = "ZEM_TWOTILLS_MAIN";

// Waits are generous: two checkouts share a loaded machine.
constexpr int BarrierWaitMs = 180000;
constexpr int StepWaitMs = 60000;
using Barrier = zemtest::FileBarrier;

// The goods of the shop: every sale holds goods A (its quantity numbers the sale, so that
// each sale of a checkout has a total of its own) and one of the others.
struct Goods
{
    qint64 key;
    const char *barcode;
    const char *name;
    qint64 price;
};
const Goods ShopGoods[] = {{101, "8801234567893", "우유", 1500}, {102, "8801234567890", "빵", 2000},
    {103, "8801111111114", "두부", 3300}, {104, "8802222222221", "라면", 4700}};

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

QString labelText(QWidget *window, const char *name)
{
    auto *label = control<QLabel>(window, name);
    return label ? label->text() : QString();
}

qint64 amountOf(const QString &text)
{
    QString digits = text;
    digits.remove(u',');
    return digits.trimmed().toLongLong();
}

// One checkout: its home folder, relay, agent, window and what its cashier saw.
class Till
{
public:
    Till(int posNo, const QString &home, const QString &mainName, bool provision)
        : m_posNo(posNo)
        , m_home(home)
        , m_mainName(mainName)
        , m_agent(QStringLiteral(ZEM_KICCAGENT_PROGRAM),
              {QStringLiteral("--log"), QDir(home).filePath(QStringLiteral("agent.log"))})
    {
        QDir().mkpath(home);
        qputenv("ZEMPOS_HOME", home.toLocal8Bit());
        ResetRunState();
        zem::resetSetupPos();
        ASSERT_GT(m_agent.port(), 0) << "the stand-in agent did not start";
        ASSERT_TRUE(connect());
        mainwintest::prepareTill(provision);
        giSetPosNo = posNo;
        giSetPrintMenu = 1;
        // The master data comes down at the first start, so goods are found off-line too.
        giSetCcNot = 0;
        giSetVan = 1;
        zem::giSetKiccPort = m_agent.port();
        zem::giSetVanWait = 60;
        giSetPrint = 5;
        gsSetPrnPort = printerFile();
    }

    ~Till()
    {
        m_window.reset();
        zem::closeConnections();
        ResetRunState();
        zem::resetSetupPos();
    }

    QString printerFile() const { return QDir(m_home).filePath(QStringLiteral("printer.bin")); }
    QString localFile() const { return QDir(m_home).filePath(QStringLiteral("pos.db")); }
    const std::vector<Seen> &seen() const { return m_seen; }
    SdiMainFrm &window() { return *m_window; }

    // Both databases opened on-line through a fresh relay.
    bool connect()
    {
        const auto server = zemtest::pgServer();
        if (!server)
            return false;
        m_proxy = std::make_unique<zemtest::TcpProxy>(server->host, quint16(server->port));
        gsSetMainDB = zem::joinConnectionText(QStringLiteral("127.0.0.1:%1").arg(m_proxy->port()),
            zem::PostgresDriver, server->user, server->password, m_mainName);
        gsSetPosDB = zem::joinConnectionText({}, zem::SqliteDriver, {}, {}, localFile());
        OnOffLineSel = 1;
        return DbConnectAll() == 0 && OnOffLineSel == 1;
    }

    // The window up as the log-on leaves it: tables made, off-line rows sent.
    void start()
    {
        m_window = std::make_unique<SdiMainFrm>();
        mainwintest::start(*m_window);
    }

    // The exit command, then the next start on-line: what was sold off-line goes up.
    void restartOnline()
    {
        m_window->FileMenuExit_Click();
        ASSERT_FALSE(MainCn.isOpen());
        m_window.reset();
        ASSERT_TRUE(connect());
        start();
    }

    void cut() { m_proxy->cut(); }

    bool waitOffline()
    {
        return zemtest::waitUntil(
            [&] { return labelText(m_window.get(), "ZemOnOffLbl") == u"오프라인"; },
            StepWaitMs);
    }

    // Scanner text into the barcode box, Enter.
    void enter(const QString &text)
    {
        auto *box = control<QLineEdit>(m_window.get(), "ZemBarcodeTxt");
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Goods A by the sale's number, then goods `other`.
    void ringUp(int other)
    {
        ++m_saleNo;
        enter(QString::fromLatin1(ShopGoods[0].barcode));
        enter(QString::number(m_saleNo + 1));
        enter(QString::fromLatin1(ShopGoods[other].barcode));
        EXPECT_EQ(PanLineCount(), 2);
    }

    qint64 screenTotal() { return amountOf(labelText(m_window.get(), "ZemTotHabLbl")); }

    // Space on the empty barcode box; the payment window paid in cash or by card.
    void pay(const QString &kind)
    {
        const qint64 total = screenTotal();
        ASSERT_GT(total, 0);
        const qint64 printedBefore = QFile(printerFile()).size();
        WindowDriver driver(StepWaitMs);
        driver.allow(QStringLiteral("VanCardFrm"));
        if (kind == u"cash") {
            driver.expect(QStringLiteral("CashFrm"), [total](QWidget *w) {
                typeText(w, QString::number((total / 10000 + 1) * 10000));
                pressKey(w, Qt::Key_Return);
                pressKey(w, Qt::Key_Return);
            });
        } else {
            driver.expect(QStringLiteral("CashFrm"), [](QWidget *w) {
                pressKey(w, Qt::Key_F2);
                // The card box holds the whole amount; leaving it asks for the approval.
                QTimer::singleShot(0, w, [w] { pressKey(w, Qt::Key_Return); });
            });
            driver.expect(QStringLiteral("CardFrm"), [](QWidget *w) {
                QTest::keyClick(control<QLineEdit>(w, "CardGbnTxt"), Qt::Key_Return);
            });
        }
        pressKey(m_window.get(), Qt::Key_Space);
        ASSERT_TRUE(zemtest::waitUntil(
            [&] { return driver.done() && QApplication::activeModalWidget() == nullptr; },
            StepWaitMs))
            << kind.toStdString() << " sale of " << total << " did not complete";
        ASSERT_EQ(PanLineCount(), 0) << kind.toStdString() << " sale of " << total;
        Seen s;
        s.kind = kind;
        s.total = total;
        s.online = OnOffLineSel == 1;
        s.date = gsPanDay;
        s.receiptNo = lastReceiptNumber(printedBefore);
        EXPECT_GT(s.receiptNo, 0) << "no receipt for the sale of " << total;
        m_seen.push_back(s);
    }

    // Page Down with goods on screen: the sale is held and the window cleared.
    void hold()
    {
        pressKey(m_window.get(), Qt::Key_PageDown);
        EXPECT_EQ(PanLineCount(), 0);
    }

    // Page Down on an empty sale: the held-slip list, its one row taken with Enter.
    void recall()
    {
        WindowDriver driver(StepWaitMs);
        driver.expect(QStringLiteral("WatHelpFrm"), [](QWidget *w) {
            auto *grid = control<QTableWidget>(w, "vaSpread1");
            auto *poll = new QTimer(w);
            QObject::connect(poll, &QTimer::timeout, w, [w, grid, poll] {
                if (!control<QLabel>(w, "DataLoadLbl")->isHidden() || grid->rowCount() != 1)
                    return;
                poll->stop();
                pressKey(w, Qt::Key_Return);
            });
            poll->start(10);
        });
        pressKey(m_window.get(), Qt::Key_PageDown);
        EXPECT_TRUE(zemtest::waitUntil([&] { return driver.done(); }, StepWaitMs));
        EXPECT_EQ(PanLineCount(), 2);
    }

    // The slip number of the receipt printed after offset: the right end of its time line.
    qint32 lastReceiptNumber(qint64 offset) const
    {
        QFile file(printerFile());
        if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
            return 0;
        QStringDecoder decoder("windows-949");
        const QString text = decoder.decode(file.readAll());
        static const QRegularExpression timeLine(QStringLiteral("Time: [0-9:]+ +([0-9]+)\r\n"));
        const QRegularExpressionMatch match = timeLine.match(text);
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    }

private:
    int m_posNo;
    QString m_home;
    QString m_mainName;
    zemtest::AgentProcess m_agent;
    std::unique_ptr<zemtest::TcpProxy> m_proxy;
    std::unique_ptr<SdiMainFrm> m_window;
    std::vector<Seen> m_seen;
    int m_saleNo = 0;
};

// The day of one checkout, in step with the other at each barrier.
void workTheDay(Till &till, const Barrier &barrier)
{
    ASSERT_NO_FATAL_FAILURE(till.start());
    ASSERT_EQ(labelText(&till.window(), "ZemOnOffLbl"), u"온라인");
    ASSERT_TRUE(barrier.meet(QStringLiteral("open")));

    // On-line, both at once: cash and card sales, a sale held while another is paid.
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
    till.ringUp(2);
    till.cut();
    ASSERT_TRUE(till.waitOffline());
    ASSERT_NO_FATAL_FAILURE(till.pay(QStringLiteral("cash")));
    till.ringUp(3);
    ASSERT_NO_FATAL_FAILURE(till.pay(QStringLiteral("card")));
    till.ringUp(1);
    ASSERT_NO_FATAL_FAILURE(till.pay(QStringLiteral("cash")));
    ASSERT_TRUE(barrier.meet(QStringLiteral("offline")));

    // Both start again on-line at the same time and send what they sold meanwhile.
    ASSERT_NO_FATAL_FAILURE(till.restartOnline());
    ASSERT_EQ(labelText(&till.window(), "ZemOnOffLbl"), u"온라인");
    ASSERT_TRUE(barrier.meet(QStringLiteral("back")));
    for (int round = 0; round < 2; ++round) {
        till.ringUp(2);
        ASSERT_NO_FATAL_FAILURE(till.pay(QStringLiteral("card")));
        till.ringUp(1);
        ASSERT_NO_FATAL_FAILURE(till.pay(QStringLiteral("cash")));
    }
    ASSERT_TRUE(barrier.meet(QStringLiteral("closed")));
    till.window().FileMenuExit_Click();
}

QString homeOf(const QString &folder, int posNo)
{
    return QDir(folder).filePath(QStringLiteral("till%1").arg(posNo));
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
        Till till(2, homeOf(folder, 2), qEnvironmentVariable(MainNameVar), false);
        if (!::testing::Test::HasFatalFailure())
            workTheDay(till, Barrier(folder, 2, 1));
        seen = till.seen();
    }
    writeSeen(QDir(folder).filePath(QStringLiteral("seen.2")), seen);
}

// Digit runs as long as a card number that pass the card number check.
QStringList fullCardNumbers(const QString &text)
{
    static const QRegularExpression run(QStringLiteral("(?<![0-9])[0-9]{15,19}(?![0-9])"));
    QStringList found;
    for (auto it = run.globalMatch(text); it.hasNext();) {
        const QString digits = it.next().captured(0);
        int sum = 0;
        for (qsizetype i = 0; i < digits.size(); ++i) {
            int d = digits.at(digits.size() - 1 - i).digitValue();
            if (i % 2 == 1 && (d *= 2) > 9)
                d -= 9;
            sum += d;
        }
        if (sum % 10 == 0)
            found << digits;
    }
    return found;
}

// Every text value of every table of the database.
QString allText(const QSqlDatabase &db)
{
    QString text;
    for (const QString &table : db.tables()) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("Select * From ") + table))
            continue;
        while (query.next()) {
            for (int i = 0; i < query.record().count(); ++i)
                text += query.value(i).toString() + u'|';
        }
        text += u'\n';
    }
    return text;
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

void checkCheckout(int posNo, const std::vector<Seen> &seen, const QString &home,
    const std::vector<StoredSlip> &onMain)
{
    SCOPED_TRACE(QStringLiteral("checkout %1").arg(posNo).toStdString());
    ASSERT_FALSE(seen.empty());
    const QString connection = QStringLiteral("twotills_local_%1").arg(posNo);
    {
        QSqlDatabase local = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        local.setDatabaseName(QDir(home).filePath(QStringLiteral("pos.db")));
        ASSERT_TRUE(local.open());
        const std::vector<StoredSlip> kept = storedSlips(
            local, QStringLiteral("PanChitCs"), posNo, QStringLiteral(" And COALESCE(PctSss9, 0) = 0"));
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
        QSqlQuery held = zemtest::runSql(local,
            QStringLiteral("Select Count(*) From WatChitCs Where COALESCE(WctSss9, 0) = 0"));
        ASSERT_TRUE(held.next());
        EXPECT_EQ(held.value(0).toInt(), 0) << "a held sale was left";
        // The card sales are stored with the masked card number the agent gave.
        QSqlQuery cards = zemtest::runSql(local,
            QStringLiteral("Select PctCardNo1 From PanChitCs Where PctCard1 <> 0 And PctYear <> 0"));
        int cardRows = 0;
        while (cards.next()) {
            ++cardRows;
            EXPECT_EQ(cards.value(0).toString().trimmed(), u"949094******1234");
        }
        EXPECT_EQ(cardRows,
            std::count_if(seen.begin(), seen.end(), [](const Seen &s) { return s.kind == u"card"; }));
        EXPECT_EQ(fullCardNumbers(allText(local)), QStringList());
    }
    QSqlDatabase::removeDatabase(connection);

    // The main database holds each sale once: an on-line sale under its receipt's number,
    // an off-line one under the number it took when it was sent.
    std::multimap<qint64, qint32> mainByTotal;
    for (const StoredSlip &slip : onMain)
        mainByTotal.emplace(slip.total, slip.number);
    EXPECT_EQ(onMain.size(), seen.size());
    for (const Seen &s : seen) {
        EXPECT_EQ(mainByTotal.count(s.total), 1u) << "sale of " << s.total;
        const auto found = mainByTotal.find(s.total);
        if (found != mainByTotal.end() && s.online)
            EXPECT_EQ(found->second, s.receiptNo) << "sale of " << s.total;
    }
    EXPECT_EQ(fullCardNumbers(fileText(QDir(home).filePath(QStringLiteral("printer.bin")))),
        QStringList());
    EXPECT_EQ(fullCardNumbers(fileText(QDir(home).filePath(QStringLiteral("agent.log")))),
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
        // Checkout 1 makes the shop: the main database's tables and goods.
        Till till(1, homeOf(folder.path(), 1), scratch.name(), true);
        ASSERT_FALSE(HasFatalFailure());
        for (const Goods &g : ShopGoods) {
            zemtest::runSql(MainCn,
                QStringLiteral("Insert Into GdsCode (GcdKey, GcdNo, GcdBarcode, GcdName, GcdMech) "
                               "Values (?, ?, ?, ?, ?)"),
                {qlonglong(g.key), qlonglong(10010000 + g.key), QString::fromLatin1(g.barcode),
                    QString::fromUtf8(g.name), qlonglong(g.price)});
            zemtest::runSql(MainCn,
                QStringLiteral("Insert Into BarCode (BarBarcode, BarGubun, BarGdsKey) "
                               "Values (?, 0, ?)"),
                {QString::fromLatin1(g.barcode), qlonglong(g.key)});
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(SecondFolderVar), folder.path());
        environment.insert(QLatin1String(MainNameVar), scratch.name());
        second.setProcessEnvironment(environment);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.setStandardOutputFile(folder.filePath(QStringLiteral("second.out")));
        second.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(second.waitForStarted(StepWaitMs));
        workTheDay(till, Barrier(folder.path(), 1, 2));
        seen1 = till.seen();
    }
    qputenv("ZEMPOS_HOME", home);
    const bool finished = zemtest::waitUntil(
        [&] { return second.state() == QProcess::NotRunning; }, BarrierWaitMs);
    if (!finished)
        second.kill();
    second.waitForFinished(StepWaitMs);
    const bool secondPassed = finished && second.exitStatus() == QProcess::NormalExit
        && second.exitCode() == 0;
    EXPECT_TRUE(secondPassed) << "checkout 2:\n"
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
        checkCheckout(1, seen1, homeOf(folder.path(), 1), storedSlips(main, QStringLiteral("PanChit"), 1));
        checkCheckout(2, seen2, homeOf(folder.path(), 2), storedSlips(main, QStringLiteral("PanChit"), 2));
        // Every goods line reached the main database with its slip.
        QSqlQuery lines = zemtest::runSql(main,
            QStringLiteral("Select Count(*) From PanGods g Where Not Exists (Select 1 From "
                           "PanChit c Where c.PctDate = g.PcgDate And c.PctChtNo = g.PcgChtNo)"));
        ASSERT_TRUE(lines.next());
        EXPECT_EQ(lines.value(0).toInt(), 0);
        QSqlQuery all = zemtest::runSql(main, QStringLiteral("Select Count(*) From PanGods"));
        ASSERT_TRUE(all.next());
        EXPECT_EQ(all.value(0).toInt(), 2 * int(seen1.size() + seen2.size()));
        EXPECT_EQ(fullCardNumbers(allText(main)), QStringList());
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
