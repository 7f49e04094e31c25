#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The one description of every table: the local database's tables in their creation
// order, the tables only the main database holds, and the monthly copies. SQL for
// either engine is generated from it (tablesql.h), never written by hand.
namespace zem {

enum class ColumnKind {
    Int, // int
    Bit, // bit
    Money, // money: amounts, prices, quantities
    SmallMoney, // smallmoney
    Decimal, // decimal(width, 0): internal keys and some numbers
    Char, // char(width): width in bytes of the Korean code page
    Text, // text
};

struct ColumnDef
{
    QString name;
    ColumnKind kind = ColumnKind::Int;
    int width = 0; // bytes of a Char, digits of a Decimal, else 0
    bool notNull = false;
};

struct KeyDef
{
    enum Kind { Primary, Unique, Index, UniqueIndex };
    Kind kind = Primary;
    QString name;
    QStringList columns;
};

struct TableDef
{
    QString name;
    QList<ColumnDef> columns;
    QList<KeyDef> keys; // in statement order: primary key, unique key, indexes
    bool temporary = false; // the connection-private work table
    bool localOnly = false; // the checkout's own state: never on the main database

    QStringList columnNames() const;
    // Index of a column by name, letter case ignored; -1 when none.
    int columnIndex(const QString &column) const;
};

// The 60 entries of the local database's creation order; entry 53 is the temporary
// card work table (TemCardCs), the others are permanent.
const QList<TableDef> &localTables();

// Tables that exist only in the main database: BarCode, TemChit, TemGods, PosSentId,
// CstBankStamp.
const QList<TableDef> &mainOnlyTables();

// The older-format tables that are kept per month on the main database when the
// shop-wide key ZemMultiTable is set.
const QStringList &monthlyTableNames();

// A table of the catalogue by name (local or main-only), letter case ignored;
// nullptr when the name is unknown.
const TableDef *findTable(const QString &name);

// The width of a column (bytes of a Char, digits of a Decimal); 0 when the table or the
// column is unknown or the column has no width.
int columnWidth(const QString &table, const QString &column);

// The monthly copy of one of monthlyTableNames(): the table and its key names followed
// by the suffix "yymm". Empty (no name) when the table is not monthly or the suffix is
// not four digits.
TableDef monthlyTable(const QString &name, const QString &suffix);

} // namespace zem
