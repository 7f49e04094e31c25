#pragma once

// Delivery slips in the local tables BdlChitCs/BdlGodsCs on PosCn: numbered per day
// apart from held and screen slips. The writers run inside the caller's transaction
// and return false when the database refused a statement.

#include <QtGlobal>

// gBdlChitCs: the highest delivery-slip number of its day plus 1 (marked slips count).
[[nodiscard]] bool DbBdlChitNextNo();
// Numbers gBdlChitCs, then inserts it when dated.
[[nodiscard]] bool DbBdlChitInsert();
// Gives every slot 1..210 of gBdlGodsCs the head's number and inserts the dated slots.
[[nodiscard]] bool DbBdlGodsInsert();
// BctSss9 = 1 on that delivery slip (lines untouched); nothing for a zero date.
[[nodiscard]] bool DbBdlChitDelMark(qint32 year, qint32 month, qint32 day, qint32 chtNo);
