/*
 * Checks the number, text and money routines with tables of cases, each table run by one
 * parameterized test. A row holds the call or its operands and the expected result; outside the
 * formatting table it also holds the text expected in LastErrMark. That variable is the state the
 * tests share: each sets it to a stale value right before the call, and where a mark is expected
 * it is compared right after, so the order of these steps matters.
 */
#include "foundation/numbers.h"
#include "foundation/runstate.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace {

// Turns a decimal literal into Money for the tables. Money has four decimals, so the literals stay
// within four; the extreme amounts go through Money::fromRaw instead, because a double cannot hold
// every 64-bit integer exactly.
Money cur(double value)
{
    return Money::fromDouble(value);
}

// The two ends of Money's range in raw units of 0.0001: the largest is 922337203685477.5807, the
// smallest one unit further from zero. Both stand above the tables that use them, because
// namespace-scope objects of one file are initialised in the order they are written.
const Money largestMoney = Money::fromRaw(std::numeric_limits<qint64>::max());
const Money smallestMoney = Money::fromRaw(std::numeric_limits<qint64>::min());

// Every case starts from a stale mark, so "" shows the call emptied it and "?"
// shows it set it (or, for the routines that trap nothing, left it alone).
const char *const staleMark = "?";

// Number to text: fixed widths, separators, the plain form.
struct FormatCase
{
    // Shown when a case fails, but not part of the test's name: the suites pass no name generator,
    // so GoogleTest numbers the cases, and a row put in the middle shifts the numbers after it.
    const char *label;
    // A plain function pointer, so the lambdas in the table can capture nothing. The call runs
    // inside the test body, after the mark is set, and not while the table is built.
    QString (*format)();
    const char *expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of FormatCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.label;
}

class NumberFormats : public testing::TestWithParam<FormatCase>
{
};

TEST_P(NumberFormats, GiveTheFixedText)
{
    LastErrMark = QString::fromLatin1(staleMark);
    EXPECT_EQ(GetParam().format(), QString::fromUtf8(GetParam().expected));
}

