/*
 * Computes the two kinds of desk-calculator input. A typed expression goes through CalcEvaluate,
 * which cleans it with CalcCleanExpr or takes it as typed, and then to evaluate, where a
 * recursive-descent Parser yields a Value that becomes a Money and a plain text. Failure travels
 * up as an empty optional, so an Evaluation is either complete or left at its defaults with ok
 * false. The tape takes a separate path: CalcTapeRecompute applies its lines to one running total
 * from top to bottom, without operator precedence.
 */
#include "history/logic/calculator.h"

#include "foundation/numbers.h"
#include "foundation/text.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

// The flags digit and point describe the number being copied and are reset only by a sign or
// bracket. Dropped characters do not end a number, so "1,000" becomes "1000." and "1 2" becomes
// "12.".
QString CalcCleanExpr(const QString &expression)
{
    QString cleaned;
    bool digit = false;
    bool point = false;
    for (const QChar c : expression) {
        const bool isDigit = c >= u'0' && c <= u'9';
        const bool isSign
            = c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'(' || c == u')';
        if (!isDigit && !isSign && c != u'.')
            continue;
        if (isDigit)
            digit = true;
        else if (c == u'.')
            point = true;
        else {
            if (digit && !point)
                cleaned += u'.';
            digit = false;
            point = false;
        }
        cleaned += c;
    }
    // A number at the very end has no sign after it to trigger the point, so it is completed here.
    if (digit && !point)
        cleaned += u'.';
    return cleaned;
}

namespace zem::calc {

namespace {

// Brackets and signs deeper than this are refused rather than risking the stack.
constexpr int MaxDepth = 200;

// A whole number stays whole through + - * / with whole numbers, as a database's int would;
// a number with a point makes the result decimal.
struct Value
{
    // Only the member chosen by whole is meaningful. While whole is true, integer stays within 32
    // bits, because number(), unary() and apply() let nothing larger through.
    bool whole = false;
    qint64 integer = 0;
    long double decimal = 0;

