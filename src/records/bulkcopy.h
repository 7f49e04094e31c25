#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace zem {

struct TableDef;

// Whether bulkFill can write into db (a SQLite connection, open).
[[nodiscard]] bool canBulkFill(const QSqlDatabase &local);

// Replaces the rows of def's table on the local SQLite connection, inside the transaction
// the caller holds on it, by the rows of "Select fetched From mainTable condition" (values bound) read on
// the main connection; columns of def not in fetched are written as 0. Goes through the
// engines' own interfaces: one sqlite3 statement reused for every row; on PostgreSQL the
// rows arrive by COPY, from a SQLite main database by a sqlite3 read of its file. yield runs every few thousand rows. False (reported) on the
// first failure; the caller rolls back.
[[nodiscard]] bool bulkFill(const QSqlDatabase &local, const QSqlDatabase &main,
    const TableDef &def, const QStringList &fetched, const QString &mainTable,
    const QString &condition, const QVariantList &values, const std::function<void()> &yield);

} // namespace zem