// Widths cut as well as fill: 12345 at width 2 leaves "45", and -5 at width 3 gives "0-5", the
// zero standing before the sign. Blanking goes by the text that would be shown: 100 in LngFmt2
// would be "00" and is blanked, while -0.5 in CurFmtInt keeps its sign and stays "-0". CurFmtDec2
// cuts where CurFmtComma2 rounds half away from zero, so -1234567.005 becomes "-1,234,567.01".
INSTANTIATE_TEST_SUITE_P(Cases, NumberFormats,
    testing::Values(FormatCase {"LngToStr 7 width 3", [] { return LngToStr(7, 0, 3); }, "007"},
        FormatCase {"LngToStr 7 width 5 is no fill width", [] { return LngToStr(7, 0, 5); }, "7"},
        FormatCase {"LngToStr keeps the last digits", [] { return LngToStr(12345, 0, 2); }, "45"},
        FormatCase {"LngToStr minus inside zeros", [] { return LngToStr(-5, 0, 3); }, "0-5"},
        FormatCase {"LngToStr 0 width 4", [] { return LngToStr(0, 0, 4); }, "0000"},
        FormatCase {"LngToStr 0 blanked", [] { return LngToStr(0, 1, 4); }, ""},
        FormatCase {"LngToStr2 width 10", [] { return LngToStr2(42, 0, 10); }, "0000000042"},
        FormatCase {"LngFmt2 of 100", [] { return LngFmt2(100, 0); }, "00"},
        FormatCase {"LngFmt2 of 100 blanked", [] { return LngFmt2(100, 1); }, ""},
        FormatCase {"LngFmt4 of 2024 blank", [] { return LngFmt4(2024, 1); }, "2024"},
        FormatCase {"LngFmt6", [] { return LngFmt6(123, 1); }, "000123"},
        FormatCase {"CurToStr 1234.5", [] { return CurToStr(cur(1234.5), 0, 0); }, "1234.5"},
        FormatCase {"CurToStr -0.25", [] { return CurToStr(cur(-0.25), 0, 0); }, "-0.25"},
        FormatCase {"CurToStr 3", [] { return CurToStr(cur(3), 0, 0); }, "3"},
        FormatCase {"CurToStr zeros inside the fraction",
            [] { return CurToStr(cur(7.0205), 0, 0); }, "7.0205"},
        FormatCase {
            "CurToStr trailing zeros cut", [] { return CurToStr(cur(-7.02), 0, 0); }, "-7.02"},
        FormatCase {"CurToStr 0 blanked", [] { return CurToStr(Money(), 1, 0); }, ""},
        FormatCase {"CurToStr smallest", [] { return CurToStr(smallestMoney, 0, 0); },
            "-922337203685477.5808"},
        FormatCase {"CurFmt8 keeps the point", [] { return CurFmt8(cur(12.5), 0); }, "000012.5"},
        FormatCase {"CurFmt12", [] { return CurFmt12(cur(987654321), 1); }, "000987654321"},
        FormatCase {"CurFmt10 of zero blanked", [] { return CurFmt10(Money(), 1); }, ""},
        FormatCase {"StrComma", [] { return StrComma(QStringLiteral("1234567")); }, "1,234,567"},
        FormatCase {
            "StrComma short negative", [] { return StrComma(QStringLiteral("-123")); }, "-123"},
        FormatCase {
            "StrComma negative", [] { return StrComma(QStringLiteral("-1234")); }, "-1,234"},
        FormatCase {"StrComma lone minus group", [] { return StrComma(QStringLiteral("-123456")); },
            "-123,456"},
        FormatCase {"CurFmtInt cuts", [] { return CurFmtInt(cur(1234.99), 0); }, "1,234"},
        FormatCase {"CurFmtInt -0.5", [] { return CurFmtInt(cur(-0.5), 1); }, "-0"},
        FormatCase {"CurFmtInt 0 blanked", [] { return CurFmtInt(cur(0.9), 1); }, ""},
        FormatCase {"CurFmtDec2 fills", [] { return CurFmtDec2(cur(1234.5), 0); }, "1,234.50"},
        FormatCase {"CurFmtDec2 cuts", [] { return CurFmtDec2(cur(-0.5), 0); }, "-0.50"},
        FormatCase {"CurFmtDec2 0.009 blanked", [] { return CurFmtDec2(cur(0.009), 1); }, ""},
        FormatCase {"CurFmtDec2 -0.001", [] { return CurFmtDec2(cur(-0.001), 1); }, "-0.00"},
        FormatCase {
            "CurFmtComma2 rounds", [] { return CurFmtComma2(cur(1234.567), 0); }, "1,234.57"},
        FormatCase {"CurFmtComma2 fills", [] { return CurFmtComma2(cur(1234.5), 0); }, "1,234.50"},
        FormatCase {"CurFmtComma2 negative half", [] { return CurFmtComma2(cur(-1234567.005), 0); },
            "-1,234,567.01"},
        FormatCase {"CurFmtComma2 0", [] { return CurFmtComma2(Money(), 0); }, "0.00"},
        FormatCase {"CurFmtComma2 0 blanked", [] { return CurFmtComma2(Money(), 1); }, ""},
        FormatCase {"StrIntPart", [] { return StrIntPart(QStringLiteral(" 12 .5")); }, "12"},
        FormatCase {"VarToStr NULL", [] { return VarToStr(QVariant()); }, ""},
        FormatCase {"VarToStr typed NULL",
            [] { return VarToStr(QVariant(QMetaType::fromType<QString>())); }, ""},
        FormatCase {
            "VarToStr trims blanks", [] { return VarToStr(QStringLiteral("  ab ")); }, "ab"},
        FormatCase {"VarToStr bit", [] { return VarToStr(true); }, "True"},
        FormatCase {"VarToStr double", [] { return VarToStr(1500.25); }, "1500.25"},
        FormatCase {"VarToStr integer", [] { return VarToStr(qlonglong(-42)); }, "-42"},
        FormatCase {"VarToStr money", [] { return VarToStr(QVariant::fromValue(cur(1500.25))); },
            "1500.25"}));

