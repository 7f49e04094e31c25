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
// connection, inside the caller's transaction, and the approval requests kept meanwhile
// (approvalasks.h): the slip written or the sale saved in that transaction holds their answers.
[[nodiscard]] bool DbZeroChitDelete();

namespace zem {

// A condition on PanChitCs that leaves the recovery slip out: a payment under way is no sale,
// so totals, lists and the closing's marks never count it.
inline constexpr char NotRecoverySlip[] = " Not (PctYear=0 And PctChtNo=0) ";

} // namespace zem

namespace zem {

// "yyyymm31" of the month three months before the given one.
QString purgeCutoffDate(qint32 year, qint32 month);

} // namespace zem
