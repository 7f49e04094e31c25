#pragma once

// Statement running shared by the slip store's readers and deletes.

#include "foundation/sqlrow.h"
#include "foundation/statements.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <optional>

namespace zem {

// Prepares statement on query's connection, binds values in order and runs it;
// amounts are read exactly. False, with a warning, when the database refuses it.
[[nodiscard]] bool runStatement(
    QSqlQuery &query, const QString &statement, const QVariantList &values = {});

// Runs a statement whose result is not read (a delete).
[[nodiscard]] bool runStatement(
    const QSqlDatabase &db, const QString &statement, const QVariantList &values = {});

// Runs a SELECT and hands every row to fetch, which returns false to stop on a row
// it cannot read; count ends as the number of rows of the result.
template<class Fetch>
[[nodiscard]] bool readRows(const QSqlDatabase &db, const QString &statement,
    const QVariantList &values, qint32 &count, Fetch fetch)
{
    CachedStatement cached(db, statement);
    count = 0;
    if (!cached.exec(values)) {
        qWarning("slip store: %s", qPrintable(cached.lastError().text()));
        return false;
    }
    QSqlQuery &query = cached.query();
    const ResultScope walk(query);
    while (query.next()) {
        ++count;
        if (!fetch(std::as_const(query)))
            return false;
    }
    return true;
}

// A slip's identity (date parts and number); posNo only for the shared held slips.
struct SlipKey
{
    SlipKey(qint32 y, qint32 m, qint32 d, qint32 n, std::optional<qint32> pos = std::nullopt)
        : year(y)
        , month(m)
        , day(d)
        , number(n)
        , posNo(pos)
    {
    }

    qint32 year;
    qint32 month;
    qint32 day;
    qint32 number;
    std::optional<qint32> posNo;
};

// " Where   <p>Year=? And <p>Mon=? And <p>Day=? [And <p>PosNo=?] And <p>ChtNo=? ",
// appending the key's values.
QString keyConditions(const QString &prefix, const SlipKey &key, QVariantList &values);

// " Order By <p>Year, <p>Mon, <p>Day, <p><numberWords> ".
QString slipOrder(const QString &prefix, const QString &numberWords);

} // namespace zem