// Conversions are checked by value and by the mark they leave.
struct ReadCase
{
    const char *label;
    Money (*read)();
    Money expected;
    // Tells two kinds of zero apart: StrToLng of "2147483648", one above the qint32 range, gives 0
    // with "?", whereas StrToLng6 of "1000000" gives 0 with an emptied mark.
    const char *mark;
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.label;
}

class NumberReading : public testing::TestWithParam<ReadCase>
{
};

// The call has to come before the mark is compared, since LastErrMark holds only what the latest
// call left there. Unreadable input must come back as an ordinary value; GoogleTest reports a
// thrown exception as a failure.
TEST_P(NumberReading, NeverFailsAndMarksErrors)
{
    LastErrMark = QString::fromLatin1(staleMark);
    EXPECT_EQ(GetParam().read(), GetParam().expected);
    EXPECT_EQ(LastErrMark, QString::fromLatin1(GetParam().mark));
}

// Lifts an integer result into Money, so that the integer routines can share the read and expected
// columns with the money routines.
Money lng(qint32 value)
{
    return Money::fromInt(value);
}

// The routines differ in what they drop. StrToCur skips a second point, so "1.2.3" is 1.23, while
// CalcStrToCur stops there and reads "12.3.4" as 12.3. StrToCurInt keeps the last twelve digits
// and the sign, turning "1234567890123" into 234567890123, but CalcStrToCur keeps the first
// fourteen characters. Range is judged after rounding: "922337203685477.58075" rounds up to .5808,
// one unit above the largest amount, and gives zero with "?".
INSTANTIATE_TEST_SUITE_P(Cases, NumberReading,
    testing::Values(ReadCase {"StrToLng cuts at the point", [] { return lng(StrToLng("1,234.9")); },
                        lng(1234), ""},
        ReadCase {"StrToLng -1.9", [] { return lng(StrToLng("-1.9")); }, lng(-1), ""},
        ReadCase {"StrToLng leading point", [] { return lng(StrToLng(".9")); }, lng(0), ""},
        ReadCase {"StrToLng trims", [] { return lng(StrToLng(" 12a ")); }, lng(12), ""},
        ReadCase {"StrToLng drops letters", [] { return lng(StrToLng("a1b2")); }, lng(12), ""},
        ReadCase {"StrToLng true", [] { return lng(StrToLng("true")); }, lng(1), ""},
        ReadCase {"StrToLng empty", [] { return lng(StrToLng("")); }, lng(0), ""},
        ReadCase {"StrToLng above range", [] { return lng(StrToLng("2147483648")); }, lng(0), "?"},
        ReadCase {"StrToLng smallest", [] { return lng(StrToLng("-2147483648")); },
            lng(std::numeric_limits<qint32>::min()), ""},
        ReadCase {
            "StrToLng 30 digits", [] { return lng(StrToLng2(QString(30, u'9'))); }, lng(0), "?"},
        ReadCase {"StrToLng6 above", [] { return lng(StrToLng6("1000000")); }, lng(0), ""},
        ReadCase {"StrToLng6 negative", [] { return lng(StrToLng6("-1")); }, lng(0), ""},
        ReadCase {"StrToLng6 largest", [] { return lng(StrToLng6("999999")); }, lng(999999), ""},
        ReadCase {"StrToLng6 TRUE", [] { return lng(StrToLng6("TRUE")); }, lng(1), ""},
        ReadCase {"StrToCur commas", [] { return StrToCur("1,234.5"); }, cur(1234.5), ""},
        ReadCase {"StrToCur -.5", [] { return StrToCur("-.5"); }, cur(-0.5), ""},
        ReadCase {"StrToCur second point", [] { return StrToCur("1.2.3"); }, cur(1.23), ""},
        ReadCase {"StrToCur trims first", [] { return StrToCur(" -7"); }, cur(-7), ""},
        ReadCase {"StrToCur TRUE", [] { return StrToCur("TRUE"); }, cur(1), ""},
        ReadCase {"StrToCur 16 digits", [] { return StrToCur("1234567890123456"); }, Money(), "?"},
        ReadCase {
            "StrToCur rounds half away", [] { return StrToCur("-0.00005"); }, cur(-0.0001), ""},
        ReadCase {"StrToCur largest exactly", [] { return StrToCur("922337203685477.5807"); },
            largestMoney, ""},
        ReadCase {"StrToCur beyond largest", [] { return StrToCur("922337203685477.58075"); },
            Money(), "?"},
        ReadCase {"StrToCur smallest exactly", [] { return StrToCur("-922337203685477.5808"); },
            smallestMoney, ""},
        ReadCase {"StrToCurInt no trim", [] { return StrToCurInt(" -5"); }, cur(5), ""},
        ReadCase {"StrToCurInt TRUE is letters", [] { return StrToCurInt("TRUE"); }, Money(), ""},
        ReadCase {"StrToCurInt 13 digits", [] { return StrToCurInt("1234567890123"); },
            cur(234567890123), ""},
        ReadCase {"StrToCurInt -13 digits", [] { return StrToCurInt("-1234567890123"); },
            cur(-234567890123), ""},
        ReadCase {"StrToCurInt -12 digits keeps sign", [] { return StrToCurInt("-999999999999"); },
            cur(-999999999999), ""},
        ReadCase {"StrToCurDec2 cuts", [] { return StrToCurDec2("12.349"); }, cur(12.34), ""},
        ReadCase {"StrToCurDec2 negative", [] { return StrToCurDec2("-12.349"); }, cur(-12.34), ""},
        ReadCase {"StrToCurDec2 whole", [] { return StrToCurDec2("12"); }, cur(12), ""},
        ReadCase {"CalcStrToCur two decimals", [] { return CalcStrToCur("1,234.567"); },
            cur(1234.56), "?"},
        ReadCase {
            "CalcStrToCur second point", [] { return CalcStrToCur("12.3.4"); }, cur(12.3), "?"},
        ReadCase {"CalcStrToCur inner sign", [] { return CalcStrToCur("5-3"); }, cur(5), "?"},
        ReadCase {"CalcStrToCur negative", [] { return CalcStrToCur("-5"); }, cur(-5), "?"},
        ReadCase {"CalcStrToCur 14 characters", [] { return CalcStrToCur("123456789012345678"); },
            cur(12345678901234), "?"},
        ReadCase {"CalcStrToCur letters", [] { return CalcStrToCur("abc"); }, Money(), "?"},
        ReadCase {"VarToLng NULL", [] { return lng(VarToLng(QVariant())); }, lng(0), ""},
        ReadCase {"VarToLng text null", [] { return lng(VarToLng2(QStringLiteral("null"))); },
            lng(0), "?"},
        ReadCase {"VarToLng bit", [] { return lng(VarToLng(false)); }, lng(0), ""},
        ReadCase {"VarToCur true bit", [] { return VarToCur(true); }, cur(1), ""},
        ReadCase {"VarToCur double field", [] { return VarToCur(1500.25); }, cur(1500.25), ""},
        ReadCase {"VarToCur exact numeric text",
            [] { return VarToCur(QStringLiteral("123456789012.3456")); },
            Money::fromRaw(1234567890123456), ""},
        ReadCase {"VarToCur money", [] { return VarToCur(QVariant::fromValue(cur(-0.5))); },
            cur(-0.5), ""}));

