#include "foundation/text.h"

// First cut: signatures only; the real routines follow.

QString ChrStr(qint32)
{
    return {};
}

qint32 AscVal(const QString &)
{
    return 0;
}

QString StrCrLf()
{
    return {};
}

QString StrSpace(qint32)
{
    return {};
}

QString StrRepeat(const QString &, qint32)
{
    return {};
}

qint32 StrLen(const QString &)
{
    return 0;
}

qint32 StrLenB(const QString &)
{
    return 0;
}

QString StrTrim(const QString &)
{
    return {};
}

QString StrLeft(const QString &, qint32)
{
    return {};
}

QString StrRight(const QString &, qint32)
{
    return {};
}

QString StrMid(const QString &, qint32, qint32)
{
    return {};
}

QString StrMid2(const QString &, qint32, qint32)
{
    return {};
}

QString StrLeftB(const QString &, qint32)
{
    return {};
}

QString StrRightB(const QString &, qint32)
{
    return {};
}

QString StrMidB(const QString &, qint32, qint32)
{
    return {};
}

QString StrPadR(const QString &, qint32)
{
    return {};
}

QString StrPadL(const QString &, qint32)
{
    return {};
}

QString StrPadRB(const QString &, qint32)
{
    return {};
}

QString StrPadLB(const QString &, qint32)
{
    return {};
}

qint32 StrInStr(const QString &, const QString &)
{
    return 0;
}

QString StrReplace(const QString &, const QString &, const QString &)
{
    return {};
}

QString StrUCaseAsc(const QString &)
{
    return {};
}

bool StrDiffer(const QString &, const QString &, bool)
{
    return false;
}

QString StrDigits(const QString &, qint32)
{
    return {};
}

QString StrNumClean(const QString &, qint32)
{
    return {};
}

bool IsNumStr(const QString &, qint32)
{
    return false;
}

bool IsCharBetween(const QString &, const QString &, const QString &)
{
    return false;
}

bool IsSglByteChar(const QString &)
{
    return false;
}

bool IsDblByteChar(const QString &)
{
    return false;
}

QString StrNoQuote(const QString &)
{
    return {};
}

QString StrSqlSafe(const QString &, qint32)
{
    return {};
}

QString StrSqlSafeTrim(const QString &, qint32)
{
    return {};
}

QString StrSqlSafeB(const QString &, qint32)
{
    return {};
}

qint32 StrSplitAry(const QString &, const QString &, qint32)
{
    return 0;
}

QByteArray zem::toKoreanBytes(const QString &)
{
    return {};
}

QString zem::fromKoreanBytes(const QByteArray &)
{
    return {};
}

void zem::resetSplitArrays() { }
