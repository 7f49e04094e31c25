#pragma once

// Receipts of completed sales not printed yet, on the local connection. One is kept in the
// sale's own commit and dropped once the payment's print step is over (printed, or not
// wanted); one left at start belongs to a till that stopped between the two.

#include "foundation/money.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace zem {

struct OwedReceipt
{
    QString date; // the slip's yyyymmdd
    qint32 chtNo = 0;
    Money total;
};

// In the caller's transaction; the same slip kept again (a credit slip repaid) stays once.
[[nodiscard]] bool keepOwedReceipt(const OwedReceipt &receipt);
// In a commit of its own.
[[nodiscard]] bool dropOwedReceipt(const QString &date, qint32 chtNo);
// Oldest first.
[[nodiscard]] bool readOwedReceipts(QList<OwedReceipt> &receipts);

} // namespace zem
