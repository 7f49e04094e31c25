/*
 * Opens the databases for the save tests, puts a known sale into the program's global slots and
 * records, and makes the main database fail on demand. openSetup comes first: it creates the
 * tables, then resets the globals, which outlive a single test. fillSale writes the line slots and
 * their total, and buildFromSlots turns them into the slip. The small query helpers read back what
 * was stored. The fault helpers plant triggers on PanChit in the main database, so a save can be
 * made to fail either at the row or at the commit.
 */
#include "savefixture.h"

#include "foundation/connections.h"
#include "foundation/dialect.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/chitbuild.h"
#include "sale/saleslots.h"
#include "schema/createtables.h"
#include "store/sliprecords.h"

#include <QSqlError>
#include <QSqlQuery>

namespace savetest {

namespace {

// The records are globals shared by every test in the process, so a slip left by one test would
// leak into the next without this. gPanChitCsOrg is a separate copy and has to be emptied on its
// own.
void clearRecords()
{
    for (auto clear :
        {PanChitCsClear, PanGodsCsClear, WatChitCsClear, WatGodsCsClear, BdlChitCsClear,
            BdlGodsCsClear, PrtChitCsClear, PrtGodsCsClear, PanMoneyCsClear, TemDataCsClear})
        clear();
    gPanChitCsOrg = {};
    PanLineClear(0);
    gcPanHab = Money();
}

} // namespace

std::unique_ptr<zemtest::DbFixture> openSetup(
    Setup setup, const std::optional<zemtest::PgServer> &server)
{
    const auto engine = setup == Setup::PostgresMain ? zemtest::MainEngine::PostgreSQL
                                                     : zemtest::MainEngine::SQLite;
    // Offline also takes the SQLite engine above; only the line tells it apart from SqliteMain.
    const auto line = setup == Setup::Offline ? zemtest::Line::Offline : zemtest::Line::Online;
    auto db = std::make_unique<zemtest::DbFixture>(engine, line, server);
    QString error;
    // The && chain stops at the first failure, so error holds that step's message. Offline skips
    // the main provisioning, as MainCn is then on the local database.
    const bool ready = db->isReady() && zem::createLocalTables(PosCn, nullptr, &error)
        && (line == zemtest::Line::Offline
            || zem::provisionMainDatabase(MainCn, {}, nullptr, &error));
    EXPECT_TRUE(ready) << error.toStdString();
    // EXPECT_TRUE records the failure but carries on, so the null return is what lets SetUp's
    // ASSERT_TRUE stop the test.
    if (!ready)
        return nullptr;
    clearRecords();
    giSetPosNo = 3;
    LogPsnKey = won(77);
    zemtest::setBusinessDay(2024, 1, 15, QStringLiteral("101500"));
    giCashMode = 0;
    return db;
}

void SaveTest::SetUp()
{
    if (GetParam() == Setup::PostgresMain)
        ZEM_REQUIRE_PG();
    db = openSetup(GetParam());
    ASSERT_TRUE(db);
}

void SaveTest::TearDown()
{
    db.reset();
}

std::string setupName(const ::testing::TestParamInfo<Setup> &info)
{
    switch (info.param) {
    case Setup::SqliteMain:
        return "SqliteMain";
    case Setup::PostgresMain:
        return "PostgresMain";
    case Setup::Offline:
        return "Offline";
    }
    return {};
}

void fillSale(std::initializer_list<qint32> goodsSlots, qint64 price)
{
    PanLineClear(0);
    gcPanHab = Money();
    for (const qint32 slot : goodsSlots) {
        // The slot number is the array index and also makes each line distinct: slots 0 and 2 at
        // price 1000 get keys 1000 and 1002, amounts 1000 and 1002, and a total of 2002.
        const size_t i = size_t(slot);
        gcLinGdsKey[i] = won(1000 + slot);
        gcLinGdsNo[i] = won(slot);
        gsLinBarcode[i] = QStringLiteral("88000%1").arg(slot);
        gsLinGdsName[i] = QStringLiteral("상품%1").arg(slot);
        gcLinSu[i] = won(1);
        gcLinDanga[i] = won(price + slot);
        gcLinHab[i] = won(price + slot);
        gcLinPanme[i] = won(price + slot);
        gcLinGdsMech[i] = won(price + slot);
        gcPanHab += gcLinHab[i];
    }
}

void buildSale(std::initializer_list<qint32> goodsSlots, qint64 price)
{
    fillSale(goodsSlots, price);
    buildFromSlots();
}

void buildFromSlots()
{
    PanChitBuild();
    gPanChitCs.Money = gPanChitCs.Hab;
    // Copied after Money is set, so the original and the current slip head start out equal.
    gPanChitCsOrg = gPanChitCs;
}

void dateHead(ChitHead &head, qint32 chtNo)
{
    head.Year = 2024;
    head.Mon = 1;
    head.Day = 15;
    head.Date = QStringLiteral("20240115");
    head.ChtNo = chtNo;
}

void dateClosing(TemDataRec &closing)
{
    closing.TemYear = 2024;
    closing.TemMon = 1;
    closing.TemDay = 15;
    closing.TemDate = QStringLiteral("20240115");
}

qint32 number(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = zemtest::runSql(db, sql, values);
    // -1 means no row came back; a NULL in the first column reads as 0.
    return query.next() ? query.value(0).toInt() : -1;
}

QString text(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = zemtest::runSql(db, sql, values);
    return query.next() ? query.value(0).toString().trimmed() : QString();
}

Money money(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = zemtest::runSql(db, sql, values);
    return query.next() ? VarToCur(query.value(0)) : -won(1);
}

void exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    zemtest::runSql(db, sql, values);
}

