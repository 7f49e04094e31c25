/*
 * Numbers and inserts till closings and cash deposits by passing each global record, with a
 * description of its table, to the shared within-day helpers.
 */
#include "closingstore.h"

#include "store/slipwrite.h"

namespace {

// The member pointers tell the helpers which fields hold the day and the number.
const zem::NumberedByDay<TemDataRec> closings {"TemDataCs", "Tem", "ChtNo", &TemDataRec::TemYear,
    &TemDataRec::TemMon, &TemDataRec::TemDay, &TemDataRec::TemChtNo};
const zem::NumberedByDay<TemDepsCsRec> deposits {"TemDepsCs", "Tmd", "ChtNo", &TemDepsCsRec::Year,
    &TemDepsCsRec::Mon, &TemDepsCsRec::Day, &TemDepsCsRec::ChtNo};

} // namespace

bool DbTemDataNextNo()
{
    return zem::numberWithinDay(closings, gTemDataCs);
}

bool DbTemDataInsert()
{
    return zem::insertWithinDay(closings, gTemDataCs);
}

bool DbTemDepsNextNo()
{
    return zem::numberWithinDay(deposits, gTemDepsCs);
}

bool DbTemDepsInsert()
{
    return zem::insertWithinDay(deposits, gTemDepsCs);
}
