#pragma once

// A PostgreSQL main database (ZEMPOS_PG_DSN) provisioned and filled with a demo shop's
// master data, beside a local SQLite database with its tables: the start of the benchmarks
// that copy or read the big tables.

#include "demoshop.h"
#include "foundation/connections.h"
#include "schema/createtables.h"
#include "support/dbfixture.h"

#include <QSqlQuery>

#include <memory>

namespace benchshop {

// The fixture, or nullptr with error said.
inline std::unique_ptr<zemtest::DbFixture> demoMain(int goods, int customers, QString *error)
{
    if (!zemtest::pgDsn()) {
        *error = QStringLiteral("ZEMPOS_PG_DSN is not set");
        return nullptr;
    }
    auto db = std::make_unique<zemtest::DbFixture>(zemtest::MainEngine::PostgreSQL);
    if (!db->isReady() || !zem::createLocalTables(PosCn, nullptr, error)
        || !zem::provisionMainDatabase(MainCn, {}, nullptr, error)) {
        *error += QStringLiteral(" (set-up)");
        return nullptr;
    }
    QSqlQuery fsync(MainCn);
    if (!fsync.exec(QStringLiteral("Show fsync")) || !fsync.next()
        || fsync.value(0).toString() != QLatin1String("on")) {
        *error = QStringLiteral("the PostgreSQL server runs with fsync off");
        return nullptr;
    }
    if (!zem::demo::fillMasterData(MainCn, {goods, customers}, error))
        return nullptr;
    return db;
}

} // namespace benchshop
