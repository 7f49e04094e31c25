#pragma once

#include "foundation/money.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

// Conversions between texts, field values and numbers, and the truncating money
// arithmetic of the sale. None of them fails: a bad input gives 0 (or "0"), and
// the trapping ones empty LastErrMark on entry and set it to "?" on an error, so
// the mark always tells about the last such call.

// Number to text. The plain number text has no separators; a money value shows
// its fraction only when it has one, without trailing zeros (-0.5, 1234.25).
// width 2, 3, 4, 6, 8 or 10 zero-fills and keeps the last width characters;
// blankZero 1 gives "" for the value 0.
QString LngToStr(qint32 value, qint32 blankZero, qint32 width);
QString LngToStr2(qint32 value, qint32 blankZero, qint32 width);
QString CurToStr(Money value, qint32 blankZero, qint32 width);

namespace zem {
// The plain number text appended to text, as CurToStr(value, 0, 0) and LngToStr(value, 0, 0)
// give it, without a string of its own and leaving LastErrMark alone.
void appendPlainNumber(QString &text, Money value);
void appendPlainNumber(QString &text, qint32 value);
} // namespace zem

// Fixed widths with leading zeros; blankZeros 1 gives "" whenever the result is
// all zeros (100 at width 2 too).
QString LngFmt2(qint32 value, qint32 blankZeros);
QString LngFmt3(qint32 value, qint32 blankZeros);
QString LngFmt4(qint32 value, qint32 blankZeros);
QString LngFmt6(qint32 value, qint32 blankZeros);
QString LngFmt8(qint32 value, qint32 blankZeros);
QString CurFmt8(Money value, qint32 blankZeros);
QString CurFmt9(Money value, qint32 blankZeros);
QString CurFmt10(Money value, qint32 blankZeros);
QString CurFmt12(Money value, qint32 blankZeros);

// Separators: StrComma takes an integer text of at most 21 characters.
QString StrComma(const QString &integerText);
QString CurFmtInt(Money value, qint32 blankZero); // 1,234 (fraction cut)
QString CurFmtDec2(Money value, qint32 blankZero); // 1,234.56 (cut, not rounded)
QString CurFmtComma2(Money value, qint16 blankZero); // 1,234.57 (rounded)

// Text to number.
qint32 StrToLng(const QString &text); // cuts at the first point
qint32 StrToLng2(const QString &text);
qint32 StrToLng6(const QString &text); // 0 outside 0..999999
QString StrIntPart(const QString &text);
Money StrToCur(const QString &text);
Money StrToCurInt(const QString &text); // whole units, last 12 integer digits
Money StrToCurDec2(const QString &text); // two decimals cut, last 12 integer digits
Money CalcStrToCur(const QString &text); // calculator text; leaves the mark alone

// Field values: NULL gives "" or 0; a bool reads as True/False (1/0).
QString VarToStr(const QVariant &value);
qint32 VarToLng(const QVariant &value);
qint32 VarToLng2(const QVariant &value);
Money VarToCur(const QVariant &value);

// Money arithmetic: whole != 0 cuts toward zero to whole units, whole == 0 to two
// decimals; the integer part then keeps its last 12 digits. That wrap keeps the
// cut value but sets the mark, so a caller can tell that digits were lost.
Money CurAdd(Money a, Money b, qint32 whole);
Money CurSub(Money a, Money b, qint32 whole);
Money CurMul(Money a, Money b, qint32 whole);
// The quotient is exact and rounded to four decimals before the cut; 0 when b is 0.
Money CurDiv(Money a, Money b, qint32 whole);
qint32 LngDiv(qint32 a, qint32 b);
qint32 LngMod(qint32 a, qint32 b);
qint32 LngAbs(qint32 a);
Money CurAbs(Money a);
