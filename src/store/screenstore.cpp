/*
 * Supplies the screen-slip writers by handing its two tables and records to the shared slip-writer
 * macro.
 */
#include "screenstore.h"

#include "store/slipwrite.h"

ZEM_SLIP_FAMILY_WRITERS(Prt, "PrtChitCs", "PrtGodsCs", gPrtChitCs, gPrtGodsCs)

bool DbPrtChitBdlMark(
    const QString &date, qint32 chtNo, const QString &deliveryDate, qint32 deliveryNo)
{
    return zem::markSlipDelivered("PrtChitCs", date, chtNo, deliveryDate, deliveryNo);
}
