#pragma once

#include "foundation/money.h"

#include <QString>
#include <QStringView>

#include <array>
#include <span>
#include <utility>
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

// One field that a copy of a record takes over as it stands: the source's member and the
// copy's, of one type.
template<class Source, class Target> struct CopiedField
{
    std::variant<std::pair<qint32 Source::*, qint32 Target::*>,
        std::pair<::Money Source::*, ::Money Target::*>,
        std::pair<QString Source::*, QString Target::*>>
        members;
};

// Copies every field of the table from source into target.
template<class Source, class Target, std::size_t Size>
void copyFields(const std::array<CopiedField<Source, Target>, Size> &fields, const Source &source,
    Target &target)
{
    for (const CopiedField<Source, Target> &field : fields)
        std::visit(
            [&](auto members) { target.*members.second = source.*members.first; }, field.members);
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

// The fields of a slip head that every copy of it takes over as they stand, written once as
// X(source field, copy's field) for the prefixes of the source's and the copy's field names:
// the slip's day,
#define ZEM_HEAD_DAY_COPY(X, from, to)                                                             \
    X(from##Year, to##Year)                                                                        \
    X(from##Mon, to##Mon)                                                                          \
    X(from##Day, to##Day)                                                                          \
    X(from##Date, to##Date)

// its day and number,
#define ZEM_HEAD_KEY_COPY(X, from, to)                                                             \
    ZEM_HEAD_DAY_COPY(X, from, to)                                                                 \
    X(from##ChtNo, to##ChtNo)

// the checkout and the cashier that wrote it,
#define ZEM_HEAD_WRITER_COPY(X, from, to)                                                          \
    X(from##PosNo, to##PosNo)                                                                      \
    X(from##PsnKey, to##PsnKey)

// when it was written,
#define ZEM_HEAD_STAMP_COPY(X, from, to)                                                           \
    X(from##WrtDate, to##WrtDate)                                                                  \
    X(from##WrtTime, to##WrtTime)

// (all three: what a whole copy of the head takes over),
#define ZEM_HEAD_COPY(X, from, to)                                                                 \
    ZEM_HEAD_KEY_COPY(X, from, to)                                                                 \
    ZEM_HEAD_WRITER_COPY(X, from, to)                                                              \
    ZEM_HEAD_STAMP_COPY(X, from, to)

// and the tax parts that the older-format rows keep as they are (their taxed part holds the
// zero-rated one as well, so it is no copy).
#define ZEM_HEAD_OLD_TAX_COPY(X, from, to)                                                         \
    X(from##Buga, to##Buga)                                                                        \
    X(from##NTax, to##Ntx)

// Defines function(const Source &, Target &), which copies the fields that list(X) names.
#define ZEM_COPY_FIELD(from, to)                                                                   \
    zem::CopiedField<ZemSource, ZemTarget> {std::pair {&ZemSource::from, &ZemTarget::to}},
#define ZEM_DEFINE_FIELD_COPY(function, Source, Target, list)                                      \
    void function(const Source &source, Target &target)                                            \
    {                                                                                              \
        using ZemSource = Source;                                                                  \
        using ZemTarget = Target;                                                                  \
        static const std::array fields {list(ZEM_COPY_FIELD)};                                     \
        zem::copyFields(fields, source, target);                                                   \
    }
