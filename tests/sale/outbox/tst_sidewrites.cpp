#include "savefixture.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/dialect.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "foundation/shopzone.h"
#include "foundation/statements.h"
#include "records/customers.h"
#include "records/sentrecord.h"
#include "records/setaside.h"
#include "sale/outbox.h"
#include "sale/points.h"
#include "sale/printer.h"
#include "sale/receipt.h"
#include "sale/salesave.h"
#include "sale/savehooks.h"
#include "sale/sidewrites.h"
#include "sale/slipstoring.h"
#include "schema/createtables.h"
#include "store/heldstore.h"
#include "store/sliprecords.h"
#include "van/common/vandialogs.h"
#include "van/common/vantranrec.h"

#include "support/testsupport.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <atomic>
#include <future>
#include <optional>
#include <thread>

using namespace savetest;

namespace sidewritetest {

constexpr qint32 Customer = 21;
const QString BankNumber = QStringLiteral("01099998888");
// The point-up rule's use count of 2024-01-15 after one use: period 0115, count 01.
constexpr qint32 OneUse = 11501;

enum class Fault {
    None,
    Locked, // another program holds the customer's row (SQLite: the whole file)
    Stopped, // the main database stops under the save
    LocalRefused, // the local database refuses the first save; the cashier writes again
    AnswerLost, // main committed, but the till kept its records as after a lost answer
};

// Another program holding the customer's row, or the held slips' shared copies: a
// connection of its own in an open transaction.
class RowLock
{
public:
    explicit RowLock(const QString &lockSql)
    {
        QSqlDatabase holder = QSqlDatabase::cloneDatabase(MainCn, Name);
        EXPECT_TRUE(holder.open());
        QSqlQuery query(holder);
        m_held = zem::isPostgres(holder) ? query.exec(QStringLiteral("BEGIN")) && query.exec(lockSql)
                                          : query.exec(QStringLiteral("BEGIN IMMEDIATE"));
        EXPECT_TRUE(m_held) << query.lastError().text().toStdString();
    }
    ~RowLock() { release(); }
    RowLock(const RowLock &) = delete;
    RowLock &operator=(const RowLock &) = delete;
    void release()
    {
        if (!QSqlDatabase::contains(Name))
            return;
        {
            QSqlDatabase holder = QSqlDatabase::database(Name, false);
            if (m_held)
                QSqlQuery(holder).exec(QStringLiteral("ROLLBACK"));
            holder.close();
        }
        QSqlDatabase::removeDatabase(Name);
        m_held = false;
    }

private:
    const QString Name = QStringLiteral("SideWriteLock");
    bool m_held = false;
};

// The main connection breaks: a PostgreSQL server ends its session, a SQLite file's handle
// goes.
void stopMain()
{
    if (!zem::isPostgres(MainCn)) {
        // As the program closes it: its statements go with the handle.
        zem::forgetStatements(MainCn);
        QSqlDatabase(MainCn).close();
        return;
    }
    const qint32 session = number(MainCn, "Select pg_backend_pid()");
    {
        QSqlDatabase killer = QSqlDatabase::cloneDatabase(MainCn, QStringLiteral("Killer"));
        ASSERT_TRUE(killer.open());
        exec(killer, "Select pg_terminate_backend(?)", {session});
        killer.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("Killer"));
}

// Another checkout of the shop while it lives: its own local database (POS 4) beside the
// same main database. What its saves leave here to drop is dropped before this till is back.
class OtherTill
{
public:
    OtherTill()
        : m_local(PosCn)
        , m_posNo(giSetPosNo)
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        other.setDatabaseName(m_dir.filePath(QStringLiteral("other.db")));
        EXPECT_TRUE(other.open());
        EXPECT_TRUE(zem::createLocalTables(other));
        PosCn = other;
        giSetPosNo = 4;
    }
    ~OtherTill()
    {
        (void)zem::dropTakenCopies();
        zem::forgetStatements(PosCn);
        PosCn = m_local;
        giSetPosNo = m_posNo;
        QSqlDatabase::database(Name, false).close();
        QSqlDatabase::removeDatabase(Name);
    }
    OtherTill(const OtherTill &) = delete;
    OtherTill &operator=(const OtherTill &) = delete;

private:
    const QString Name = QStringLiteral("OtherTillLocal");
    QTemporaryDir m_dir;
    QSqlDatabase m_local;
    qint32 m_posNo;
};

// Another checkout's write of the customer's count on the main database, in a transaction
// of its own held uncommitted until this till waits for the row, then committed.
class OtherTillWrite
{
public:
    explicit OtherTillWrite(const QString &sql)
        : m_thread([this, sql] {
            run(QSqlDatabase::cloneDatabase(m_main, Name), sql);
            QSqlDatabase::removeDatabase(Name);
        })
    {
    }
    ~OtherTillWrite() { waitedFor(); }
    OtherTillWrite(const OtherTillWrite &) = delete;
    OtherTillWrite &operator=(const OtherTillWrite &) = delete;

    // The rows its write changed (-1: none written), once it is written.
    int rowsChanged() { return m_changed.get(); }
    // Committed: whether this till waited for it before.
    bool waitedFor()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_waited;
    }

private:
    void run(QSqlDatabase db, const QString &sql)
    {
        if (!db.open() || !db.transaction()) {
            m_written.set_value(-1);
            return;
        }
        QSqlQuery query(db);
        m_written.set_value(query.exec(sql) ? query.numRowsAffected() : -1);
        m_waited = zemtest::waitUntilBlockingAnother(db);
        db.commit();
    }

    const QString Name = QStringLiteral("OtherTillMain");
    const QString m_main = QSqlDatabase(MainCn).connectionName();
    std::promise<int> m_written;
    std::future<int> m_changed = m_written.get_future();
    std::atomic<bool> m_waited = false;
    std::thread m_thread;
};

