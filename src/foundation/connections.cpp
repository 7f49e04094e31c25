#include "foundation/connections.h"

#include "foundation/answerwatch.h"
#include "foundation/dialect.h"
#include "foundation/errorlog.h"
#include "foundation/notifier.h"
#include "foundation/numbering.h"
#include "foundation/numbers.h"
#include "foundation/resets.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopzone.h"
#include "foundation/sqlrun.h"
#include "foundation/text.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdlib>

namespace {

// A setting in milliseconds (or seconds), its default when unset or not above 0: every
// wait stays bounded.
qint32 waitSetting(const char *key, qint32 fallback)
{
    const qint32 value
        = StrToLng(GetSetupValue(zem::SetupApplication, zem::SetupSection, QLatin1String(key)));
    return value > 0 ? value : fallback;
}

QString postgresOptions(const zem::DatabaseWaits &waits)
{
    // Keepalives find a link that died while idle; the user time-out one that stops taking
    // our packets; the server ends statements, lock waits and transactions left idle.
    return QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=1;"
                          "keepalives_interval=1;keepalives_count=2;tcp_user_timeout=%2;"
                          "options='-c statement_timeout=%3 -c lock_timeout=%4 "
                          "-c idle_in_transaction_session_timeout=%5'")
        .arg(waits.connectSeconds)
        .arg(waits.answerMs)
        .arg(waits.statementMs)
        .arg(waits.lockMs)
        .arg(waits.idleInTransactionMs);
}

// Writers queue for the SQLite lock up to this long rather than fail at once.
constexpr qint32 SqliteBusyMs = 10000;
const QString SqliteOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(SqliteBusyMs);

// The lock wait each PostgreSQL connection opened with, by connection name.
QHash<QString, qint32> &postgresLockWaits()
{
    static QHash<QString, qint32> waits;
    return waits;
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!db.isOpen() || db.driver()->dbmsType() != QSqlDriver::SQLite)
        return nullptr;
    const QVariant handle = db.driver()->handle();
    return handle.isValid() ? *static_cast<sqlite3 *const *>(handle.constData()) : nullptr;
}

void failed(const char *what, const QSqlError &error)
{
    LastErrMark = QStringLiteral("?");
    qWarning("%s: %s", what, qPrintable(error.text()));
}

// The named handle with the given driver; a closed handle of another driver is replaced.
QSqlDatabase handleFor(const QString &name, const QString &driver)
{
    if (QSqlDatabase::contains(name)) {
        if (QSqlDatabase::database(name, false).driverName() == driver)
            return QSqlDatabase::database(name, false);
        if (MainCn.connectionName() == name)
            MainCn = QSqlDatabase();
        if (PosCn.connectionName() == name)
            PosCn = QSqlDatabase();
        zem::unwatchAnswers(QSqlDatabase::database(name, false));
        QSqlDatabase::removeDatabase(name);
    }
    return QSqlDatabase::addDatabase(driver, name);
}

// What the last failed open of the local database found wrong with its file, for the
// log-on to name.
QString localFault;

// The local file as the log-on names it when it cannot be used.
void localFailed(const QString &path, zem::FileFault fault, const QSqlError &error = {})
{
    // A file that cannot be opened for no reason of its own keeps the log-on's general message.
    if (fault != zem::FileFault::CannotOpen)
        localFault = zem::localDatabaseMessage(path, fault);
    if (error.isValid())
        failed("DbOpen", error);
    else
        LastErrMark = QStringLiteral("?");
}

