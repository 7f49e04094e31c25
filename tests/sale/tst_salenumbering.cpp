#include "savefixture.h"

#include "foundation/connections.h"
#include "foundation/numbering.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/outbox.h"
#include "sale/salesave.h"
#include "schema/createtables.h"
#include "store/sliprecords.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>

#include <map>
#include <memory>
#include <vector>

using namespace savetest;

namespace {

// One checkout's connections and POS number. The first one is the fixture's; a further
// one opens the same main database again beside a local database of its own.
struct Checkout
{
    QSqlDatabase main;
    QSqlDatabase local;
    qint32 posNo = 0;
    QList<qint32> printed; // gPanChitCs.ChtNo after each save: the receipt's number
};

void use(const Checkout &checkout)
{
    MainCn = checkout.main;
    PosCn = checkout.local;
    giSetPosNo = checkout.posNo;
}

// The numbers the main database holds for one checkout, and its local ones, ascending.
QList<qint32> numbers(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
    QList<qint32> found;
    while (query.next())
        found << query.value(0).toInt();
    return found;
}

class SaleNumbering : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZEM_REQUIRE_PG();
        db = openSetup(Setup::PostgresMain);
        ASSERT_TRUE(db);
        first = {MainCn, PosCn, 2, {}};
        QSqlDatabase main = QSqlDatabase::cloneDatabase(MainCn, QStringLiteral("MainCnB"));
        QSqlDatabase local = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "PosCnB");
        local.setDatabaseName(db->home().file(QStringLiteral("second.db")));
        QString error;
        ASSERT_TRUE(main.open() && local.open());
        ASSERT_TRUE(zem::createLocalTables(local, nullptr, &error)) << error.toStdString();
        second = {main, local, 12, {}};
    }
    void TearDown() override
    {
        if (first.main.isValid())
            use(first);
        second = {};
        for (const char *name : {"MainCnB", "PosCnB", "Holder"}) {
            QSqlDatabase::database(QLatin1String(name), false).close();
            QSqlDatabase::removeDatabase(QLatin1String(name));
        }
        db.reset();
    }
    // A one-line sale made at 10:15 on the checkout: POS 2 starts at 101520, POS 12 at
    // 101525, so the sixth sale of POS 2 meets the first of POS 12.
    static bool save(Checkout &checkout, qint64 price)
    {
        use(checkout);
        buildSale({1}, price);
        const bool saved = PanSaleSave();
        checkout.printed << gPanChitCs.ChtNo;
        return saved;
    }
    std::unique_ptr<zemtest::DbFixture> db;
    Checkout first {};
    Checkout second {};
};

// Two checkouts whose number bases meet save ten sales each in the same minute, turn by
// turn, on one PostgreSQL main database: every save goes through at once, each number is
// stored once on the main database, and each checkout's receipts, local slips and main
// slips name the same numbers.
TEST_F(SaleNumbering, TwoCheckoutsInOneMinuteNeverShareANumber)
{
    for (qint64 sale = 0; sale < 10; ++sale) {
        ASSERT_TRUE(save(first, 1000 + sale)) << "sale " << sale << " of POS 2";
        ASSERT_TRUE(save(second, 2000 + sale)) << "sale " << sale << " of POS 12";
    }
    use(first);
    const QList<qint32> all = numbers(MainCn, "Select PctChtNo From PanChit", {});
    EXPECT_EQ(all.size(), 20);
    EXPECT_EQ(QSet<qint32>(all.begin(), all.end()).size(), 20);
    for (const Checkout *checkout : {&first, &second}) {
        SCOPED_TRACE(checkout->posNo);
        EXPECT_EQ(numbers(MainCn, "Select PctChtNo From PanChit Where PctPosNo=? Order By PctHab",
                      {checkout->posNo}),
            checkout->printed);
        EXPECT_EQ(numbers(MainCn,
                      "Select PcgChtNo From PanGods Join PanChit On PcgChtNo=PctChtNo "
                      "Where PctPosNo=? Order By PctHab",
                      {checkout->posNo}),
            checkout->printed);
        EXPECT_EQ(numbers(checkout->local,
                      "Select PctChtNo From PanChitCs Where PctYear<>0 Order By PctHab", {}),
            checkout->printed);
    }
    EXPECT_EQ(
        first.printed.mid(0, 6), QList<qint32>({101520, 101521, 101522, 101523, 101524, 101530}));
    EXPECT_EQ(second.printed.first(), 101525);
}