// What a customer's sale, a cash receipt and the point-up rule leave, and a held slip sold,
// reach the main database once through the outbox, whatever the main database did meanwhile.
class SideWrites : public SaveTest
{
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(MainCn,
            "Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdTCnt, CcdTPanme, CcdSss2) "
            "Values (?, 301, '홍길동', 0, 0, 0)",
            {Customer});
        // Grade 0 gets 100 points more, twice a day at the most.
        PosCstPointUpSelt00 = 1;
        PosCstPointUpAdd00 = 100;
        PosCstPointUpCnt00 = 2;
        giCstDegree = 0;
        // On-line the count goes by main's day: that of the sales.
        zem::setServerDateForTest(QDate(2024, 1, 15));
    }
    void TearDown() override
    {
        zem::atSavePoint = nullptr;
        zem::resetClockForTest();
        SaveTest::TearDown();
    }
    // The main database back after a stop, as the heartbeat finds it.
    void mainBack()
    {
        if (OnOffLineSel == 1)
            return;
        gsSetMainDB = db->mainText();
        OnOffLineSel = 1;
        MainCn = QSqlDatabase();
        ASSERT_EQ(DbOpen(0, 0), 0);
    }
    // Everything waiting sent, twice; then nothing waits and each change stands once.
    void sendAll()
    {
        mainBack();
        for (int send = 0; send < 2; ++send)
            EXPECT_TRUE(zem::sendWaiting()) << "send " << send;
        EXPECT_EQ(number(PosCn, "Select count(*) From PctWaitCs"), 0);
        bool waiting = true;
        EXPECT_TRUE(zem::rowsWaiting(waiting));
        EXPECT_FALSE(waiting);
    }
    // A slip held while the main database is stopped: its shared copy waits for the send.
    static void holdOffLine(ChitHead &held)
    {
        stopMain();
        (void)CheckMainDb();
        ASSERT_EQ(OnOffLineSel, 2);
        fillSale({1, 2});
        ASSERT_TRUE(WatChitSave(0));
        held = gWatChitCs;
    }
    static qint32 useCount()
    {
        return number(MainCn, "Select CcdSss2 From CstCode Where CcdKey=?", {Customer});
    }
    // A sale of goods to the customer with a cash receipt for number, which the card network
    // approved as approved tells ("": the answer gave no date), kept for the sale's save.
    static void receiptSale(std::initializer_list<qint32> goods, const QString &number,
        const QString &approved = QString())
    {
        buildSale(goods);
        gPanChitCs.CstKey = won(Customer);
        PanMoneyCsClear();
        gPanMoneyCs.Money = gPanChitCs.Hab;
        gPanMoneyCs.CardNo = number;
        gcVanMoneyCstKey = won(Customer);
        giSetVanMoneyNo = number;
        giSetVanMoneyCmitDate = approved;
        zem::VanMoneyStoreOnCustomer();
    }
    static QString bank()
    {
        return text(MainCn, "Select CcdBank From CstCode Where CcdKey=?", {Customer});
    }
};

// The customer's sale with a cash receipt and the point-up rule: the count and the receipt
// number go with the save, on main at once or kept until the send, counted once.
TEST_P(SideWrites, CustomerWritesGoWithTheSaleOnce)
{
    for (const Fault fault :
        {Fault::None, Fault::Locked, Fault::Stopped, Fault::LocalRefused, Fault::AnswerLost}) {
        SCOPED_TRACE(int(fault));
        exec(MainCn, "Update CstCode Set CcdSss2=0, CcdBank='' Where CcdKey=?", {Customer});
        std::unique_ptr<RowLock> lock;
        if (fault == Fault::Locked)
            lock = std::make_unique<RowLock>(
                QStringLiteral("Select CcdKey From CstCode Where CcdKey=%1 For Update").arg(Customer));
        buildSale({1, 2});
        gPanChitCs.CstKey = won(Customer);
        PanMoneyCsClear();
        gPanMoneyCs.Money = gPanChitCs.Hab;
        gPanMoneyCs.CardNo = BankNumber;
        // The payment's finish: the points, then the receipt approved for the customer.
        CstPointCalc();
        EXPECT_EQ(gPanChitCs.CstPntUpCnt, won(100)) << "the bonus is granted";
        if (fault == Fault::Stopped)
            stopMain();
        gcVanMoneyCstKey = won(Customer);
        giSetVanMoneyNo = BankNumber;
        zem::VanMoneyStoreOnCustomer();
        if (fault == Fault::LocalRefused) {
            exec(PosCn, "Create Trigger RefuseSale Before Insert On PanChitCs "
                        "Begin Select Raise(Abort, 'disk full'); End");
            EXPECT_FALSE(PanSaleSave());
            exec(PosCn, "Drop Trigger RefuseSale");
            // The cashier writes again: the finish runs once more.
            CstPointCalc();
        }
        if (fault == Fault::AnswerLost) {
            zem::atSavePoint = [](zem::SavePoint point) {
                if (point == zem::SavePoint::Committed)
                    exec(PosCn, "Create Trigger KeepRecords Before Delete On PctWaitCs "
                                "Begin Select Raise(Abort, 'kept'); End");
            };
        }
        EXPECT_TRUE(PanSaleSave());
        if (fault == Fault::AnswerLost) {
            zem::atSavePoint = nullptr;
            exec(PosCn, "Drop Trigger KeepRecords");
            EXPECT_EQ(useCount(), OneUse);
            EXPECT_EQ(number(PosCn, "Select count(*) From PctWaitCs"), 2) << "its records stay";
        }
        if (fault == Fault::Stopped) {
            // The heartbeat finds the main database gone.
            (void)CheckMainDb();
            EXPECT_EQ(OnOffLineSel, 2);
        }
        if (lock) {
            EXPECT_EQ(useCount(), 0) << "nothing on main while it is held";
            lock->release();
        }
        sendAll();
        EXPECT_EQ(useCount(), OneUse);
        EXPECT_EQ(bank(), BankNumber);
        EXPECT_EQ(number(MainCn, "Select count(*) From PanChit Where PctChtNo=?",
                      {gPanChitCs.ChtNo}),
            1);
        // A later sale finds the count where it is.
        EXPECT_EQ(number(PosCn, "Select count(*) From PctWaitCs"), 0);
    }
}

