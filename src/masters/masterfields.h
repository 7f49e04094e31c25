#pragma once

#include "foundation/money.h"

#include <QString>

// How the goods and customer windows store what is typed: the value kept in the edit
// buffer when a box is left, and the text shown back from it.
namespace zem::masters {

// Bytes of a barcode the goods and customer windows keep.
inline constexpr qint32 BarcodeBytes = 13;
// Bytes of a goods name and spec the goods windows keep, shorter than their columns.
inline constexpr qint32 GoodsNameBytes = 36;
inline constexpr qint32 GoodsSpecBytes = 10;

// Box quantity and purchase price: absolute, two decimals cut.
Money dec2Field(const QString &text);
// Sale, discount and promotion prices: absolute whole won.
Money intField(const QString &text);
// Promotion dates: the first eight digits as an eight-digit number, empty for 0.
QString dateField(const QString &text);
// Goods barcode: cut to 13 bytes, kept only with 7, 8, 12 or 13 bytes and not yet used.
QString goodsBarcodeField(const QString &text);
// Customer barcode: cut to 13 bytes, kept only with 8 or 13 bytes and not yet used.
QString customerBarcodeField(const QString &text);
// Byte length for the length label, blank for 0.
QString barcodeLength(const QString &text);
// Goods number as 001-001-0001 ("--" for 0).
QString goodsNoText(Money no);

} // namespace zem::masters
