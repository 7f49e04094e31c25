#pragma once

#include "foundation/money.h"

#include <QString>
#include <QStringView>

#include <span>
#include <variant>

// A wide record is written down once, as a list X(type, name) of its fields in
// column order. The same list declares the struct and builds its field table,
// and the field table drives loading a row, clearing and binding an insert, so
// a column can never be forgotten in one of them.
//
//   #define MY_COLUMNS(X) X(Long, Year) X(Text, Date) X(Cur, Hab)
//   struct MyRec { MY_COLUMNS(ZEM_DECLARE_FIELD) };
//
// Types: Long is a 32-bit whole number, Cur a Money amount or key, Text a text.
// Money is spelled with its global name: a record may hold a field called Money.
#define ZEM_FIELD_TYPE_Long qint32
#define ZEM_FIELD_TYPE_Cur ::Money
#define ZEM_FIELD_TYPE_Text QString
#define ZEM_DECLARE_FIELD(type, name) ZEM_FIELD_TYPE_##type name {};

// Inside a field table definition, with `using ZemRecord = TheRecord;` in scope.
#define ZEM_DESCRIBE_COLUMN(type, name)                                                            \
    zem::RecordField<ZemRecord> {#name, &ZemRecord::name, false},
#define ZEM_DESCRIBE_JOINED(type, name) zem::RecordField<ZemRecord> {#name, &ZemRecord::name, true},

namespace zem {

template<class Record> struct RecordField
{
    // The field word. A table column is the table's prefix followed by it; a joined
    // look-up field is read by this name as the alias of its SELECT.
    const char *name;
    std::variant<qint32 Record::*, ::Money Record::*, QString Record::*> member;
    // Joined look-up fields are read but never inserted.
    bool joined;
};

// One table that a record is a row of, and the prefix of its column names.
struct RecordTable
{
    const char *name;
    const char *prefix;
};

template<class Record> struct RecordLayout
{
    std::span<const RecordField<Record>> fields;
    std::span<const RecordTable> tables;

    // The table of that name (compared without regard to case), or nullptr: only
    // known table names ever reach a statement.
    const RecordTable *table(const QString &tableName) const
    {
        for (const RecordTable &known : tables) {
            if (tableName.compare(QLatin1String(known.name), Qt::CaseInsensitive) == 0)
                return &known;
        }
        return nullptr;
    }

    // The field of that word, or nullptr.
    const RecordField<Record> *field(const QString &word) const
    {
        for (const RecordField<Record> &known : fields) {
            if (word.compare(QLatin1String(known.name), Qt::CaseInsensitive) == 0)
                return &known;
        }
        return nullptr;
    }
};

// Specialised once per record type, next to the record.
template<class Record> const RecordLayout<Record> &recordLayout();

// The column name of a field in a table with that prefix.
template<class Record> QString columnName(const RecordField<Record> &field, const char *prefix)
{
    return field.joined ? QLatin1String(field.name)
                        : QLatin1String(prefix) + QLatin1String(field.name);
}

// Empties the column fields and leaves the joined look-up fields as they are.
template<class Record> void clearColumns(Record &record)
{
    for (const RecordField<Record> &field : recordLayout<Record>().fields) {
        if (field.joined)
            continue;
        std::visit([&record](auto member) { record.*member = {}; }, field.member);
    }
}

} // namespace zem

// The cashier's number and name joined in from the staff table.
#define ZEM_STAFF_LOOKUP_FIELDS(X)                                                                 \
    X(Long, PsnNo)                                                                                 \
    X(Text, PsnName)

// The ten look-up fields that the slip and money-slip readers join in from the
// staff, customer and trading partner tables, by their SELECT aliases.
#define ZEM_LOOKUP_FIELDS(X)                                                                       \
    ZEM_STAFF_LOOKUP_FIELDS(X)                                                                     \
    X(Cur, CstNo)                                                                                  \
    X(Text, CstName)                                                                               \
    X(Text, CstJuso)                                                                               \
    X(Text, CstTel)                                                                                \
    X(Text, CstHp)                                                                                 \
    X(Text, CstEmail)                                                                              \
    X(Long, TrsNo)                                                                                 \
    X(Text, TrsName)

// Spare integer columns Sss1 to Sss10 that end most tables.
#define ZEM_SSS_FIELDS(X, prefix)                                                                  \
    X(Long, prefix##Sss1)                                                                          \
    X(Long, prefix##Sss2)                                                                          \
    X(Long, prefix##Sss3)                                                                          \
    X(Long, prefix##Sss4)                                                                          \
    X(Long, prefix##Sss5)                                                                          \
    X(Long, prefix##Sss6)                                                                          \
    X(Long, prefix##Sss7)                                                                          \
    X(Long, prefix##Sss8)                                                                          \
    X(Long, prefix##Sss9)                                                                          \
    X(Long, prefix##Sss10)
