#pragma once

// The one-database shop of the slip benchmarks: a scratch SQLite file or PostgreSQL
// database (ZEMPOS_PG_DSN) serving as both connections, with the staff and customers the
// slips' look-ups join in.

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "schema/createtables.h"
#include "support/testsupport.h"

#include <QSqlQuery>

#include <functional>
#include <memory>

namespace benchshop {

struct Shop
{
    zemtest::TempHome home;
    std::unique_ptr<zemtest::PgScratchDatabase> scratch;
    QSqlDatabase db;
    QString connection;
};

// 20 cashiers, 500 customers and the given number of trading partners.
inline bool fillLookupMasters(QSqlDatabase &db, int partners)
{
    QSqlQuery query(db);
    const auto put = [&query](const char *sql, int key, int number, const QString &name) {
        query.prepare(QLatin1String(sql));
        query.addBindValue(key);
        query.addBindValue(number);
        query.addBindValue(name);
        return query.exec();
    };
    for (int key = 1; key <= 20; ++key) {
        if (!put("Insert into PsnCode (PcdKey, PcdNo, PcdName) Values (?, ?, ?)", key, key,
                QStringLiteral("계산원%1").arg(key)))
            return false;
    }
    for (int key = 1; key <= 500; ++key) {
        if (!put("Insert into CstCode (CcdKey, CcdNo, CcdName) Values (?, ?, ?)", key, 1000 + key,
                QStringLiteral("고객%1").arg(key)))
            return false;
    }
    for (int key = 1; key <= partners; ++key) {
        if (!put("Insert into TrsCode (TcdKey, TcdNo, TcdName) Values (?, ?, ?)", key, key,
                QStringLiteral("거래처%1").arg(key)))
            return false;
    }
    return true;
}

// The shop with its tables, filled by fill inside one transaction; null when it cannot be
// made (PostgreSQL needs ZEMPOS_PG_DSN).
inline std::unique_ptr<Shop> openShop(
    bool postgres, const QString &connection, const std::function<bool(QSqlDatabase &)> &fill)
{
    auto shop = std::make_unique<Shop>();
    shop->connection = connection;
    if (postgres) {
        if (!zemtest::pgDsn())
            return nullptr;
        shop->scratch = std::make_unique<zemtest::PgScratchDatabase>();
        if (!shop->scratch->isValid())
            return nullptr;
        shop->db = shop->scratch->open(connection);
    } else {
        shop->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        shop->db.setDatabaseName(shop->home.file("local.db"));
        shop->db.open();
    }
    if (!shop->db.isOpen() || !zem::createLocalTables(shop->db) || !shop->db.transaction()
        || !fill(shop->db) || !shop->db.commit())
        return nullptr;
    PosCn = shop->db;
    MainCn = shop->db;
    OnOffLineSel = 1;
    return shop;
}

inline void closeShop(std::unique_ptr<Shop> &shop)
{
    PosCn = QSqlDatabase();
    MainCn = QSqlDatabase();
    if (!shop)
        return;
    const QString connection = shop->connection;
    shop->db.close();
    shop.reset();
    QSqlDatabase::removeDatabase(connection);
}

} // namespace benchshop