// A write that reaches the disk: a read-only file or a full disk shows at the log-on, not at
// the first sale. The header's own value is written back, so nothing changes.
bool probeLocalWrite(QSqlDatabase &db, QSqlError &error)
{
    QSqlQuery query(db);
    bool written = query.exec(QStringLiteral("PRAGMA user_version")) && query.next();
    const qint64 version = written ? query.value(0).toLongLong() : 0;
    query.finish();
    written = written && query.exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (written
        && !(query.exec(QStringLiteral("PRAGMA user_version = %1").arg(version))
            && query.exec(QStringLiteral("COMMIT")))) {
        error = query.lastError();
        query.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    if (!written)
        error = query.lastError();
    return written;
}

bool openSqlite(const QString &name, const QString &file, bool local)
{
    if (file.isEmpty())
        return false;
    const QString path = zem::homeFilePath(file);
    if (local && QFileInfo(path).isDir()) {
        localFailed(path, zem::FileFault::Folder);
        qWarning("DbOpen: the local database path is a folder");
        return false;
    }
    // The local database is made on first use; a missing main file is a main database that
    // cannot be reached, never one to create empty.
    if (local ? !zem::createPrivateFile(path) : !QFileInfo::exists(path)) {
        if (local)
            localFailed(path, zem::fileFault(path));
        LastErrMark = QStringLiteral("?");
        qWarning("DbOpen: the SQLite database file is missing or cannot be made");
        return false;
    }
    QSqlDatabase db = handleFor(name, QStringLiteral("QSQLITE"));
    db.setDatabaseName(path);
    db.setConnectOptions(SqliteOptions);
    if (!db.open()) {
        if (local)
            localFailed(path, zem::sqliteFault(path, db.lastError()), db.lastError());
        else
            failed("DbOpen", db.lastError());
        return false;
    }
    // WAL with full syncs: a committed sale survives a power cut. A savepoint's undo is
    // only needed while its transaction runs: kept in memory, not in a file of /var/tmp.
    QSqlQuery query(db);
    bool ready = query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && query.next()
        && query.value(0).toString().compare(u"wal", Qt::CaseInsensitive) == 0
        && query.exec(QStringLiteral("PRAGMA synchronous=FULL"))
        && query.exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
    QSqlError error = query.lastError();
    if (ready && local)
        ready = probeLocalWrite(db, error);
    if (!ready) {
        if (local)
            localFailed(path, zem::sqliteFault(path, error), error);
        else
            failed("DbOpen", error);
        query.finish();
        db.close();
    }
    return ready;
}

bool openPostgres(const QString &name, const zem::ConnectionText &parts)
{
    QSqlDatabase db = handleFor(name, QStringLiteral("QPSQL"));
    zem::setPostgresTarget(db, parts);
    const zem::DatabaseWaits waits = zem::databaseWaits();
    db.setConnectOptions(postgresOptions(waits));
    postgresLockWaits().insert(name, waits.lockMs);
    if (!db.open()) {
        failed("DbOpen", db.lastError());
        return false;
    }
    // A live server ends any statement within the statement bound, and says so.
    zem::watchAnswers(db, waits.answerMs, waits.statementMs + waits.answerMs);
    return true;
}

bool openHandle(const QString &name, const QString &text, bool local)
{
    const zem::LogConnectionScope about(name);
    const zem::ConnectionText parts = zem::splitConnectionText(text);
    bool opened = false;
    if (parts.complete && parts.driver.compare(zem::SqliteDriver, Qt::CaseInsensitive) == 0)
        opened = openSqlite(name, parts.database, local);
    else if (parts.complete && parts.driver.compare(zem::PostgresDriver, Qt::CaseInsensitive) == 0)
        opened = openPostgres(name, parts);
    else {
        LastErrMark = QStringLiteral("?");
        qWarning("DbOpen: the connection setting is incomplete or names an unknown driver");
    }
    if (opened)
        zem::connectionWorks(name);
    return opened;
}

// Off-line MainCn shares the local handle: closing it must not close PosCn under its user.
void closeMain()
{
    const bool localInUse = zem::mainSharesLocal() && PosCn.isOpen()
        && PosCn.connectionName() == zem::PosConnectionName;
    if (!localInUse) {
        zem::unwatchAnswers(MainCn);
        zem::forgetStatements(MainCn);
        MainCn.close();
    }
    MainCn = QSqlDatabase();
}

// The probe is bounded: a few seconds on PostgreSQL, the busy time-out on SQLite.
bool probeMain()
{
    if (!MainCn.isOpen())
        return false;
    const zem::LogConnectionScope about(MainCn.connectionName());
    const bool postgres = zem::isPostgres(MainCn);
    QSqlQuery query = zem::newQuery(MainCn);
    bool answered = !postgres || query.exec(QStringLiteral("SET statement_timeout = 5000"));
    answered = answered
        && query.exec(
            QStringLiteral(" Select SldSaleSel from SleDate Where SldNo=1 Order by SldNo "));
    while (answered && query.next())
        query.value(0);
    if (answered && postgres)
        answered = query.exec(QStringLiteral("RESET statement_timeout"));
    if (!answered)
        qWarning("CheckMainDb: %s", qPrintable(query.lastError().text()));
    return answered;
}

} // namespace

