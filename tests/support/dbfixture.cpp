/*
 * Sets up throwaway databases for tests, points the program's global connections at them, and
 * offers helpers that hold locks, run SQL and make a commit fail. DbTest builds a DbFixture before
 * each test body and drops it afterwards. The fixture fills the global connection texts, then
 * DbConnectAll opens them, so two fixtures alive together would overwrite each other's state.
 * MainLockHolder clones MainCn and therefore needs a connected fixture.
 */
#include "support/dbfixture.h"

#include "foundation/connections.h"
#include "foundation/dialect.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace zemtest {

DbFixture::DbFixture(MainEngine engine, Line line, const std::optional<PgServer> &server)
    : m_engine(engine)
{
    ResetRunState();
    zem::resetSetupPos();
    m_localText = zem::joinConnectionText({}, zem::SqliteDriver, {}, {}, m_home.file("pos.db"));
    if (engine == MainEngine::PostgreSQL) {
        m_scratch = std::make_unique<PgScratchDatabase>(server ? server : pgServer());
        if (!m_scratch->isValid())
            return;
        m_mainText = m_scratch->connectionText();
    } else {
        const QString file = m_home.file("main.db");
        if (!zem::createPrivateFile(file))
            return;
        m_mainText = zem::joinConnectionText({}, zem::SqliteDriver, {}, {}, file);
    }
    gsSetMainDB = m_mainText;
    gsSetPosDB = m_localText;
    OnOffLineSel = line == Line::Online ? 1 : 2;
    // A result of 0 counts as ready only if OnOffLineSel still holds the 1 or 2 asked for after
    // connecting.
    m_ready = DbConnectAll() == 0 && OnOffLineSel == (line == Line::Online ? 1 : 2);
}

MainLockHolder::MainLockHolder(const QString &table)
    : m_name(QStringLiteral("MainLockHolder"))
{
    QSqlDatabase holder = QSqlDatabase::cloneDatabase(MainCn, m_name);
    if (!holder.open())
        return;
    QSqlQuery query(holder);
    if (zem::isPostgres(holder)) {
        m_held = query.exec(QStringLiteral("BEGIN"))
            && query.exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(table));
    } else {
        // A plain BEGIN takes no lock until the first write; IMMEDIATE takes the write lock at
        // once, on the whole database, so the table name plays no part.
        m_held = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
}

MainLockHolder::~MainLockHolder()
{
    // The QSqlDatabase copy inside release() must be out of scope before the connection is
    // removed, or Qt reports it as still in use.
    release();
    QSqlDatabase::removeDatabase(m_name);
}

void MainLockHolder::release()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    QSqlDatabase holder = QSqlDatabase::database(m_name, false);
    if (m_held)
        QSqlQuery(holder).exec(QStringLiteral("ROLLBACK"));
    m_held = false;
    holder.close();
}

DbFixture::~DbFixture()
{
    // Members are destroyed after this body, so the connections close before the scratch database
    // and home folder go.
    zem::closeConnections();
    ResetRunState();
    zem::resetSetupPos();
}

QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok = query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    // A failed prepare skips exec and keeps its error for the message; the failure is not fatal,
    // so the caller still gets the query.
    ok = ok && query.exec();
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << query.lastError().text().toStdString();
    return query;
}

void DbFixture::exec(const QSqlDatabase &db, const QStringList &statements)
{
    QSqlQuery query(db);
    for (const QString &sql : statements)
        ASSERT_TRUE(query.exec(sql))
            << sql.toStdString() << ": " << query.lastError().text().toStdString();
}

void keepServerInUtc(const QSqlDatabase &db)
{
    if (db.driverName() != QLatin1String("QPSQL"))
        return;
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(QStringLiteral("Select current_database()")) && query.next());
    // The scratch database's own name, not outside input.
    DbFixture::exec(db,
        {QStringLiteral("Alter Database %1 Set TimeZone = 'UTC'").arg(query.value(0).toString())});
}

void DbTest::SetUp()
{
    if (GetParam() == MainEngine::PostgreSQL)
        ZEM_REQUIRE_PG();
    db = std::make_unique<DbFixture>(GetParam(), line());
    ASSERT_TRUE(db->isReady());
}

void DbTest::TearDown()
{
    db.reset();
}

void armCommitRefusal(const QSqlDatabase &db)
{
    // SQLite checks foreign keys only when asked, per connection.
    if (db.driverName() == QLatin1String("QSQLITE"))
        DbFixture::exec(db, {QStringLiteral("PRAGMA foreign_keys = ON")});
    DbFixture::exec(db,
        {QStringLiteral("Create Table FaultParent (Id Integer Primary Key)"),
            QStringLiteral("Create Table FaultChild (Id Integer References FaultParent (Id) "
                           "Deferrable Initially Deferred)")});
}

void breakCommit(const QSqlDatabase &db)
{
    // The insert passes without a parent row 1 because the check waits for the commit; outside a
    // transaction the insert itself fails.
    DbFixture::exec(db, {QStringLiteral("Insert Into FaultChild Values (1)")});
}

bool isPrivateFile(const QString &path)
{
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Mode 0600 passes and 0640 fails on ReadGroup.
    const QFile::Permissions mode = QFile::permissions(path);
    return QFile::exists(path) && (mode & QFile::ReadOwner) && !(mode & others);
}

std::string engineName(const ::testing::TestParamInfo<MainEngine> &info)
{
    return info.param == MainEngine::PostgreSQL ? "PostgreSQL" : "SQLite";
}

} // namespace zemtest
