#pragma once

#include "foundation/money.h"
#include "foundation/sqlrow.h"
#include "foundation/sqlrun.h"
#include "records/recordfields.h"
#include "records/recordsql.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtDebug>

#include <array>
#include <functional>
#include <span>
#include <vector>

// Field tables of the master records: every record is read from and written to
// the columns of its fields' own names, so the record's order never has to match
// the table's.
namespace zem {

// Value of one field as a bound parameter: texts right-trimmed (the old server
// ignored the padding of its char columns), money exact.
QVariant sqlParam(const QString &text);
QVariant sqlParam(qint32 value);
QVariant sqlParam(Money value);

QString readText(const QSqlQuery &query, int column);
qint32 readLong(const QSqlQuery &query, int column);
Money readMoney(const QSqlQuery &query, int column);

// The columns of one result set by name (letter case ignored), gathered once per
// statement; -1 for a name the result lacks, which then reads as NULL.
class ColumnIndex
{
public:
    explicit ColumnIndex(const QSqlQuery &query);
    int operator()(const QString &name) const { return m_byName.value(name.toLower(), -1); }

private:
    QHash<QString, int> m_byName;
};

// Reads rows into a record by its field table (recordfields.h), the column of each
// field looked up once per statement rather than once per row and field: the goods
// load reads 129 fields out of 131 columns on every scan.
template<class Rec> class RowReader
{
public:
    explicit RowReader(const QSqlQuery &query)
        : RowReader(ColumnIndex(query))
    {
    }
    explicit RowReader(const ColumnIndex &columns)
        : m_fields(recordLayout<Rec>().fields)
    {
        m_columns.reserve(m_fields.size());
        for (const auto &field : m_fields)
            m_columns.push_back(columns(columnName(field, "")));
    }
    // The column of each field given, in the order of the field table (-1: none).
    explicit RowReader(std::vector<int> columns)
        : m_fields(recordLayout<Rec>().fields)
        , m_columns(std::move(columns))
    {
    }

    // Kept out of line: inlined over a constant field table, GCC 12 warns about
    // branches that table never takes.
    [[gnu::noinline]] void read(const QSqlQuery &query, Rec &rec) const
    {
        for (size_t i = 0; i < m_fields.size(); ++i) {
            const int column = m_columns[i];
            std::visit(
                [&](auto member) {
                    using Value = std::remove_cvref_t<decltype(rec.*member)>;
                    if constexpr (std::is_same_v<Value, QString>)
                        rec.*member = readText(query, column);
                    else if constexpr (std::is_same_v<Value, qint32>)
                        rec.*member = readLong(query, column);
                    else
                        rec.*member = readMoney(query, column);
                },
                m_fields[i].member);
        }
    }

private:
    std::span<const RecordField<Rec>> m_fields;
    std::vector<int> m_columns;
};

// One update that must change a row: false when refused or when no row matched.
[[nodiscard]] bool updateOneRow(QSqlDatabase db, const QString &sql, const QVariantList &values);

// A registration through the shared numbering helper: choose() picks the numbers
// (false: none left, nothing is written), write() inserts the rows. When another
// checkout took a number meanwhile, both run again inside the helper's savepoint.
// Our numbers are ten digits (goods numbers, date-and-minute keys), wider than the
// helper's own counter, so every attempt chooses them afresh from the database.
[[nodiscard]] bool registerNumbered(QSqlDatabase db, const std::function<bool()> &choose,
    const std::function<bool(QSqlError *)> &write);

// Raises *no past the largest value of a numeric column at or above it, when there
// is one. Table and column are names of ours, never outside input.
void raisePastLargest(QSqlDatabase db, const QString &table, const QString &column, Money *no);

enum class KeyState { Free, Taken, Unknown };
KeyState keyIsFree(QSqlDatabase db, const QString &table, const QString &column, Money key);

// The first free key at or above the business date and minute, "yymmddhhmm";
// false when the database could not answer.
[[nodiscard]] bool freeDateTimeKey(
    QSqlDatabase db, const QString &table, const QString &column, Money *key);

// What a loader read: true when at least one row was, as the loaders answer; refused()
// tells a read the database refused from a key without a row, which is no failure.
class [[nodiscard]] Loaded
{
public:
    enum State { Found, Missing, Refused };
    constexpr Loaded(State state)
        : m_state(state)
    {
    }
    explicit operator bool() const { return m_state == Found; }
    bool refused() const { return m_state == Refused; }

private:
    State m_state;
};

// Reads the rows of one statement on db into rec. With several rows the last one read
// stays, as the loaders of the old system did.
template<class Rec>
Loaded readRows(QSqlDatabase db, const QString &sql, const QVariantList &values, Rec &rec)
{
    zem::SqlRead read;
    if (!read.run(db, sql, values))
        return Loaded::Refused;
    QSqlQuery &query = read.query();
    const RowReader<Rec> reader(query);
    bool found = false;
    while (query.next()) {
        reader.read(query, rec);
        found = true;
    }
    return found ? Loaded::Found : Loaded::Missing;
}

// As readRows: true when at least one row was read.
template<class Rec>
[[nodiscard]] bool loadRows(
    QSqlDatabase db, const QString &sql, const QVariantList &values, Rec &rec)
{
    return bool(readRows(db, sql, values, rec));
}

// Inserts rec as a row of table, its texts right-trimmed; false (and the refusal in
// *error) when the database refused it.
template<class Rec>
[[nodiscard]] bool insertRow(
    QSqlDatabase db, const QString &table, Rec rec, QSqlError *error = nullptr)
{
    for (const auto &field : recordLayout<Rec>().fields) {
        if (const auto *text = std::get_if<QString Rec::*>(&field.member))
            rec.**text = sqlParam(rec.**text).toString();
    }
    const InsertStatement insert = insertStatement(table, rec);
    if (insert.text.isEmpty()) {
        qWarning("master insert: no table %s", qPrintable(table));
        return false;
    }
    const SqlWritten written = runWrite(db, insert.text, insert.values);
    if (!written && error)
        *error = written.error;
    return written.ok;
}

} // namespace zem

// The field table of a master record: its fields bear their whole column names
// (no prefix) and it is a row of one table.
#define ZEM_MASTER_LAYOUT(Rec, tableName, ...)                                                     \
    template<> const zem::RecordLayout<Rec> &zem::recordLayout<Rec>()                              \
    {                                                                                              \
        using ZemRecord = Rec;                                                                     \
        static const std::array fields {__VA_ARGS__};                                              \
        static const std::array tables {zem::RecordTable {tableName, ""}};                         \
        static const zem::RecordLayout<Rec> layout {fields, tables};                               \
        return layout;                                                                             \
    }
