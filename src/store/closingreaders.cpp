/*
 * Reads closings and deposits from the local database into the closing records. DbTemDataRead()
 * passes the closing rows matched by key to DbTemDataFetch. The other two fill the work record
 * gTemDataCsWork for the person in LogPsnKey: one the start date and time, the other the deposit
 * totals and the first five deposits. They set different fields, so they can run in either order.
 */
#include "closingreaders.h"

#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "records/recordsql.h"
#include "store/sliploaders.h"
#include "store/slipreaders.h"
#include "store/storequery.h"

namespace {

// The closing record's fields of one of its first five deposits.
struct DepositFields
{
    // Pointers to members let one loop reach fields that the record names by number instead of
    // holding in an array.
    Money TemDataRec::*gum;
    qint32 TemDataRec::*chtNo;
    QString TemDataRec::*wrtDate;
    QString TemDataRec::*wrtTime;
};

// Pastes the number into the member names: for 2 it yields TemMnyDps2Gum, TemMnyDps2ChtNo,
// TemMnyDps2WrtDate and TemMnyDps2WrtTime.
#define ZEM_DEPOSIT_FIELDS(n)                                                                      \
    DepositFields                                                                                  \
    {                                                                                              \
        &TemDataRec::TemMnyDps##n##Gum, &TemDataRec::TemMnyDps##n##ChtNo,                          \
            &TemDataRec::TemMnyDps##n##WrtDate, &TemDataRec::TemMnyDps##n##WrtTime                 \
    }

const DepositFields depositFields[] = {ZEM_DEPOSIT_FIELDS(1), ZEM_DEPOSIT_FIELDS(2),
    ZEM_DEPOSIT_FIELDS(3), ZEM_DEPOSIT_FIELDS(4), ZEM_DEPOSIT_FIELDS(5)};

} // namespace

bool DbTemDataRead(qint32 year, qint32 month, qint32 day, qint32 chtNo)
{
    QVariantList values;
    // The outer join keeps a closing whose person is not in PsnCode; PsnNo and PsnName are then
    // null.
    const QString statement = QLatin1String(" Select  A.*, "
                                            "         B.PcdNo As PsnNo, B.PcdName As PsnName "
                                            " From    TemDataCs A "
                                            "         Left Outer Join PsnCode B "
                                            "On A.TemPsnKey=B.PcdKey ")
        + zem::keyConditions("Tem", {year, month, day, chtNo}, values)
        + zem::slipOrder("Tem", "ChtNo");
    return zem::forEachRow(PosCn, statement, values, giTemDataCnt, DbTemDataFetch);
}

bool DbTemLastWrtRead()
{
    // These zeros remain when the person has no closing yet, and also when the read fails before a
    // first row.
    gTemDataCsWork.TemStDate = "00000000";
    gTemDataCsWork.TemStTime = "000000";
    const QString statement(" Select  TemWrtDate, TemWrtTime "
                            " From    TemDataCs "
                            " Where   TemPsnKey=? "
                            " Order By TemYear Desc, TemMon Desc, TemDay Desc, TemChtNo Desc ");
    qint32 count = 0;
    bool latest = true; // the first row is the latest closing
    return zem::forEachRow(
        PosCn, statement, {zem::moneyParameter(LogPsnKey)}, count, [&latest](const QSqlQuery &row) {
            if (latest) {
                gTemDataCsWork.TemStDate = VarToStr(row.value(0));
                gTemDataCsWork.TemStTime = VarToStr(row.value(1));
                latest = false;
            }
            return true;
        });
}

bool DbTemDepsOpenRead()
{
    // Everything is cleared first: the total is added up row by row, and with fewer than five
    // deposits the unused fields would otherwise keep values of an earlier read.
    gTemDataCsWork.TemMnyDpsGum = {};
    gTemDataCsWork.TemMnyDpsxGum = {};
    for (const DepositFields &fields : depositFields) {
        gTemDataCsWork.*fields.gum = {};
        gTemDataCsWork.*fields.chtNo = 0;
        gTemDataCsWork.*fields.wrtDate = {};
        gTemDataCsWork.*fields.wrtTime = {};
    }
    // Only rows with TmdSss3 equal to 0 are taken; a null there does not match. The order decides
    // which deposits get the five numbered places.
    const QString statement(" Select  TmdChtNo, TmdGum, TmdDate, TmdWrtTime "
                            " From    TemDepsCs "
                            " Where   TmdPsnKey=? "
                            "   And   TmdSss3=0 "
                            " Order by TmdYear, TmdMon, TmdDay, TmdChtNo ");
    qint32 count = 0;
    qint32 n = 0;
    return zem::forEachRow(
        PosCn, statement, {zem::moneyParameter(LogPsnKey)}, count, [&n](const QSqlQuery &row) {
            const Money gum = VarToCur(row.value(1));
            gTemDataCsWork.TemMnyDpsGum += gum;
            // Seven deposits of 10, 20, 30, 40, 50, 60 and 70 give a TemMnyDpsGum of 280, the
            // first five in their own fields and 130 in TemMnyDpsxGum. The 5 must match the size
            // of depositFields, which is indexed from 0 by n - 1.
            if (++n <= 5) {
                const DepositFields &fields = depositFields[n - 1];
                gTemDataCsWork.*fields.gum = gum;
                gTemDataCsWork.*fields.chtNo = VarToLng2(row.value(0));
                gTemDataCsWork.*fields.wrtDate = VarToStr(row.value(2));
                gTemDataCsWork.*fields.wrtTime = VarToStr(row.value(3));
            } else {
                gTemDataCsWork.TemMnyDpsxGum += gum;
            }
            return true;
        });
}
