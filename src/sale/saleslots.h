#pragma once

#include "foundation/money.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace zem {

// A sale holds at most this many goods lines, numbered from 1; slot 0 stays empty.
inline constexpr qint32 SaleLineMax = 210;

template<typename T> using SaleLineArray = std::array<T, SaleLineMax + 1>;

} // namespace zem

// The sale in progress, one entry per goods line. A slot is in use when its code
// text is not empty; the slip builders take it when its goods key is not 0.
inline zem::SaleLineArray<Money> gcLinGdsKey {};
inline zem::SaleLineArray<Money> gcLinGdsNo {};
inline zem::SaleLineArray<QString> gsLinBarcode {};
inline zem::SaleLineArray<QString> gsLinGdsName {};
inline zem::SaleLineArray<QString> gsLinGdsKyg {};
inline zem::SaleLineArray<Money> gcLinSu {};
inline zem::SaleLineArray<Money> gcLinDanga {};
inline zem::SaleLineArray<Money> gcLinHab {};
inline zem::SaleLineArray<qint32> giLinDcChk {};
inline zem::SaleLineArray<QString> gsLinBigo {};
inline zem::SaleLineArray<qint32> giLinTax {};
inline zem::SaleLineArray<qint32> giLinZTax {};
inline zem::SaleLineArray<qint32> giLinCstNot {};
inline zem::SaleLineArray<Money> gcLinGdsDanga {};
inline zem::SaleLineArray<Money> gcLinGdsDanga2 {};
inline zem::SaleLineArray<Money> gcLinGdsMech {};
inline zem::SaleLineArray<Money> gcLinGdsMech2 {};
inline zem::SaleLineArray<Money> gcLinPanme {};
inline zem::SaleLineArray<qint32> giLinSss5 {};
inline zem::SaleLineArray<qint32> giLinBsnNo {};
inline zem::SaleLineArray<qint32> giLinBsnSu {};
inline zem::SaleLineArray<Money> gcLinBsnGum {};

// Total of the sale in progress, kept current by the main window's totals refresh.
inline Money gcPanHab;

// What the customer display last drew of each line; it redraws a line whose
// values differ from these copies.
inline zem::SaleLineArray<QString> gsShwBarcode {};
inline zem::SaleLineArray<QString> gsShwGdsName {};
inline zem::SaleLineArray<QString> gsShwGdsKyg {};
inline zem::SaleLineArray<Money> gcShwSu {};
inline zem::SaleLineArray<Money> gcShwDanga {};
inline zem::SaleLineArray<Money> gcShwHab {};
inline zem::SaleLineArray<qint32> giShwDcChk {};
inline zem::SaleLineArray<QString> gsShwBigo {};

// Number of slots 1..210 in use.
qint32 PanLineCount();
// The slot after the last used one: 1 for an empty sale, 210 when slot 210 is used.
qint32 PanLineLast();
// Fills the slot from gGdsCode, gBsnCode and gcGdsSaleMech; the entered code, when
// not empty, wins over the registered barcode. Returns false and changes nothing
// when the slot lies outside 0..210, or when it would overwrite a line of a full
// sale (every slot in use, or slot 210 in use and asked for again).
[[nodiscard]] bool PanLineAdd(qint32 slot, const QString &code);
// Empties one slot, or every slot 0..210 when given 0.
void PanLineClear(qint32 slot);
// Slot `to` takes every field of slot `from` (both 1..210); `from` keeps its own.
void PanLineMove(qint32 to, qint32 from);
// Empties every slot of the customer display's copies.
void ShownLineClear();
