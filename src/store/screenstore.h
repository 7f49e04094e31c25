#pragma once

// Screen slips (the sale on screen printed as a goods list) in the local tables
// PrtChitCs/PrtGodsCs on PosCn: numbered per day apart from held and delivery slips.
// The writers run inside the caller's transaction and return false when the database
// refused a statement.

#include <QString>
#include <QtGlobal>

// gPrtChitCs: the highest screen-slip number of its day plus 1 (marked slips count).
[[nodiscard]] bool DbPrtChitNextNo();
// Numbers gPrtChitCs, then inserts it when dated.
[[nodiscard]] bool DbPrtChitInsert();
// Gives every slot 1..210 of gPrtGodsCs the head's number and inserts the dated slots.
[[nodiscard]] bool DbPrtGodsInsert();
// PrtSss9 = 1 on that screen slip (lines untouched); nothing for a zero date.
[[nodiscard]] bool DbPrtChitDelMark(qint32 year, qint32 month, qint32 day, qint32 chtNo);

// The delivery slip made from a screen slip; its delivery print count rises by one.
[[nodiscard]] bool DbPrtChitBdlMark(
    const QString &date, qint32 chtNo, const QString &deliveryDate, qint32 deliveryNo);
