#pragma once

#include "van/common/vandriver.h"
#include "van/common/vantranrec.h"

#include <QString>
#include <QtGlobal>

// The mailbox shared with the outside card helper program: per-POS settings values
// named after the fields of the request/reply block, and one flag per request kind:
// -1 idle, 0 posted, 1 done (approved or valid), 2 done (declined or failed). The POS
// writes the request values and the flag 0 in one replacement of the file, so the helper
// never sees a posted flag without its request; the helper writes its answer values
// before 1 or 2.

void VanCardDanFlgIdle();
void VanMoneyDanFlgIdle();
void VanSupyoDanFlgIdle();
void VanSignDanFlgIdle();
void VanCardDanFlgWait();
void VanMoneyDanFlgWait();
void VanSupyoDanFlgWait();
void VanSignDanFlgWait();
qint32 VanCardDanFlgGet();
qint32 VanMoneyDanFlgGet();
qint32 VanSupyoDanFlgGet();
qint32 VanSignDanFlgGet();
// Post a request: its values and the flag 0 in one write. False when the write failed:
// then neither is posted.
[[nodiscard]] bool VanCardSave();
[[nodiscard]] bool VanMoneySave();
[[nodiscard]] bool VanSupyoSave();
[[nodiscard]] bool VanSignSave();
// Read the answer values into the block. A card number comes back masked.
void VanCardLoad();
void VanMoneyLoad();
void VanSupyoLoad();
void VanSignLoad();

namespace zem {

// The flag value name of a kind ("giVanCardDanFlg", ...).
QString vanFlagName(VanKind kind);
qint32 vanFlagGet(VanKind kind);
void vanFlagIdle(VanKind kind);
[[nodiscard]] bool vanMailboxSave(VanKind kind);
// Reads the answer of a kind into the given block (the one in use, or a scratch copy).
void vanMailboxLoad(VanKind kind, VanTranRec &into);
// Blanks the cheque holder's identification number in the mailbox.
void vanMailboxForgetJumin();

// A dialog opens: an approval the helper finished after its request was given up (flag 1
// of a card or cash receipt) is written to the action log and returned as a message for
// the cashier, before the flag goes idle; any other state just goes idle. A cash-receipt
// dialog also idles the sign-pad flag. Empty when nothing was left.
QString vanMailboxOpen(VanKind kind);

} // namespace zem
