#pragma once

// Every row this till writes for the main database carries an identity, given at its
// local commit and never reused; the main database records each identity it took (with
// where it put the row) in the same transaction as the row. Whether a row is already
// there is asked of that record.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

namespace zem {

enum class SentKind {
    Slip = 1, // a sale slip with its lines, summary and cards
    Money = 2,
    Delivery = 3,
    Action = 4,
    Closing = 5,
    Rewrite = 6, // a rewrite of a stored slip
};

// A new identity as the local database gives them: 128 random bits in 32 hex digits.
QString newIdentity();

// The main database's record, made when it lacks it (outside a transaction); once a run.
[[nodiscard]] bool ensureSentRecord();

// The numbers on the main database of those identities it took; the others are absent.
// Asked in batches, so a row's cost does not grow with what stands there.
[[nodiscard]] bool findSent(const QStringList &ids, QHash<QString, qint32> &numbers);

// An identity the main database took, and where it put the row.
struct SentRow
{
    QString id;
    SentKind kind = SentKind::Slip;
    qint32 year = 0, month = 0, day = 0;
    qint32 number = 0;
};

// Records identities inside the caller's main transaction, in one statement.
[[nodiscard]] bool recordSent(const QList<SentRow> &rows);
[[nodiscard]] bool recordSent(
    const QString &id, SentKind kind, qint32 year, qint32 month, qint32 day, qint32 number);
// The record of one identity as part of the statement that writes its row (PostgreSQL):
// an insert taking the row's number from the column numberColumn of source, a name the
// statement's With clause gives. Its values are appended.
QString recordSentFrom(const SentRow &row, const QString &source, const QString &numberColumn,
    QVariantList &values);

// An identity recorded with a row written straight to the main database, no copy of which
// waits here: forgotten there with the next batch of dropped copies. Kept in memory until
// then (a row of the scan's path costs no local write); queueWritten() moves those left
// into the local queue at the end of a run. A crash before either leaves them in the main
// database's record.
void forgetWritten(const QString &id);
[[nodiscard]] bool queueWritten();

// Forgets on the main database the identities of the copies this till dropped because
// the main database holds them (queued here with each drop, in its commit): a batch of
// them a statement, each batch out of the queue once the main database deleted it. At
// most batches batches; 0 for all. Outside any main transaction only.
[[nodiscard]] bool forgetDropped(qint32 batches = 0);

// A stored sale slip by its local key: its identity (empty for a slip that never waited
// here) and its number on the main database (0 until known).
struct SlipIdentity
{
    QString id;
    qint32 mainNo = 0;
};
[[nodiscard]] bool readSlipIdentity(
    qint32 year, qint32 month, qint32 day, qint32 chtNo, SlipIdentity &slip);
// The slip's number on the main database is now known.
[[nodiscard]] bool noteSlipOnMain(qint32 year, qint32 month, qint32 day, qint32 chtNo, qint32 mainNo);

// Where the stored slip of that local key stands on the main database: its number there,
// or 0 when its copy has not arrived yet. A slip without identity stands at its own number.
[[nodiscard]] bool slipNumberOnMain(
    qint32 year, qint32 month, qint32 day, qint32 chtNo, qint32 &mainNo);

// The local row id of the row last inserted on the local database (SQLite), by which its
// identity stands in OutIdCs; 0 on another engine, whose rows carry none.
qint64 lastLocalRowId();

} // namespace zem
