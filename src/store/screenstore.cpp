#include "screenstore.h"

#include "store/slipwrite.h"

namespace {
const QString screenHeads = QStringLiteral("PrtChitCs");
}

bool DbPrtChitNextNo()
{
    return zem::numberSlipOfDay(screenHeads, gPrtChitCs);
}

bool DbPrtChitInsert()
{
    return zem::insertSlipOfDay(screenHeads, gPrtChitCs);
}

bool DbPrtGodsInsert()
{
    return zem::insertSlipLines("PrtGodsCs", gPrtChitCs, gPrtGodsCs);
}

bool DbPrtChitDelMark(qint32 year, qint32 month, qint32 day, qint32 chtNo)
{
    return zem::markSlipDeleted(screenHeads, year, month, day, chtNo);
}

bool DbPrtChitBdlMark(
    const QString &date, qint32 chtNo, const QString &deliveryDate, qint32 deliveryNo)
{
    return zem::markSlipDelivered(screenHeads, date, chtNo, deliveryDate, deliveryNo);
}
