/*
 * Keeps the receipts still to be printed in the local table RcwWaitCs, by slip date and number.
 * Keeping one replaces its earlier row, and reading fills the caller's list.
 */
#include "store/owedreceipts.h"

#include "foundation/connections.h"
#include "foundation/sqlrow.h"
#include "foundation/sqlrun.h"
#include "records/recordsql.h"

bool zem::keepOwedReceipt(const OwedReceipt &receipt)
{
    // The delete and insert belong in one transaction: outside it, an insert refused after the
    // delete would lose the row already kept.
    return dropOwedReceipt(receipt.date, receipt.chtNo)
        && runWrite(PosCn,
            QStringLiteral(" Insert Into RcwWaitCs ( RcwDate, RcwChtNo, RcwHab ) "
                           " Values ( ?, ?, ? ) "),
            {receipt.date, receipt.chtNo, moneyParameter(receipt.total)})
               .ok;
}

bool zem::dropOwedReceipt(const QString &date, qint32 chtNo)
{
    return runWrite(PosCn,
        QStringLiteral(" Delete  From    RcwWaitCs Where   RcwDate=? And RcwChtNo=? "),
        {date, chtNo})
        .ok;
}

bool zem::readOwedReceipts(QList<OwedReceipt> &receipts)
{
    // Emptied even when the read then fails, so false can come with an empty or partly filled
    // list.
    receipts.clear();
    return forEachRow(PosCn,
        QStringLiteral(" Select  RcwDate, RcwChtNo, RcwHab From RcwWaitCs "
                       " Order By RcwDate, RcwChtNo "),
        {}, [&receipts](const QSqlQuery &query) {
            const SqlRow row(query);
            receipts.append({row.text(QStringLiteral("RcwDate")),
                row.number(QStringLiteral("RcwChtNo")), row.money(QStringLiteral("RcwHab"))});
            return true;
        });
}
