/*
 * Measures, cuts, pads, filters and splits text, counting characters or bytes of the Korean code
 * page. The byte cuts all run through cutBytes, which encodes the text, asks a small function for
 * the byte range, copies the whole characters in it and decodes the result. Byte padding fills up
 * from the width cutBytes reports, so nothing is encoded twice. StrSplitAry leaves its words in
 * shared arrays that the next split in the same mode overwrites from slot 1, so a caller takes
 * what it needs before then.
 */
#include "foundation/text.h"
#include "foundation/resets.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

const QChar Blank = QLatin1Char(' ');

// Both converters are made once per thread: ICU converters are costly to open and
// the helpers run on every receipt and display line. Stateless, so a lead byte at
// the end of one call never leaks into the next.
QStringEncoder &koreanEncoder()
{
    thread_local QStringEncoder encoder("windows-949", QStringConverter::Flag::Stateless);
    return encoder;
}

QStringDecoder &koreanDecoder()
{
    thread_local QStringDecoder decoder("windows-949", QStringConverter::Flag::Stateless);
    return decoder;
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Meaningful only at the start of a character: the second byte of a pair can lie in the same
// range, as A1 does in B0 A1 (가).
bool isLeadByte(char byte)
{
    const auto value = uchar(byte);
    return value >= 0x81 && value <= 0xFE;
}

// A NUL from a device reply or a stored text must never reach a printer or column.
QString blankNul(QString text)
{
    return text.replace(QChar(0), Blank);
}

struct ByteRange
{
    qsizetype from = 0;
    qsizetype end = 0;
};

// Cuts the code-page form of the text to the range that rangeOf gives for its
// byte length. Half of a two-byte character left at either edge becomes a blank,
// so the result is exactly as wide as the range; *width receives that width.
template<typename RangeOf>
QString cutBytes(const QString &text, RangeOf rangeOf, qsizetype *width = nullptr)
{
    if (text.isEmpty()) {
        if (width)
            *width = 0;
        return {};
    }
    // In ASCII text byte and character positions agree, so the range cuts the string directly,
    // without a converter.
    if (isAscii(text)) {
        const ByteRange range = rangeOf(text.size());
        if (width)
            *width = range.end - range.from;
        return blankNul(text.mid(range.from, range.end - range.from));
    }
    const QByteArray bytes = zem::toKoreanBytes(text);
    const ByteRange range = rangeOf(bytes.size());
    if (width)
        *width = range.end - range.from;
    QByteArray cut;
    cut.reserve(range.end - range.from);
    // The walk starts at byte 0 even when the range begins later, because only counting from the
    // start tells lead bytes from second bytes. When 가나 is cut to its first 3 bytes, 가 (0 to 2) is
    // copied whole, while 나 (2 to 4) overlaps the range by one byte and leaves a blank, so the
    // width is 3.
    for (qsizetype i = 0; i < range.end;) {
        const qsizetype size = isLeadByte(bytes[i]) && i + 1 < bytes.size() ? 2 : 1;
        const qsizetype start = std::max(i, range.from);
        const qsizetype stop = std::min(i + size, range.end);
        if (start < stop) {
            if (stop - start == size)
                cut.append(bytes.constData() + i, size);
            else
                cut.append(' ');
        }
        i += size;
    }
    return blankNul(zem::fromKoreanBytes(cut));
}

// The order matters: std::clamp needs a lower bound no higher than the upper one, and from is sure
// to be within length only after the first step. A negative count ends as an empty range, an
// oversized one as the whole text.
ByteRange clampRange(qsizetype from, qsizetype end, qsizetype length)
{
    from = std::clamp<qsizetype>(from, 0, length);
    return {from, std::clamp<qsizetype>(end, from, length)};
}

QString leftBytes(const QString &text, qint32 n, qsizetype *width = nullptr)
{
    return cutBytes(
        text, [n](qsizetype length) { return clampRange(0, n, length); }, width);
}

QString rightBytes(const QString &text, qint32 n, qsizetype *width = nullptr)
{
    return cutBytes(
        text, [n](qsizetype length) { return clampRange(length - std::max(n, 0), length, length); },
        width);
}

} // namespace

QByteArray zem::toKoreanBytes(const QString &text)
{
    if (isAscii(text))
        return text.toLatin1();
    return koreanEncoder().encode(text);
}

QString zem::fromKoreanBytes(const QByteArray &bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    return koreanDecoder().decode(bytes);
}

void zem::resetSplitArrays()
{
    SplitAry2500.fill(QString());
    SplitAry200.fill(QString());
    SplitCount = 0;
}
ZEM_MODULE_RESET(zem::resetSplitArrays);

// Characters and lengths.

