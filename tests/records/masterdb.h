#pragma once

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

// A fresh main database with every master table (BarCode included) behind MainCn
// and PosCn, on SQLite or on the throw-away PostgreSQL server.
namespace zemtest {

enum class Backend { SQLite, PostgreSQL };

inline std::string backendName(const ::testing::TestParamInfo<Backend> &info)
{
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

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

inline Money won(qint64 units)
{
    return Money::fromInt(units);
}

class MasterDb
{
public:
    explicit MasterDb(Backend backend) : m_backend(backend) {}
    ~MasterDb()
    {
        MainCn = QSqlDatabase();
        PosCn = QSqlDatabase();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName());
    }

    // Opens and provisions; on-line with the BarCode table in use.
    ::testing::AssertionResult open()
    {
        ResetRunState();
        clearMasterRecords();
        if (m_backend == Backend::PostgreSQL) {
            m_pg = std::make_unique<PgScratchDatabase>();
            if (!m_pg->isValid())
                return ::testing::AssertionFailure() << "no scratch database";
            m_db = m_pg->open(connectionName());
        } else {
            m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
            m_db.setDatabaseName(m_home.file(QStringLiteral("main.db")));
            m_db.open();
        }
        if (!m_db.isOpen())
            return ::testing::AssertionFailure() << m_db.lastError().text().toStdString();
        QString error;
        if (!zem::provisionMainDatabase(m_db, {}, nullptr, &error))
            return ::testing::AssertionFailure() << error.toStdString();
        MainCn = m_db;
        PosCn = m_db;
        OnOffLineSel = 1;
        giSetZemRbar = 0;
        gsPanDay = QStringLiteral("20240315");
        gsPanTimeNo = QStringLiteral("093012");
        return ::testing::AssertionSuccess();
    }

    QSqlDatabase db() const { return m_db; }
    const PgScratchDatabase *pg() const { return m_pg.get(); }

    template<class Rec>
    void add(const QString &table, zem::Fields<Rec> fields, const Rec &rec)
    {
        ASSERT_TRUE(zem::insertRecord<Rec>(m_db, table, fields, rec)) << table.toStdString();
    }

    void exec(const QString &sql, const QVariantList &values = {})
    {
        ASSERT_TRUE(zem::execWrite(m_db, sql, values)) << sql.toStdString();
    }

    // The first column of the first row of a query, or an invalid value.
    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query = zem::newQuery(m_db);
        if (!zem::openQuery(query, sql, values) || !query.next())
            return {};
        return query.value(0);
    }

private:
    QString connectionName() const { return QStringLiteral("records_master"); }

    Backend m_backend;
    TempHome m_home;
    std::unique_ptr<PgScratchDatabase> m_pg;
    QSqlDatabase m_db;
};

// Base of the tests that run the same cases on both engines.
class MasterDbTest : public ::testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::PostgreSQL)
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
    MasterDb m_master{Backend::SQLite};
};

// Another checkout on the same PostgreSQL database: inserts a row in a transaction
// of its own and commits it only after a while, so that a registration started
// meanwhile picks the same number and then waits on the unique key.
class OtherCheckout
{
public:
    OtherCheckout(const PgScratchDatabase &pg, const QString &insertSql)
    {
        m_thread.reset(QThread::create([this, &pg, insertSql] {
            {
                QSqlDatabase db = pg.open(QStringLiteral("other_checkout"));
                QSqlQuery query(db);
                const bool ok = db.transaction() && query.exec(insertSql);
                if (!ok)
                    m_error = query.lastError().text() + db.lastError().text();
                m_inserted.release();
                QThread::msleep(400);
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

} // namespace zemtest

#define ZEM_ON_BOTH_ENGINES(Suite)                                                         \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                               \
                             ::testing::Values(zemtest::Backend::SQLite,                   \
                                               zemtest::Backend::PostgreSQL),              \
                             zemtest::backendName)
