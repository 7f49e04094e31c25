#include "deliverystore.h"

#include "store/slipwrite.h"

namespace {
const QString deliveryHeads = QStringLiteral("BdlChitCs");
}

bool DbBdlChitNextNo()
{
    return zem::numberSlipOfDay(deliveryHeads, gBdlChitCs);
}

bool DbBdlChitInsert()
{
    return zem::insertSlipOfDay(deliveryHeads, gBdlChitCs);
}

bool DbBdlGodsInsert()
{
    return zem::insertSlipLines("BdlGodsCs", gBdlChitCs, gBdlGodsCs);
}

bool DbBdlChitDelMark(qint32 year, qint32 month, qint32 day, qint32 chtNo)
{
    return zem::markSlipDeleted(deliveryHeads, year, month, day, chtNo);
}
