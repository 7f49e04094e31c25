#pragma once

// Deleting old slips at exit, and deleting the recovery slip.

#include <QString>

// Deletes the local slips, lines, money slips, barcode-payment approvals, closings
// and deposits dated on or before the cut-off (the 31st of the month three months
// before the business month) in one local transaction; while on-line also the old
// rows of the shared copy of held slips on the main database, in a transaction of
// its own. Sale slips not yet settled by a closing are kept, with their lines and
// money slips, and so are deposits not yet settled, and the recovery slip.
// False when a statement failed; that transaction is rolled back.
[[nodiscard]] bool DbPanmeOldDelete();

// Deletes the recovery slip (sale slip 0 of date 0) with its lines and cash receipt on the local
// connection, inside the caller's transaction.
[[nodiscard]] bool DbZeroChitDelete();

namespace zem {

// "yyyymm31" of the month three months before the given one.
QString purgeCutoffDate(qint32 year, qint32 month);

} // namespace zem