// A checkout that stopped inside its transaction holding the number the next sale would
// take: the save waits no longer than the lock bound and takes the next number.
TEST_F(SaleNumbering, NumberHeldByAHungCheckoutIsSteppedOver)
{
    QSqlDatabase holder = QSqlDatabase::cloneDatabase(MainCn, QStringLiteral("Holder"));
    ASSERT_TRUE(holder.open());
    ASSERT_TRUE(holder.transaction());
    exec(holder,
        "Insert Into PanChit (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey) "
        "Values (2024, 1, 15, '20240115', 101520, 9, 1)");

    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(save(first, 1000));
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(first.printed, QList<qint32>({101521}));
    holder.rollback();
    EXPECT_EQ(numbers(MainCn, "Select PctChtNo From PanChit", {}), QList<qint32>({101521}));
}

// Another checkout's save holds, claimed in its open transaction, the number this one's
// would take next on the main database: the sale slip's, or the money slip's of the day.
// The save passes over it at once; the wait for the key is made endless here, so that
// waiting would end only at the statement's time bound, as a refused save.
TEST_F(SaleNumbering, NumberClaimedByAnotherSaveIsPassedOverAtOnce)
{
    struct Held
    {
        const char *table;
        const char *insert;
        const char *numbers; // the main database's numbers of the table, ascending
        QList<qint32> expected; // after this checkout's save
    };
    const Held cases[] = {
        {"PanChit",
            "Insert Into PanChit (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey) "
            "Values (2024, 1, 15, '20240115', 101520, 9, 1)",
            "Select PctChtNo From PanChit Order By PctChtNo", {101520, 101521}},
        {"PanMoney",
            "Insert Into PanMoney (PmoYear, PmoMon, PmoDay, PmoDate, PmoNo, PmoChtNo, PmoPosNo, "
            "PmoPsnKey) Values (2024, 1, 15, '20240115', 1, 9, 9, 1)",
            "Select PmoNo From PanMoney Order By PmoNo", {1, 2}},
    };
    zemtest::DbFixture::exec(MainCn,
        {QStringLiteral("Set lock_timeout = 0"), QStringLiteral("Set statement_timeout = '30s'")});
    for (const Held &held : cases) {
        SCOPED_TRACE(held.table);
        QSqlDatabase holder = QSqlDatabase::cloneDatabase(MainCn, QStringLiteral("Holder"));
        ASSERT_TRUE(holder.open());
        ASSERT_TRUE(holder.transaction());
        const qint32 number = QString::fromLatin1(held.table) == u"PanChit" ? 101520 : 1;
        ASSERT_EQ(zem::claimNumber(holder,
                      zem::dayScope(QLatin1String(held.table), 2024, 1, 15), number),
            zem::Claim::Claimed);
        exec(holder, QLatin1String(held.insert));

        use(first);
        buildSale({1}, 1000);
        PanMoneyCsClear();
        gPanMoneyCs.Money = won(1000);
        EXPECT_TRUE(PanSaleSave()) << LastErrMark.toStdString();
        ASSERT_TRUE(holder.commit());
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("Holder"));
        EXPECT_EQ(numbers(MainCn, QLatin1String(held.numbers), {}), held.expected);
        exec(MainCn, "Delete From PanChit");
        for (const char *table : {"PanGods", "PanList", "PanCard", "PanMoney"})
            exec(MainCn, QStringLiteral("Delete From ") + QLatin1String(table));
        exec(PosCn, "Delete From PanChitCs");
        exec(PosCn, "Delete From PanGodsCs");
        exec(PosCn, "Delete From PanMoneyCs");
    }
}