QString ChrStr(qint32 code)
{
    // The cast turns a negative code back into its two bytes: -20319 becomes 45217, hex B0A1,
    // which is 가. AscVal does the reverse, so the two must change together.
    const auto value = quint16(code);
    if (value < 0x80)
        return QString(QChar(value));
    QByteArray bytes;
    if (value > 0xFF)
        bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
    return zem::fromKoreanBytes(bytes);
}

qint32 AscVal(const QString &text)
{
    if (text.isEmpty())
        return 0;
    if (text.front().unicode() < 0x80)
        return text.front().unicode();
    const QByteArray bytes = zem::toKoreanBytes(text.left(1));
    if (bytes.size() >= 2)
        return qint16((uchar(bytes[0]) << 8) | uchar(bytes[1]));
    return bytes.isEmpty() ? 0 : uchar(bytes[0]);
}

QString StrCrLf()
{
    return QStringLiteral("\r\n");
}

QString StrSpace(qint32 n)
{
    return n > 0 ? QString(n, Blank) : QString();
}

QString StrRepeat(const QString &text, qint32 n)
{
    return n > 0 ? text.repeated(n) : QString();
}

qint32 StrLen(const QString &text)
{
    return qint32(text.size());
}

qint32 StrLenB(const QString &text)
{
    return qint32(isAscii(text) ? text.size() : zem::toKoreanBytes(text).size());
}

// Cutting by characters.

QString StrTrim(const QString &text)
{
    qsizetype from = 0;
    qsizetype end = text.size();
    while (from < end && text[from] == Blank)
        ++from;
    while (end > from && text[end - 1] == Blank)
        --end;
    return text.mid(from, end - from);
}

QString StrLeft(const QString &text, qint32 n)
{
    return n > 0 ? text.left(n) : QString();
}

QString StrRight(const QString &text, qint32 n)
{
    return n > 0 ? text.right(n) : QString();
}

QString StrMid(const QString &text, qint32 p, qint32 n)
{
    if (p < 1 || p > text.size() || n < 0)
        return {};
    // A count of 0, or one that reaches past the end, takes the rest of the text.
    if (n == 0 || qsizetype(p) - 1 + n >= text.size())
        return text.mid(p - 1);
    return text.mid(p - 1, n);
}

QString StrMid2(const QString &text, qint32 p, qint32 n)
{
    return StrMid(text, p, n);
}

// Cutting by bytes.

QString StrLeftB(const QString &text, qint32 n)
{
    return leftBytes(text, n);
}

QString StrRightB(const QString &text, qint32 n)
{
    return rightBytes(text, n);
}

QString StrMidB(const QString &text, qint32 p, qint32 n)
{
    if (n < 0)
        return {};
    return cutBytes(text, [p, n](qsizetype length) {
        // The start is not clamped before n is added, so one that lies before the text uses up
        // part of the width: p 0 and n 3 cover bytes -1 to 2, which leaves the first 2 bytes.
        const qsizetype from = qsizetype(p) - 1;
        return clampRange(from, n == 0 ? length : from + n, length);
    });
}

// Filling to a width.

QString StrPadR(const QString &text, qint32 n)
{
    if (n == 0)
        return text;
    if (n < 0)
        return {};
    QString result = text.left(n);
    return result + StrSpace(n - qint32(result.size()));
}

// Keeps the right end of a text that is too long: with n 3, "12345" becomes "345", and "7" gets
// two blanks in front.
QString StrPadL(const QString &text, qint32 n)
{
    if (n == 0)
        return text;
    if (n < 0)
        return {};
    const QString result = text.right(n);
    return StrSpace(n - qint32(result.size())) + result;
}

QString StrPadRB(const QString &text, qint32 n)
{
    if (n <= 0)
        return n == 0 ? text : QString();
    qsizetype width = 0;
    // The fill is counted from the byte width, not from cut.size(): 가 padded to 4 is one character
    // but two bytes wide, so it needs 2 blanks, not 3.
    const QString cut = leftBytes(text, n, &width);
    return cut + StrSpace(n - qint32(width));
}

QString StrPadLB(const QString &text, qint32 n)
{
    if (n <= 0)
        return n == 0 ? text : QString();
    qsizetype width = 0;
    const QString cut = rightBytes(text, n, &width);
    return StrSpace(n - qint32(width)) + cut;
}

// Search, replace and case.

qint32 StrInStr(const QString &text, const QString &find)
{
    if (text.isEmpty() || find.isEmpty())
        return 0;
    // indexOf gives -1 when nothing is found, so adding 1 yields 0 for that and a 1-based position
    // otherwise.
    return qint32(text.indexOf(find, 0, Qt::CaseSensitive) + 1);
}

QString StrReplace(const QString &text, const QString &find, const QString &replacement)
{
    if (text.isEmpty() || find.isEmpty())
        return {};
    return QString(text).replace(find, replacement, Qt::CaseSensitive);
}

