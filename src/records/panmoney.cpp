/*
 * Moves cash-receipt and delivery-order rows between their tables and the shared read and write
 * sets. Reading fills the read set from a query's current row, while numbering and inserting work
 * on the write set, whose date the caller must fill first because numbers count within that day.
 */
#include "records/panmoney.h"

#include "foundation/text.h"
#include "records/salestables.h"

ZEM_SALES_LAYOUT(PanMoneyRec, ZEM_PAN_MONEY_COLUMNS, "PanMoney")
ZEM_SALES_LAYOUT(DlvChitRec, ZEM_DLV_CHIT_COLUMNS, "DlvChit")

namespace {

// Ties the number column to the member that receives it and to the three date members that bound
// the count.
const zem::DayNumbering<PanMoneyRec> panMoneyNumbering {"PanMoney", "Pmo", "PmoNo",
    &PanMoneyRec::PmoYear, &PanMoneyRec::PmoMon, &PanMoneyRec::PmoDay, &PanMoneyRec::PmoNo};

const zem::DayNumbering<DlvChitRec> dlvChitNumbering {"DlvChit", "Dlv", "DlvNo",
    &DlvChitRec::DlvYear, &DlvChitRec::DlvMon, &DlvChitRec::DlvDay, &DlvChitRec::DlvNo};

} // namespace

bool ReadPanMoney(const QSqlQuery &rs)
{
    return zem::readColumns(gPanMoneyR, rs);
}

bool ReadDlvChit(const QSqlQuery &rs)
{
    return zem::readColumns(gDlvChitR, rs);
}

bool NextPmoNo(qint32 useLocal)
{
    return zem::numberOfDay(
        zem::salesConnection(useLocal), useLocal, panMoneyNumbering, gPanMoneyW);
}

bool NextDlvNo(qint32 useLocal)
{
    return zem::numberOfDay(zem::salesConnection(useLocal), useLocal, dlvChitNumbering, gDlvChitW);
}

bool InsertPanMoney(qint32 useLocal)
{
    return zem::insertOfDay(
        zem::salesConnection(useLocal), useLocal, panMoneyNumbering, gPanMoneyW);
}

bool InsertDlvChit(qint32 useLocal)
{
    return zem::insertOfDay(zem::salesConnection(useLocal), useLocal, dlvChitNumbering, gDlvChitW);
}

void ClearPanMoney()
{
    zem::clearColumns(gPanMoneyR);
}

void ClearDlvChit()
{
    zem::clearColumns(gDlvChitR);
}

// Empties the shared write row, so columns the next receipt leaves unset cannot carry over from
// the last.
void ClearPanMoneyInst()
{
    zem::clearColumns(gPanMoneyW);
}

void ClearDlvChitInst()
{
    zem::clearColumns(gDlvChitW);
}

namespace zem {

void setDlvCustomer(Money customerKey, Money customerNo, const QString &name, const QString &tele,
    const QString &post, const QString &juso, qint32 grade)
{
    DlvChitRec &row = gDlvChitW;
    const bool hasCustomer = !customerKey.isZero();
    // Only the blank test trims: "  " becomes "*신규*", but " Kim" is passed on with its space.
    const QString shownName = StrTrim(name).isEmpty() ? QStringLiteral("*신규*") : name;
    row.DlvCstKey = hasCustomer ? customerKey : Money();
    // Takes customerNo, not the key; a zero customerKey clears it even when customerNo is set.
    row.DlvBdlKey = hasCustomer ? customerNo : Money();
    row.DlvName = hasCustomer ? StrLeftB(shownName, 30) : QString();
    row.DlvTele = hasCustomer ? StrLeftB(tele, 20) : QString();
    row.DlvPost = hasCustomer ? StrLeftB(post, 6) : QString();
    row.DlvJuso = hasCustomer ? StrLeftB(juso, 50) : QString();
    row.DlvSss5 = hasCustomer ? grade : 0;
}

} // namespace zem
