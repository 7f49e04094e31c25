#pragma once

#include "store/sliprecords.h"

#include <QString>
#include <QtGlobal>

// Goods prints of screen and held slips: the goods, tax split and total like a receipt
// without payment, ending with the slip's identifier as a barcode, so that scanning the
// paper at a checkout calls the slip back. One call prints one copy.

// Mode 0: the slip in the family's records, honouring the receipt switch; mode 1: the
// slip of that date and number, reloaded, with the reprint line.
void PrtScreenGoods(const QString &date, qint32 chtNo, qint32 mode);
void PrtWaitGoods(const QString &date, qint32 chtNo, qint32 mode);

namespace zem {

// The goods print of a slip as it stands into PrtDoc; kind is ScreenSlipKind or
// HeldSlipKind (sale/slipid.h), which picks the title and the identifier's last digit.
void buildGoodsPrint(const ChitHead &head, const ChitLines &lines, qint32 kind, qint32 mode);

} // namespace zem