// Money arithmetic: the cut, the 12-digit wrap (kept, but marked) and overflow.
struct ArithmeticCase
{
    const char *label;
    Money (*operation)(Money, Money, qint32);
    Money a;
    Money b;
    // Chooses where the result is cut: 1 leaves whole units, 0 leaves cents. 1.5 + 2.25 is 3.75
    // and comes out as 3 with 1, while 1.5 + 2.2599 is 3.7599 and comes out as 3.75 with 0.
    qint32 whole;
    Money expected;
    // Is "?" both for a wrapped result, which is still returned, and for an overflow, which
    // returns zero. The value alone may not tell them apart: 999999999999 + 1 wraps to zero too.
    const char *mark;
};

void PrintTo(const ArithmeticCase &c, std::ostream *os)
{
    *os << c.label;
}

class MoneyArithmetic : public testing::TestWithParam<ArithmeticCase>
{
};

// Checks the amount together with the mark, since a wrap leaves a believable number behind.
// -999999999999 - 2 is -1000000000001; its last twelve digits with the sign give -1, and only the
// mark shows that a digit was lost.
TEST_P(MoneyArithmetic, CutsAndKeepsTwelveDigits)
{
    const ArithmeticCase &c = GetParam();
    LastErrMark = QString::fromLatin1(staleMark);
    EXPECT_EQ(c.operation(c.a, c.b, c.whole), c.expected);
    EXPECT_EQ(LastErrMark, QString::fromLatin1(c.mark));
}