// A held slip of this till taken back off-line and sold while the main database refuses
// the mark (held by another program, or stopped): the mark waits with the sale and goes
// ahead of everything else; another checkout then finds the slip taken. Its shared copy,
// held while the main database was held, waited as well.
TEST_P(SideWrites, HeldSlipSoldWhileMainRefusesIsTakenEverywhere)
{
    const QString lockHeld = QStringLiteral("Lock Table TemChit, TemGods In Exclusive Mode");
    for (const Fault fault : {Fault::Locked, Fault::Stopped}) {
        SCOPED_TRACE(int(fault));
        auto lock = std::make_unique<RowLock>(lockHeld);
        fillSale({1, 2});
        ASSERT_TRUE(WatChitSave(0));
        const ChitHead held = gWatChitCs;
        lock->release();
        EXPECT_EQ(number(MainCn, "Select count(*) From TemChit"), 0) << "its copy waits";
        stopMain();
        (void)CheckMainDb();
        ASSERT_EQ(OnOffLineSel, 2);
        // Recalled off-line, as the recall does it.
        ASSERT_EQ(zem::takeOwnHeldSlip(held.Year, held.Mon, held.Day, held.ChtNo),
            zem::HeldTake::Free);
        zem::takenHeldSlip() = zem::TakenHeldSlip {held.Year, held.Mon, held.Day, 3, held.ChtNo};
        if (fault == Fault::Locked) {
            mainBack();
            lock = std::make_unique<RowLock>(lockHeld);
        }
        buildSale({1, 2});
        EXPECT_TRUE(PanSaleSave());
        EXPECT_TRUE(zem::takenHeldSlip()->markKept);
        // Taken here in the sale's own commit: a stop before the receipt leaves it closed.
        EXPECT_EQ(number(PosCn, "Select WctSss9 From WatChitCs Where WctChtNo=?", {held.ChtNo}),
            1);
        zem::takenHeldSlip().reset();
        lock->release();
        mainBack();
        EXPECT_TRUE(zem::sendHeldWaiting()) << "the held slip's copy and mark first";
        EXPECT_EQ(number(MainCn, "Select WctSss9 From TemChit Where WctPosNo=3 And WctChtNo=?",
                      {held.ChtNo}),
            1);
        sendAll();
        EXPECT_EQ(number(MainCn, "Select count(*) From TemChit"), 1);
        EXPECT_EQ(number(MainCn, "Select count(*) From TemGods"), 2);
        // Another checkout recalls it from the list of every checkout.
        giSetPosNo = 4;
        EXPECT_EQ(zem::takeSharedHeldSlip(held.Year, held.Mon, held.Day, 3, held.ChtNo),
            zem::HeldTake::Refused);
        giSetPosNo = 3;
        exec(MainCn, "Delete From TemChit");
        exec(MainCn, "Delete From TemGods");
    }
}

// A held slip's shared copy whose key another program took on the main database meanwhile
// (a spare PC on a local database of its own) is refused there for good: it is set aside
// here with the mark of the sale it went into, both kept and named to the cashier, and the
// sale behind them reaches the main database; the other program's slip is left unmarked.
TEST_P(SideWrites, HeldCopyRefusedForGoodHoldsNoSaleBack)
{
    ChitHead held;
    ASSERT_NO_FATAL_FAILURE(holdOffLine(held));
    ASSERT_EQ(zem::takeOwnHeldSlip(held.Year, held.Mon, held.Day, held.ChtNo),
        zem::HeldTake::Free);
    zem::takenHeldSlip() = zem::TakenHeldSlip {held.Year, held.Mon, held.Day, 3, held.ChtNo};
    buildSale({1, 2});
    ASSERT_TRUE(PanSaleSave());
    zem::takenHeldSlip().reset();
    const QVariantList sale {gPanChitCs.ChtNo};
    mainBack();
    // The other program's held slip of the same day, checkout and number.
    gWatChitCs = held;
    ASSERT_TRUE(DbTemChitInsert());

    for (int send = 0; send < 2; ++send) {
        SCOPED_TRACE(send);
        QStringList told;
        {
            const zemtest::CashierRecorder recorder(&told);
            EXPECT_TRUE(zem::sendWaiting());
        }
        EXPECT_EQ(number(MainCn, "Select count(*) From PanChit Where PctChtNo=?", sale), 1);
        EXPECT_EQ(number(MainCn, "Select count(*) From TemChit"), 1);
        EXPECT_EQ(number(MainCn, "Select WctSss9 From TemChit"), 0);
        EXPECT_EQ(number(PosCn, "Select count(*) From PctWaitCs"), 2) << "kept";
        EXPECT_EQ(number(PosCn, "Select count(*) From AsideCs"), 2);
        bool waiting = true;
        EXPECT_TRUE(zem::rowsWaiting(waiting));
        EXPECT_FALSE(waiting);
        ASSERT_EQ(told.size(), 1);
        const QString day = QStringLiteral("%1-%2-%3 %4 (POS 3)")
                                .arg(held.Year)
                                .arg(held.Mon, 2, 10, QLatin1Char('0'))
                                .arg(held.Day, 2, 10, QLatin1Char('0'))
                                .arg(held.ChtNo);
        EXPECT_TRUE(told[0].contains(QStringLiteral("(2건)"))) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(
            QStringLiteral("보류전표 공유 ") + day + QStringLiteral(": 주 DB에 같은 번호 있음")))
            << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("보류전표 표시 ") + day + QStringLiteral(": 원전표 보류")))
            << told[0].toStdString();
    }
}

