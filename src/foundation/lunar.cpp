/*
 * Converts dates between the solar and lunar calendars through a table of lunar month starts, and
 * names years, months and days in the sixty-name cycle. LoadDateTable must fill the table first;
 * SolarToLunar then searches it backwards and leaves the number of the entry it used in
 * giLunarLeap. The ganji functions read no table entry: each reduces a number by 10 for the stem
 * and by 12 for the branch.
 */
#include "foundation/lunar.h"

#include "foundation/dates.h"
#include "foundation/numbers.h"
#include "foundation/text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

constexpr qint32 DateTableCapacity = qint32(gsDateTxt.size()) - 1;

// Stem and branch names, indexed by the last digit and by the remainder of 12.
const char16_t *const YearStems[10]
    = {u"정", u"무", u"기", u"경", u"신", u"임", u"계", u"갑", u"을", u"병"};
// Rotated so that entry 1 of the month table is 정축; adding or removing rows at the front of the
// data file would shift every month's name.
const char16_t *const MonthStems[10]
    = {u"병", u"정", u"무", u"기", u"경", u"신", u"임", u"계", u"갑", u"을"};
const char16_t *const DayStems[10]
    = {u"무", u"기", u"경", u"신", u"임", u"계", u"갑", u"을", u"병", u"정"};
// The animal labels are padded to one display width (8 bytes).
const char16_t *const YearBranches[12]
    = {u"묘(토끼)", u"진(용  )", u"사(뱀  )", u"오(말  )", u"미(양  )", u"신(원숭)", u"유(닭  )",
        u"술(개  )", u"해(돼지)", u"자(쥐  )", u"축(소  )", u"인(범  )"};
const char16_t *const MonthBranches[12]
    = {u"자", u"축", u"인", u"묘", u"진", u"사", u"오", u"미", u"신", u"유", u"술", u"해"};
const char16_t *const DayBranches[12]
    = {u"인", u"묘", u"진", u"사", u"오", u"미", u"신", u"유", u"술", u"해", u"자", u"축"};

// Non-negative remainders, so that a negative number never indexes outside the tables.
QString ganji(const char16_t *const *stems, const char16_t *const *branches, qint64 n)
{
    return QString::fromUtf16(stems[(n % 10 + 10) % 10])
        + QString::fromUtf16(branches[(n % 12 + 12) % 12]);
}

// The table entry of one file line, or an empty text when the line is not one.
QString dateTableEntry(const QString &line)
{
    // Columns count from 1: the solar date in 1 to 10, the lunar year and month in 15 to 21, the
    // leap mark in 22. "2024:02:10    2024:01" becomes "20240210202401".
    if (StrMid(line, 5, 1) != u":" || StrMid(line, 8, 1) != u":" || StrMid(line, 19, 1) != u":")
        return QString();
    return StrTrim(StrMid(line, 1, 4) + StrMid(line, 6, 2) + StrMid(line, 9, 2)
        + StrMid(line, 15, 4) + StrMid(line, 20, 2) + StrMid(line, 22, 1));
}

} // namespace

void LoadDateTable(const QString &programFolder)
{
    const QString folder
        = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    QFile file(QDir(folder).filePath(QStringLiteral("Data/Date.Txt")));
    if (!file.open(QIODevice::ReadOnly)) {
        giDateTxtRead = 1;
        return;
    }
    const QByteArray content = file.readAll();
    if (content.isEmpty()) {
        // Also an empty file: there is no first line to read.
        giDateTxtRead = 1;
        return;
    }
    qint32 count = 0;
    for (QByteArray line : content.split('\n')) {
        // Otherwise a line that ends after the lunar month would have '\r' in column 22, where the
        // leap mark is read.
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = QString::fromLatin1(line);
        if (StrTrim(text).isEmpty())
            continue;
        const QString entry = dateTableEntry(text);
        if (entry.isEmpty())
            continue;
        // Lines past the table's capacity are dropped.
        if (count == DateTableCapacity)
            break;
        gsDateTxt[++count] = entry;
        giDateTxtCount = count;
    }
}

QString SolarToLunar(qint32 year, qint32 month, qint32 day, qint32 mode)
{
    giLunarLeap = 0;
    if (giDateTxtRead != 0 || giDateTxtCount == 0)
        return QString();
    const qint32 count = qMin(giDateTxtCount, DateTableCapacity);

    if (mode == 0) {
        const QString key = FormatDate(year, month, day, 0, 0);
        // The rows must ascend by start date: going backwards, the first start not after the key
        // belongs to the month that holds it.
        for (qint32 entry = count; entry >= 1; --entry) {
            const QString &row = gsDateTxt[entry];
            const QString start = StrLeft(row, 8);
            if (start > key)
                continue;
            // With the row 20240210202401, 20240215 is 5 days in, so the lunar date is 20240106. A
            // date more than 30 days in belongs to no month of the table.
            const qint32 days = DaysBetween(start, key);
            if (days < 0 || days > 30)
                return QString();
            const QString lunar = FormatDate(
                StrToLng(StrMid(row, 9, 4)), StrToLng(StrMid(row, 13, 2)), days + 1, 0, 0);
            giLunarLeap = entry;
            return lunar + QLatin1Char(StrRight(row, 1) == u"*" ? '1' : '0');
        }
        return QString();
    }

    if (mode == 1 || mode == 2) {
        QString target = StrLeft(FormatDate(year, month, day, 0, 0), 6);
        if (mode == 2)
            target += u'*';
        for (qint32 entry = count; entry >= 1; --entry) {
            const QString &row = gsDateTxt[entry];
            // An ordinary month leaves six characters here and a leap month seven with its "*", so
            // neither mode finds the other's row.
            if (StrTrim(StrMid(row, 9, 7)) != target)
                continue;
            giLunarLeap = entry;
            return AddDays(StrLeft(row, 8), day - 1);
        }
        return QString();
    }
    return QString();
}

// 2024 gives 4357, so stem 7 and branch 1: 갑 and 진.
QString YearGanji(qint32 year)
{
    // Counted from the Dangun era.
    return ganji(YearStems, YearBranches, qint64(year) + 2333);
}

QString MonthGanji(qint32 entry)
{
    return ganji(MonthStems, MonthBranches, entry);
}

// Day 0 is 무인 and the names repeat after 60 days, so the caller's day count must start from a day
// of that name.
QString DayGanji(qint32 dayNumber)
{
    return ganji(DayStems, DayBranches, dayNumber);
}
