#pragma once

// The closing totals in the older-format table TemData on the main connection: its read
// and write sets, the reader the transfer uses, and the writer. TemData is never a
// monthly table, and its numbers are shared by every POS of the shop.

#include "records/temdata.h"

#include <QSqlQuery>

inline TemDataRec gTemDataR; // read set
inline TemDataRec gTemDataW; // write set

// Empty the 130 column fields; PsnNo and PsnName stay as they are.
void ClearTemData();
void ClearTemDataInst();

// Copies the current row of rs (a TemData row) into gTemDataR by column name; rs is not
// moved and PsnNo, PsnName are left alone. False when a column is missing.
[[nodiscard]] bool ReadTemData(const QSqlQuery &rs);

// Sets TemChtNo of gTemDataW to the day's largest in TemData plus one. False when the
// table could not be read.
[[nodiscard]] bool NextTemChtNo();

// Numbers gTemDataW (whatever TemChtNo it held) and inserts it into TemData, taking the
// next number when another POS closes at the same moment. A record dated 0 is numbered
// but not written. False when the database refused.
[[nodiscard]] bool InsertTemData();