// A held slip whose shared copy was set aside (another program holds that key on the main
// database), recalled on-line and sold there: it takes and marks nothing on the main
// database, at the recall, at the sale's save nor at the send; its mark is set aside with
// the copy, and the sale reaches the main database.
TEST_P(SideWrites, HeldSlipWhoseCopyIsSetAsideMarksNothingOnLine)
{
    ChitHead held;
    ASSERT_NO_FATAL_FAILURE(holdOffLine(held));
    mainBack();
    // The other program's held slip of the same day, checkout and number.
    ASSERT_TRUE(DbTemChitInsert());
    EXPECT_TRUE(zem::sendWaiting());
    ASSERT_EQ(number(PosCn, "Select count(*) From AsideCs"), 1) << "the shared copy";
    const QString otherMark = QStringLiteral("Select WctSss9 From TemChit");

    const zem::HeldTake take = zem::takeOwnHeldSlip(held.Year, held.Mon, held.Day, held.ChtNo);
    EXPECT_EQ(take, zem::HeldTake::Free);
    EXPECT_EQ(number(MainCn, otherMark), 0) << "at the recall";
    zem::takenHeldSlip() = zem::TakenHeldSlip {
        held.Year, held.Mon, held.Day, 3, held.ChtNo, take == zem::HeldTake::Marked};
    buildSale({1, 2});
    ASSERT_TRUE(PanSaleSave());
    zem::takenHeldSlip().reset();
    EXPECT_EQ(number(MainCn, otherMark), 0) << "at the sale's save";
    EXPECT_EQ(number(MainCn, "Select count(*) From PanChit Where PctChtNo=?", {gPanChitCs.ChtNo}),
        1);
    EXPECT_EQ(number(PosCn, "Select WctSss9 From WatChitCs Where WctChtNo=?", {held.ChtNo}), 1)
        << "closed here";
    EXPECT_TRUE(zem::sendWaiting());
    EXPECT_EQ(number(MainCn, otherMark), 0) << "at the send";
    EXPECT_EQ(number(PosCn, "Select count(*) From AsideCs"), 2) << "the copy and its mark";
    QList<zem::SetAsideRow> aside;
    ASSERT_TRUE(zem::readSetAside(aside));
    ASSERT_EQ(aside.size(), 2);
    EXPECT_TRUE(std::any_of(aside.cbegin(), aside.cend(), [](const zem::SetAsideRow &row) {
        return row.what.startsWith(QStringLiteral("보류전표 표시 "))
            && row.why == QStringLiteral("원전표 보류");
    }));
}

// A slip held on-line: its shared copy is taken in the same attempt, and the clock tick
// leaves nothing of it waiting here nor in the main database's record.
TEST_P(SideWrites, HeldSlipHeldOnLineLeavesNothingWaiting)
{
    fillSale({1, 2});
    ASSERT_TRUE(WatChitSave(0));
    EXPECT_EQ(number(MainCn, "Select count(*) From TemChit"), 1);
    (void)zem::forgetDroppedCopies(1);
    EXPECT_EQ(number(PosCn, "Select count(*) From PctWaitCs"), 0);
    EXPECT_EQ(number(MainCn, "Select count(*) From PosSentId"), 0);
}

// A use of the point-up rule sent late (the main database stopped under its sale) adds to
// its own day's count as it stands then, and leaves a later day's count as it is: the
// customer gets no premium past the limit of that later day. Its day is main's as the
// payment read it, also where the till's clock shows another.
TEST_P(SideWrites, LateUseCountChangesOnlyItsOwnDay)
{
    const struct
    {
        const char *name;
        const char *saleDate;
        qint32 meanwhile; // the count another checkout left on main before the send
        qint32 after;
        const char *mainDay = nullptr; // main's as the payment looks; else the sale's
    } cases[] = {
        {"a later day's count", "20240115", 11603, 11603},
        {"another use of the same day", "20240115", 11501, 11502},
        {"none yet", "20240115", 0, 11501},
        {"an earlier day's count", "20240115", 11402, 11501},
        {"New Year's Day after a December use", "20231231", 10101, 10101},
        {"a December day before a January use", "20240102", 123102, 10201},
        {"a day seven months before", "20240115", 61502, 11501},
        {"the till's clock a day behind main's", "20240114", 0, 11501, "20240115"},
        {"the till's clock a day ahead of main's", "20240116", 11501, 11502, "20240115"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec(MainCn, "Update CstCode Set CcdSss2=0 Where CcdKey=?", {Customer});
        buildSale({1, 2});
        gPanChitCs.CstKey = won(Customer);
        gPanChitCs.WrtDate = QString::fromLatin1(c.saleDate);
        zem::setServerDateForTest(
            QDate::fromString(QString::fromLatin1(c.mainDay ? c.mainDay : c.saleDate), u"yyyyMMdd"));
        CstPointCalc();
        ASSERT_EQ(gPanChitCs.CstPntUpCnt, won(100)) << "the bonus is granted";
        // Sent days later: a count of a day up to the main database's date may have been
        // written meanwhile.
        zem::setServerDateForTest(QDate(2024, 1, 20));
        stopMain();
        EXPECT_TRUE(PanSaleSave());
        (void)CheckMainDb();
        ASSERT_EQ(OnOffLineSel, 2);
        mainBack();
        exec(MainCn, "Update CstCode Set CcdSss2=? Where CcdKey=?", {c.meanwhile, Customer});
        sendAll();
        EXPECT_EQ(useCount(), c.after);
    }
}

// The customer's last uses of the point-up rule, the day's limit reached then, lie a day to
// ten months back: today's count starts again at 1, so two sales get the premium and the
// third none.
TEST_P(SideWrites, UseCountStartsAgainAfterAnOldUse)
{
    const struct
    {
        const char *name;
        qint32 stored; // the day's "mmdd" and its count, at the limit of 2
    } cases[] = {
        {"a day back", 11402},
        {"three months back", 101502},
        {"seven months back", 61502},
        {"ten months back", 31502},
    };
    // The sales' day is the main database's.
    zem::setServerDateForTest(QDate(2024, 1, 15));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec(MainCn, "Update CstCode Set CcdSss2=? Where CcdKey=?", {c.stored, Customer});
        QList<Money> premiums;
        for (int sale = 0; sale < 3; ++sale) {
            buildSale({1, 2});
            gPanChitCs.CstKey = won(Customer);
            CstPointCalc();
            EXPECT_TRUE(PanSaleSave());
            premiums << gPanChitCs.CstPntUpCnt;
        }
        EXPECT_EQ(premiums, QList<Money>({won(100), won(100), Money()}));
        EXPECT_EQ(useCount(), 11502);
    }
}

