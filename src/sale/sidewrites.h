#pragma once

// Writes for the main database beside a save's slips: the customer's cash-receipt number,
// one use of the point-up rule in the customer's count, a held slip's shared copy and its
// taken mark. Each goes with the save it belongs to, in its local commit, as a record of the
// outbox with an identity of its own: on-line the main database takes it in the same attempt,
// else the send applies it once.

#include "foundation/money.h"
#include "records/customers.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace zem {

struct SideWrite;
struct OutboxCopy;
struct TakenHeldSlip;

// Makes write on the main connection, inside the caller's transaction.
[[nodiscard]] bool applySideWrite(const SideWrite &write);

// The cash-receipt number approved for the customer key on approvalDate (the card network's
// answer: (yy)yymmdd, with the time hhmmss after it where the network tells it): stored with
// the next save of that customer's receipt, unless one approved later stands.
void keepCstBankForSave(Money key, const QString &number, const QString &approvalDate);
void forgetCstBankForSave();
// The number kept for that customer's next save; empty when none.
[[nodiscard]] QString cstBankForSave(Money key);

// Main's day, whose count the payment read before it offered the customer key the grade
// premium: the use that sale's save keeps goes under it. Forgotten once a sale is saved.
void keepPointUpDayForSave(Money key, const QDate &day);

// The use of the point-up rule the sale in gPanChitCs (payment mode giCashMode) takes, ahead
// of its rows. On-line it is granted on the main database in the save's attempt, in one
// statement under the limit of main's day; refused there (the limit reached, or a count of
// the next day stands), the sale goes without its grade premium (its points figures
// without it). Otherwise it is kept for the send, under the day whose count the payment read
// (the sale's day when none was read).
[[nodiscard]] bool keepPointUpUse(OutboxCopy &copy);
// The grade premium the main database refused in the last attempt of a sale's save (0:
// none) and why, for the cashier to be told.
struct PointUpWithdrawal
{
    Money premium;
    CstUseGrant cause = CstUseGrant::Granted;
};
[[nodiscard]] PointUpWithdrawal pointUpWithdrawn();

// The uses of the point-up rule that this till's sales gave the customer key on day and
// that wait here for the main database (neither taken there already nor set aside): the
// send adds them to that day's count. False when they could not be read.
[[nodiscard]] bool pointUpUsesWaiting(Money key, const QDate &day, qint32 &uses);

// What the save of the sale in gPanChitCs (payment mode giCashMode) writes beside it: the
// customer's cash-receipt number when it has a money slip, the taken mark of the held slip
// it was recalled from. savedSideWrites() once it is stored.
[[nodiscard]] bool keepSaleSideWrites(bool hasMoney, bool ofSale, OutboxCopy &copy);
void savedSideWrites(bool ofSale);

// Stores the held slip in gWatChitCs / gWatGodsCs with its shared copy through the outbox.
// False when the local database refused it (nothing stored).
[[nodiscard]] bool storeSharedHeldSlip();

// The mark of a taken held slip (1 taken, 0 open again) in a save of its own; false when the
// local database refused it.
[[nodiscard]] bool keepHeldSlipMark(const TakenHeldSlip &slip, qint32 mark);

} // namespace zem
