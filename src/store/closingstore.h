#pragma once

// The till-settlement records on PosCn: closings (TemDataCs, from gTemDataCs) and
// mid-day cash deposits (TemDepsCs, from gTemDepsCs), each numbered 1, 2, 3 ... per day
// of its own date over every cashier. The closing runs inside the closing window's
// transaction, the deposit outside any. False when the database refused a statement.

// The largest number of the record's day plus 1 into its ChtNo.
[[nodiscard]] bool DbTemDataNextNo();
[[nodiscard]] bool DbTemDepsNextNo();

// Numbers the record, then inserts it when its date is set.
[[nodiscard]] bool DbTemDataInsert();
[[nodiscard]] bool DbTemDepsInsert();
