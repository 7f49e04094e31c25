#pragma once

#include <QString>
#include <QtGlobal>

// Rows of the older-format sale slip of that date ("yyyymmdd") and number without a
// customer, on the main connection; exactly 1 means points may still be added to it.
qint32 PanChitNoCstExists(const QString &date, qint32 chtNo);

// The payment barcode kept for a barcode-payment approval (kind 1 Kakao Pay, 2 Zero Pay),
// trimmed; "?" when none is kept.
QString KzbBarsGet(qint32 kind, const QString &approvalDate, const QString &approvalNo);

// Keeps the barcode of an approval for its later cancellation; an empty barcode keeps
// nothing. False, with LastErrMark "?", when the database refused the row (the same
// approval kept twice, a barcode over 30 characters): the approval itself stands.
[[nodiscard]] bool KzbBarsPut(
    qint32 kind, const QString &approvalDate, const QString &approvalNo, const QString &barcode);