void holdMainSaleFault()
{
    if (zem::isPostgres(MainCn)) {
        // The deferred trigger lets the insert or update succeed and raises only when the
        // transaction commits.
        zemtest::DbFixture::exec(MainCn,
            {"Create Or Replace Function RefuseSale() Returns Trigger Language plpgsql As "
             "$$ Begin Raise Exception 'sale refused'; End $$",
                "Create Constraint Trigger MainSaleFault After Insert Or Update On PanChit "
                "Deferrable Initially Deferred For Each Row Execute Function RefuseSale()"});
        return;
    }
    zemtest::DbFixture::exec(MainCn,
        {"PRAGMA foreign_keys = ON",
            "Create Table If Not Exists FaultParent (Id Integer Primary Key)",
            "Create Table If Not Exists FaultChild (Id Integer References FaultParent (Id) "
            "Deferrable Initially Deferred)",
            "Create Trigger MainSaleFault After Insert On PanChit "
            "Begin Insert Into FaultChild Values (1); End",
            "Create Trigger MainSaleRewriteFault After Update On PanChit "
            "Begin Insert Into FaultChild Values (1); End"});
}

void refuseMainSaleRows()
{
    // These triggers fire before the row is written, so the statement itself fails. PostgreSQL
    // then rejects further work until a rollback, while SQLite's Abort undoes just that statement
    // and leaves the transaction open.
    const bool postgres = zem::isPostgres(MainCn);
    // PostgreSQL raises in a function; SQLite in the trigger itself.
    const QStringList statements = postgres
        ? QStringList {QStringLiteral("Create Or Replace Function RefuseSaleRow() Returns Trigger "
                                      "Language plpgsql As $$ Begin Raise Exception 'refused'; "
                                      "End $$"),
            QStringLiteral("Create Trigger MainSaleRowFault Before Insert Or Update On "
                           "PanChit For Each Row Execute Function RefuseSaleRow()")}
        : QStringList {QStringLiteral("Create Trigger MainSaleRowFault Before Insert On PanChit "
                                      "Begin Select Raise(Abort, 'refused'); End"),
            QStringLiteral("Create Trigger MainSaleRowRewriteFault Before Update On PanChit "
                           "Begin Select Raise(Abort, 'refused'); End")};
    zemtest::DbFixture::exec(MainCn, statements);
}

// Removes only the commit fault; the triggers of refuseMainSaleRows stay. The helper function and
// tables remain too, which is why holdMainSaleFault creates them with Or Replace and If Not
// Exists.
void dropMainSaleFault()
{
    if (zem::isPostgres(MainCn)) {
        zemtest::DbFixture::exec(MainCn, {"Drop Trigger If Exists MainSaleFault On PanChit"});
        return;
    }
    zemtest::DbFixture::exec(MainCn,
        {"Drop Trigger If Exists MainSaleFault", "Drop Trigger If Exists MainSaleRewriteFault"});
}

} // namespace savetest
