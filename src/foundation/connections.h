#pragma once

#include "foundation/filefaults.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QtGlobal>

#include <functional>

// The two connections of the run. On-line MainCn is the main database; off-line it is a
// copy of the very same handle as PosCn (SQLite has one writer: two handles on one file
// in two write transactions would wait on each other).
inline QSqlDatabase MainCn;
inline QSqlDatabase PosCn;

// Rows the last statement write changed (runWrite), and the last settings write.
inline qint32 giRecordsAffected = 0;
inline qint32 giRegAffected = 0;

// 0 success, 1 failure (LastErrMark "?"), as everywhere in this module.
qint32 DbConnectAll();
qint32 DbOpen(qint32 connection, qint32 database);
qint32 LogOnCheck(const QString &id, const QString &password);
qint32 CheckMainDb();

namespace zem {

inline const QString MainConnectionName = QStringLiteral("MainCn");
inline const QString PosConnectionName = QStringLiteral("PosCn");

// The five parts of a connection text
// "server=...;driver={SQLite}|{PostgreSQL};uid=...;pwd=...;database=...".
struct ConnectionText
{
    QString server; // host[:port]; unused for SQLite
    QString driver; // "{SQLite}" or "{PostgreSQL}"
    QString user;
    QString password;
    QString database; // SQLite: the file path, relative to the home folder when not absolute
    bool complete = false; // all five parts were there
};
ConnectionText splitConnectionText(const QString &text);
// The server's host, and its port when "host:port" names one (an IPv6 address alone has
// several colons and no port), and the user, password and database of the text.
void setPostgresTarget(QSqlDatabase &db, const ConnectionText &parts);
QString joinConnectionText(const QString &server, const QString &driver, const QString &user,
    const QString &password, const QString &database);
inline const QString SqliteDriver = QStringLiteral("{SQLite}");
inline const QString PostgresDriver = QStringLiteral("{PostgreSQL}");

// Bounds of the waits on a PostgreSQL main database, from the per-POS settings (the key
// in quotes; unset or not above 0: the default), read whenever a connection opens. The
// lock wait stays below the answer wait, so a save held by another checkout's lock fails
// cleanly before the connection is given up.
struct DatabaseWaits
{
    qint32 connectSeconds = 3; // "giSetDbConnectWait", at least 2
    // "giSetDbAnswerWait": a request with no byte of answer this long (a frozen server) or
    // our packets unacknowledged this long (a dropped link) ends the connection.
    qint32 answerMs = 2000;
    // "giSetDbStatementWait": the server stops the statement. A live server says something
    // within it, so a long operation (LongAnswers) is given it and the answer wait.
    qint32 statementMs = 60000;
    qint32 lockMs = 1500; // "giSetDbLockWait": a lock wait fails the statement
    qint32 idleInTransactionMs
        = 30000; // "giSetDbIdleWait": a checkout hung in a transaction is cut off
};
DatabaseWaits databaseWaits();

// How long a statement on db waits for a lock another connection holds: the busy time-out
// of a SQLite handle, the lock wait a PostgreSQL connection opened with.
qint32 lockWaitMs(const QSqlDatabase &db);

// While it lives, a statement on db outside a transaction waits at most waitMs for a lock
// that another program or checkout holds (never longer than lockWaitMs), so that a till's
// key does not stand still behind it.
class LockWaitScope
{
public:
    LockWaitScope(const QSqlDatabase &db, qint32 waitMs);
    ~LockWaitScope();
    LockWaitScope(const LockWaitScope &) = delete;
    LockWaitScope &operator=(const LockWaitScope &) = delete;

private:
    QSqlDatabase m_db;
    bool m_shortened = false;
};

// While one lives (a payment's opening reads, its finish), a statement the main database
// refused for a lock that another program or checkout holds is remembered: what follows in
// it waits for the main database no more (the save goes to the outbox as a save the busy
// main database refused does), so that a payment waits for a busy main database once at the
// most. metBefore carries what the payment's opening met into its finish.
class BusyMainOnce
{
public:
    explicit BusyMainOnce(bool metBefore = false);
    ~BusyMainOnce();
    BusyMainOnce(const BusyMainOnce &) = delete;
    BusyMainOnce &operator=(const BusyMainOnce &) = delete;
};
// Whether the main database met another's lock since the BusyMainOnce that lives began;
// false when none lives.
[[nodiscard]] bool mainMetBusy();
// A statement on db was refused with error (the statement runner tells every refusal).
void noteRefusal(const QSqlDatabase &db, const QSqlError &error);

// "* 포스 DB 오류 (what) [path] !"
QString localDatabaseMessage(const QString &path, FileFault fault);
// The message for the local database when the last DbConnectAll failed on something wrong
// with its file (any fault but CannotOpen); empty otherwise. The open writes to the file
// once, so a read-only file or a full disk shows here rather than at the first sale.
QString localDatabaseFailure();
// A write to the local database was refused: the local database message when its disk is
// full or its file read-only or damaged, appended to the caller's own message on a line of
// its own; the message as it is otherwise.
QString withLocalWriteFault(const QString &message);
// Why the local database refuses writes, in a few words ("디스크 공간 부족", ...; "쓰기 거부"
// when its file shows nothing wrong).
QString localWriteCause();

// The log-on's look-up of the user in LogOn through MainCn; the user's fields are set when
// found. Failed (LastErrMark "?") when the table cannot be read.
enum class LogOnRead { Found, NoMatch, Failed };
[[nodiscard]] LogOnRead readLogOn(const QString &id, const QString &password);

// MainCn and PosCn are the one local handle (off-line).
bool mainSharesLocal();
// Closes MainCn, then PosCn, and lets go of both handles.
void closeConnections();

// Commits db's open transaction; a refused commit is rolled back, so no transaction stays
// open after it (SQLite keeps one whose COMMIT it refused: every later write on it would
// wait behind it, and a shared database file would stay locked). False when refused.
[[nodiscard]] bool commitOrRollback(QSqlDatabase db);

// A transaction on both connections: begun on main then local, committed on main then
// local, rolled back on both on any failure. Off-line (one handle) it is one transaction.
// Still open when destroyed: rolled back.
class BothTransaction
{
public:
    BothTransaction() = default;
    ~BothTransaction();
    BothTransaction(const BothTransaction &) = delete;
    BothTransaction &operator=(const BothTransaction &) = delete;

    bool begin();
    // betweenCommits runs after the main commit, before the local one (two handles only).
    bool commit(const std::function<void()> &betweenCommits = {});
    // The local database first, the till's outbox: what it holds is stored even when the
    // main commit after it fails, is refused or loses its answer.
    enum class LocalFirst { Both, LocalRefused, MainFailed };
    LocalFirst commitLocalFirst(const std::function<void()> &betweenCommits = {});
    void rollback();
    bool isActive() const { return m_mainActive || m_localActive; }
    // Where the last commit got: the main commit was sent, and it went through.
    bool mainCommitTried() const { return m_mainCommitTried; }
    bool mainCommitted() const { return m_mainCommitted; }

private:
    QSqlDatabase m_main;
    QSqlDatabase m_local;
    bool m_mainActive = false;
    bool m_localActive = false;
    bool m_mainCommitTried = false;
    bool m_mainCommitted = false;
};

} // namespace zem
