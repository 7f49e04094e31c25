/*
 * Gives rows their identities and keeps the main database's table PosSentId, which lists the
 * identities that arrived there. That table has to exist, which ensureSentRecord sees to, before
 * recordSent fills it or findSent reads it. Identities leave it through forgetDropped, which draws
 * on the in-memory list writtenIds and on the local queue PsiGoneCs; queueWritten empties the
 * first into the second. slipNumberOnMain asks the same record for a slip's number and keeps the
 * answer in SlipIdCs.
 */
#include "records/sentrecord.h"

#include "foundation/connections.h"
#include "foundation/resets.h"
#include "foundation/settings.h"
#include "foundation/sqlrun.h"
#include "records/recordsql.h"
#include "records/salestables.h"
#include "schema/createtables.h"

#include <QRandomGenerator>
#include <QSqlDriver>

#include <sqlite3.h>

namespace {

// Set only once createSentRecord has succeeded, so a failed attempt is made again on the next
// call.
bool recordMade = false;
QStringList writtenIds; // recorded with rows that never waited here

void forgetRecordMade()
{
    recordMade = false;
    writtenIds.clear();
}
ZEM_MODULE_RESET(forgetRecordMade);

// The order is shared with the values bound in recordSent and recordSentFrom. PsiNo has to stay
// last, because recordSentFrom binds the first six and selects the seventh from the source.
const QStringList &sentColumns()
{
    static const QStringList columns {QStringLiteral("PsiId"), QStringLiteral("PsiKind"),
        QStringLiteral("PsiPosNo"), QStringLiteral("PsiYear"), QStringLiteral("PsiMon"),
        QStringLiteral("PsiDay"), QStringLiteral("PsiNo")};
    return columns;
}

// Identities asked of the main database in one statement.
constexpr qsizetype IdsPerStatement = 250;

// Copies the front of the list without removing it; the callers remove that many only after their
// statement succeeded, so a failure loses no identity.
QVariantList firstWritten()
{
    QVariantList ids;
    for (const QString &id : writtenIds.mid(0, IdsPerStatement))
        ids << id;
    return ids;
}

// Needs at least one identity, as an empty list would leave "In ()". An identity that is no longer
// there matches no row and is no error, which lets forgetDropped repeat a delete.
bool deleteRecorded(const QVariantList &ids)
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), ids.size());
    return zem::marked(zem::runWrite(MainCn,
        QStringLiteral(" Delete  From PosSentId Where PsiId In (%1) ").arg(marks.join(u',')), ids)
            .ok);
}

} // namespace

namespace zem {

QString newIdentity()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString id;
    // Padded to eight digits a word, so 0x1a becomes "0000001a" and the length stays 32 whatever
    // the bits are.
    for (quint32 word : words)
        id += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return id;
}

bool ensureSentRecord()
{
    if (recordMade)
        return true;
    QString error;
    if (!createSentRecord(MainCn, &error)) {
        qWarning("sent record: %s", qUtf8Printable(error));
        return false;
    }
    recordMade = true;
    return true;
}

// Adds to numbers without clearing it, and after a failure the batches already read remain in it.
// 600 identities take three statements of 250, 250 and 100; an empty list takes none and succeeds.
bool findSent(const QStringList &ids, QHash<QString, qint32> &numbers)
{
    for (qsizetype first = 0; first < ids.size(); first += IdsPerStatement) {
        const QStringList batch = ids.mid(first, IdsPerStatement);
        QStringList marks;
        marks.fill(QStringLiteral("?"), batch.size());
        QVariantList values;
        for (const QString &id : batch)
            values << id;
        const bool read = forEachRow(MainCn,
            QStringLiteral(" Select  PsiId, PsiNo From PosSentId Where PsiId In (%1) ")
                .arg(marks.join(u',')),
            values, [&numbers](const QSqlQuery &row) {
                numbers.insert(row.value(0).toString().trimmed(), row.value(1).toInt());
                return true;
            });
        if (!marked(read))
            return false;
    }
    return true;
}

// Unlike findSent this does not split its list: all rows go into one statement with seven values
// each, so callers have to keep the list within what one statement can bind.
bool recordSent(const QList<SentRow> &rows)
{
    if (rows.isEmpty())
        return true;
    QVariantList values;
    for (const SentRow &row : rows)
        values << row.id << qint32(row.kind) << giSetPosNo << row.year << row.month << row.day
               << row.number;
    return marked(runWrite(MainCn,
        insertText(QStringLiteral("PosSentId"), sentColumns(), rows.size()), values)
            .ok);
}

// The source and column names are pasted into the text, so they must be names from the code, never
// input. The six values go behind those already in the list, so this text has to follow the
// placeholders they belong to.
QString recordSentFrom(const SentRow &row, const QString &source, const QString &numberColumn,
    QVariantList &values)
{
    values << row.id << qint32(row.kind) << giSetPosNo << row.year << row.month << row.day;
    return QStringLiteral(" Insert Into PosSentId (%1) Select ?, ?, ?, ?, ?, ?, %2 From %3 ")
        .arg(sentColumns().join(QStringLiteral(", ")), numberColumn, source);
}

void forgetWritten(const QString &id)
{
    writtenIds << id;
}

