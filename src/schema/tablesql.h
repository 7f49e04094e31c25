#pragma once

#include "schema/catalogue.h"

#include <QSqlDatabase>
#include <QStringList>

namespace zem {

// The statements that create one catalogue table on the engine of db: the CREATE TABLE
// with its primary and unique keys inline (SQLite cannot add them afterwards), then one
// CREATE INDEX per plain index. A temporary table becomes a TEMP table of the connection.
QStringList createTableStatements(const TableDef &def, const QSqlDatabase &db);

// One ALTER TABLE ... ADD per column of the table that is not among `present` (names as
// the engine reports them, letter case ignored): a table made before the column was added.
QStringList addColumnStatements(
    const TableDef &def, const QStringList &present, const QSqlDatabase &db);

// One CREATE INDEX per plain index of the table; with ifMissing, an index of that name
// that stands already is left as it is.
QStringList createIndexStatements(const TableDef &def, bool ifMissing = false);

} // namespace zem
