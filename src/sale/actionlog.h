#pragma once

#include <QString>
#include <QtGlobal>

// Writes one action-log row (PosLogs) on the main connection, stamped with the business
// date, the current time, this POS, the logged-on cashier and the on-line mark. Kinds
// are zem::PlgKind (records/poslogs.h). Nothing is written while the business date is
// unset. Inside an open transaction on MainCn the row belongs to it. False when the
// database refused the row.
[[nodiscard]] bool PosLogWrite(qint32 kind, const QString &action, const QString &detail,
    const QString &date, qint32 chtNo, qint32 number, const QString &longText);

// The same row as a trace that nothing reads back to decide on money: when the database
// refuses it the till goes on, and the refusal goes to the technical log.
void PosLogNote(qint32 kind, const QString &action, const QString &detail, const QString &date,
    qint32 chtNo, qint32 number, const QString &longText);
