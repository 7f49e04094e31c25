#pragma once

// Writers of the older-format sale slip, all built from the write set (panchit.h), and
// the customer's running totals. They open no transaction: the sale save, the cash
// receipt and the transfer wrap them in theirs. Every writer returns false, with
// LastErrMark "?", when the database refuses its statement; a row dated 0 (and a
// customer update without a customer) is skipped and counts as done.

#include <QString>
#include <QtGlobal>

// Number of PanChit rows of that date ("yyyymmdd") and slip number; 0 also when the
// table could not be read (LastErrMark "?").
qint32 PanChitExists(qint32 useLocal, const QString &date, qint32 slipNo);

// Raises PctChtNo of gPanChitW past every number taken on its day (the date text is not
// part of the test). False when the table could not be read.
[[nodiscard]] bool NextFreeChtNo(qint32 useLocal);

[[nodiscard]] bool InsertPanChit(qint32 useLocal);
[[nodiscard]] bool InsertPanGods(qint32 useLocal); // every slot 1..210 that is dated, gaps skipped
[[nodiscard]] bool InsertPanList(qint32 useLocal);
[[nodiscard]] bool InsertPanCard(qint32 useLocal); // every slot 0..4 that is dated
// Adds the sale of gPanListW to the customer of gPanChitW (counts, sales, points, last
// purchase date: moved forward only); CstCode is never monthly.
[[nodiscard]] bool AddCstTotals(qint32 useLocal);

// Rewrites on the main connection, keyed by the head of gPanChitW.
[[nodiscard]] bool UpdatePanChit(); // every column but the key
[[nodiscard]] bool ReplacePanList(); // every PanList row of the slip, then InsertPanList(0)
[[nodiscard]] bool ReplacePanCard(); // every PanCard row of the slip, then InsertPanCard(0)
[[nodiscard]] bool SetPanChitJunsong(qint32 junsong, qint32 sss5);

namespace zem {

// The sent flag for rewriting a stored slip on the main connection: off-line 0;
// on-line 10 when the main row holds 2 (set by the shop's other programs), else 1,
// a missing row included. Loads the head into gPanChitR to learn it.
qint32 sentFlagForRewrite(qint32 year, qint32 month, qint32 day, qint32 slipNo);

// Writes the whole slip of the write set (head, lines, summary, cards) under the first
// number free on its day from PctChtNo of gPanChitW on; when another checkout takes
// that number meanwhile, the next one. The number lands in the head, every line, the
// summary and every card. The customer's totals are not touched (AddCstTotals).
[[nodiscard]] bool insertPanSlipAtFreeNo(qint32 useLocal);

// The scope in which the older-format sale slips of a day are numbered (claimNumber): a
// sale save and the transfer of off-line slips claim their numbers in it.
QString slipNumberScope(qint32 year, qint32 month, qint32 day);

} // namespace zem