qint32 DbOpen(qint32 connection, qint32 database)
{
    const bool main = connection == 0;
    if ((main ? MainCn : PosCn).isOpen()) {
        LastErrMark = QStringLiteral("?");
        return 1;
    }
    if (main && database == 0) {
        if (!openHandle(zem::MainConnectionName, gsSetMainDB, false))
            return 1;
        MainCn = QSqlDatabase::database(zem::MainConnectionName, false);
        zem::takeShopTimeZone(MainCn);
        return 0;
    }
    // The local database: one handle, shared by MainCn off-line.
    QSqlDatabase local = QSqlDatabase::database(zem::PosConnectionName, false);
    if (!local.isOpen()) {
        if (!openHandle(zem::PosConnectionName, gsSetPosDB, true))
            return 1;
        local = QSqlDatabase::database(zem::PosConnectionName, false);
    }
    // Off-line the main database is not back: the log keeps its loss until it opens again.
    (main ? MainCn : PosCn) = local;
    if (main)
        zem::takeShopTimeZone(MainCn);
    return 0;
}

qint32 DbConnectAll()
{
    localFault.clear();
    if (OnOffLineSel == 1) {
        if (DbOpen(0, 0) == 0) {
            const qint32 result = DbOpen(1, 1);
            if (result != 0)
                closeMain(); // so that the next attempt can open it again
            return result;
        }
        OnOffLineSel = 2;
    }
    if (DbOpen(0, 1) != 0)
        return 1;
    const qint32 result = DbOpen(1, 1);
    if (result != 0)
        closeMain();
    return result;
}

qint32 LogOnCheck(const QString &id, const QString &password)
{
    return zem::readLogOn(id, password) == zem::LogOnRead::Found ? 0 : 1;
}

zem::LogOnRead zem::readLogOn(const QString &id, const QString &password)
{
    // Both columns are 10 wide: a longer id or password can never match.
    constexpr qint32 Width = 10;
    if (StrLen(StrTrim(id)) > Width || StrLen(StrTrim(password)) > Width)
        return LogOnRead::NoMatch;
    zem::SqlRead read;
    const bool ran = read.run(MainCn,
        QStringLiteral("SELECT A.LogID, A.LogPsnKey, B.PcdNo, B.PcdName"
                       " FROM LogOn A"
                       " LEFT OUTER JOIN PsnCode B ON A.LogPsnKey = B.PcdKey"
                       " WHERE ")
            + zem::equalsIgnoringCaseSql(QStringLiteral("A.LogID")) + QStringLiteral(" AND ")
            + zem::equalsIgnoringCaseSql(QStringLiteral("A.LogPwd")),
        {id, password});
    if (!ran) {
        LastErrMark = QStringLiteral("?");
        return LogOnRead::Failed;
    }
    QSqlQuery &query = read.query();
    LogOnRead result = LogOnRead::NoMatch;
    const zem::SqlRow row(query);
    while (query.next()) {
        LogID = row.text(QStringLiteral("LogID"));
        PcdNo = row.number(QStringLiteral("PcdNo"));
        LogPsnKey = row.money(QStringLiteral("LogPsnKey"));
        PcdName = row.text(QStringLiteral("PcdName"));
        result = LogOnRead::Found;
    }
    return result;
}

