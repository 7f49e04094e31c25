#pragma once

#include "foundation/money.h"

#include <QString>
#include <QtGlobal>

// The desk calculator's two computations: a typed arithmetic expression and the
// adding-machine tape. Both are computed here, never by a database.

// Keeps only digits, ".", "+", "-", "*", "/", "(" and ")", and gives every whole number a
// decimal point ("7/2" -> "7./2."), so that a division is never one of whole numbers.
QString CalcCleanExpr(const QString &expression);

namespace zem::calc {

struct Evaluation
{
    Money value; // 0 when the expression cannot be computed
    QString raw; // the computed value as plain text; empty when it cannot be computed
    bool ok = false;
};

// Evaluates an expression of decimal numbers, + - * /, unary signs and brackets. Whole numbers
// divide as whole numbers (7/2 is 3) unless written with a point (7./2. is 3.5); a whole-number
// result outside the 32-bit range, a division by zero, an empty or unbalanced expression and
// any other character (letters, quotes, ";") give 0 and ok false.
Evaluation evaluate(const QString &expression);

// The upper calculator: the typed text has its quotes made safe and is trimmed; then, unless
// asTyped (the "MsSQL" box), cleaned with CalcCleanExpr, and evaluated. An empty text is 0.
Evaluation CalcEvaluate(const QString &typed, bool asTyped);

// The tape recomputed: lines are amounts, "*" or "/" in front multiply or divide the running
// total, "%" at the end adds that percentage of it, "-" in front subtracts. Every line counts,
// however many there are.
struct Tape
{
    bool hasLines = false; // false: the tape was empty and stays as it is
    QString text; // the rewritten tape, one line per amount that is not 0, each ending "\n"
    Money total;
    QString totalText; // CurFmtComma2 of the total
};
Tape CalcTapeRecompute(const QString &tape);

} // namespace zem::calc
