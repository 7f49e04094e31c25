#pragma once

// A main and a local database with every table (the main one with the monthly copies of
// March 2024), the business date 5 March 2024, once per main engine.

#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/sqlrow.h"
#include "schema/createtables.h"
#include "support/dbfixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace zemtest {

class SalesDbTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QString error;
        ASSERT_TRUE(zem::createLocalTables(PosCn, nullptr, &error)) << error.toStdString();
        if (!zem::mainSharesLocal()) {
            ASSERT_TRUE(
                zem::provisionMainDatabase(MainCn, {QStringLiteral("2403")}, nullptr, &error))
                << error.toStdString();
        }
        MonthTableSel = 1;
        setBusinessDay(2024, 3, 5, QStringLiteral("101500"));
    }
};

// The same, off-line: the main connection is the local database.
class OfflineSalesDbTest : public SalesDbTest
{
protected:
    Line line() const override { return Line::Offline; }
};

// "yyyymmdd" of that day of March 2024.
inline QString dayOfMarch(qint32 day)
{
    return QStringLiteral("202403%1").arg(day, 2, 10, QLatin1Char('0'));
}

// The first column of every row of a query, as texts.
inline QStringList column(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    QStringList values;
    if (!query.exec(sql))
        ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
    while (query.next())
        values << query.value(0).toString().trimmed();
    return values;
}

// Every column of the first row of a query, as whole numbers (texts of digits too).
inline QStringList wholeRow(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query = zem::newQuery(db);
    QStringList values;
    if (!query.exec(sql) || !query.next()) {
        ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return values;
    }
    for (int index = 0; index < query.record().count(); ++index)
        values << QString::number(VarToCur(query.value(index)).toInt());
    return values;
}

inline int rowCount(const QSqlDatabase &db, const QString &table)
{
    const QStringList counts = column(db, QStringLiteral("Select Count(*) From ") + table);
    return counts.isEmpty() ? -1 : counts.first().toInt();
}

} // namespace zemtest

// Off-line the main connection is the local SQLite database whatever the main engine.
#define ZEM_OFFLINE_ENGINE(Suite)                                                                  \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Engines, Suite, ::testing::Values(zemtest::MainEngine::SQLite), zemtest::engineName)
