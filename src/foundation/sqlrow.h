#pragma once

#include "foundation/money.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace zem {

// A forward-only query that reads numerics exactly (PostgreSQL numerics come as text).
QSqlQuery newQuery(const QSqlDatabase &db);

// The current row of a query, read by column name with the loaders' conversions:
// NULL gives "" or 0, texts come trimmed, money and decimal columns exactly into Money.
class SqlRow
{
public:
    explicit SqlRow(const QSqlQuery &query)
        : m_query(query)
        , m_record(query.record())
    {
    }

    QVariant value(const QString &column) const;
    QString text(const QString &column) const; // VarToStr
    qint32 number(const QString &column) const; // VarToLng
    Money money(const QString &column) const; // VarToCur

private:
    const QSqlQuery &m_query;
    QSqlRecord m_record; // column names of the result, looked up without letter case
};

} // namespace zem
