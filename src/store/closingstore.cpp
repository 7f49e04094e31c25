#include "closingstore.h"

#include "store/slipwrite.h"

bool DbTemDataNextNo()
{
    TemDataRec &closing = gTemDataCs;
    return zem::nextNumberOfDay(PosCn, "TemDataCs", "Tem", "ChtNo", closing.TemYear,
        closing.TemMon, closing.TemDay, closing.TemChtNo);
}

bool DbTemDataInsert()
{
    if (!DbTemDataNextNo())
        return false;
    const TemDataRec &closing = gTemDataCs;
    return !zem::hasSlipDate(closing.TemYear, closing.TemMon, closing.TemDay)
        || zem::insertRow(PosCn, "TemDataCs", closing);
}

bool DbTemDepsNextNo()
{
    TemDepsCsRec &deposit = gTemDepsCs;
    return zem::nextNumberOfDay(PosCn, "TemDepsCs", "Tmd", "ChtNo", deposit.Year, deposit.Mon,
        deposit.Day, deposit.ChtNo);
}

bool DbTemDepsInsert()
{
    if (!DbTemDepsNextNo())
        return false;
    const TemDepsCsRec &deposit = gTemDepsCs;
    return !zem::hasSlipDate(deposit.Year, deposit.Mon, deposit.Day)
        || zem::insertRow(PosCn, "TemDepsCs", deposit);
}
