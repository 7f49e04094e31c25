#pragma once

// What the slip store's writers share: bound statements that count their rows,
// numbers of the day, and inserts and rewrites driven by the records' field tables.
// Every writer returns false when the database refused a statement (with a warning);
// none opens a transaction unless it says so, so the caller rolls back its own.

#include "foundation/connections.h"
#include "foundation/sqlrun.h"
#include "records/recordsql.h"
#include "store/sliprecords.h"
#include "store/storequery.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <algorithm>

namespace zem {

// Rows written by one multi-row INSERT: few round trips, and few statement texts to keep.
inline constexpr qsizetype RowsPerInsert = 32;

// Rows dated 0 (empty slots, cleared records) are never written; only the recovery
// slip is, through the force flag of the sale-slip inserts.
[[nodiscard]] inline bool hasSlipDate(qint32 year, qint32 month, qint32 day)
{
    return year != 0 && month != 0 && day != 0;
}

// The slip key of a date text "yyyymmdd" and a number: characters 1-4, 5-6 and 7-8;
// a missing piece or one that is not a number gives 0 and so matches no slip.
SlipKey slipKeyOfDate(const QString &date, qint32 number);

// Every character is an ASCII digit (true for the empty text).
[[nodiscard]] bool allDigits(const QString &text);

// One more than the largest number that statement selects (0 when none), into number.
// False when it cannot be read or the next number would pass the largest whole number.
[[nodiscard]] bool nextNumber(
    const QSqlDatabase &db, const QString &statement, const QVariantList &values, qint32 &number);

// The next number of a day in a table whose columns are prefix + Year, Mon, Day and
// prefix + numberWord.
[[nodiscard]] bool nextNumberOfDay(const QSqlDatabase &db, const QString &table,
    const QString &prefix, const QString &numberWord, qint32 year, qint32 month, qint32 day,
    qint32 &number);

// Inserts the records as rows of table, one of their known tables, with the extra
// columns: several rows a statement, each statement prepared once per connection.
template<class Record>
[[nodiscard]] bool insertStoreRows(const QSqlDatabase &db, const QString &table,
    const QList<const Record *> &records, const QList<ExtraColumn> &extraColumns = {})
{
    const RecordTable *known = recordLayout<Record>().table(table);
    if (!known) {
        qWarning("slip store: no table %s for the record", qPrintable(table));
        return false;
    }
    // The column list of a table never changes: made once.
    static QHash<QString, QStringList> columnsOf;
    auto columns = columnsOf.constFind(table);
    if (columns == columnsOf.constEnd())
        columns = columnsOf.insert(table, storedColumns(table, Record()).columns);
    QStringList names = *columns;
    for (const ExtraColumn &extra : extraColumns)
        names << extra.name;
    // The rows of every statement together (runWrite leaves each one's own).
    giRecordsAffected = 0;
    qint32 affected = 0;
    for (qsizetype first = 0; first < records.size(); first += RowsPerInsert) {
        const qsizetype rows = std::min(RowsPerInsert, records.size() - first);
        QVariantList values;
        values.reserve(rows * names.size());
        for (qsizetype row = first; row < first + rows; ++row) {
            appendStoredValues(values, *records[row]);
            for (const ExtraColumn &extra : extraColumns)
                values << extra.value;
        }
        const SqlWritten written
            = runWrite(db, insertText(QLatin1String(known->name), names, rows), values);
        if (!written)
            return false;
        affected += written.affected;
        giRecordsAffected = affected;
    }
    return true;
}

// Inserts record's columns as one row of table, one of the record's known tables.
template<class Record>
[[nodiscard]] bool insertStoreRow(const QSqlDatabase &db, const QString &table,
    const Record &record, const QList<ExtraColumn> &extraColumns = {})
{
    return insertStoreRows<Record>(db, table, {&record}, extraColumns);
}

// Rewrites every column of the row of table selected by where (with its values);
// a row that is not there is not created.
template<class Record>
[[nodiscard]] bool rewriteRow(const QSqlDatabase &db, const QString &table, const Record &record,
    const QString &where, const QVariantList &whereValues)
{
    auto [known, columns, values] = storedColumns(table, record);
    if (!known)
        return false;
    values << whereValues;
    return runWrite(db,
        QLatin1String(" Update  ") + QLatin1String(known->name) + QLatin1String(" Set ")
            + columns.join(QLatin1String("=?, ")) + QLatin1String("=?") + where,
        values)
        .ok;
}

// Gives every line slot 1..210 the number chtNo, then inserts into table each slot
// that write() accepts, in slot order, with the extra columns of the table.
[[nodiscard]] bool insertLineSlots(const QSqlDatabase &db, const QString &table, ChitLines &lines,
    qint32 chtNo, bool (*write)(const ChitLine &), const QList<ExtraColumn> &extraColumns = {});

// A slot whose own date is set (not its goods key) is a line.
[[nodiscard]] bool isDatedLine(const ChitLine &line);

// A table whose rows are numbered 1, 2, 3 ... within their day on PosCn: its columns
// prefix + Year, Mon, Day and prefix + numberWord, and the record's fields for them.
template<class Record> struct NumberedByDay
{
    QString table;
    QString prefix;
    QString numberWord;
    qint32 Record::*year;
    qint32 Record::*month;
    qint32 Record::*day;
    qint32 Record::*number;
};

// The highest number of the record's day plus 1 (or 1) into its number field.
template<class Record> bool numberWithinDay(const NumberedByDay<Record> &numbering, Record &record)
{
    return nextNumberOfDay(PosCn, numbering.table, numbering.prefix, numbering.numberWord,
        record.*numbering.year, record.*numbering.month, record.*numbering.day,
        record.*numbering.number);
}

// Numbers the record, then inserts it when its date is set.
template<class Record> bool insertWithinDay(const NumberedByDay<Record> &numbering, Record &record)
{
    return numberWithinDay(numbering, record)
        && (!hasSlipDate(record.*numbering.year, record.*numbering.month, record.*numbering.day)
            || insertStoreRow(PosCn, numbering.table, record));
}

// A slip head table numbered per day (held, delivery and screen slips).
NumberedByDay<ChitHead> slipNumbering(const QString &headTable);

// The dated line slots of a held, delivery or screen slip, under the head's number.
[[nodiscard]] bool insertSlipLines(
    const QString &lineTable, const ChitHead &head, ChitLines &lines);

// Sss9 = 1 on the head of that slip (lines untouched); nothing is sent for a zero date.
[[nodiscard]] bool markSlipDeleted(
    const QString &headTable, qint32 year, qint32 month, qint32 day, qint32 chtNo);

// On the source slip of that date text and number: one more delivery print, and the
// number and date text of the delivery slip made from it.
[[nodiscard]] bool markSlipDelivered(const QString &headTable, const QString &date, qint32 chtNo,
    const QString &deliveryDate, qint32 deliveryNo);

} // namespace zem

// The four writers of a slip family numbered per day, named as DbWatChitNextNo,
// DbWatChitInsert, DbWatGodsInsert and DbWatChitDelMark for the family Wat.
#define ZEM_SLIP_FAMILY_WRITERS(Family, headTable, lineTable, head, lines)                         \
    bool Db##Family##ChitNextNo()                                                                  \
    {                                                                                              \
        return zem::numberWithinDay(zem::slipNumbering(headTable), head);                          \
    }                                                                                              \
    bool Db##Family##ChitInsert()                                                                  \
    {                                                                                              \
        return zem::insertWithinDay(zem::slipNumbering(headTable), head);                          \
    }                                                                                              \
    bool Db##Family##GodsInsert()                                                                  \
    {                                                                                              \
        return zem::insertSlipLines(lineTable, head, lines);                                       \
    }                                                                                              \
    bool Db##Family##ChitDelMark(qint32 year, qint32 month, qint32 day, qint32 chtNo)              \
    {                                                                                              \
        return zem::markSlipDeleted(headTable, year, month, day, chtNo);                           \
    }
