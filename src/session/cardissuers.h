#pragma once

#include "foundation/cardnetworks.h"

#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

#include <span>

namespace zem {

// The built-in list of the network numbered as giSetVan (its row of cardNetworks()); empty
// for a network without one.
std::span<const CardIssuer> cardIssuers(qint32 network);

// Replaces the card-company rows (class 401) of ExtCode with the network's list, keyed from
// yymmddhhmm of the run's date and time upward, in one transaction. A network without a list
// changes nothing. False when anything failed; the table is then as it was.
bool CardTableMake(QSqlDatabase db, qint32 network, const QString &date, const QString &time);

} // namespace zem