// Changes only a to z, by their fixed distance of 32 from the capitals, so the length stays the
// same and Hangul is left alone.
QString StrUCaseAsc(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return result;
}

bool StrDiffer(const QString &a, const QString &b, bool ignoreCase)
{
    return ignoreCase ? StrUCaseAsc(a) != StrUCaseAsc(b) : a != b;
}

// Digit filters and numeric test.

QString StrDigits(const QString &text, qint32 n)
{
    QString result;
    for (QChar c : text) {
        if (n > 0 && result.size() >= n)
            break;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            result.append(c);
    }
    return result;
}

// Keeps digits, the first point and a sign at the very start of the input: "-1,234.5.6" becomes
// "-1234.56", or "-123456" in mode 1. A sign after a leading blank is dropped.
QString StrNumClean(const QString &text, qint32 mode)
{
    QString result;
    bool pointSeen = mode == 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            result.append(c);
        } else if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && i == 0) {
            result.append(c);
        } else if (c == QLatin1Char('.') && !pointSeen) {
            result.append(c);
            pointSeen = true;
        }
    }
    if (result.startsWith(QLatin1Char('.')))
        result.prepend(QLatin1Char('0'));
    return result;
}

// Accepts digits, commas, one point and a minus in first place: "-1,234.5" passes, "+5" and "5-"
// fail. An empty text passes only when emptyOk is exactly 1.
bool IsNumStr(const QString &text, qint32 emptyOk)
{
    if (text.isEmpty())
        return emptyOk == 1;
    int points = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.')) {
            if (++points > 1)
                return false;
        } else if (c == QLatin1Char('-')) {
            if (i > 0)
                return false;
        } else if (c != QLatin1Char(',') && (c < QLatin1Char('0') || c > QLatin1Char('9'))) {
            return false;
        }
    }
    return true;
}

// Character classes.

bool IsCharBetween(const QString &text, const QString &low, const QString &high)
{
    // The codes are signed, so two-byte characters are negative and sort below ASCII: the range
    // "0" to "9" never takes in a Hangul syllable. Among themselves they keep their code-page
    // order.
    const qint32 code = AscVal(text);
    return AscVal(low) <= code && code <= AscVal(high);
}

bool IsSglByteChar(const QString &text)
{
    const qint32 code = AscVal(text);
    return code >= 0 && code <= 126;
}

bool IsDblByteChar(const QString &text)
{
    return !IsSglByteChar(text);
}

// Text safe for SQL.

QString StrNoQuote(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            c = QLatin1Char('`');
    }
    return result;
}

QString StrSqlSafe(const QString &text, qint32 n)
{
    const QString result = StrNoQuote(text);
    return n > 0 ? result.left(n) : result;
}

QString StrSqlSafeTrim(const QString &text, qint32 n)
{
    const QString result = StrTrim(StrNoQuote(text));
    // The cut can leave a blank at the end, hence the second trim: "ab cd" cut to 3 is "ab " and
    // comes back as "ab".
    return n > 0 ? StrTrim(result.left(n)) : result;
}

// With n of 0 or less the result is empty, because StrLeftB then takes nothing; in StrSqlSafe and
// StrSqlSafeTrim the same n means no limit.
QString StrSqlSafeB(const QString &text, qint32 n)
{
    // The last trim drops the blank a split two-byte character leaves behind.
    return StrTrim(StrLeftB(StrSqlSafeTrim(text, n), n));
}

// Splitting.

qint32 StrSplitAry(const QString &text, const QString &delimiter, qint32 mode)
{
    SplitCount = 0;
    if (text.isEmpty())
        return 0;
    QString *words = mode == 1 ? SplitAry200.data() : SplitAry2500.data();
    const qint32 capacity = mode == 1 ? 200 : 2500;
    const auto store = [words, capacity](QStringView word) {
        // The count is raised before the store, so slot 0 stays unused. It runs on past the
        // capacity while the extra words are dropped, and the min at the end brings it back to the
        // number stored.
        if (++SplitCount <= capacity)
            words[SplitCount] = word.toString();
    };
    if (delimiter.isEmpty()) {
        store(text);
    } else {
        // Neighbouring delimiters give empty words: "a,,b" split at "," fills three slots, the
        // second empty. A delimiter at the very end adds an empty last word.
        qsizetype from = 0;
        for (qsizetype at; (at = text.indexOf(delimiter, from, Qt::CaseSensitive)) >= 0;) {
            store(QStringView(text).mid(from, at - from));
            from = at + delimiter.size();
        }
        store(QStringView(text).mid(from));
    }
    SplitCount = std::min(SplitCount, capacity);
    return SplitCount;
}
