/*
 * Reads two lists for one staff member through PosCn: the deposits whose TmdSss3 is 0 and the
 * closings of one day. Both functions clear the caller's list, run one parameterised query through
 * forEachRow and return its answer.
 */
#include "closing/logic/closinglists.h"

#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "records/recordsql.h"
#include "store/storequery.h"

#include <QSqlQuery>

namespace zem {

bool readOpenDeposits(Money staffKey, QList<DepositListRow> &rows)
{
    rows.clear();
    qint32 count = 0;
    // The outer join keeps a deposit whose staff key has no PsnCode record. Rows come by date and
    // then by number within the day.
    return forEachRow(PosCn,
        " Select  A.TmdChtNo, A.TmdGum, A.TmdWrtDate, A.TmdWrtTime, B.PcdNo, B.PcdName "
        " From    TemDepsCs A Left Outer Join PsnCode B On A.TmdPsnKey=B.PcdKey "
        " Where   A.TmdPsnKey=? And A.TmdSss3=0 "
        " Order by A.TmdYear, A.TmdMon, A.TmdDay, A.TmdChtNo ",
        {moneyParameter(staffKey)}, count, [&rows](const QSqlQuery &q) {
            // Values are taken by position, so the select list, these indexes and the fields of
            // DepositListRow must change together.
            rows.append({VarToLng2(q.value(0)), VarToCur(q.value(1)), VarToStr(q.value(2)),
                VarToStr(q.value(3)), VarToLng2(q.value(4)), StrTrim(VarToStr(q.value(5)))});
            return true;
        });
}

bool readDayClosings(
    Money staffKey, qint32 year, qint32 month, qint32 day, QList<ClosingListRow> &rows)
{
    rows.clear();
    qint32 count = 0;
    return forEachRow(PosCn,
        " Select  A.TemChtNo, A.TemStDate, A.TemStTime, A.TemWrtDate, A.TemWrtTime, A.TemHab, "
        "         B.PcdNo, B.PcdName, A.TemDate "
        " From    TemDataCs A "
        "         Left Outer Join PsnCode B On A.TemPsnKey=B.PcdKey "
        " Where   A.TemPsnKey=? And A.TemYear=? And A.TemMon=? And A.TemDay=? "
        " Order by A.TemYear, A.TemMon, A.TemDay, A.TemChtNo ",
        {moneyParameter(staffKey), year, month, day}, count, [&rows](const QSqlQuery &q) {
            // A.TemDate comes last in the select list, after the joined staff columns, and so is
            // index 8 here.
            rows.append({VarToLng2(q.value(0)), VarToStr(q.value(1)), VarToStr(q.value(2)),
                VarToStr(q.value(3)), VarToStr(q.value(4)), VarToCur(q.value(5)),
                VarToLng2(q.value(6)), StrTrim(VarToStr(q.value(7))), VarToStr(q.value(8))});
            return true;
        });
}

} // namespace zem
