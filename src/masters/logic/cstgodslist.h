#pragma once

#include "foundation/money.h"
#include "sale/export/extgrid.h"

#include <QList>
#include <QString>

// The customer history listing: every sale slip of one customer in one period, each
// followed by its goods lines, as the history window's grid shows them.
namespace zem::masters {

struct CstGodsRow
{
    bool slip = false; // a slip row, else one of its goods lines
    bool scaleBarcode = false; // the goods line's barcode is a scale label
    QStringList cells; // the 21 columns
};

// The 21 column titles of the grid.
QList<ExtGridColumn> cstGodsColumns();

// Slips of the customer with that key from day 1 of the end date's month to the end
// date, read from that month's older-format tables on the main connection. False when
// the tables are not known or the query failed.
[[nodiscard]] bool loadCstGods(
    Money key, qint32 year, qint32 month, qint32 day, QList<CstGodsRow> *rows);

} // namespace zem::masters