// Two checkouts sell to the customer at once with one use of the day left: the other's
// grant holds the customer's row uncommitted when this till's save asks. This till waits,
// finds the day's limit reached and its sale goes without the premium, on its receipt and
// in the customer's points alike.
TEST_P(SideWrites, TwoTillsAtTheLastUseOfTheDayOneGrants)
{
    if (GetParam() != Setup::PostgresMain)
        GTEST_SKIP() << "one writer at a time on SQLite";
    exec(MainCn, "Update CstCode Set CcdSss2=?, CcdJumsu=0 Where CcdKey=?", {OneUse, Customer});
    buildSale({1, 2});
    gPanChitCs.CstKey = won(Customer);
    CstPointCalc();
    ASSERT_EQ(gPanChitCs.CstPntUpCnt, won(100)) << "offered: one use of the day is left";
    const Money withoutPremium = gPanChitCs.CstAddPnt - won(100);
    OtherTillWrite other(QStringLiteral("Update CstCode Set CcdSss2=CcdSss2+1 "
                                        "Where CcdKey=%1 And CcdSss2 % 100 < 2")
                             .arg(Customer));
    ASSERT_EQ(other.rowsChanged(), 1);
    EXPECT_TRUE(PanSaleSave());
    EXPECT_TRUE(other.waitedFor());
    EXPECT_EQ(useCount(), OneUse + 1) << "the other till's use alone";
    EXPECT_TRUE(gPanChitCs.CstPntUpCnt.isZero());
    EXPECT_EQ(gPanChitCs.CstAddPnt, withoutPremium);
    EXPECT_EQ(gPanChitCs.Chk, withoutPremium.toInt());
    EXPECT_EQ(
        number(MainCn, "Select Cast(CcdJumsu As Integer) From CstCode Where CcdKey=?", {Customer}),
        withoutPremium.toInt());
    EXPECT_EQ(number(PosCn, "Select count(*) From PctWaitCs"), 0) << "no use waits to be sent";
}

// The main database's date by its own clock, and the use count of a day with count uses.
QDate mainDate()
{
    return QDate::fromString(text(MainCn,
                                 QStringLiteral("Select Cast(") + zem::serverDateSql(MainCn)
                                     + QStringLiteral(" As Varchar(8))")),
        QStringLiteral("yyyyMMdd"));
}

qint32 countOf(const QDate &day, qint32 count)
{
    return (day.month() * 100 + day.day()) * 100 + count;
}

