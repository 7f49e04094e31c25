#pragma once

#include <QString>
#include <QtGlobal>

// The sale in progress stored as a held, delivery or screen slip. After a save ChtNo of
// the family's head and lines holds the number the store gave it. Each returns false,
// with LastErrMark "?" and nothing stored, when the database refused a statement.

// checkout 0: a hold (shared with the other checkouts while on-line); otherwise the copy
// kept while the payment window is open (Sss9 2, local only).
[[nodiscard]] bool WatChitSave(qint32 checkout);
// Repeats the whole write while the on-line flag changes under it.
[[nodiscard]] bool BdlChitSave();
[[nodiscard]] bool PrtChitSave();
// Removes that held slip ("yyyymmdd", taken as it is) and its lines locally.
[[nodiscard]] bool WatChitDelete(const QString &date, qint32 chtNo);
// A held slip whose sale is paid but which could not be removed or marked (%1 its
// number): it could be recalled and sold again.
inline const QString HeldSlipLeftText
    = QStringLiteral("* 대기전표 삭제 오류발생 - 대기전표 %1번을 확인하세요 !");

struct ChitHead;
struct ChitLine;

namespace zem {
// Head of slip number chtNo from the sale in progress: the slip date and time taken last,
// this POS, the cashier, customer, trading partner and total.
void headFromSale(ChitHead &head, qint32 chtNo);
// Slip line seqNo from sale slot `slot`, under the date and number of head.
void lineFromSaleSlot(ChitLine &line, const ChitHead &head, qint32 seqNo, qint32 slot);
} // namespace zem

// The on-line flag as the current attempt of the delivery-slip write began.
inline qint32 giBdlOnOffSel = 0;
