#pragma once

#include <QString>
#include <QtGlobal>

// Writes one action-log row (PosLogs) on the main connection, stamped with the business
// date, the current time, this POS, the logged-on cashier and the on-line mark. Kinds
// are zem::PlgKind (records/poslogs.h). Nothing is written while the business date is
// unset. Inside an open transaction on MainCn the row belongs to it. False when the
// database refused the row.
bool PosLogWrite(qint32 kind, const QString &action, const QString &detail, const QString &date,
    qint32 chtNo, qint32 number, const QString &longText);