// Just after midnight, with one premium a day: the payment looked before, but another
// checkout gave today's already when this till's sale of yesterday arrives, on-line or by
// the send, from a till whose clock is right or a day behind. Today's count stays, so
// today's next sale gets none; on-line the late sale goes without its own, main's day
// having none left.
TEST_P(SideWrites, UseOfADayArrivingAfterTheNextDaysLeavesTheLaterCount)
{
    PosCstPointUpCnt00 = 1;
    zem::setServerDateForTest(QDate());
    const QDate today = mainDate();
    ASSERT_TRUE(today.isValid());
    const QDate yesterday = today.addDays(-1);
    const QString dayForm = QStringLiteral("yyyyMMdd");
    const struct
    {
        const char *name;
        bool online;
        QDate clock; // the till's
        bool premium; // the late sale's, as saved
    } cases[] = {
        {"on-line", true, today, false},
        {"by the send", false, today, true},
        {"by the send from a till a day behind", false, yesterday, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        zem::setClockForTest(QDateTime(c.clock, QTime(0, 0, 20)));
        exec(MainCn, "Update CstCode Set CcdSss2=0 Where CcdKey=?", {Customer});
        buildSale({1, 2});
        gPanChitCs.CstKey = won(Customer);
        gPanChitCs.WrtDate = yesterday.toString(dayForm);
        // The payment looks before midnight, in main's yesterday.
        zem::setServerDateForTest(yesterday);
        CstPointCalc();
        zem::setServerDateForTest(QDate());
        ASSERT_EQ(gPanChitCs.CstPntUpCnt, won(100)) << "offered: none yet";
        exec(MainCn, "Update CstCode Set CcdSss2=? Where CcdKey=?", {countOf(today, 1), Customer});
        if (!c.online)
            stopMain();
        EXPECT_TRUE(PanSaleSave());
        EXPECT_EQ(gPanChitCs.CstPntUpCnt, c.premium ? won(100) : Money());
        if (!c.online) {
            (void)CheckMainDb();
            ASSERT_EQ(OnOffLineSel, 2);
            sendAll();
        }
        EXPECT_EQ(useCount(), countOf(today, 1)) << "the late use";
        buildSale({1, 2});
        gPanChitCs.CstKey = won(Customer);
        gPanChitCs.WrtDate = today.toString(dayForm);
        CstPointCalc();
        EXPECT_TRUE(PanSaleSave());
        EXPECT_TRUE(gPanChitCs.CstPntUpCnt.isZero()) << "today's second";
        EXPECT_EQ(useCount(), countOf(today, 1)) << "today's second";
    }
    zem::resetClockForTest();
}

// The count keeps its date beside it, which tells its year where it names the count's day;
// once a day, on the main database's 2026-12-17. On-line the count of main's day decides,
// whatever the sale's day: a count of the same day a year back is not today's; a date
// another program left behind when it stepped the count is not believed; a count of the
// next day (a till ahead sent it late) stands, one further ahead does not. By the send (the
// payment looked on its sale's day, before the count changed) a later day's count stays as
// it is.
TEST_P(SideWrites, UseCountGoesByTheYearItsDateTells)
{
    if (!online())
        GTEST_SKIP() << "the payment's look needs the main database";
    PosCstPointUpCnt00 = 1;
    const QDate mainDay(2026, 12, 17);
    using Answer = zem::CstUseGrant;
    const struct
    {
        const char *name;
        qint32 counter; // CcdSss2 before
        qint32 date; // CcdSss3 before
        const char *saleDate;
        bool online;
        Answer answer; // on-line: by the payment's look and the save alike
        qint32 counterAfter;
        qint32 dateAfter;
    } cases[] = {
        {"the same day a year back", 121701, 20251217, "20261217", true, Answer::Granted, 121701,
            20261217},
        {"main's day at the limit", 121701, 20261217, "20261217", true, Answer::DayUsedUp, 121701,
            20261217},
        {"main's day at the limit, the till a day behind", 121701, 20261217, "20261216", true,
            Answer::DayUsedUp, 121701, 20261217},
        {"main's day at the limit, the till a day ahead", 121701, 20261217, "20261218", true,
            Answer::DayUsedUp, 121701, 20261217},
        {"stepped today by another program", 121701, 20261216, "20261217", true, Answer::DayUsedUp,
            121701, 20261216},
        {"dated tomorrow by a till ahead", 121801, 20261218, "20261217", true, Answer::LaterDay,
            121801, 20261218},
        {"dated two days ahead", 121901, 20261219, "20261217", true, Answer::Granted, 121701,
            20261217},
        {"a later day's, by the send", 121701, 20261217, "20261216", false, Answer::Granted, 121701,
            20261217},
        {"the next day a year back, by the send", 121701, 20251217, "20261216", false,
            Answer::Granted, 121601, 20261216},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto storeCount = [&c] {
            exec(MainCn, "Update CstCode Set CcdSss2=?, CcdSss3=? Where CcdKey=?",
                {c.counter, c.date, Customer});
        };
        exec(MainCn, "Update CstCode Set CcdSss2=0, CcdSss3=0 Where CcdKey=?", {Customer});
        if (c.online)
            storeCount();
        buildSale({1, 2});
        gPanChitCs.CstKey = won(Customer);
        gPanChitCs.WrtDate = QString::fromLatin1(c.saleDate);
        zem::setServerDateForTest(
            c.online ? mainDay : QDate::fromString(gPanChitCs.WrtDate, u"yyyyMMdd"));
        CstPointCalc();
        zem::setServerDateForTest(mainDay);
        const bool offered = c.answer == Answer::Granted;
        EXPECT_EQ(gPanChitCs.CstPntUpCnt, offered ? won(100) : Money()) << "offered";
        if (!c.online) {
            storeCount();
            stopMain();
        }
        if (offered) {
            EXPECT_TRUE(PanSaleSave());
            EXPECT_EQ(gPanChitCs.CstPntUpCnt, won(100)) << "given";
            if (!c.online) {
                (void)CheckMainDb();
                ASSERT_EQ(OnOffLineSel, 2);
                sendAll();
            }
        } else {
            Answer answer = Answer::Granted;
            EXPECT_TRUE(zem::grantCstUse(won(Customer), 1, answer));
            EXPECT_EQ(answer, c.answer) << "by the save";
        }
        EXPECT_EQ(useCount(), c.counterAfter);
        EXPECT_EQ(
            number(MainCn, "Select CcdSss3 From CstCode Where CcdKey=?", {Customer}), c.dateAfter);
    }
}

// One premium a day, tills whose clocks disagree: on-line every use goes under main's day,
// so a till ahead or behind, by a day or by seconds at midnight, gives no second premium in
// main's day and never blocks its first; each receipt's points are those main holds.
TEST_P(SideWrites, PremiumOncePerMainDayWhateverTheTillsClock)
{
    if (!online())
        GTEST_SKIP() << "the count of main's day is on-line only";
    PosCstPointUpCnt00 = 1;
    const QDate day(2026, 12, 17);
    const QDate next = day.addDays(1);
    struct Use
    {
        QDateTime till; // the till's clock at the sale
        QDate main; // main's date then
        bool premium;
    };
    const auto at
        = [](const QDate &date, int h, int m, int s) { return QDateTime(date, QTime(h, m, s)); };
    const struct
    {
        const char *name;
        QList<Use> uses;
    } cases[] = {
        {"a right till and one a day ahead alternating",
            {{at(day, 10, 0, 0), day, true}, {at(next, 10, 1, 0), day, false},
                {at(day, 10, 2, 0), day, false}, {at(next, 10, 3, 0), day, false},
                {at(day, 10, 4, 0), day, false}}},
        {"the till a day ahead first",
            {{at(next, 11, 0, 0), day, true}, {at(day, 11, 1, 0), day, false},
                {at(next, 11, 2, 0), day, false}}},
        {"one 90 s fast across midnight",
            {{at(next, 0, 0, 10), day, true}, {at(day, 23, 59, 30), day, false},
                {at(next, 0, 1, 20), day, false}, {at(next, 0, 0, 30), next, true},
                {at(next, 0, 2, 30), next, false}}},
        {"one behind coming first",
            {{at(day.addDays(-1), 12, 0, 0), day, true}, {at(day, 12, 1, 0), day, false},
                {at(day.addDays(-1), 12, 2, 0), day, false}, {at(next, 9, 0, 0), next, true}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec(MainCn, "Update CstCode Set CcdSss2=0, CcdSss3=0, CcdJumsu=0 Where CcdKey=?",
            {Customer});
        int step = 0;
        for (const Use &use : c.uses) {
            SCOPED_TRACE(step++);
            zem::setClockForTest(use.till);
            zem::setServerDateForTest(use.main);
            buildSale({1, 2});
            gPanChitCs.CstKey = won(Customer);
            // The slip's day is the till's.
            gPanChitCs.WrtDate = use.till.toString(QStringLiteral("yyyyMMdd"));
            CstPointCalc();
            EXPECT_TRUE(PanSaleSave());
            EXPECT_EQ(gPanChitCs.CstPntUpCnt, use.premium ? won(100) : Money());
            EXPECT_EQ(gPanChitCs.CstNPnt,
                money(MainCn, "Select CcdJumsu From CstCode Where CcdKey=?", {Customer}))
                << "the receipt's points are main's";
        }
    }
}

// One premium a day, tills whose own zones disagree with the shop's: the shop's zone is one
// whose date is not UTC's now, the PostgreSQL server is kept in UTC, and a till whose zone is
// the shop's, unset (the machine's), misspelt (UTC) or only the content of a copied
// localtime sells to the customer, after and before a till set right, each as it starts.
// Main's day is the shop's for all: the first gets the premium, the second none, and the
// count keeps the shop's date. On a SQLite main the writing till's clock is read in the
// shop's zone.
TEST_P(SideWrites, PremiumOncePerShopDayWhateverTheTillsZone)
{
    if (!online())
        GTEST_SKIP() << "off-line no sale gets the grade premium";
    PosCstPointUpCnt00 = 1;
    zem::setServerDateForTest(QDate());
    const QByteArray shopZone = zemtest::zoneOffTheUtcDate();
    exec(MainCn, "Insert Into ZemRegistry (RegKey, RegChar) Values (?, ?)",
        {zem::ShopTimeZoneKey, QString::fromLatin1(shopZone)});
    zemtest::keepServerInUtc(MainCn);
    const zemtest::CopiedZoneFile copied(shopZone);
    ASSERT_FALSE(copied.tz().isNull());
    const struct
    {
        const char *name;
        QByteArray zone;
    } tills[] = {
        {"the shop's zone", shopZone},
        {"no zone", QByteArray()},
        {"a misspelt zone", shopZone + 'x'},
        {"a copied localtime only", copied.tz()},
    };
    const QDate shopDate = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(shopZone)).date();
    for (const auto &till : tills) {
        for (const bool first : {true, false}) {
            SCOPED_TRACE(std::string(till.name) + (first ? ", first" : ", second"));
            exec(MainCn, "Update CstCode Set CcdSss2=0, CcdSss3=0 Where CcdKey=?", {Customer});
            QList<Money> premiums;
            for (const QByteArray &zone :
                first ? QList {till.zone, shopZone} : QList {shopZone, till.zone}) {
                const zemtest::TimeZoneScope clock(zone);
                zem::closeConnections();
                OnOffLineSel = 1;
                ASSERT_EQ(DbConnectAll(), 0);
                buildSale({1, 2});
                gPanChitCs.CstKey = won(Customer);
                CstPointCalc();
                EXPECT_TRUE(PanSaleSave());
                premiums << gPanChitCs.CstPntUpCnt;
            }
            EXPECT_EQ(premiums, QList<Money>({won(100), Money()}));
            EXPECT_EQ(number(MainCn, "Select CcdSss3 From CstCode Where CcdKey=?", {Customer}),
                shopDate.toString(u"yyyyMMdd").toInt());
        }
    }
}

// Two checkouts sell to the customer at once: this till's payment read 289 points when it
// opened, the other's sale adds 108, committed before this sale's write or (PostgreSQL)
// still open while this one waits for the customer's row. The receipt prints the points
// main holds after this sale's write, and before it main's without this sale.
TEST_P(SideWrites, ReceiptShowsThePointsMainHoldsAfterTheSale)
{
    const struct
    {
        const char *name;
        bool open;
    } cases[] = {
        {"the other's sale committed", false},
        {"the other's sale open", true},
    };
    QTemporaryDir printer;
    PrtCodesInit();
    gsSetPrnPort = printer.filePath(QStringLiteral("printer.bin"));
    giSetPrint = 5;
    const QString otherSale
        = QStringLiteral("Update CstCode Set CcdJumsu=CcdJumsu+108 Where CcdKey=%1").arg(Customer);
    for (const auto &c : cases) {
        if (c.open && GetParam() != Setup::PostgresMain)
            continue;
        SCOPED_TRACE(c.name);
        exec(MainCn, "Update CstCode Set CcdJumsu=289, CcdPanme=0, CcdSss2=0 Where CcdKey=?",
            {Customer});
        buildSale({1, 2});
        gPanChitCs.CstKey = won(Customer);
        CstPointCalc();
        // As the payment completes the figures from the standing it read.
        zem::setCstStanding(gPanChitCs, gPanChitCs.CstAddGum, won(289) + gPanChitCs.CstAddPnt);
        std::optional<OtherTillWrite> other;
        if (c.open) {
            other.emplace(otherSale);
            ASSERT_EQ(other->rowsChanged(), 1);
        } else {
            exec(MainCn, otherSale);
        }
        ASSERT_TRUE(PanSaleSave());
        if (other) {
            EXPECT_TRUE(other->waitedFor());
        }
        const Money onMain = won(number(
            MainCn, "Select Cast(CcdJumsu As Integer) From CstCode Where CcdKey=?", {Customer}));
        EXPECT_EQ(onMain, won(289 + 108) + gPanChitCs.CstAddPnt);
        EXPECT_EQ(gPanChitCs.CstNPnt, onMain);
        const QVariantList slip {gPanChitCs.ChtNo};
        EXPECT_EQ(won(number(PosCn,
                      "Select Cast(PctCstNPnt As Integer) From PanChitCs Where PctChtNo=?", slip)),
            onMain)
            << "this till's slip, as a reprint reads it";
        EXPECT_EQ(won(number(MainCn,
                      "Select Cast(PclGum04 As Integer) From PanList Where PclChtNo=?", slip)),
            onMain)
            << "the older-format summary";
        PrtReceipt(gPanChitCs.Date, gPanChitCs.ChtNo, 0);
        EXPECT_TRUE(PrtDoc.contains(
            zem::prtLabelLine(QStringLiteral("이 전 점 수 : "), zem::prtAmount(won(289 + 108)))));
        EXPECT_TRUE(PrtDoc.contains(
            zem::prtLabelLine(QStringLiteral("현 재 점 수 : "), zem::prtAmount(onMain))));
    }
}

// A sale sent late (the main database stopped under it) adds to the customer's totals, and
// its day becomes the last visit's only when it is later than the one there.
TEST_P(SideWrites, LateSaleLeavesALaterVisitDate)
{
    const struct
    {
        const char *name;
        QVariant meanwhile; // the last visit another checkout left on main before the send
        const char *after;
    } cases[] = {
        {"a later visit", QStringLiteral("20240116"), "20240116"},
        {"an earlier visit", QStringLiteral("20240110"), "20240115"},
        {"none yet", QVariant(QMetaType::fromType<QString>()), "20240115"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec(MainCn, "Update CstCode Set CcdLpDate=?, CcdCnt=0 Where CcdKey=?",
            {c.meanwhile, Customer});
        buildSale({1, 2});
        gPanChitCs.CstKey = won(Customer);
        stopMain();
        EXPECT_TRUE(PanSaleSave());
        (void)CheckMainDb();
        ASSERT_EQ(OnOffLineSel, 2);
        mainBack();
        sendAll();
        EXPECT_EQ(text(MainCn, "Select CcdLpDate From CstCode Where CcdKey=?", {Customer}),
            QString::fromLatin1(c.after));
        EXPECT_EQ(number(MainCn, "Select CcdCnt From CstCode Where CcdKey=?", {Customer}), 1);
    }
}

// Two checkouts store the customer's cash-receipt number, the other first (approved at 10:00
// by the card network and its own clock alike). This till's clock is wrong: the number the
// network approved later stays, by the time the network answered; an answer that tells
// the day alone leaves the till's clock to tell the time.
TEST_P(SideWrites, CashReceiptNumberGoesByTheNetworksApprovalTime)
{
    const QString otherNumber = QStringLiteral("01011112222");
    const struct
    {
        const char *name;
        QTime clock; // this till's
        const char *approved; // the network's answer for this till's number
        QString after;
    } cases[] = {
        {"clock behind, approved after", QTime(9, 0), "20240115100500", BankNumber},
        {"clock ahead, approved before", QTime(11, 0), "20240115095500", otherNumber},
        {"clock ahead, approved before (yymmddhhmmss)", QTime(11, 0), "240115095500", otherNumber},
        {"the day alone", QTime(10, 10), "240115", BankNumber},
    };
    const QDate day(2024, 1, 15);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec(MainCn, "Update CstCode Set CcdBank='' Where CcdKey=?", {Customer});
        exec(MainCn, "Delete From CstBankStamp");
        {
            const OtherTill otherTill;
            zem::setClockForTest(QDateTime(day, QTime(10, 0)));
            receiptSale({3}, otherNumber, QStringLiteral("20240115100000"));
            EXPECT_TRUE(PanSaleSave());
        }
        zem::setClockForTest(QDateTime(day, c.clock));
        receiptSale({1, 2}, BankNumber, QString::fromLatin1(c.approved));
        EXPECT_TRUE(PanSaleSave());
        EXPECT_EQ(bank(), c.after);
    }
    zem::resetClockForTest();
}

// Two checkouts count a use of the same customer and day at once: this till's use (a late
// one being sent) meets the other's, uncommitted, and is added after it. Both count.
TEST_P(SideWrites, TwoTillsCountingAtOnceBothCount)
{
    if (GetParam() != Setup::PostgresMain)
        GTEST_SKIP() << "one writer at a time on SQLite";
    exec(MainCn, "Update CstCode Set CcdSss2=? Where CcdKey=?", {OneUse, Customer});
    // The other checkout's save: its use counted.
    OtherTillWrite other(
        QStringLiteral("Update CstCode Set CcdSss2=CcdSss2+1 Where CcdKey=%1").arg(Customer));
    ASSERT_EQ(other.rowsChanged(), 1);
    zem::SideWrite use;
    use.kind = zem::Rewrite::UseCount;
    use.year = 2024;
    use.month = 1;
    use.day = 15;
    use.cstKey = won(Customer);
    use.text = QStringLiteral("0115");
    zem::BothTransaction both;
    ASSERT_TRUE(both.begin());
    EXPECT_TRUE(zem::applySideWrite(use));
    EXPECT_TRUE(both.commit());
    EXPECT_TRUE(other.waitedFor());
    EXPECT_EQ(useCount(), OneUse + 2);
}

// A cash-receipt number sent late (the main database stopped under its sale) does not
// overwrite the number another checkout approved after it meanwhile; one approved before
// it gives way.
TEST_P(SideWrites, LateCashReceiptNumberLeavesALaterOne)
{
    const QString otherNumber = QStringLiteral("01011112222");
    const struct
    {
        const char *name;
        QDate day; // each a day of its own: what a case stored is older than the next
        QTime otherApproved; // this till's number was approved at 10:00
        QString after;
    } cases[] = {
        {"approved after this till's", QDate(2024, 1, 15), QTime(10, 5), otherNumber},
        {"approved before this till's", QDate(2024, 1, 16), QTime(9, 55), BankNumber},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QDate &day = c.day;
        exec(MainCn, "Update CstCode Set CcdBank='' Where CcdKey=?", {Customer});
        // This till: the receipt approved at 10:00, its sale stored while main stopped.
        zem::setClockForTest(QDateTime(day, QTime(10, 0)));
        receiptSale({1, 2}, BankNumber);
        stopMain();
        EXPECT_TRUE(PanSaleSave());
        (void)CheckMainDb();
        ASSERT_EQ(OnOffLineSel, 2);
        mainBack();
        {
            // The other checkout sells to the same customer with a receipt of its own.
            const OtherTill otherTill;
            zem::setClockForTest(QDateTime(day, c.otherApproved));
            receiptSale({3}, otherNumber);
            EXPECT_TRUE(PanSaleSave());
            EXPECT_EQ(bank(), otherNumber);
        }
        zem::setClockForTest(QDateTime(day, QTime(10, 10)));
        sendAll();
        EXPECT_EQ(bank(), c.after);
    }
    zem::resetClockForTest();
}

INSTANTIATE_TEST_SUITE_P(
    Engines, SideWrites, ::testing::Values(Setup::SqliteMain, Setup::PostgresMain), setupName);

} // namespace sidewritetest
