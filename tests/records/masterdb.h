#pragma once

#include "support/dbfixture.h"
#include "support/testsupport.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "records/companies.h"
#include "records/customers.h"
#include "records/goods.h"
#include "records/keylookups.h"
#include "records/masterrow.h"
#include "records/shortcutkeys.h"
#include "records/traders.h"
#include "schema/createtables.h"

#include <QSqlError>
#include <QSqlQuery>

#include <QSemaphore>
#include <QThread>

#include <memory>

// The shared database fixture, on-line, with every master table (BarCode
// included) in the main database and the local tables in the local one.
namespace zemtest {

inline void clearMasterRecords()
{
    ClearGdsCode();
    ClearGdsCodeEdit();
    ClearGdsAbcd();
    ClearBssCode();
    gcGdsSaleMech = Money();
    giFindCnt = 0;
    gcFindKey = Money();
    ClearCstCode();
    ClearCstCodeEdit();
    ClearTrsCode();
    ClearTrsPris();
    ClearComCode();
    ClearBsnCode();
    gPsnCode = PsnCodeRec();
    gExtCode = ExtCodeRec();
    ClearKeyCode();
    ClearKeyCode2();
}

class MasterDb
{
public:
    explicit MasterDb(MainEngine engine)
        : m_fixture(engine, Line::Online)
    {
    }

    ::testing::AssertionResult open()
    {
        if (!m_fixture.isReady())
            return ::testing::AssertionFailure() << "connections not ready";
        QString error;
        if (!zem::provisionMainDatabase(MainCn, {}, nullptr, &error)
            || !zem::createLocalTables(PosCn, nullptr, &error))
            return ::testing::AssertionFailure() << error.toStdString();
        clearMasterRecords();
        giSetZemRbar = 0;
        gsPanDay = QStringLiteral("20240315");
        gsPanTimeNo = QStringLiteral("093012");
        return ::testing::AssertionSuccess();
    }

    template<class Rec> void add(const QString &table, const Rec &rec, QSqlDatabase db = MainCn)
    {
        ASSERT_TRUE(zem::insertRow(db, table, rec)) << table.toStdString();
    }

    void exec(const QString &sql, const QVariantList &values = {}, QSqlDatabase db = MainCn)
    {
        ASSERT_TRUE(zem::runWrite(db, sql, values)) << sql.toStdString();
    }

    // The first column of the first row of a query on MainCn, or an invalid value.
    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        zem::SqlRead read;
        if (!read.run(MainCn, sql, values) || !read.query().next())
            return {};
        return read.query().value(0);
    }

private:
    DbFixture m_fixture;
};

// Base of the tests that run the same cases on both engines (ZEM_DB_ENGINES).
class MasterDbTest : public ::testing::TestWithParam<MainEngine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == MainEngine::PostgreSQL)
            ZEM_REQUIRE_PG();
        m_master = std::make_unique<MasterDb>(GetParam());
        ASSERT_TRUE(m_master->open());
    }
    void TearDown() override { m_master.reset(); }

    MasterDb &master() { return *m_master; }

private:
    std::unique_ptr<MasterDb> m_master;
};

// Base of the tests that run on SQLite only.
class SqliteMasterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_master.open()); }
    MasterDb &master() { return m_master; }

private:
    MasterDb m_master {MainEngine::SQLite};
};

// Another checkout on the same PostgreSQL database: inserts a row in a transaction
// of its own and commits it only once a registration started meanwhile, which picked
// the same number, waits on the unique key.
class OtherCheckout
{
public:
    explicit OtherCheckout(const QString &insertSql)
    {
        m_thread.reset(QThread::create([this, insertSql] {
            {
                // A connection of this thread, to the same database as MainCn.
                QSqlDatabase db = QSqlDatabase::cloneDatabase(
                    MainCn.connectionName(), QStringLiteral("other_checkout"));
                db.open();
                QSqlQuery query(db);
                const bool ok = db.transaction() && query.exec(insertSql);
                if (!ok)
                    m_error = query.lastError().text() + db.lastError().text();
                m_inserted.release();
                if (ok && !waitUntilBlockingAnother(db))
                    m_error = QStringLiteral("nothing waited on the uncommitted row");
                if (ok && !db.commit())
                    m_error = db.lastError().text();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("other_checkout"));
        }));
        m_thread->start();
        m_inserted.acquire();
    }
    ~OtherCheckout() { m_thread->wait(); }

    // Waits for the commit; the other checkout's error, if any.
    QString finish()
    {
        m_thread->wait();
        return m_error;
    }

private:
    std::unique_ptr<QThread> m_thread;
    QSemaphore m_inserted;
    QString m_error;
};

// A registration made while another checkout holds, not yet committed, a row with
// the number and key this one is about to choose; true when it wrote its row.
inline ::testing::AssertionResult registerBesideOtherCheckout(
    const QString &otherInsert, bool (*registration)())
{
    OtherCheckout other(otherInsert);
    const bool written = registration();
    const QString otherError = other.finish();
    if (!otherError.isEmpty())
        return ::testing::AssertionFailure() << otherError.toStdString();
    return written ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "registration refused";
}

} // namespace zemtest