// A lock the save cannot step around (another checkout hung while adding to the same
// customer's totals): within the bound the save is complete on the local database alone,
// its older-format rows waiting, and the send delivers them once the lock is gone.
TEST_F(SaleNumbering, SaveBlockedByAHeldLockIsStoredLocallyWithinTheBoundAndSentOnce)
{
    exec(MainCn, "Insert Into CstCode (CcdKey, CcdNo, CcdName) Values (5, 5, 'kim')");
    QSqlDatabase holder = QSqlDatabase::cloneDatabase(MainCn, QStringLiteral("Holder"));
    ASSERT_TRUE(holder.open());
    ASSERT_TRUE(holder.transaction());
    exec(holder, "Update CstCode Set CcdCnt = 1 Where CcdKey = 5");

    use(first);
    buildSale({1});
    gPanChitCs.CstKey = won(5);
    LastErrMark.clear();
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(PanSaleSave());
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanChitCs Where PctYear<>0"), 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanChit Where PctJunsong=0"), 1);

    holder.rollback();
    EXPECT_TRUE(zem::sendWaiting());
    EXPECT_TRUE(zem::sendWaiting());
    EXPECT_EQ(number(MainCn, "Select count(*) From PanChit"), 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanChitCs Where PctYear<>0"), 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanChit"), 0);
}

// The main database's server process freezes (TCP still acknowledges) just as a sale is
// saved: after the answer bound the sale is stored on the local database alone, its
// older-format rows waiting for the transfer, and the heartbeat switches to off-line at once.
// The bound is set short, so that a loaded machine has seconds of room before the limits.
TEST_F(SaleNumbering, SaveCaughtByAFrozenServerIsKeptOffline)
{
    constexpr qint32 answerMs = 400;
    use(first);
    first = {};
    zem::closeConnections();
    ASSERT_TRUE(SaveSetupValue(
        zem::SetupApplication, zem::SetupSection, "giSetDbAnswerWait", QString::number(answerMs)));
    OnOffLineSel = 1;
    ASSERT_EQ(DbConnectAll(), 0);
    first = {MainCn, PosCn, 2, {}};
    use(first);
    ASSERT_EQ(CheckMainDb(), 0);
    const zemtest::FrozenServerProcess frozen(number(MainCn, "Select pg_backend_pid()"));
    if (!frozen.isFrozen())
        ZEM_SKIP_OR_FAIL_IN_CI(frozen.failure().toStdString());

    buildSale({1, 2});
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(PanSaleSave());
    EXPECT_GE(timer.elapsed(), answerMs); // it was the bound that ended the wait
    EXPECT_LT(timer.elapsed(), 3000);
    // The line is cut already: no second wait, let alone one without end.
    timer.restart();
    EXPECT_EQ(CheckMainDb(), 1);
    EXPECT_LT(timer.elapsed(), 2000);
    ASSERT_EQ(OnOffLineSel, 2);

    EXPECT_EQ(number(PosCn, "Select count(*) From PanChitCs Where PctYear<>0"), 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanChit Where PctJunsong=0 And PctChtNo=?",
                  {gPanChitCs.ChtNo}),
        1);
    first.main = QSqlDatabase(); // closed by the switch
}