// Products and quotients are rounded to four decimals first and cut afterwards. 0.2599 * 0.5 is
// 0.12995, which rounds to 0.1300 and is cut to 0.13; cutting at once would give 0.12. 999999 *
// 999999 fits in twelve digits, but its raw factors multiply to about 1e20, more than 64 bits
// hold. Division by zero gives zero and empties the mark, unlike overflow, which leaves "?".
INSTANTIATE_TEST_SUITE_P(Cases, MoneyArithmetic,
    testing::Values(ArithmeticCase {"add wraps at 12 digits", CurAdd, cur(999999999999), cur(1), 1,
                        Money(), "?"},
        ArithmeticCase {"add cuts to units", CurAdd, cur(1.5), cur(2.25), 1, cur(3), ""},
        ArithmeticCase {"add cuts to cents", CurAdd, cur(1.5), cur(2.2599), 0, cur(3.75), ""},
        ArithmeticCase {"add keeps a 12-digit minus", CurAdd, cur(-999999999999), Money(), 1,
            cur(-999999999999), ""},
        ArithmeticCase {"add overflow", CurAdd, largestMoney, cur(0.0001), 1, Money(), "?"},
        ArithmeticCase {
            "sub wraps keeping the sign", CurSub, cur(-999999999999), cur(2), 1, cur(-1), "?"},
        ArithmeticCase {
            "sub wrap keeps the fraction", CurSub, cur(-999999999999.5), cur(0.5), 0, Money(), "?"},
        ArithmeticCase {"sub 0.005 to cents", CurSub, cur(0.005), Money(), 0, Money(), ""},
        ArithmeticCase {"sub cuts toward zero", CurSub, cur(-0.5), Money(), 1, Money(), ""},
        ArithmeticCase {"sub overflow", CurSub, smallestMoney, cur(1), 0, Money(), "?"},
        ArithmeticCase {"mul to units", CurMul, cur(1234), cur(0.333), 1, cur(410), ""},
        ArithmeticCase {"mul to cents", CurMul, cur(1234), cur(0.333), 0, cur(410.92), ""},
        ArithmeticCase {"mul negative", CurMul, cur(-1234), cur(0.333), 0, cur(-410.92), ""},
        ArithmeticCase {
            "mul rounds before the cut", CurMul, cur(0.2599), cur(0.5), 0, cur(0.13), ""},
        ArithmeticCase {"mul beyond 64-bit raw product", CurMul, cur(999999), cur(999999), 1,
            cur(999998000001), ""},
        ArithmeticCase {"mul wraps", CurMul, cur(1000000), cur(1000000), 1, Money(), "?"},
        ArithmeticCase {"mul overflow", CurMul, largestMoney, cur(2), 1, Money(), "?"},
        ArithmeticCase {"div to cents", CurDiv, cur(10), cur(3), 0, cur(3.33), ""},
        ArithmeticCase {"div to units", CurDiv, cur(10), cur(3), 1, cur(3), ""},
        ArithmeticCase {"div rounds before the cut", CurDiv, cur(0.2599), cur(2), 0, cur(0.13), ""},
        ArithmeticCase {"div negative", CurDiv, cur(-10), cur(3), 1, cur(-3), ""},
        // The quotient is exact before its rounding: through a double, 0.07995 fell below
        // the halfway mark and 0.1599 / 2 gave 0.07; a large amount lost its last digit.
        ArithmeticCase {"div rounds an exact half", CurDiv, cur(0.1599), cur(2), 0, cur(0.08), ""},
        ArithmeticCase {
            "div rounds a negative half", CurDiv, cur(0.1599), cur(-2), 0, cur(-0.08), ""},
        ArithmeticCase {"div keeps the digits of a large amount", CurDiv,
            Money::fromRaw(5903225067319996), cur(7), 1, cur(84331786675), ""},
        ArithmeticCase {"div by zero", CurDiv, cur(5), Money(), 1, Money(), ""},
        ArithmeticCase {"div overflow", CurDiv, largestMoney, cur(0.0001), 1, Money(), "?"}));

