#pragma once

#include "foundation/money.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <string>
#include <vector>

namespace zem {

// A forward-only query that reads numerics exactly (PostgreSQL numerics come as text).
QSqlQuery newQuery(const QSqlDatabase &db);

// The columns of query's result (names and types) without the current row's values,
// which QSqlQuery::record() copies in for every column; SQLite shares them, so asking
// once per row costs nothing there.
QSqlRecord resultColumns(const QSqlQuery &query);

// Where each name stands among columns, letter case ignored, the first of equal names
// winning, as QSqlRecord::indexOf finds it; -1 for a name the result lacks.
std::vector<int> columnPositions(const QSqlRecord &columns, const QStringList &names);

// What a list of column names is cached under: its owner (a record's field table), a
// prefix compared by its text, and a variant of the owner's list.
struct ColumnListKey
{
    const void *owner;
    const char *prefix;
    int variant;

    bool operator==(const ColumnListKey &other) const;
};

using ColumnList = QStringList (*)(const ColumnListKey &key);
using Positions = std::shared_ptr<const std::vector<int>>;

// The positions of the names key stands for (list makes them, once per column set) in
// query's result: found once while a ResultScope stands for query, otherwise once per
// column set seen under key on this thread. Wide records are read by position this way
// instead of each column being looked up by name on every row.
Positions cachedPositions(const QSqlQuery &query, const ColumnListKey &key, ColumnList list);

// Stands while the rows of one run of query are walked (the query is not run again
// meanwhile): its columns stay the same from row to row, so every name is looked up once.
class ResultScope
{
public:
    explicit ResultScope(const QSqlQuery &query);
    ~ResultScope();
    ResultScope(const ResultScope &) = delete;
    ResultScope &operator=(const ResultScope &) = delete;

    // The innermost scope standing for query on this thread, or nullptr.
    static ResultScope *of(const QSqlQuery &query);

    Positions positions(const ColumnListKey &key, ColumnList list);
    int position(const QString &name);

private:
    const QSqlRecord &columns();

    const QSqlQuery *m_query;
    ResultScope *m_outer;
    QSqlRecord m_columns;
    bool m_columnsRead = false;
    struct KeyedPositions
    {
        const void *owner;
        std::string prefix; // a copy: the key's text may not outlive the scope
        int variant;
        Positions positions;
    };
    std::vector<KeyedPositions> m_positions;
    std::vector<std::pair<QString, int>> m_named;
};

// The current row of a query, read by column name with the loaders' conversions:
// NULL gives "" or 0, texts come trimmed, money and decimal columns exactly into Money.
class SqlRow
{
public:
    explicit SqlRow(const QSqlQuery &query)
        : m_query(query)
        , m_scope(ResultScope::of(query))
    {
    }

    QVariant value(const QString &column) const;
    QString text(const QString &column) const; // VarToStr
    qint32 number(const QString &column) const; // VarToLng
    Money money(const QString &column) const; // VarToCur
    // The column's position in the result, -1 when it lacks the column.
    int position(const QString &column) const;

private:
    const QSqlQuery &m_query;
    ResultScope *m_scope;
    mutable QSqlRecord m_columns; // of the result, when no scope stands, read on first use
    mutable bool m_columnsRead = false;
};

} // namespace zem