// Six checkouts, each a process of its own, save twelve sales each at once in the same
// minute on one PostgreSQL main database, their number bases five apart so that they run
// into each other's numbers, and every other sale with a money slip numbered by the day:
// no save is refused, every sale is stored once under the number its receipt shows, on
// the main database and on its checkout's local one, and no number is given twice.
TEST_F(SaleNumbering, CheckoutsSavingAtOnceInOneMinuteNeitherRefuseNorDouble)
{
    const qint32 posNumbers[] = {1, 11, 2, 12, 3, 13}; // from 101510 on, five apart
    constexpr int Sales = 12;
    std::vector<std::unique_ptr<QProcess>> children;
    for (const qint32 posNo : posNumbers) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZEM_CHILD_MAIN"), db->mainText());
        environment.insert(QStringLiteral("ZEM_CHILD_LOCAL"),
            zem::joinConnectionText({}, zem::SqliteDriver, {}, {},
                db->home().file(QStringLiteral("pos%1.db").arg(posNo))));
        environment.insert(QStringLiteral("ZEM_CHILD_POS"), QString::number(posNo));
        environment.insert(QStringLiteral("ZEM_CHILD_SALES"), QString::number(Sales));
        auto child = std::make_unique<QProcess>();
        child->setProcessEnvironment(environment);
        child->start(QStringLiteral(ZEM_SALESAVE_MINUTECHILD));
        ASSERT_TRUE(child->waitForStarted());
        children.push_back(std::move(child));
    }
    const auto killed = qScopeGuard([&children] {
        for (const auto &child : children)
            child->kill();
    });
    // All connected before any saves, so that they save side by side.
    for (const auto &child : children) {
        while (!child->canReadLine())
            ASSERT_TRUE(child->waitForReadyRead(120000))
                << child->readAllStandardError().toStdString();
        ASSERT_EQ(child->readLine(), "ready\n");
    }
    for (const auto &child : children) {
        child->write("go\n");
        child->closeWriteChannel();
    }
    std::map<qint64, qint32> printed; // total -> the number on its receipt
    std::map<qint32, QList<qint32>> printedOfPos;
    for (size_t i = 0; i < children.size(); ++i) {
        QProcess &child = *children[i];
        SCOPED_TRACE(posNumbers[i]);
        ASSERT_TRUE(child.waitForFinished(300000));
        const QString said = QString::fromUtf8(child.readAllStandardOutput());
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(child.exitCode(), 0)
            << said.toStdString() << child.readAllStandardError().toStdString();
        for (const QString &line : said.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList words = line.split(u' ');
            ASSERT_EQ(words.size(), 3) << line.toStdString();
            printed[words[1].toLongLong()] = words[2].toInt();
            printedOfPos[posNumbers[i]] << words[2].toInt();
        }
        EXPECT_EQ(printedOfPos[posNumbers[i]].size(), Sales);
    }

    use(first);
    std::map<qint64, qint32> stored;
    QSqlQuery slips(MainCn);
    slips.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(slips.exec(QStringLiteral("Select PctHab, PctChtNo From PanChit")));
    while (slips.next())
        stored[slips.value(0).toString().split(u'.').first().toLongLong()] = slips.value(1).toInt();
    EXPECT_EQ(stored, printed);
    QSet<qint32> distinct;
    for (const auto &[total, slipNo] : printed)
        distinct.insert(slipNo);
    EXPECT_EQ(distinct.size(), int(std::size(posNumbers)) * Sales);
    EXPECT_EQ(number(MainCn,
                  "Select count(*) From PanGods Where Not Exists (Select 1 From PanChit "
                  "Where PctChtNo=PcgChtNo)"),
        0);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanGods"), 3 * int(printed.size()));

    // The money slips: numbered 1, 2, ... in the day without a gap or a twin, each on
    // the sale that carries it.
    QList<qint32> moneyNos;
    QSet<qint32> moneySlips;
    QSet<qint32> receiptSales;
    for (const auto &[total, slipNo] : printed) {
        if (total % 2 == 0)
            receiptSales.insert(slipNo);
    }
    QSqlQuery money(MainCn);
    ASSERT_TRUE(money.exec(QStringLiteral("Select PmoNo, PmoChtNo From PanMoney Order By PmoNo")));
    while (money.next()) {
        moneyNos << money.value(0).toInt();
        moneySlips.insert(money.value(1).toInt());
    }
    QList<qint32> expectedNos;
    for (qint32 no = 1; no <= qint32(receiptSales.size()); ++no)
        expectedNos << no;
    EXPECT_EQ(moneyNos, expectedNos);
    EXPECT_EQ(moneySlips, receiptSales);

    for (const qint32 posNo : posNumbers) {
        SCOPED_TRACE(posNo);
        const QString name = QStringLiteral("Pos%1").arg(posNo);
        {
            QSqlDatabase local = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            local.setDatabaseName(db->home().file(QStringLiteral("pos%1.db").arg(posNo)));
            ASSERT_TRUE(local.open());
            EXPECT_EQ(numbers(local,
                          "Select PctChtNo From PanChitCs Where PctYear<>0 Order By PctHab", {}),
                printedOfPos[posNo]);
            local.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

} // namespace