qint32 CheckMainDb()
{
    if (probeMain())
        return 0;
    LastErrMark = QStringLiteral("?");
    {
        // Named once; what closing it says again of the loss is left out of the log.
        zem::connectionLost(zem::MainConnectionName);
        const zem::LogConnectionScope about(zem::MainConnectionName);
        closeMain();
    }
    OnOffLineSel = 2;
    if (DbOpen(0, 1) != 0) {
        const QString text = QStringLiteral("* 오프라인 전환 중 오류발생 !");
        const QString title = QStringLiteral("연결오류");
        qCritical("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
        zem::CashierNotifier::post({text, title, zem::CashierMessage::Critical});
        // Ends at once, as a lost main and local database leave nothing safe to do.
        std::_Exit(EXIT_FAILURE);
    }
    return 1;
}

namespace zem {

void setPostgresTarget(QSqlDatabase &db, const ConnectionText &parts)
{
    const qsizetype colon = parts.server.indexOf(u':');
    const bool hasPort = colon >= 0 && colon == parts.server.lastIndexOf(u':');
    db.setHostName(hasPort ? parts.server.left(colon) : parts.server);
    db.setPort(hasPort ? parts.server.mid(colon + 1).toInt() : -1);
    db.setUserName(parts.user);
    db.setPassword(parts.password);
    db.setDatabaseName(parts.database);
}

ConnectionText splitConnectionText(const QString &text)
{
    static const char *const prefixes[] = {"server=", "driver=", "uid=", "pwd=", "database="};
    const QStringList parts = text.split(u';');
    ConnectionText result;
    QString *fields[]
        = {&result.server, &result.driver, &result.user, &result.password, &result.database};
    for (int i = 0; i < 5 && i < parts.size(); ++i) {
        const QLatin1String prefix(prefixes[i]);
        const QString &part = parts.at(i);
        *fields[i] = part.startsWith(prefix, Qt::CaseInsensitive) ? part.mid(prefix.size()) : part;
    }
    result.complete = parts.size() >= 5;
    return result;
}

QString joinConnectionText(const QString &server, const QString &driver, const QString &user,
    const QString &password, const QString &database)
{
    return QStringLiteral("server=") + server + QStringLiteral(";driver=") + driver
        + QStringLiteral(";uid=") + user + QStringLiteral(";pwd=") + password
        + QStringLiteral(";database=") + database;
}

DatabaseWaits databaseWaits()
{
    const DatabaseWaits defaults;
    DatabaseWaits waits;
    waits.connectSeconds = qMax(2, waitSetting("giSetDbConnectWait", defaults.connectSeconds));
    waits.answerMs = waitSetting("giSetDbAnswerWait", defaults.answerMs);
    waits.statementMs = waitSetting("giSetDbStatementWait", defaults.statementMs);
    waits.lockMs = waitSetting("giSetDbLockWait", defaults.lockMs);
    waits.idleInTransactionMs = waitSetting("giSetDbIdleWait", defaults.idleInTransactionMs);
    return waits;
}

qint32 lockWaitMs(const QSqlDatabase &db)
{
    if (isPostgres(db))
        return postgresLockWaits().value(db.connectionName(), DatabaseWaits().lockMs);
    return SqliteBusyMs;
}

LockWaitScope::LockWaitScope(const QSqlDatabase &db, qint32 waitMs)
    : m_db(db)
{
    if (waitMs >= lockWaitMs(db))
        return;
    if (sqlite3 *handle = sqliteHandle(db)) {
        sqlite3_busy_timeout(handle, waitMs);
        m_shortened = true;
        return;
    }
    // Only for the next statements of the session: a transaction's own setting is not ours.
    PGconn *postgres = postgresConnection(db);
    if (postgres && PQtransactionStatus(postgres) == PQTRANS_IDLE) {
        QSqlQuery set = newQuery(db);
        m_shortened = set.exec(QStringLiteral("SET lock_timeout = %1").arg(qMax(1, waitMs)));
    }
}

LockWaitScope::~LockWaitScope()
{
    if (!m_shortened || !m_db.isOpen())
        return;
    if (sqlite3 *handle = sqliteHandle(m_db)) {
        sqlite3_busy_timeout(handle, SqliteBusyMs);
        return;
    }
    // Back to the wait the connection opened with.
    QSqlQuery reset = newQuery(m_db);
    if (!reset.exec(QStringLiteral("RESET lock_timeout")))
        qWarning("lock wait: %s", qPrintable(reset.lastError().text()));
}

namespace {

struct BusyMemory
{
    int scopes = 0;
    bool met = false;
};

BusyMemory &busyMemory()
{
    static BusyMemory memory;
    return memory;
}

void forgetBusy()
{
    busyMemory() = BusyMemory();
}
ZEM_MODULE_RESET(forgetBusy);

} // namespace

BusyMainOnce::BusyMainOnce(bool metBefore)
{
    BusyMemory &memory = busyMemory();
    if (memory.scopes++ == 0)
        memory.met = metBefore;
}

BusyMainOnce::~BusyMainOnce()
{
    BusyMemory &memory = busyMemory();
    if (--memory.scopes == 0)
        memory.met = false;
}

bool mainMetBusy()
{
    return busyMemory().scopes > 0 && busyMemory().met;
}

void noteRefusal(const QSqlDatabase &db, const QSqlError &error)
{
    BusyMemory &memory = busyMemory();
    if (memory.scopes == 0 || mainSharesLocal()
        || db.connectionName() != MainCn.connectionName())
        return;
    // SQLite's extended busy and locked codes keep the primary one in their low byte.
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number);
    const bool sqliteBusy = !isPostgres(db) && number && ((code & 0xFF) == 5 || (code & 0xFF) == 6);
    if (isLockTimeout(error) || sqliteBusy)
        memory.met = true;
}

QString localDatabaseMessage(const QString &path, FileFault fault)
{
    return QStringLiteral("* 포스 DB 오류 (%1) [%2] !")
        .arg(fileFaultText(fault), QDir::toNativeSeparators(path));
}

QString localDatabaseFailure()
{
    return localFault;
}

namespace {

// The local database file and what is wrong with it now (CannotOpen: nothing known).
FileFault localFileFault(QString &path)
{
    const ConnectionText local = splitConnectionText(gsSetPosDB);
    if (local.driver.compare(SqliteDriver, Qt::CaseInsensitive) != 0 || local.database.isEmpty())
        return FileFault::CannotOpen;
    path = homeFilePath(local.database);
    return fileFault(path);
}

} // namespace

QString withLocalWriteFault(const QString &message)
{
    QString path;
    const FileFault fault = localFileFault(path);
    if (fault == FileFault::CannotOpen)
        return message;
    return message + u'\n' + localDatabaseMessage(path, fault);
}

QString localWriteCause()
{
    QString path;
    const FileFault fault = localFileFault(path);
    return fault == FileFault::CannotOpen ? QStringLiteral("쓰기 거부") : fileFaultText(fault);
}

bool mainSharesLocal()
{
    return MainCn.isValid() && MainCn.connectionName() == PosConnectionName;
}

void closeConnections()
{
    unwatchAnswers(MainCn);
    forgetStatements(MainCn);
    forgetStatements(PosCn);
    MainCn.close();
    PosCn.close();
    MainCn = QSqlDatabase();
    PosCn = QSqlDatabase();
    for (const QString &name : {MainConnectionName, PosConnectionName}) {
        if (!QSqlDatabase::contains(name))
            continue;
        unwatchAnswers(QSqlDatabase::database(name, false));
        forgetStatements(QSqlDatabase::database(name, false));
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

bool commitOrRollback(QSqlDatabase db)
{
    if (db.commit())
        return true;
    {
        const LogConnectionScope about(db.connectionName());
        qWarning("commit refused on %s: %s", qUtf8Printable(db.connectionName()),
            qUtf8Printable(db.lastError().text()));
    }
    db.rollback();
    releaseFailedStatements(db);
    return false;
}

BothTransaction::~BothTransaction()
{
    rollback();
}

bool BothTransaction::begin()
{
    if (isActive())
        return false;
    m_main = MainCn;
    m_local = PosCn;
    // What an earlier transaction kept of its refused statements is free to go now.
    releaseFailedStatements(m_main);
    releaseFailedStatements(m_local);
    m_mainCommitTried = false;
    m_mainCommitted = false;
    m_mainActive = m_main.isOpen() && m_main.transaction();
    const bool oneHandle = m_main.connectionName() == m_local.connectionName();
    m_localActive = m_mainActive && !oneHandle && m_local.isOpen() && m_local.transaction();
    if (m_mainActive && (oneHandle || m_localActive))
        return true;
    const QSqlDatabase &refused = m_mainActive ? m_local : m_main;
    {
        const LogConnectionScope about(refused.connectionName());
        failed("BothTransaction::begin", refused.lastError());
    }
    rollback();
    return false;
}

bool BothTransaction::commit(const std::function<void()> &betweenCommits)
{
    if (!isActive())
        return false;
    const std::pair<QSqlDatabase *, bool *> order[]
        = {{&m_main, &m_mainActive}, {&m_local, &m_localActive}};
    for (const auto &[db, active] : order) {
        if (!*active)
            continue;
        if (db == &m_local && betweenCommits)
            betweenCommits();
        const bool main = db == &m_main;
        m_mainCommitTried = m_mainCommitTried || main;
        if (!db->commit()) {
            const LogConnectionScope about(db->connectionName());
            failed("BothTransaction::commit", db->lastError());
            rollback();
            return false;
        }
        m_mainCommitted = m_mainCommitted || main;
        *active = false;
    }
    return true;
}

BothTransaction::LocalFirst BothTransaction::commitLocalFirst(
    const std::function<void()> &betweenCommits)
{
    if (!isActive())
        return LocalFirst::LocalRefused;
    // One handle: the main connection is the local database and holds everything.
    QSqlDatabase &first = m_localActive ? m_local : m_main;
    bool &firstActive = m_localActive ? m_localActive : m_mainActive;
    if (!first.commit()) {
        const LogConnectionScope about(first.connectionName());
        failed("BothTransaction::commitLocalFirst", first.lastError());
        rollback();
        return LocalFirst::LocalRefused;
    }
    firstActive = false;
    if (!m_mainActive)
        return LocalFirst::Both;
    if (betweenCommits)
        betweenCommits();
    m_mainCommitTried = true;
    if (!m_main.commit()) {
        const LogConnectionScope about(m_main.connectionName());
        failed("BothTransaction::commitLocalFirst", m_main.lastError());
        rollback();
        return LocalFirst::MainFailed;
    }
    m_mainCommitted = true;
    m_mainActive = false;
    return LocalFirst::Both;
}

void BothTransaction::rollback()
{
    if (m_mainActive && m_main.isOpen())
        m_main.rollback();
    if (m_localActive && m_local.isOpen())
        m_local.rollback();
    if (m_mainActive)
        releaseFailedStatements(m_main);
    if (m_localActive)
        releaseFailedStatements(m_local);
    m_mainActive = false;
    m_localActive = false;
}

} // namespace zem