bool queueWritten()
{
    while (!writtenIds.isEmpty()) {
        const QVariantList ids = firstWritten();
        if (!marked(runWrite(PosCn,
                insertText(QStringLiteral("PsiGoneCs"), {QStringLiteral("PsgId")}, ids.size()),
                ids)
                    .ok))
            return false;
        // Removed batch by batch after each insert, so a call after a failure goes on with what is
        // left.
        writtenIds.remove(0, ids.size());
    }
    return true;
}

bool recordSent(
    const QString &id, SentKind kind, qint32 year, qint32 month, qint32 day, qint32 number)
{
    return recordSent(QList<SentRow> {{id, kind, year, month, day, number}});
}

// The limit counts only batches read from the local queue: with batches = 2 at most 500 queued
// identities go, while the in-memory list is worked off entirely beforehand.
bool forgetDropped(qint32 batches)
{
    // Those of rows written straight there first: nothing here waits for them.
    while (!writtenIds.isEmpty()) {
        const QVariantList ids = firstWritten();
        if (!deleteRecorded(ids))
            return false;
        writtenIds.remove(0, ids.size());
    }
    for (qint32 batch = 0; batches <= 0 || batch < batches; ++batch) {
        QVariantList ids;
        const bool read = forEachRow(PosCn,
            QStringLiteral(" Select  PsgId From PsiGoneCs Order By PsgId LIMIT %1 ")
                .arg(IdsPerStatement),
            {}, [&ids](const QSqlQuery &row) {
                ids << row.value(0).toString().trimmed();
                return true;
            });
        if (!marked(read))
            return false;
        // Reached with nothing to delete when the queue was empty or held an exact multiple of
        // 250; without this return the deletes would get an empty list.
        if (ids.isEmpty())
            return true;
        QStringList marks;
        marks.fill(QStringLiteral("?"), ids.size());
        const QString in = marks.join(u',');
        // Main first: an identity left in the queue by a failure here is only deleted again.
        if (!deleteRecorded(ids)
            || !marked(runWrite(PosCn,
                QStringLiteral(" Delete  From PsiGoneCs Where PsgId In (%1) ").arg(in), ids)
                    .ok))
            return false;
        // A short batch means the queue is drained: of 300 identities the second round reads 50
        // and stops without another query.
        if (ids.size() < IdsPerStatement)
            return true;
    }
    return true;
}

// A key without a row also returns true and leaves the empty identity and number 0; false means
// only that the read failed.
bool readSlipIdentity(qint32 year, qint32 month, qint32 day, qint32 chtNo, SlipIdentity &slip)
{
    slip = {};
    return marked(forEachRow(PosCn,
        QStringLiteral(" Select  SidId, SidMainNo From SlipIdCs "
                       " Where   SidYear=? And SidMon=? And SidDay=? And SidChtNo=? "),
        {year, month, day, chtNo}, [&slip](const QSqlQuery &row) {
            slip.id = row.value(0).toString().trimmed();
            slip.mainNo = row.value(1).toInt();
            return true;
        }));
}

bool noteSlipOnMain(qint32 year, qint32 month, qint32 day, qint32 chtNo, qint32 mainNo)
{
    return marked(runWrite(PosCn,
        QStringLiteral(" Update  SlipIdCs Set SidMainNo=? "
                       " Where   SidYear=? And SidMon=? And SidDay=? And SidChtNo=? "),
        {mainNo, year, month, day, chtNo})
                      .ok);
}

// Tries the cheapest source first. Local slip 12 without an identity gives 12; with an identity
// and a noted number 15 it gives 15; otherwise the main database is asked, which costs a round
// trip.
bool slipNumberOnMain(qint32 year, qint32 month, qint32 day, qint32 chtNo, qint32 &mainNo)
{
    mainNo = 0;
    SlipIdentity slip;
    if (!readSlipIdentity(year, month, day, chtNo, slip))
        return false;
    if (slip.id.isEmpty()) {
        mainNo = chtNo;
        return true;
    }
    if (slip.mainNo > 0) {
        mainNo = slip.mainNo;
        return true;
    }
    QHash<QString, qint32> found;
    if (!findSent({slip.id}, found))
        return false;
    // An identity not found yields 0, which is returned as a success and not noted, so the next
    // call asks again. A number found is noted locally and saves later calls the question; if
    // noting fails the result is false although mainNo is already set.
    mainNo = found.value(slip.id);
    return mainNo == 0 || noteSlipOnMain(year, month, day, chtNo, mainNo);
}

// Call it straight after the insert on the same connection: both engines report the latest value
// of the connection, which a later insert can replace.
qint64 lastLocalRowId()
{
    const QSqlDatabase local = PosCn;
    const QVariant handle
        = local.isOpen() && local.driver() ? local.driver()->handle() : QVariant();
    // The type name has to be checked before the cast below, since the handle's type depends on
    // the driver and reading another one as sqlite3* would be undefined.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        // A local database on PostgreSQL numbers its waiting rows from their own sequence.
        SqlRead read;
        return local.isOpen() && read.run(local, QStringLiteral(" Select  lastval() "))
                && read.query().next()
            ? read.query().value(0).toLongLong()
            : 0;
    }
    sqlite3 *sqlite = *static_cast<sqlite3 *const *>(handle.constData());
    return sqlite ? sqlite3_last_insert_rowid(sqlite) : 0;
}

} // namespace zem
