#pragma once

#include "foundation/money.h"
#include "foundation/sqlrow.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <span>
#include <vector>

// Field tables of the master records: every record is read from and written to
// the columns of its fields' own names, so the record's order never has to match
// the table's.
namespace zem {

template<class Rec> struct RecordField
{
    constexpr RecordField(const char *column, QString Rec::*member)
        : name(column)
        , text(member)
    {
    }
    constexpr RecordField(const char *column, qint32 Rec::*member)
        : name(column)
        , number(member)
    {
    }
    constexpr RecordField(const char *column, Money Rec::*member)
        : name(column)
        , money(member)
    {
    }

    const char *name;
    // Exactly one of the three is set.
    QString Rec::*text = nullptr;
    qint32 Rec::*number = nullptr;
    Money Rec::*money = nullptr;
};

// A record's field table; never used to deduce Rec, so std::array tables convert.
template<class Rec> using Fields = std::type_identity_t<std::span<const RecordField<Rec>>>;

// Value of one field as a bound parameter: texts right-trimmed (the old server
// ignored the padding of its char columns), money exact.
QVariant sqlParam(const QString &text);
QVariant sqlParam(qint32 value);
QVariant sqlParam(Money value);

QString readText(const QSqlQuery &query, int column);
qint32 readLong(const QSqlQuery &query, int column);
Money readMoney(const QSqlQuery &query, int column);

// Column positions of a record's fields in one result set, looked up once per
// statement (names compared without regard to case); a missing column reads as NULL.
std::vector<int> columnPositions(const QSqlQuery &query, std::span<const char *const> names);

template<class Rec> class RowReader
{
public:
    RowReader(const QSqlQuery &query, std::span<const RecordField<Rec>> fields)
        : m_fields(fields)
    {
        std::vector<const char *> names;
        names.reserve(fields.size());
        for (const auto &field : fields)
            names.push_back(field.name);
        m_columns = columnPositions(query, names);
    }

    // Kept out of line: inlined over a constant field table, GCC 12 warns about
    // branches that table never takes.
    [[gnu::noinline]] void read(const QSqlQuery &query, Rec &rec) const
    {
        for (size_t i = 0; i < m_fields.size(); ++i) {
            const RecordField<Rec> &field = m_fields[i];
            if (field.text)
                rec.*field.text = readText(query, m_columns[i]);
            else if (field.number)
                rec.*field.number = readLong(query, m_columns[i]);
            else
                rec.*field.money = readMoney(query, m_columns[i]);
        }
    }

private:
    std::span<const RecordField<Rec>> m_fields;
    std::vector<int> m_columns;
};

template<class Rec> QString columnList(Fields<Rec> fields)
{
    QStringList names;
    for (const auto &field : fields)
        names << QString::fromLatin1(field.name);
    return names.join(u", ");
}

template<class Rec> QVariantList fieldValues(Fields<Rec> fields, const Rec &rec)
{
    QVariantList values;
    values.reserve(qsizetype(fields.size()));
    for (const auto &field : fields) {
        if (field.text)
            values << sqlParam(rec.*field.text);
        else if (field.number)
            values << sqlParam(rec.*field.number);
        else
            values << sqlParam(rec.*field.money);
    }
    return values;
}

// Runs a read statement (made by newQuery) with bound values.
// Returns false (and logs the database's complaint) when it cannot run.
bool openQuery(QSqlQuery &query, const QString &sql, const QVariantList &values = {});

// A write statement with bound values; false when the database refused it.
// affected receives the number of rows it changed, error the refusal.
bool execWrite(QSqlDatabase db, const QString &sql, const QVariantList &values,
    int *affected = nullptr, QSqlError *error = nullptr);

// One update that must change a row: false when refused or when no row matched.
bool updateOneRow(QSqlDatabase db, const QString &sql, const QVariantList &values);

// A registration through the shared numbering helper: choose() picks the numbers
// (false: none left, nothing is written), write() inserts the rows. When another
// checkout took a number meanwhile, both run again inside the helper's savepoint.
// Our numbers are ten digits (goods numbers, date-and-minute keys), wider than the
// helper's own counter, so every attempt chooses them afresh from the database.
bool registerNumbered(QSqlDatabase db, const std::function<bool()> &choose,
    const std::function<bool(QSqlError *)> &write);

// Raises *no past the largest value of a numeric column at or above it, when there
// is one. Table and column are names of ours, never outside input.
void raisePastLargest(QSqlDatabase db, const QString &table, const QString &column, Money *no);

enum class KeyState { Free, Taken, Unknown };
KeyState keyIsFree(QSqlDatabase db, const QString &table, const QString &column, Money key);

// The first free key at or above the business date and minute, "yymmddhhmm";
// false when the database could not answer.
bool freeDateTimeKey(QSqlDatabase db, const QString &table, const QString &column, Money *key);

// Loads the rows of one statement on db into rec; true when at least one was read.
// With several rows the last one read stays, as the loaders of the old system did.
template<class Rec>
bool loadRecord(
    QSqlDatabase db, const QString &sql, const QVariantList &values, Fields<Rec> fields, Rec &rec)
{
    QSqlQuery query = zem::newQuery(db);
    if (!openQuery(query, sql, values))
        return false;
    const RowReader<Rec> reader(query, fields);
    bool found = false;
    while (query.next()) {
        reader.read(query, rec);
        found = true;
    }
    return found;
}

// "Insert Into table (columns...) Values (?, ...)" with the record's values.
template<class Rec>
bool insertRecord(QSqlDatabase db, const QString &table, Fields<Rec> fields, const Rec &rec,
    QSqlError *error = nullptr)
{
    QString marks;
    for (size_t i = 0; i < fields.size(); ++i)
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    const QString sql = QStringLiteral("Insert Into ") + table + QStringLiteral(" (")
        + columnList<Rec>(fields) + QStringLiteral(") Values (") + marks + QStringLiteral(")");
    return execWrite(db, sql, fieldValues(fields, rec), nullptr, error);
}

} // namespace zem

#define ZEM_FIELD(Rec, name) zem::RecordField<Rec>(#name, &Rec::name)
