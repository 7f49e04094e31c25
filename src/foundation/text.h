#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>

// Small text routines used everywhere. Widths, cuts and padding ending in "B"
// count bytes of the Korean code page (windows-949): a Hangul syllable is two
// bytes, ASCII one. A byte cut that splits a two-byte character leaves a blank in
// its place, so a byte width is always met exactly. Positions are 1-based.

// Characters and lengths.
// Code of a character: its code-page value as a signed 16-bit number
// (0..127 for ASCII, negative for a two-byte character; 가 is -20319).
QString ChrStr(qint32 code);
qint32 AscVal(const QString &text);
QString StrCrLf();
QString StrSpace(qint32 n);
QString StrRepeat(const QString &text, qint32 n);
qint32 StrLen(const QString &text);
qint32 StrLenB(const QString &text);

// Cutting by characters.
QString StrTrim(const QString &text); // blanks only, not tabs or line breaks
QString StrLeft(const QString &text, qint32 n);
QString StrRight(const QString &text, qint32 n);
QString StrMid(const QString &text, qint32 p, qint32 n);
QString StrMid2(const QString &text, qint32 p, qint32 n);

// Cutting by code-page bytes; n == 0 in StrMidB means "to the end".
QString StrLeftB(const QString &text, qint32 n);
QString StrRightB(const QString &text, qint32 n);
QString StrMidB(const QString &text, qint32 p, qint32 n);

// Filling to a width; n == 0 returns the text unchanged.
QString StrPadR(const QString &text, qint32 n);
QString StrPadL(const QString &text, qint32 n);
QString StrPadRB(const QString &text, qint32 n);
QString StrPadLB(const QString &text, qint32 n);

// Search, replace and case.
qint32 StrInStr(const QString &text, const QString &find);
QString StrReplace(const QString &text, const QString &find, const QString &replacement);
QString StrUCaseAsc(const QString &text);
bool StrDiffer(const QString &a, const QString &b, bool ignoreCase);

// Digit filters and numeric test.
QString StrDigits(const QString &text, qint32 n = 0); // n > 0: stop after n digits
QString StrNumClean(const QString &text, qint32 mode = 0); // mode 1 drops every point
bool IsNumStr(const QString &text, qint32 emptyOk);

// Character classes, by the code of the first character.
bool IsCharBetween(const QString &text, const QString &low, const QString &high);
bool IsSglByteChar(const QString &text);
bool IsDblByteChar(const QString &text);

// Text placed between single quotes in SQL: quotes become a backquote.
QString StrNoQuote(const QString &text);
QString StrSqlSafe(const QString &text, qint32 n = 0);
QString StrSqlSafeTrim(const QString &text, qint32 n = 0);
QString StrSqlSafeB(const QString &text, qint32 n); // n > 0: fits a column of n bytes

// Splitting into the shared word arrays: mode 0 SplitAry2500, mode 1 SplitAry200.
// Words go into slots 1 upward; slots past the returned count keep older words.
inline std::array<QString, 2501> SplitAry2500;
inline std::array<QString, 201> SplitAry200;
inline qint32 SplitCount = 0;
qint32 StrSplitAry(const QString &text, const QString &delimiter, qint32 mode);

namespace zem {

// Conversion to and from the Korean code page (windows-949). Characters the code
// page lacks become "?". Cheap for ASCII; safe to call on every receipt line.
QByteArray toKoreanBytes(const QString &text);
QString fromKoreanBytes(const QByteArray &bytes);

// Empties both word arrays and the split count (start of a run, tests).
void resetSplitArrays();

} // namespace zem
