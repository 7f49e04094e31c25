/*
 * Turns record values into bound parameters and back, and runs the one-row updates, numbered
 * inserts and free-key searches built on them. Reading goes by column position, which ColumnIndex
 * finds by name, -1 standing for a missing column. The key helpers ask the database afresh on each
 * call and reserve nothing, so a key found free is held only once its row is inserted.
 */
#include "records/masterrow.h"

#include "foundation/numbering.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/text.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QtDebug>

namespace zem {

QVariant sqlParam(const QString &text)
{
    // Walks back over plain spaces only: "ab  " goes from 4 to 2, and a text of nothing but spaces
    // ends at 0 and leaves an empty text.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return textParameter(text.left(end));
}

QVariant sqlParam(qint32 value)
{
    return QVariant(value);
}

QVariant sqlParam(Money value)
{
    return moneyParameter(value);
}

static QVariant columnValue(const QSqlQuery &query, int column)
{
    return column < 0 ? QVariant() : query.value(column);
}

QString readText(const QSqlQuery &query, int column)
{
    return VarToStr(columnValue(query, column));
}

qint32 readLong(const QSqlQuery &query, int column)
{
    return VarToLng(columnValue(query, column));
}

Money readMoney(const QSqlQuery &query, int column)
{
    return VarToCur(columnValue(query, column));
}

ColumnIndex::ColumnIndex(const QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    m_byName.reserve(record.count());
    // Counting down lets a lower position overwrite a higher one: for the columns A, B, a the key
    // "a" gets 2 first and then 0.
    for (int i = record.count() - 1; i >= 0; --i)
        m_byName.insert(record.fieldName(i).toLower(), i); // the first of equal names wins
}

bool updateOneRow(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    const SqlWritten written = runWrite(db, sql, values);
    if (!written)
        return false;
    if (written.affected < 1)
        qWarning("master update matched no row");
    return written.affected > 0;
}

bool registerNumbered(QSqlDatabase db, const std::function<bool()> &choose,
    const std::function<bool(QSqlError *)> &write)
{
    const auto attempt = [&](qint32) {
        if (!choose())
            return QSqlError(QStringLiteral("no number left"), {}, QSqlError::UnknownError);
        QSqlError error;
        // A write that fails without filling error must not come out as NoError, which would pass
        // for success.
        if (!write(&error) && error.type() == QSqlError::NoError)
            error = QSqlError(QStringLiteral("write failed"), {}, QSqlError::UnknownError);
        return error;
    };
    return insertNumbered(
               db, [] { return 0; }, attempt)
        != 0;
}

void raisePastLargest(QSqlDatabase db, const QString &table, const QString &column, Money *no)
{
    const QString sql
        = QStringLiteral("Select Max(%1) As %1 From %2 Where %1>=?").arg(column, table);
    SqlRead read;
    if (!read.run(db, sql, {sqlParam(*no)}))
        return;
    Money highest;
    while (read.query().next())
        highest = readMoney(read.query(), 0);
    // Without a row at or above *no, Max is NULL and highest stays zero, so *no is kept; a largest
    // value of 2405010932 makes it 2405010933.
    if (!highest.isZero())
        *no = highest + Money::fromInt(1);
}

KeyState keyIsFree(QSqlDatabase db, const QString &table, const QString &column, Money key)
{
    const QString sql = QStringLiteral("Select %1 From %2 Where %1=?").arg(column, table);
    SqlRead read;
    if (!read.run(db, sql, {sqlParam(key)}))
        return KeyState::Unknown;
    return read.query().next() ? KeyState::Taken : KeyState::Free;
}

bool freeDateTimeKey(QSqlDatabase db, const QString &table, const QString &column, Money *key)
{
    *key = StrToCur(StrRight(gsPanDay, 6) + StrLeft(gsPanTimeNo, 4));
    // A taken 2405010959 is followed by 2405010960: the key counts on as a number, not as a clock
    // time.
    for (;;) {
        switch (keyIsFree(db, table, column, *key)) {
        case KeyState::Free:
            return true;
        case KeyState::Unknown:
            return false;
        case KeyState::Taken:
            *key += Money::fromInt(1);
            break;
        }
    }
}

} // namespace zem
