#pragma once

// Statement plumbing shared by the older-format sales tables: which connection and
// which (monthly) table a row goes to, running statements with bound values, reading
// and inserting whole records through their field tables, and day numbering.

#include "foundation/numbering.h"
#include "foundation/sqlrow.h"
#include "foundation/sqlrun.h"
#include "records/recordfields.h"
#include "records/recordsql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <array>
#include <optional>

// The field table of a record that is a row of one table, its columns named with their
// prefix; used once per record, in its source file.
#define ZEM_SALES_LAYOUT(Record, columns, tableName)                                               \
    template<> const zem::RecordLayout<Record> &zem::recordLayout<Record>()                        \
    {                                                                                              \
        using ZemRecord = Record;                                                                  \
        static const std::array fields {columns(ZEM_DESCRIBE_COLUMN)};                             \
        static const std::array tables {RecordTable {tableName, ""}};                              \
        static const RecordLayout<Record> layout {fields, tables};                                 \
        return layout;                                                                             \
    }

namespace zem {

// Selector 0: the main connection; any other value: the local one.
QSqlDatabase salesConnection(qint32 useLocal);

// The table for a row of that year and month: the base name, followed on the main
// connection by the month's "yymm" when the table is one of the monthly ones and
// monthly tables are on. Empty when base is no table of ours or the suffix is not four
// digits, so nothing but known names and digits ever reaches a statement.
QString salesTable(const QString &base, qint32 useLocal, qint32 year, qint32 month);

// True for success; otherwise sets LastErrMark "?". For what the statement runner
// refused: it has logged why.
bool marked(bool ran);
bool marked(const QSqlError &error);

// True for success; otherwise warns with the error and sets LastErrMark "?". For an
// error that did not come from the runner.
bool reported(const QSqlError &error);

// The condition on a slip's date parts and number, as prefix + Year/Mon/Day/ChtNo, with
// the four values appended; the slip tables share it.
QString slipKeyWhere(const QString &prefix, qint32 year, qint32 month, qint32 day, qint32 slipNo,
    QVariantList &values);

// Opens read on the rows of one slip in table base (monthly where it
// applies), columns of prefix, with extra conditions, ordered by the slip key and then
// by seqColumn when given.
[[nodiscard]] bool openSlip(SqlRead &read, qint32 useLocal, const char *base, const QString &prefix,
    qint32 year, qint32 month, qint32 day, qint32 slipNo, const QString &extra = {},
    const QString &seqColumn = {});

// Year, month and day all set: rows dated 0 are never written.
[[nodiscard]] inline bool isDated(qint32 year, qint32 month, qint32 day)
{
    return year != 0 && month != 0 && day != 0;
}

// Column names and bound values of a record's table columns (never its joined fields).
template<class Record> QStringList recordColumns()
{
    QStringList columns;
    for (const RecordField<Record> &field : recordLayout<Record>().fields) {
        if (!field.joined)
            columns << QLatin1String(field.name);
    }
    return columns;
}

template<class Record> QVariantList recordValues(const Record &record, const QStringList &skip = {})
{
    QVariantList values;
    for (const RecordField<Record> &field : recordLayout<Record>().fields) {
        if (!field.joined && !skip.contains(QLatin1String(field.name)))
            values << fieldParameter(record, field);
    }
    return values;
}

// Rows written by one multi-row INSERT of the sales tables.
inline constexpr qsizetype SalesRowsPerInsert = 32;

// INSERT of every table column of the records into table (a name made by salesTable),
// several rows a statement.
template<class Record>
QSqlError insertRecords(
    const QSqlDatabase &db, const QString &table, const QList<const Record *> &records)
{
    static const QStringList columns = recordColumns<Record>();
    for (qsizetype first = 0; first < records.size(); first += SalesRowsPerInsert) {
        const qsizetype rows = std::min(SalesRowsPerInsert, records.size() - first);
        QVariantList values;
        values.reserve(rows * columns.size());
        for (qsizetype row = first; row < first + rows; ++row)
            appendStoredValues(values, *records[row]);
        const SqlWritten written = runWrite(db, insertText(table, columns, rows), values);
        if (!written)
            return written.error;
    }
    return {};
}

// INSERT of every table column of record into table (a name made by salesTable).
template<class Record>
QSqlError insertRecord(const QSqlDatabase &db, const QString &table, const Record &record)
{
    return insertRecords<Record>(db, table, {&record});
}

// Reads from the current row to the end of rs into the slot named by each row's
// seqColumn; rows numbered outside first..last are skipped. False when a row lacks
// one of the record's columns.
template<class Record, size_t Slots>
[[nodiscard]] bool readSlots(QSqlQuery &rs, std::array<Record, Slots> &rows,
    const QString &seqColumn, qint32 first, qint32 last)
{
    if (!rs.isValid())
        return true;
    const ResultScope walk(rs);
    do {
        const qint32 seq = SqlRow(rs).number(seqColumn);
        if (seq >= first && seq <= last && !loadRecord(rows[size_t(seq)], rs, ""))
            return false;
    } while (rs.next());
    return true;
}

// Clears every table column of the slots from..to.
template<class Record, size_t Slots>
void clearSlots(std::array<Record, Slots> &rows, size_t from, size_t to)
{
    for (size_t slot = from; slot <= to && slot < Slots; ++slot)
        clearColumns(rows[slot]);
}

// Inserts row into table under the number it holds, or under the next free one when
// another checkout takes or holds that number at the same moment; the number used stays
// in row. scope: the row's key before the number (dayScope and more), see claimNumber.
template<class Record>
[[nodiscard]] bool insertFrom(const QSqlDatabase &db, const QString &table, Record &row,
    qint32 Record::*number, const QString &scope)
{
    const qint32 first = row.*number;
    return insertNumbered(
               db, [first] { return first - 1; },
               [&](qint32 next) {
                   row.*number = next;
                   return insertRecord(db, table, row);
               },
               scope)
        != 0;
}

// A table whose rows are numbered within their day: "largest of the day plus one".
template<class Record> struct DayNumbering
{
    const char *base; // table name before any monthly suffix
    const char *prefix; // column prefix: prefix + "Year", "Mon", "Day"
    const char *numberColumn;
    qint32 Record::*year;
    qint32 Record::*month;
    qint32 Record::*day;
    qint32 Record::*number;
};

// The smallest slip number from on that no row of the day in table holds, found in one
// statement (stepping number by number costs a round trip each, and numbers of a busy
// minute run into the hundreds) that reads only the numbers from on up to that one, never
// the rest of the day; nothing when the query failed.
std::optional<qint32> firstFreeSlipNo(const QSqlDatabase &db, const QString &table,
    const QString &prefix, qint32 year, qint32 month, qint32 day, qint32 from);

// The largest number of the row's day in table, or -1 when the query failed.
qint32 largestOfDay(const QSqlDatabase &db, const QString &table, const QString &prefix,
    const QString &numberColumn, qint32 year, qint32 month, qint32 day);

// Sets the row's number to the next of its day; false when the table could not be read.
template<class Record>
[[nodiscard]] bool numberOfDay(
    const QSqlDatabase &db, qint32 useLocal, const DayNumbering<Record> &numbering, Record &row)
{
    const QString table = salesTable(
        QLatin1String(numbering.base), useLocal, row.*numbering.year, row.*numbering.month);
    const qint32 largest = largestOfDay(db, table, QLatin1String(numbering.prefix),
        QLatin1String(numbering.numberColumn), row.*numbering.year, row.*numbering.month,
        row.*numbering.day);
    if (largest < 0)
        return false;
    row.*numbering.number = largest + 1;
    return true;
}

// Numbers the row within its day and inserts it, taking the next number whenever
// another checkout got there first. A row dated 0 is numbered but not written.
template<class Record>
[[nodiscard]] bool insertOfDay(
    const QSqlDatabase &db, qint32 useLocal, const DayNumbering<Record> &numbering, Record &row)
{
    const qint32 year = row.*numbering.year;
    const qint32 month = row.*numbering.month;
    const qint32 day = row.*numbering.day;
    if (!isDated(year, month, day))
        return numberOfDay(db, useLocal, numbering, row);
    const QString table = salesTable(QLatin1String(numbering.base), useLocal, year, month);
    // Read again when another checkout committed the number meanwhile.
    const auto largest = [&] {
        return largestOfDay(db, table, QLatin1String(numbering.prefix),
            QLatin1String(numbering.numberColumn), year, month, day);
    };
    return insertNumbered(
               db, largest,
               [&](qint32 next) {
                   row.*numbering.number = next;
                   return insertRecord(db, table, row);
               },
               dayScope(QLatin1String(numbering.base), year, month, day))
        != 0;
}

} // namespace zem
