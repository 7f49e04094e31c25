#pragma once

// The lists of the closing windows: the logged-on cashier's deposits not yet settled and
// closings of one day, read from the local database with every value bound.

#include "foundation/money.h"

#include <QList>
#include <QString>

namespace zem {

struct DepositListRow
{
    qint32 chtNo = 0;
    Money amount;
    QString wrtDate;
    QString wrtTime;
    qint32 staffNo = 0;
    QString staffName;
};

struct ClosingListRow
{
    qint32 chtNo = 0;
    QString startDate;
    QString startTime;
    QString wrtDate;
    QString wrtTime;
    Money total;
    qint32 staffNo = 0;
    QString staffName;
    QString date;
};

// The cashier's deposits that no closing settled yet, oldest first. False when the
// database refused the statement; rows then hold what was read before.
[[nodiscard]] bool readOpenDeposits(Money staffKey, QList<DepositListRow> &rows);

// The cashier's closings of that day, by number.
[[nodiscard]] bool readDayClosings(
    Money staffKey, qint32 year, qint32 month, qint32 day, QList<ClosingListRow> &rows);

} // namespace zem
