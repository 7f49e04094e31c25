#include "foundation/numbers.h"

#include "foundation/runstate.h"
#include "foundation/text.h"

#include <QLocale>
#include <QMetaType>
#include <QtNumeric>

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>

namespace {

constexpr qint64 kScale = Money::Scale;
constexpr qint64 kTwelveDigits = 1'000'000'000'000;

void clearMark()
{
    LastErrMark.clear();
}

void setMark()
{
    LastErrMark = QStringLiteral("?");
}

quint64 magnitudeOf(qint64 value)
{
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

// The plain number text: no separators, a fraction only when there is one and
// without trailing zeros; -0.5 keeps its minus.
QString plainText(Money value)
{
    QString text;
    zem::appendPlainNumber(text, value);
    return text;
}

bool fitsMoney(quint64 magnitude, bool negative, qint64 *raw)
{
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        return false;
    *raw = negative ? qint64(quint64(0) - magnitude) : qint64(magnitude);
    return true;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads the longest leading decimal number of the text (a sign, then digits
// with at most one point), exactly, rounded half away from zero to four
// decimals. No digit reads as 0. False when the number is beyond the money range.
bool readNumber(const QString &text, Money *out)
{
    *out = Money();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';

    constexpr quint64 integerLimit = quint64(std::numeric_limits<qint64>::max()) / kScale + 1;
    quint64 integer = 0;
    quint64 fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (!isDigit(c))
            break;
        const int digit = c.unicode() - u'0';
        if (!seenPoint) {
            integer = integer * 10 + digit;
            if (integer > integerLimit)
                return false;
        } else if (fractionDigits < 4) {
            fraction = fraction * 10 + digit;
            ++fractionDigits;
        } else if (fractionDigits == 4) {
            roundUp = digit >= 5;
            ++fractionDigits;
        }
    }
    for (int d = fractionDigits; d < 4; ++d)
        fraction *= 10;

    qint64 raw = 0;
    if (!fitsMoney(integer * kScale + fraction + (roundUp ? 1 : 0), negative, &raw))
        return false;
    *out = Money::fromRaw(raw);
    return true;
}

// "TRUE" and "FALSE" in any letter case, as a bit field's text reads.
std::optional<qint32> booleanWord(const QString &text)
{
    const QString upper = StrUCaseAsc(text);
    if (upper == u"TRUE")
        return 1;
    if (upper == u"FALSE")
        return 0;
    return std::nullopt;
}

bool isFillWidth(qint32 width)
{
    switch (width) {
    case 2:
    case 3:
    case 4:
    case 6:
    case 8:
    case 10:
        return true;
    default:
        return false;
    }
}

QString zeroFilled(const QString &plain, qint32 width)
{
    return StrRight(StrRepeat(QStringLiteral("0"), width) + plain, width);
}

QString numberText(const QString &plain, bool isZero, qint32 blankZero, qint32 width)
{
    if (blankZero == 1 && isZero)
        return {};
    return isFillWidth(width) ? zeroFilled(plain, width) : plain;
}

QString fixedWidth(const QString &plain, qint32 width, qint32 blankZeros)
{
    const QString result = zeroFilled(plain, width);
    if (blankZeros == 1 && result == StrRepeat(QStringLiteral("0"), width))
        return {};
    return result;
}

// Integer part (before the point) and fraction of a plain number text.
struct NumberParts
{
    QString integer;
    QString fraction;
};

NumberParts splitAtPoint(const QString &text)
{
    const qint32 point = StrInStr(text, QStringLiteral("."));
    if (point == 0)
        return {text, {}};
    return {StrLeft(text, point - 1), StrMid(text, point + 1, 0)};
}

// The cleaned text split at its point, the integer part cut to its sign and last
// 12 digits.
NumberParts twelveDigitParts(const QString &text)
{
    NumberParts parts = splitAtPoint(StrNumClean(text, 0));
    const QString &integer = parts.integer;
    const bool signed_ = integer.startsWith(u'-') || integer.startsWith(u'+');
    const QString sign = signed_ ? StrLeft(integer, 1) : QString();
    parts.integer = sign + StrRight(signed_ ? StrMid(integer, 2, 0) : integer, 12);
    return parts;
}

// Cuts toward zero to whole units or to cents, then keeps the last 12 integer
// digits with the sign. The wrap is kept as the result but marked.
Money truncated(qint64 raw, qint32 whole)
{
    const qint64 unit = whole != 0 ? kScale : kScale / 100;
    raw = raw / unit * unit;
    const qint64 integer = raw / kScale;
    const qint64 kept = integer % kTwelveDigits;
    if (kept != integer)
        setMark();
    return Money::fromRaw(kept * kScale + raw % kScale);
}

// The 128-bit product of a and b as high and low halves, from 32-bit limbs.
void wideProduct(quint64 a, quint64 b, quint64 *high, quint64 *low)
{
    constexpr quint64 low32 = 0xffffffffu;
    const quint64 aLow = a & low32, aHigh = a >> 32, bLow = b & low32, bHigh = b >> 32;
    const quint64 lowLow = aLow * bLow;
    const quint64 cross1 = aHigh * bLow;
    const quint64 cross2 = aLow * bHigh;
    const quint64 middle = (lowLow >> 32) + (cross1 & low32) + (cross2 & low32);
    *low = (middle << 32) | (lowLow & low32);
    *high = aHigh * bHigh + (cross1 >> 32) + (cross2 >> 32) + (middle >> 32);
}

// high:low / divisor rounded half up, bit by bit so that any 64-bit divisor up to 2^63
// works; the remainder stays below the divisor and never overflows. False when the
// quotient exceeds 64 bits.
bool divideWide(quint64 high, quint64 low, quint64 divisor, quint64 *out)
{
    constexpr quint64 topBit = quint64(1) << 63;
    quint64 quotient = 0;
    quint64 remainder = 0;
    for (int bit = 127; bit >= 0; --bit) {
        const quint64 next = bit >= 64 ? (high >> (bit - 64)) & 1 : (low >> bit) & 1;
        if (quotient & topBit)
            return false;
        quotient <<= 1;
        remainder = (remainder << 1) | next;
        if (remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1;
        }
    }
    if (remainder * 2 >= divisor) {
        if (quotient == std::numeric_limits<quint64>::max())
            return false;
        ++quotient;
    }
    *out = quotient;
    return true;
}

// |a| * |b| / kScale rounded half up, exact for any two amounts. False when it
// exceeds 64 bits.
bool multiplyScaled(quint64 a, quint64 b, quint64 *out)
{
    quint64 high = 0;
    quint64 low = 0;
    wideProduct(a, b, &high, &low);
    return divideWide(high, low, kScale, out);
}

// |a| * kScale / |b| rounded half up: the quotient of two amounts, exact like the
// product, where a double would lose digits of large amounts and halfway cases.
bool divideScaled(quint64 a, quint64 b, quint64 *out)
{
    quint64 high = 0;
    quint64 low = 0;
    wideProduct(a, kScale, &high, &low);
    return divideWide(high, low, b, out);
}

// Clears the mark; false when the division gives 0: b is 0, or the quotient of
// the smallest integer by -1 does not fit (marked).
bool isDivisible(qint32 a, qint32 b)
{
    clearMark();
    if (b == 0)
        return false;
    if (a == std::numeric_limits<qint32>::min() && b == -1) {
        setMark();
        return false;
    }
    return true;
}

// Shortest text that reads back to the same double, never in exponent form.
QString doubleText(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0");
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace

// Built in a buffer of characters: a snapshot writes thousands of these per sale.
void zem::appendPlainNumber(QString &text, Money value)
{
    char digits[32];
    char *end = digits;
    if (value.raw() < 0)
        *end++ = '-';
    const quint64 magnitude = magnitudeOf(value.raw());
    end = std::to_chars(end, std::end(digits), magnitude / kScale).ptr;
    if (quint64 fraction = magnitude % kScale) {
        *end++ = '.';
        for (quint64 place = kScale / 10; fraction != 0; place /= 10) {
            *end++ = char('0' + fraction / place);
            fraction %= place;
        }
    }
    text += QLatin1StringView(digits, end - digits);
}

void zem::appendPlainNumber(QString &text, qint32 value)
{
    char digits[16];
    const char *end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    text += QLatin1StringView(digits, end - digits);
}

// Number to text.

QString LngToStr(qint32 value, qint32 blankZero, qint32 width)
{
    clearMark();
    return numberText(QString::number(value), value == 0, blankZero, width);
}

QString LngToStr2(qint32 value, qint32 blankZero, qint32 width)
{
    return LngToStr(value, blankZero, width);
}

QString CurToStr(Money value, qint32 blankZero, qint32 width)
{
    clearMark();
    return numberText(plainText(value), value.isZero(), blankZero, width);
}

QString LngFmt2(qint32 value, qint32 blankZeros)
{
    return fixedWidth(LngToStr(value, 0, 0), 2, blankZeros);
}

QString LngFmt3(qint32 value, qint32 blankZeros)
{
    return fixedWidth(LngToStr(value, 0, 0), 3, blankZeros);
}

QString LngFmt4(qint32 value, qint32 blankZeros)
{
    return fixedWidth(LngToStr(value, 0, 0), 4, blankZeros);
}

QString LngFmt6(qint32 value, qint32 blankZeros)
{
    return fixedWidth(LngToStr(value, 0, 0), 6, blankZeros);
}

QString LngFmt8(qint32 value, qint32 blankZeros)
{
    return fixedWidth(LngToStr(value, 0, 0), 8, blankZeros);
}

QString CurFmt8(Money value, qint32 blankZeros)
{
    return fixedWidth(CurToStr(value, 0, 0), 8, blankZeros);
}

QString CurFmt9(Money value, qint32 blankZeros)
{
    return fixedWidth(CurToStr(value, 0, 0), 9, blankZeros);
}

QString CurFmt10(Money value, qint32 blankZeros)
{
    return fixedWidth(CurToStr(value, 0, 0), 10, blankZeros);
}

QString CurFmt12(Money value, qint32 blankZeros)
{
    return fixedWidth(CurToStr(value, 0, 0), 12, blankZeros);
}

QString StrComma(const QString &integerText)
{
    // Right-aligned in 21 places, then cut into seven groups of three.
    const QString places = StrRight(StrSpace(21) + integerText, 21);
    QString result;
    for (qint32 start = 19; start >= 1; start -= 3) {
        const QString group = StrTrim(StrMid(places, start, 3));
        if (group.isEmpty())
            continue;
        result = result.isEmpty() ? group : group + u',' + result;
    }
    return StrReplace(result, QStringLiteral("-,"), QStringLiteral("-"));
}

QString CurFmtInt(Money value, qint32 blankZero)
{
    const QString result = StrComma(splitAtPoint(CurToStr(value, 0, 0)).integer);
    return blankZero == 1 && result == u"0" ? QString() : result;
}

QString CurFmtDec2(Money value, qint32 blankZero)
{
    const NumberParts parts = splitAtPoint(CurToStr(value, 0, 0));
    const QString result
        = StrComma(parts.integer) + u'.' + StrLeft(parts.fraction + QStringLiteral("00"), 2);
    return blankZero == 1 && result == u"0.00" ? QString() : result;
}

QString CurFmtComma2(Money value, qint16 blankZero)
{
    if (blankZero == 1 && value.isZero())
        return {};
    // Cents rounded half away from zero.
    const quint64 cents = (magnitudeOf(value.raw()) + 50) / 100;
    QString text = StrComma(QString::number(cents / 100)) + u'.'
        + QString::number(cents % 100).rightJustified(2, u'0');
    if (value.raw() < 0 && cents != 0)
        text.prepend(u'-');
    return text;
}

// Text to number.

QString StrIntPart(const QString &text)
{
    const qint32 point = StrInStr(text, QStringLiteral("."));
    if (point == 0)
        return StrTrim(text);
    return StrTrim(StrLeft(text, point - 1));
}

qint32 StrToLng(const QString &text)
{
    clearMark();
    const QString part = StrIntPart(text);
    if (part.isEmpty())
        return 0;
    if (const std::optional<qint32> flag = booleanWord(part))
        return *flag;
    Money number;
    const bool read = readNumber(StrNumClean(part, 1), &number);
    const qint64 value = number.toInt();
    if (!read || value < std::numeric_limits<qint32>::min()
        || value > std::numeric_limits<qint32>::max()) {
        setMark();
        return 0;
    }
    return qint32(value);
}

qint32 StrToLng2(const QString &text)
{
    return StrToLng(text);
}

qint32 StrToLng6(const QString &text)
{
    const qint32 value = StrToLng(text);
    return value < 0 || value > 999999 ? 0 : value;
}

Money StrToCur(const QString &text)
{
    clearMark();
    const QString trimmed = StrTrim(text);
    if (trimmed.isEmpty())
        return {};
    if (const std::optional<qint32> flag = booleanWord(trimmed))
        return Money::fromInt(*flag);
    Money number;
    if (!readNumber(StrNumClean(trimmed, 0), &number)) {
        setMark();
        return {};
    }
    return number;
}

Money StrToCurInt(const QString &text)
{
    return StrToCur(twelveDigitParts(text).integer);
}

Money StrToCurDec2(const QString &text)
{
    const NumberParts parts = twelveDigitParts(text);
    return StrToCur(parts.integer + u'.' + StrLeft(parts.fraction, 2));
}

Money CalcStrToCur(const QString &text)
{
    QString collected;
    bool seenPoint = false;
    int countedFromPoint = 0;
    for (const QChar c : text) {
        if (!isDigit(c) && c != u'+' && c != u'-' && c != u'.')
            continue;
        if (c == u'.') {
            if (seenPoint)
                break;
            seenPoint = true;
        }
        // The point and at most two characters after it.
        if (seenPoint && ++countedFromPoint == 4)
            break;
        collected += c;
    }
    Money number;
    readNumber(StrLeft(collected, 14), &number);
    return number;
}

// Field values.

QString VarToStr(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return doubleText(value.toDouble());
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Money>())
        return plainText(value.value<Money>());
    return StrTrim(value.toString());
}

qint32 VarToLng(const QVariant &value)
{
    const QString text = VarToStr(value);
    return StrUCaseAsc(text) == u"NULL" ? 0 : StrToLng(text);
}

qint32 VarToLng2(const QVariant &value)
{
    return VarToLng(value);
}

Money VarToCur(const QVariant &value)
{
    const QString text = VarToStr(value);
    return StrUCaseAsc(text) == u"NULL" ? Money() : StrToCur(text);
}

// Arithmetic.

Money CurAdd(Money a, Money b, qint32 whole)
{
    clearMark();
    qint64 sum = 0;
    if (qAddOverflow(a.raw(), b.raw(), &sum)) {
        setMark();
        return {};
    }
    return truncated(sum, whole);
}

Money CurSub(Money a, Money b, qint32 whole)
{
    clearMark();
    qint64 difference = 0;
    if (qSubOverflow(a.raw(), b.raw(), &difference)) {
        setMark();
        return {};
    }
    return truncated(difference, whole);
}

Money CurMul(Money a, Money b, qint32 whole)
{
    clearMark();
    quint64 magnitude = 0;
    qint64 product = 0;
    const bool negative = (a.raw() < 0) != (b.raw() < 0);
    if (!multiplyScaled(magnitudeOf(a.raw()), magnitudeOf(b.raw()), &magnitude)
        || !fitsMoney(magnitude, negative, &product)) {
        setMark();
        return {};
    }
    return truncated(product, whole);
}

Money CurDiv(Money a, Money b, qint32 whole)
{
    clearMark();
    if (b.isZero())
        return {};
    quint64 magnitude = 0;
    qint64 quotient = 0;
    const bool negative = (a.raw() < 0) != (b.raw() < 0);
    if (!divideScaled(magnitudeOf(a.raw()), magnitudeOf(b.raw()), &magnitude)
        || !fitsMoney(magnitude, negative, &quotient)) {
        setMark();
        return {};
    }
    return truncated(quotient, whole);
}

qint32 LngDiv(qint32 a, qint32 b)
{
    return isDivisible(a, b) ? a / b : 0;
}

qint32 LngMod(qint32 a, qint32 b)
{
    return isDivisible(a, b) ? a % b : 0;
}

qint32 LngAbs(qint32 a)
{
    return a < 0 ? -a : a;
}

Money CurAbs(Money a)
{
    return a.raw() < 0 ? -a : a;
}
