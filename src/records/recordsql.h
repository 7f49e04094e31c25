#pragma once

// Loading a wide record from a result row and binding it into an INSERT, both
// driven by the record's field table (recordfields.h).

#include "foundation/numbers.h"
#include "foundation/sqlrow.h"
#include "records/recordfields.h"

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

namespace zem {

// A statement parameter for a money value: exact decimal text, which both
// engines turn into their numeric type.
QVariant moneyParameter(Money value);

// A statement parameter for a text: never NULL, so an empty text is stored as such.
QVariant textParameter(const QString &value);

// Card-number fields (CardNo, CardNo1 to CardNo3, PctCardNo, PcdCardNo, PmoCardNo).
[[nodiscard]] bool isCardNumberField(const char *word);

// The text of a field as it may leave the program (a row, the sale's journal, the action
// log): a card number only masked, every other text as it is.
QString keptFieldText(const char *word, const QString &text);

// The bound value of one field of record: texts never NULL, money exact, card numbers
// masked.
template<class Record>
QVariant fieldParameter(const Record &record, const RecordField<Record> &field)
{
    return std::visit(
        [&](auto member) {
            using Value = std::remove_cvref_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<Value, QString>)
                return textParameter(keptFieldText(field.name, record.*member));
            else if constexpr (std::is_same_v<Value, qint32>)
                return QVariant(record.*member);
            else
                return moneyParameter(record.*member);
        },
        field.member);
}

// Sets one field of record from the column of row, converted NULL-safe by its type.
template<class Record>
void loadField(Record &record, const RecordField<Record> &field, const SqlRow &row,
    const QString &column)
{
    std::visit(
        [&](auto member) {
            using Value = std::remove_cvref_t<decltype(record.*member)>;
            if constexpr (std::is_same_v<Value, QString>)
                record.*member = row.text(column);
            else if constexpr (std::is_same_v<Value, qint32>)
                record.*member = row.number(column);
            else
                record.*member = row.money(column);
        },
        field.member);
}

// Whether a load reads the joined look-up fields too, or leaves them as they are (a
// row of the table alone, as the older-format closing table's).
enum class JoinedFields { Read, Left };

// Sets one field of record from the column at position of query's current row,
// converted NULL-safe by its type, as loadField does by name.
template<class Record>
void loadFieldAt(Record &record, const RecordField<Record> &field, const QSqlQuery &query,
    int position)
{
    std::visit(
        [&](auto member) {
            using Value = std::remove_cvref_t<decltype(record.*member)>;
            const QVariant value = query.value(position);
            if constexpr (std::is_same_v<Value, QString>)
                record.*member = VarToStr(value);
            else if constexpr (std::is_same_v<Value, qint32>)
                record.*member = VarToLng(value);
            else
                record.*member = VarToCur(value);
        },
        field.member);
}

// The column names of Record's fields under the key's prefix, in the order of its field
// table; a field a load leaves (variant: JoinedFields) gets an empty name.
template<class Record> QStringList recordColumnNames(const ColumnListKey &key)
{
    QStringList names;
    for (const RecordField<Record> &field : recordLayout<Record>().fields) {
        const bool left = field.joined && JoinedFields(key.variant) == JoinedFields::Left;
        names << (left ? QString() : columnName(field, key.prefix));
    }
    return names;
}

// Copies the current row of query into record, each field from its column
// (prefix + field word; a joined field by its alias), converted NULL-safe by the
// field's type. Columns are found by name, in any order and case, once per result
// column set (cachedPositions), and read by position. Returns false at the first
// column the row lacks; the fields before it already hold the row.
template<class Record>
[[gnu::noinline]] bool loadRecord(Record &record, const QSqlQuery &query, const char *prefix,
    JoinedFields joined = JoinedFields::Read)
{
    const RecordLayout<Record> &layout = recordLayout<Record>();
    const Positions positions = cachedPositions(
        query, ColumnListKey {&layout, prefix, int(joined)}, recordColumnNames<Record>);
    for (size_t index = 0; index < layout.fields.size(); ++index) {
        const RecordField<Record> &field = layout.fields[index];
        if (field.joined && joined == JoinedFields::Left)
            continue;
        const int position = (*positions)[index];
        if (position < 0)
            return false;
        loadFieldAt(record, field, query, position);
    }
    return true;
}

// A column that a table carries beyond the record (the POS number of the shared
// copy of held-slip lines).
struct ExtraColumn
{
    QString name;
    QVariant value;
};

// The columns a table stores of a record (never its joined fields), each with its value
// as a bound parameter; table is null when the record's layout does not know the table.
struct StoredColumns
{
    const RecordTable *table = nullptr;
    QStringList columns;
    QVariantList values;
};

template<class Record> StoredColumns storedColumns(const QString &tableName, const Record &record)
{
    const RecordLayout<Record> &layout = recordLayout<Record>();
    StoredColumns stored;
    stored.table = layout.table(tableName);
    if (!stored.table)
        return stored;
    for (const RecordField<Record> &field : layout.fields) {
        if (field.joined)
            continue;
        stored.columns << columnName(field, stored.table->prefix);
        stored.values << fieldParameter(record, field);
    }
    return stored;
}

// " Insert  into table ( a, b ) Values  ( ?, ? ) ", with rows groups of marks: one
// statement writes that many rows.
QString insertText(const QString &table, const QStringList &columns, qsizetype rows = 1);

// The bound values of the stored columns of record (as storedColumns gives them).
template<class Record> void appendStoredValues(QVariantList &values, const Record &record)
{
    for (const RecordField<Record> &field : recordLayout<Record>().fields) {
        if (!field.joined)
            values << fieldParameter(record, field);
    }
}

// An INSERT of record's columns (never its joined fields) into tableName, one of the
// tables the record's layout knows, and its values; empty for an unknown table.
struct InsertStatement
{
    QString text;
    QVariantList values;
};
template<class Record>
InsertStatement insertStatement(
    const QString &tableName, const Record &record, const QList<ExtraColumn> &extraColumns = {})
{
    auto [table, columns, values] = storedColumns(tableName, record);
    if (!table)
        return {};
    for (const ExtraColumn &extra : extraColumns) {
        columns << extra.name;
        values << extra.value;
    }
    return {insertText(QLatin1String(table->name), columns), values};
}

// Prepares query as that INSERT with every value bound (for fixtures that fill tables).
// The caller executes it. False for an unknown table or a failed prepare.
template<class Record>
[[nodiscard]] bool prepareInsert(QSqlQuery &query, const QString &tableName, const Record &record,
    const QList<ExtraColumn> &extraColumns = {})
{
    const InsertStatement insert = insertStatement(tableName, record, extraColumns);
    if (insert.text.isEmpty() || !query.prepare(insert.text))
        return false;
    for (const QVariant &value : insert.values)
        query.addBindValue(value);
    return true;
}

} // namespace zem
