/*
 * Turns column names into positions in a query's result, so rows can be read by index. A
 * ResultScope registers itself in a per-thread chain while a query's rows are walked and remembers
 * the positions found for that query. cachedPositions asks that chain first and otherwise falls
 * back to a bounded per-thread list that is checked against the result's current columns. SqlRow
 * reads single values by name over the same scope, or over its own copy of the columns when none
 * stands.
 */
#include "foundation/sqlrow.h"

#include "foundation/numbers.h"

#include <QHash>
#include <QSqlResult>

#include <cstring>
#include <string>

namespace zem {

namespace {

// The driver's own description of a result is protected; a member pointer named through
// a class of ours reaches it without touching the result.
struct ResultColumnsAccess : QSqlResult
{
    static QSqlRecord of(const QSqlResult *result)
    {
        // record() is virtual, so the call through the base member pointer still reaches the
        // driver's override.
        return (result->*(&ResultColumnsAccess::record))();
    }
};

thread_local ResultScope *innermostScope = nullptr;

bool samePrefix(const char *a, const char *b)
{
    // A null prefix equals an empty one, which lets the caches store null as "".
    return a == b || std::strcmp(a ? a : "", b ? b : "") == 0;
}

Positions positionsOf(const QSqlRecord &columns, const ColumnListKey &key, ColumnList list)
{
    // Shared and const: a caller may keep the positions after their cache entry is replaced or
    // erased.
    return std::make_shared<const std::vector<int>>(columnPositions(columns, list(key)));
}

// The column sets met outside a scope: one entry per key, replaced when its result's
// columns differ from the ones it was found for.
struct SeenColumns
{
    const void *owner;
    std::string prefix;
    int variant;
    QSqlRecord columns;
    Positions positions;
};

constexpr size_t MaxSeenColumns = 64;
thread_local std::vector<SeenColumns> seenColumns;

} // namespace

QSqlQuery newQuery(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return query;
}

QSqlRecord resultColumns(const QSqlQuery &query)
{
    const QSqlResult *result = query.result();
    return result ? ResultColumnsAccess::of(result) : QSqlRecord();
}

std::vector<int> columnPositions(const QSqlRecord &columns, const QStringList &names)
{
    std::vector<int> positions;
    positions.reserve(size_t(names.size()));
    // For one or two names a direct search is used instead of building a hash of all columns.
    if (names.size() <= 2) {
        for (const QString &name : names)
            positions.push_back(columns.indexOf(name));
        return positions;
    }
    QHash<QString, int> byName;
    byName.reserve(columns.count());
    // Walked backwards because insert overwrites: with columns id, name, ID the key "id" first
    // gets 2, then 0.
    for (int index = columns.count() - 1; index >= 0; --index)
        byName.insert(columns.fieldName(index).toCaseFolded(), index); // the first one wins
    for (const QString &name : names)
        positions.push_back(byName.value(name.toCaseFolded(), -1));
    return positions;
}

bool ColumnListKey::operator==(const ColumnListKey &other) const
{
    return owner == other.owner && variant == other.variant && samePrefix(prefix, other.prefix);
}

Positions cachedPositions(const QSqlQuery &query, const ColumnListKey &key, ColumnList list)
{
    // A scope's positions are returned without comparing columns, so the query must not be run
    // again while it stands.
    if (ResultScope *scope = ResultScope::of(query))
        return scope->positions(key, list);
    const QSqlRecord columns = resultColumns(query);
    for (SeenColumns &seen : seenColumns) {
        if (seen.owner != key.owner || seen.variant != key.variant
            || !samePrefix(seen.prefix.c_str(), key.prefix))
            continue;
        if (!(seen.columns == columns)) {
            seen.columns = columns;
            seen.positions = positionsOf(columns, key, list);
        }
        return seen.positions;
    }
    // Drops the entry added longest ago; a hit does not move an entry back.
    if (seenColumns.size() >= MaxSeenColumns)
        seenColumns.erase(seenColumns.begin());
    seenColumns.push_back(
        {key.owner, key.prefix ? key.prefix : "", key.variant, columns, positionsOf(columns, key, list)});
    return seenColumns.back().positions;
}

// Keeps the query's address only, so the query must outlive the scope and stay where it is.
ResultScope::ResultScope(const QSqlQuery &query)
    : m_query(&query)
    , m_outer(innermostScope)
{
    innermostScope = this;
}

ResultScope::~ResultScope()
{
    // Scopes end in the order they began (they live on the stack).
    innermostScope = m_outer;
}

ResultScope *ResultScope::of(const QSqlQuery &query)
{
    for (ResultScope *scope = innermostScope; scope; scope = scope->m_outer) {
        if (scope->m_query == &query)
            return scope;
    }
    return nullptr;
}

const QSqlRecord &ResultScope::columns()
{
    // A flag, not an emptiness test, so a result without columns is asked only once.
    if (!m_columnsRead) {
        m_columns = resultColumns(*m_query);
        m_columnsRead = true;
    }
    return m_columns;
}

Positions ResultScope::positions(const ColumnListKey &key, ColumnList list)
{
    for (const KeyedPositions &known : m_positions) {
        if (known.owner == key.owner && known.variant == key.variant
            && samePrefix(known.prefix.c_str(), key.prefix))
            return known.positions;
    }
    Positions found = positionsOf(columns(), key, list);
    m_positions.push_back({key.owner, key.prefix ? key.prefix : "", key.variant, found});
    return found;
}

int ResultScope::position(const QString &name)
{
    for (const auto &[known, index] : m_named) {
        if (known == name)
            return index;
    }
    const int index = columns().indexOf(name);
    // A missing name is remembered too, as -1.
    m_named.emplace_back(name, index);
    return index;
}

int SqlRow::position(const QString &column) const
{
    if (m_scope)
        return m_scope->position(column);
    // Without a scope the columns are kept per SqlRow, so a new SqlRow for every row reads them
    // again.
    if (!m_columnsRead) {
        m_columns = resultColumns(m_query);
        m_columnsRead = true;
    }
    return m_columns.indexOf(column);
}

QVariant SqlRow::value(const QString &column) const
{
    const int index = position(column);
    if (index < 0) {
        qWarning("SqlRow: no column %s in the result", qPrintable(column));
        return {};
    }
    // Reads whichever row the query stands on now, as m_query is a reference.
    return m_query.value(index);
}

QString SqlRow::text(const QString &column) const
{
    return VarToStr(value(column));
}

qint32 SqlRow::number(const QString &column) const
{
    return VarToLng(value(column));
}

Money SqlRow::money(const QString &column) const
{
    return VarToCur(value(column));
}

} // namespace zem
