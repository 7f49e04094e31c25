/*
 * Applies the shared column and day-numbering helpers to TemData: rows are read into gTemDataR,
 * while gTemDataW, filled by the caller beforehand, is numbered and inserted.
 */
#include "records/temdatawriter.h"

#include "records/salestables.h"

namespace {

// Used by both NextTemChtNo and InsertTemData, so they number by the same table, date fields and
// number field.
const zem::DayNumbering<TemDataRec> temDataNumbering {"TemData", "Tem", "TemChtNo",
    &TemDataRec::TemYear, &TemDataRec::TemMon, &TemDataRec::TemDay, &TemDataRec::TemChtNo};

} // namespace

void ClearTemData()
{
    zem::clearColumns(gTemDataR);
}

void ClearTemDataInst()
{
    zem::clearColumns(gTemDataW);
}

bool ReadTemData(const QSqlQuery &rs)
{
    return zem::readColumns(gTemDataR, rs);
}

bool NextTemChtNo()
{
    return zem::numberOfDay(zem::salesConnection(0), 0, temDataNumbering, gTemDataW);
}

bool InsertTemData()
{
    return zem::insertOfDay(zem::salesConnection(0), 0, temDataNumbering, gTemDataW);
}
