#pragma once

// Readers of the local closing and deposit tables for the till closing.
// Each returns false when the database refused the statement or a row.

#include <QtGlobal>

// The closing of that date and number, with its cashier's number and name, into
// gTemDataCs; the row count goes to giTemDataCnt. Nothing found leaves gTemDataCs.
[[nodiscard]] bool DbTemDataRead(qint32 year, qint32 month, qint32 day, qint32 chtNo);

// The start of the logged-on cashier's closing period in gTemDataCsWork: the write
// date and time of the cashier's latest closing (by date and number), or
// "00000000" and "000000" when there is none.
[[nodiscard]] bool DbTemLastWrtRead();

// The logged-on cashier's deposits not yet settled by a closing, in date and number
// order, into the deposit fields of gTemDataCsWork: all summed in TemMnyDpsGum, the
// first five one by one, the sixth and later summed in TemMnyDpsxGum.
[[nodiscard]] bool DbTemDepsOpenRead();
