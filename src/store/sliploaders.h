#pragma once

// Row loaders: each copies the current row of an open query into one instance of
// the slip store, every field by column name, NULL giving "" or 0. They clear
// nothing and move nothing, except the line loaders, which read from the current
// row to the end. False when the row lacks a column the record needs; the fields
// read before it keep their new values.

#include "store/sliprecords.h"

#include <QSqlQuery>

[[nodiscard]] bool DbPanChitFetch(const QSqlQuery &rs);
[[nodiscard]] bool DbWatChitFetch(const QSqlQuery &rs); // WatChitCs, or the shared TemChit
[[nodiscard]] bool DbBdlChitFetch(const QSqlQuery &rs);
[[nodiscard]] bool DbPrtChitFetch(const QSqlQuery &rs);

// Each row goes into the slot named by its SeqNo; rows numbered outside 1..210 are
// skipped. A query that is not on a row (at its end) changes nothing.
[[nodiscard]] bool DbPanGodsFetch(QSqlQuery &rs);
[[nodiscard]] bool DbWatGodsFetch(QSqlQuery &rs); // WatGodsCs, or the shared TemGods
[[nodiscard]] bool DbBdlGodsFetch(QSqlQuery &rs);
[[nodiscard]] bool DbPrtGodsFetch(QSqlQuery &rs);

[[nodiscard]] bool DbPanMoneyFetch(const QSqlQuery &rs);

// A TemDataCs row with the cashier's PsnNo and PsnName joined in.
[[nodiscard]] bool DbTemDataFetch(const QSqlQuery &rs);

namespace zem {

// One line row into the slot named by its SeqNo (prefix + "SeqNo"); a number outside
// 1..210 leaves every slot as it was and is no failure.
[[nodiscard]] bool loadLineRow(const QSqlQuery &row, const char *prefix, ChitLines &lines);

} // namespace zem
