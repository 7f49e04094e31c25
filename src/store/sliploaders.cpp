/*
 * Copies query rows into the shared slip records through zem::loadRecord, which gets the column
 * prefix of the slip's table. Line rows pass through fetchLines and loadLineRow, so the slot comes
 * from the row's own number and not from its place in the result.
 */
#include "sliploaders.h"

#include "records/recordsql.h"

bool zem::loadLineRow(const QSqlQuery &row, const char *prefix, ChitLines &lines)
{
    const QString seqColumn = QLatin1String(prefix) + QLatin1String("SeqNo");
    const SqlRow values(row);
    // A missing SeqNo column fails the load, while a number out of range further down counts as
    // success, so one stray row does not end the walk.
    if (values.position(seqColumn) < 0)
        return false;
    const qint32 seqNo = values.number(seqColumn);
    if (seqNo < 1 || seqNo > ChitLineSlots)
        return true;
    return loadRecord(lines[seqNo], row, prefix);
}

namespace {

bool fetchLines(QSqlQuery &rs, const char *prefix, ChitLines &lines)
{
    const zem::ResultScope walk(rs);
    // Tests the position before stepping, so the row the caller stands on is loaded too.
    for (; rs.isValid(); rs.next()) {
        if (!zem::loadLineRow(rs, prefix, lines))
            return false;
    }
    return true;
}

} // namespace

bool DbPanChitFetch(const QSqlQuery &rs)
{
    return zem::loadRecord(gPanChitCs, rs, "Pct");
}
bool DbWatChitFetch(const QSqlQuery &rs)
{
    return zem::loadRecord(gWatChitCs, rs, "Wct");
}
bool DbBdlChitFetch(const QSqlQuery &rs)
{
    return zem::loadRecord(gBdlChitCs, rs, "Bct");
}
bool DbPrtChitFetch(const QSqlQuery &rs)
{
    return zem::loadRecord(gPrtChitCs, rs, "Prt");
}

bool DbPanGodsFetch(QSqlQuery &rs)
{
    return fetchLines(rs, "Pcg", gPanGodsCs);
}
bool DbWatGodsFetch(QSqlQuery &rs)
{
    return fetchLines(rs, "Wcg", gWatGodsCs);
}
bool DbBdlGodsFetch(QSqlQuery &rs)
{
    return fetchLines(rs, "Bcg", gBdlGodsCs);
}
bool DbPrtGodsFetch(QSqlQuery &rs)
{
    return fetchLines(rs, "Prg", gPrtGodsCs);
}

bool DbPanMoneyFetch(const QSqlQuery &rs)
{
    return zem::loadRecord(gPanMoneyCs, rs, "Pmo");
}

bool DbTemDataFetch(const QSqlQuery &rs)
{
    return zem::loadRecord(gTemDataCs, rs, "");
}
