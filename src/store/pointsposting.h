#pragma once

// Crediting a stored receipt to a customer: the receipt's sales amount and points are
// added to the customer's totals on the main database, the customer is stamped on the
// receipt (older-format PanChit on MainCn, PanChitCs on PosCn) and a row goes to the
// customer points ledger CstWnjg on MainCn.

#include "records/recordfields.h"

#include <QString>

// The 24 columns of the ledger CstWnjg, in table order, named with their prefix.
#define ZEM_CST_WNJG_COLUMNS(X)                                                                    \
    X(Cur, CwjKey)                                                                                 \
    X(Long, CwjYear)                                                                               \
    X(Long, CwjMon)                                                                                \
    X(Long, CwjDay)                                                                                \
    X(Text, CwjDate)                                                                               \
    X(Long, CwjChtNo)                                                                              \
    X(Cur, CwjGdsKey)                                                                              \
    X(Text, CwjGods)                                                                               \
    X(Text, CwjPsn)                                                                                \
    X(Cur, CwjYPanme)                                                                              \
    X(Cur, CwjYJumsu)                                                                              \
    X(Cur, CwjRPanme)                                                                              \
    X(Cur, CwjPanme)                                                                               \
    X(Cur, CwjJumsu)                                                                               \
    X(Cur, CwjNPanme)                                                                              \
    X(Cur, CwjNJumsu)                                                                              \
    X(Text, CwjWrtDate)                                                                            \
    X(Text, CwjWrtTime)                                                                            \
    X(Text, CwjBigo)                                                                               \
    X(Long, CwjSss1)                                                                               \
    X(Long, CwjSss2)                                                                               \
    X(Long, CwjSss3)                                                                               \
    X(Long, CwjSss4)                                                                               \
    X(Long, CwjSss5)

// One row of the customer points ledger.
struct CstWnjgRec
{
    ZEM_CST_WNJG_COLUMNS(ZEM_DECLARE_FIELD)
};

template<> const zem::RecordLayout<CstWnjgRec> &zem::recordLayout<CstWnjgRec>();

// The last ledger row built (kept after a roll-back too).
inline CstWnjgRec gCstWnjg;

// CwjChtNo of gCstWnjg: the highest of its customer and day plus 1, or 1. False when
// the ledger cannot be read.
[[nodiscard]] bool DbCstWnjgNewNo();

// Posts amount and points of the receipt of that date text "yyyymmdd" and number to
// the customer with that key, in one transaction on each connection (main first).
// Commits and returns true only when the customer's row was there and every statement
// went through and the system is still on-line at the end; otherwise rolls both back
// and returns false. gCstCode holds the customer's reread sales total and points.
[[nodiscard]] bool DbCstJumsuAdd(
    const QString &date, qint32 chtNo, Money key, qint32 amount, qint32 points);
namespace zem {
struct SlipKey;
// The number on the main database of the slip a receipt of this till shows (its local key):
// 0 while its copy has not arrived there. False when it could not be read.
[[nodiscard]] bool receiptNumberOnMain(const SlipKey &receipt, qint32 &number);
} // namespace zem

// As DbCstJumsuAdd, but only for a receipt still without a customer on the main
// database: false, with nothing written, unless exactly that one slip row was stamped.
[[nodiscard]] bool DbCstJumsuAddOnce(
    const QString &date, qint32 chtNo, Money key, qint32 amount, qint32 points);