// Pairs the quotient and remainder of the same operands, because they belong together: quotient *
// b + remainder gives a back. The rows with a zero divisor and with an overflowing quotient are
// the exceptions and expect zero for both.
struct IntegerDivisionCase
{
    qint32 a;
    qint32 b;
    qint32 quotient;
    qint32 remainder;
    const char *mark;
};

// The struct has no label; the operands identify the case, as in "-7 / 2".
void PrintTo(const IntegerDivisionCase &c, std::ostream *os)
{
    *os << c.a << " / " << c.b;
}

class IntegerDivision : public testing::TestWithParam<IntegerDivisionCase>
{
};

// Cutting toward zero gives the remainder the sign of the dividend: -7 / 2 is -3 with -1 left, and
// 7 / -2 is -3 with 1 left. Rounding down would make the first -4 with 1 left.
TEST_P(IntegerDivision, CutsTowardZero)
{
    const IntegerDivisionCase &c = GetParam();
    LastErrMark = QString::fromLatin1(staleMark);
    EXPECT_EQ(LngDiv(c.a, c.b), c.quotient);
    EXPECT_EQ(LastErrMark, QString::fromLatin1(c.mark));
    // Set again because LngDiv may have emptied it; an empty mark would then say nothing about
    // LngMod.
    LastErrMark = QString::fromLatin1(staleMark);
    EXPECT_EQ(LngMod(c.a, c.b), c.remainder);
    EXPECT_EQ(LastErrMark, QString::fromLatin1(c.mark));
}

// The smallest qint32 divided by -1 would be 2147483648, one more than the type holds, and in C++
// both / and % are undefined there. The functions have to return zero and leave "?" for it, while
// a zero divisor returns zero with the mark emptied.
INSTANTIATE_TEST_SUITE_P(Cases, IntegerDivision,
    testing::Values(IntegerDivisionCase {-7, 2, -3, -1, ""}, IntegerDivisionCase {7, -2, -3, 1, ""},
        IntegerDivisionCase {7, 0, 0, 0, ""},
        IntegerDivisionCase {std::numeric_limits<qint32>::min(), -1, 0, 0, "?"}));

} // namespace
