#pragma once

#include <QtGlobal>

// The older-format copy of a sale (PanChit, PanList, PanCard, PanGods and the customer's
// running totals) and of a delivery slip (DlvChit), always on the main connection inside
// the caller's transactions. Each returns false when the database refused a statement.

// A newly inserted sale, under the number the local insert settled.
[[nodiscard]] bool PanOldCopyInsert(qint32 hasMoney);
// A recalled credit-sale slip that has been paid: head, summary and cards rewritten, the
// customer's totals added; its lines stay.
[[nodiscard]] bool PanOldCopyUpdate(qint32 hasMoney);
// Whether the stored slip of gPanChitCs now has a cash receipt (PctSss5), and its sent flag.
[[nodiscard]] bool PanOldBillMark(qint32 mark);
// gPanChitW from gPanChitCs, PctSss5 as given.
void PanOldChitFill(qint32 sss5);
// gPanListW and, for two card approvals, gPanCardW slots 1 and 2.
void PanOldListFill();
// The DlvChit row of gBdlChitCs with its customer's delivery data, numbered and inserted.
[[nodiscard]] bool BdlCstFill();

struct ChitHead;
struct PanChitRec;

namespace zem {
// The older-format head of any sale head into row (the fields PanOldChitFill sets).
void oldChitFill(PanChitRec &row, const ChitHead &head, qint32 sss5);
} // namespace zem
