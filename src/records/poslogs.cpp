#include "records/poslogs.h"

#include "records/salestables.h"

ZEM_SALES_LAYOUT(PosLogsRec, ZEM_POS_LOGS_COLUMNS, "PosLogs")

namespace {

QString posLogsTable(qint32 useLocal)
{
    return zem::salesTable(
        QStringLiteral("PosLogs"), useLocal, gPosLogsW.PlgYear, gPosLogsW.PlgMon);
}

// " From PosLogs... Where <the row's key group>", with its values appended.
QString groupFromWhere(qint32 useLocal, QVariantList &values)
{
    const PosLogsRec &row = gPosLogsW;
    values << row.PlgYear << row.PlgMon << row.PlgDay << row.PlgChtNo << row.PlgNo
           << zem::textParameter(row.PlgTime);
    return QStringLiteral(" From    %1 "
                          " Where   PlgYear=? "
                          "   And   PlgMon=? "
                          "   And   PlgDay=? "
                          "   And   PlgChtNo=? "
                          "   And   PlgNo=? "
                          "   And   PlgTime=? ")
        .arg(posLogsTable(useLocal));
}

// The first sequence number of the group that no row holds yet.
bool freeSequence(qint32 useLocal)
{
    if (!NextPlgSeq(useLocal))
        return false;
    for (;;) {
        const qint32 taken = PlgSeqCount(useLocal);
        if (taken < 0)
            return false;
        if (taken == 0)
            return true;
        ++gPosLogsW.PlgSeq;
    }
}

} // namespace

bool ReadPosLogs(const QSqlQuery &rs)
{
    return zem::loadRecord(gPosLogsR, rs, "");
}

bool NextPlgSeq(qint32 useLocal)
{
    QVariantList values;
    zem::CachedStatement largest(zem::salesConnection(useLocal),
        QLatin1String(" Select  Max(PlgSeq) As PlgSeq ") + groupFromWhere(useLocal, values));
    if (!zem::openCachedSales(largest, values))
        return false;
    QSqlQuery &query = largest.query();
    gPosLogsW.PlgSeq = (query.next() ? zem::SqlRow(query).number(QStringLiteral("PlgSeq")) : 0) + 1;
    return true;
}

qint32 PlgSeqCount(qint32 useLocal)
{
    QVariantList values;
    zem::CachedStatement taken(zem::salesConnection(useLocal),
        QLatin1String(" Select  PlgSeq ") + groupFromWhere(useLocal, values)
            + QLatin1String("   And   PlgSeq=? "));
    values << gPosLogsW.PlgSeq;
    if (!zem::openCachedSales(taken, values))
        return -1;
    qint32 rows = 0;
    while (taken.query().next())
        ++rows;
    return rows;
}

bool InsertPosLogs(qint32 useLocal)
{
    PosLogsRec &row = gPosLogsW;
    // A row without business date is never written, so it needs no sequence either (and
    // its monthly table would not exist).
    if (!zem::isDated(row.PlgYear, row.PlgMon, row.PlgDay))
        return true;
    if (!freeSequence(useLocal))
        return false;
    // The sequence counts within the row's group: slip, number and second of its day.
    const QString group = zem::dayScope(QStringLiteral("PosLogs"), row.PlgYear, row.PlgMon,
                              row.PlgDay)
        + QStringLiteral(" %1 %2 %3").arg(row.PlgChtNo).arg(row.PlgNo).arg(row.PlgTime);
    return zem::insertFrom(zem::salesConnection(useLocal), posLogsTable(useLocal), row,
        &PosLogsRec::PlgSeq, group);
}

void ClearPosLogs()
{
    zem::clearColumns(gPosLogsR);
}

void ClearPosLogsInst()
{
    zem::clearColumns(gPosLogsW);
}