    long double asDecimal() const { return whole ? static_cast<long double>(integer) : decimal; }
};

bool fitsInt32(qint64 v)
{
    return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

// sum() calls product(), product() calls unary(), and unary() returns to sum() for a bracket,
// which gives * and / precedence over + and -. The text is held by reference and must outlive the
// parser; m_at is never rewound, so an object parses once.
class Parser
{
public:
    explicit Parser(const QString &text)
        : m_text(text)
    {
    }

    std::optional<Value> parse()
    {
        // sum() stops at the first character it cannot use, so the end check below is what refuses
        // trailing text such as "2)" or "1 2".
        std::optional<Value> value = sum(0);
        skipBlanks();
        if (!value || m_at != m_text.size())
            return std::nullopt;
        return value;
    }

private:
    void skipBlanks()
    {
        while (m_at < m_text.size() && (m_text[m_at] == u' ' || m_text[m_at] == u'\t'))
            ++m_at;
    }

    // Moves m_at past blanks as a side effect, so it stands on the returned character. At the end
    // of the text a null QChar comes back, which matches no operator or bracket.
    QChar peek()
    {
        skipBlanks();
        return m_at < m_text.size() ? m_text[m_at] : QChar();
    }

    std::optional<Value> sum(int depth)
    {
        std::optional<Value> left = product(depth);
        while (left) {
            const QChar op = peek();
            if (op != u'+' && op != u'-')
                break;
            ++m_at;
            const std::optional<Value> right = product(depth);
            if (!right)
                return std::nullopt;
            // Folding into left groups from the left: 10-3-2 is 7-2, then 5. A failed apply()
            // empties left and so ends the loop.
            left = apply(*left, op, *right);
        }
        return left;
    }

    std::optional<Value> product(int depth)
    {
        std::optional<Value> left = unary(depth);
        while (left) {
            const QChar op = peek();
            if (op != u'*' && op != u'/')
                break;
            ++m_at;
            const std::optional<Value> right = unary(depth);
            if (!right)
                return std::nullopt;
            left = apply(*left, op, *right);
        }
        return left;
    }

    std::optional<Value> unary(int depth)
    {
        // A sign or an opening bracket adds one level; a long chain such as 1+1+1 stays on the
        // same level and is not limited.
        if (depth > MaxDepth)
            return std::nullopt;
        const QChar c = peek();
        if (c == u'+' || c == u'-') {
            ++m_at;
            std::optional<Value> operand = unary(depth + 1);
            if (!operand || c == u'+')
                return operand;
            if (operand->whole) {
                // The smallest 32-bit value has no positive counterpart: -(-2147483647-1) would be
                // 2147483648 and is refused.
                operand->integer = -operand->integer;
                if (!fitsInt32(operand->integer))
                    return std::nullopt;
            } else {
                operand->decimal = -operand->decimal;
            }
            return operand;
        }
        if (c == u'(') {
            ++m_at;
            std::optional<Value> inner = sum(depth + 1);
            if (!inner || peek() != u')')
                return std::nullopt;
            ++m_at;
            return inner;
        }
        return number();
    }

    std::optional<Value> number()
    {
        // Blanks before the number were skipped by peek() in unary(); a blank inside it ends it.
        // "5." and ".5" are accepted, while "." alone has no digit and fails.
        const qsizetype start = m_at;
        qsizetype digits = 0;
        bool point = false;
        while (m_at < m_text.size()) {
            const QChar c = m_text[m_at];
            if (c >= u'0' && c <= u'9')
                ++digits;
            else if (c == u'.' && !point)
                point = true;
            else
                break;
            ++m_at;
        }
        if (digits == 0)
            return std::nullopt;
        const QByteArray token = m_text.mid(start, m_at - start).toLatin1();
        Value value;
        const long double read = std::strtold(token.constData(), nullptr);
        if (!std::isfinite(read))
            return std::nullopt;
        // A whole number too large for an int is a decimal, as a database reads the literal.
        if (!point && read <= std::numeric_limits<qint32>::max()) {
            // 2147483647 is still whole; 2147483648 takes the other branch and becomes a decimal.
            value.whole = true;
            value.integer = static_cast<qint64>(read);
        } else {
            value.decimal = read;
        }
        return value;
    }

    static std::optional<Value> apply(const Value &a, QChar op, const Value &b)
    {
        Value result;
        if (a.whole && b.whole) {
            // Both operands fit 32 bits, so even their product fits a qint64 and the range can be
            // checked afterwards. That check also catches -2147483648 / -1.
            result.whole = true;
            if (op == u'+')
                result.integer = a.integer + b.integer;
            else if (op == u'-')
                result.integer = a.integer - b.integer;
            else if (op == u'*')
                result.integer = a.integer * b.integer;
            else if (b.integer == 0)
                return std::nullopt;
            else
                result.integer = a.integer / b.integer; // toward zero
            if (!fitsInt32(result.integer))
                return std::nullopt;
            return result;
        }
        const long double x = a.asDecimal();
        const long double y = b.asDecimal();
        if (op == u'+')
            result.decimal = x + y;
        else if (op == u'-')
            result.decimal = x - y;
        else if (op == u'*')
            result.decimal = x * y;
        else if (y == 0)
            return std::nullopt;
        else
            result.decimal = x / y;
        if (!std::isfinite(result.decimal))
            return std::nullopt;
        return result;
    }

    const QString &m_text;
    qsizetype m_at = 0;
};

// The value to four decimals, halves away from zero; nothing when a Money cannot hold it.
std::optional<Money> toMoney(long double value)
{
    // Scaling can reach infinity. The negated comparison refuses that as well as NaN, and its
    // limit lies just below the largest qint64, so the cast stays defined.
    const long double scaled = std::round(value * Money::Scale);
    if (!(std::fabs(scaled) < 9.2e18L))
        return std::nullopt;
    return Money::fromRaw(static_cast<qint64>(scaled));
}

QString rawText(const Value &value)
{
    if (value.whole)
        return QString::number(value.integer);
    // Zeros are cut only as far as the point: 100.000000 becomes "100." and then "100", 3.500000
    // becomes "3.5". A tiny negative value is left as "-0" and shown as "0".
    QString text = QString::number(static_cast<double>(value.decimal), 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

} // namespace

Evaluation evaluate(const QString &expression)
{
    Evaluation result;
    const std::optional<Value> value = Parser(expression).parse();
    if (!value)
        return result;
    const std::optional<Money> money = toMoney(value->asDecimal());
    if (!money)
        return result;
    result.value = *money;
    result.raw = rawText(*value);
    result.ok = true;
    return result;
}

Evaluation CalcEvaluate(const QString &typed, bool asTyped)
{
    const QString safe = StrSqlSafeTrim(typed);
    if (safe.isEmpty())
        return {};
    // Cleaning drops stray characters before parsing, so "2a+3" gives 5; the same text taken as
    // typed fails.
    return evaluate(asTyped ? QString(safe).replace(u'`', u'\'') : CalcCleanExpr(safe));
}

Tape CalcTapeRecompute(const QString &tape)
{
    Tape result;
    const QString text = StrTrim(tape);
    if (text.isEmpty())
        return result;
    result.hasLines = true;
    Money total;
    for (QString line : text.split(u'\n')) {
        // Splitting "\r\n" text leaves a "\r" behind, which must go before the last character is
        // tested for "%".
        line.remove(u'\r');
        line = StrTrim(line);
        const Money value = CalcStrToCur(line);
        const QChar op = line.isEmpty() ? QChar() : line.front();
        const bool percent = line.endsWith(u'%');
        // A leading "*" or "/" wins over a trailing "%". A percentage is taken of the total so
        // far: 2000 followed by 10% gives 2000 + 2000*10/100 = 2200.
        if (op == u'*')
            total = CurMul(total, value, 0);
        else if (op == u'/')
            total = CurDiv(total, value, 0);
        else if (percent)
            total = CurAdd(total, CurDiv(CurMul(total, value, 0), Money::fromInt(100), 0), 0);
        else
            total = CurAdd(total, value, 0);
        // The line has already acted on the total; only its text is left out.
        if (value.isZero())
            continue;
        if (op == u'*' || op == u'/')
            result.text += op + QStringLiteral("   ") + CurFmtComma2(value, 0);
        else if (percent)
            result.text += CurFmtComma2(value, 0) + u'%';
        else
            result.text += CurFmtComma2(value, 0);
        result.text += u'\n';
    }
    result.total = total;
    result.totalText = CurFmtComma2(total, 0);
    return result;
}

} // namespace zem::calc
