#pragma once

#include <QString>
#include <QtGlobal>

namespace zem {
// Whether points may still be added to a sale slip of this till, by its receipt's number.
enum class PointsSlip {
    Open, // on the main database without a customer
    Credited, // on the main database with its customer already
    NotOnMain, // not sent to the main database yet
    Unread, // the databases could not be read (LastErrMark "?")
};
} // namespace zem

// The older-format sale slip of that date ("yyyymmdd") and number, found on the main
// connection at the number the send gave it there.
zem::PointsSlip PanChitNoCstExists(const QString &date, qint32 chtNo);

// The payment barcode kept for a barcode-payment approval (kind 1 Kakao Pay, 2 Zero Pay),
// trimmed; "?" when none is kept.
QString KzbBarsGet(qint32 kind, const QString &approvalDate, const QString &approvalNo);

// Keeps the barcode of an approval for its later cancellation; an empty barcode keeps
// nothing. False, with LastErrMark "?", when the database refused the row (the same
// approval kept twice, a barcode over 30 characters): the approval itself stands.
[[nodiscard]] bool KzbBarsPut(
    qint32 kind, const QString &approvalDate, const QString &approvalNo, const QString &barcode);
