#pragma once

// Writers of the local sale slips (PanChitCs, PanGodsCs) and money slips (PanMoneyCs):
// numbering, inserts, the rewrite of a stored slip, links and marks. They run inside
// the caller's transaction on PosCn and open none; each returns false when the
// database refused a statement, and the caller rolls its transaction back.

#include "store/sliprecords.h"
#include "store/storequery.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// Raises ChtNo of gPanChitCs by 1 until no sale slip of the head's day has it.
[[nodiscard]] bool DbPanChitFreeNo();

// Numbers gPanChitCs from its ChtNo upward and inserts it: force 0 only when dated;
// any other force value (the recovery slip, date and number 0) always.
[[nodiscard]] bool DbPanChitInsert(qint32 force);

// Gives every slot 1..210 of gPanGodsCs the head's ChtNo and inserts each line: force 0
// the slots whose own date is set; any other value the slots with a goods key.
[[nodiscard]] bool DbPanGodsInsert(qint32 force);

// Rewrites every column of the stored slip of gPanChitCs (dated heads only); a slip
// that is not stored is not created.
[[nodiscard]] bool DbPanChitUpdate();

// The slips one save wrote, by their keys: its sale slip (the credit sale's that a
// repayment rewrote) and its money slip.
struct SavedSlips
{
    std::optional<zem::SlipKey> sale;
    std::optional<zem::SlipKey> money;
};

// Marks the slips a save wrote as an off-line sale's (OnLineChk 2), and no other: the main
// database did not take what the local database committed.
[[nodiscard]] bool DbSaleOffLineMark(const SavedSlips &slips);

// The money slip gPanMoneyCs: the next No of its day, then the row when dated.
[[nodiscard]] bool DbPanMoneyNextNo();
[[nodiscard]] bool DbPanMoneyInsert();

// The sale slip that a money slip belongs to, on that money slip.
[[nodiscard]] bool DbPanMoneyChitLink(
    const QString &moneyDate, qint32 moneyNo, const QString &chitDate, qint32 chitNo);

// The cash receipt (money slip date text and number, "" and 0 when cancelled) and the
// DanNo3 text on a sale slip.
[[nodiscard]] bool DbPanChitBillUpdate(const QString &chitDate, qint32 chitNo,
    const QString &billDate, qint32 billNo, const QString &danNo3);

// On a sale slip, the slip it is paired with (a return and the slip it returns): Sss6 the
// number, Sss7 the date as the number yyyymmdd. False for a linked date that is no number.
[[nodiscard]] bool DbPanChitCrossLink(
    const QString &date, qint32 chtNo, const QString &linkedDate, qint32 linkedNo);

// The delivery slip made from a sale slip; its delivery print count rises by one.
[[nodiscard]] bool DbPanChitBdlMark(
    const QString &date, qint32 chtNo, const QString &deliveryDate, qint32 deliveryNo);

namespace zem {

// The writers above on records of the caller's own (a save settled from its journal
// leaves the sale in progress alone); the Db... forms pass the sale's records.
[[nodiscard]] bool freeSaleNumber(ChitHead &head);
[[nodiscard]] bool insertSaleHead(ChitHead &head, qint32 force);
[[nodiscard]] bool insertSaleLines(ChitLines &lines, qint32 chtNo, qint32 force);
[[nodiscard]] bool rewriteSaleHead(const ChitHead &head);
[[nodiscard]] bool insertMoneySlip(PanMoneyCsRec &money);

} // namespace zem
