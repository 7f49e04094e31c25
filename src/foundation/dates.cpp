/*
 * Reads the clock into date and time texts, reformats such texts and does Gregorian calendar
 * arithmetic on them. Every clock read here goes through zem::currentDateTime, so one fixed time
 * steers them all. SetToday and SetNowTime store a text and its numbers in shared globals, which
 * do not move with the clock until the next call. Dates travel as text with positions counted from
 * 1: DayNumber, DaysBetween and AddDays take yyyyMMdd, while WeekdayNo takes yyyy-MM-dd. Weekdays
 * and distances both come from one running day number.
 */
#include "foundation/dates.h"
#include "foundation/resets.h"

#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/text.h"

#include <QDate>
#include <QLocale>
#include <QObject>
#include <QVariant>

#include <array>
#include <optional>
#include <utility>

namespace {

// Empty means the system clock; a value here stands still until it is set again or reset.
std::optional<QDateTime> fixedClock;

// Weekday names from Sunday.
const std::array<QString, 7> weekdayNames = {
    QStringLiteral("일"),
    QStringLiteral("월"),
    QStringLiteral("화"),
    QStringLiteral("수"),
    QStringLiteral("목"),
    QStringLiteral("금"),
    QStringLiteral("토"),
};

bool isLeapYear(qint32 year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Rounds down where C++ division rounds towards zero: floorDiv(-1, 4) is -1, not 0. Year 0 needs
// this, as dayNumber then divides -1.
qint32 floorDiv(qint32 a, qint32 b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// The number made by the leading digits of a piece of the text; no digit gives 0.
qint32 digitsAt(const QString &text, qint32 position, qint32 length)
{
    qint32 value = 0;
    for (const QChar c : StrMid(text, position, length)) {
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// Days counted so that 1 January of year 1 is 1: whole years first, then the months before this
// one, then the day. The day is not checked, so 31 February 2024 counts the same as 2 March.
qint32 dayNumber(qint32 year, qint32 month, qint32 day)
{
    const qint32 p = year - 1;
    // One leap day per 4 years, less the centuries, plus every 400th year: for 2024, p is 2023 and
    // the leap days are 505 - 20 + 5 = 490.
    qint32 number = 365 * p + floorDiv(p, 4) - floorDiv(p, 100) + floorDiv(p, 400);
    for (qint32 m = 1; m < month && m <= 12; ++m)
        number += DaysInMonth(year, m);
    return number + day;
}

// A number zero-padded on the left, cut to its last width characters.
QString padded(qint32 value, qint32 width)
{
    return StrRight(StrRepeat(QStringLiteral("0"), width) + QString::number(value), width);
}

} // namespace

namespace zem {

QDateTime currentDateTime()
{
    return fixedClock ? *fixedClock : QDateTime::currentDateTime();
}

void setClockForTest(const QDateTime &now)
{
    fixedClock = now;
}

void resetClockForTest()
{
    fixedClock.reset();
}
ZEM_MODULE_RESET(resetClockForTest);

} // namespace zem

// Clock. The numbers are read back from the finished texts so both agree.

void SetToday()
{
    gsNowDate = TodayYmd2();
    giNowYear = StrToLng(StrMid(gsNowDate, 1, 4));
    giNowMon = StrToLng(StrMid(gsNowDate, 6, 2));
    giNowDay = StrToLng(StrMid(gsNowDate, 9, 2));
}

void SetNowTime()
{
    gsNowTime = NowHms2();
    giNowHour = StrToLng(StrMid(gsNowTime, 1, 2));
    giNowMin = StrToLng(StrMid(gsNowTime, 4, 2));
    giNowSec = StrToLng(StrMid(gsNowTime, 7, 2));
}

QString TodayYmd()
{
    // The C locale writes plain ASCII digits, the only ones digitsAt accepts.
    return QLocale::c().toString(zem::currentDateTime().date(), QStringLiteral("yyyyMMdd"));
}

QString TodayYmd2()
{
    return FormatYmd(TodayYmd());
}

QString NowHms()
{
    return QLocale::c().toString(zem::currentDateTime().time(), QStringLiteral("HHmmss"));
}

QString NowHms2()
{
    return FormatHms(NowHms());
}

// Building and reformatting texts.

QString MakeYmd(qint32 year, qint32 month, qint32 day)
{
    return LngFmt4(year, 0) + LngFmt2(month, 0) + LngFmt2(day, 0);
}

QString MakeYmd2(qint32 first, qint32 second, qint32 third)
{
    return LngFmt2(first, 0) + LngFmt2(second, 0) + LngFmt2(third, 0);
}

QString MakeHms(qint32 hour, qint32 minute, qint32 second)
{
    return LngFmt2(hour, 0) + u':' + LngFmt2(minute, 0) + u':' + LngFmt2(second, 0);
}

QString FormatYmd(const QString &compactDate)
{
    return StrMid(compactDate, 1, 4) + u'-' + StrMid(compactDate, 5, 2) + u'-'
        + StrMid(compactDate, 7, 2);
}

QString FormatHms(const QString &compactTime)
{
    return StrMid(compactTime, 1, 2) + u':' + StrMid(compactTime, 3, 2) + u':'
        + StrMid(compactTime, 5, 2);
}

// Signs are dropped before the zero test and the padding. Style 0 has no separator, 1 dots, 2
// dashes; another style gives an empty text, as does a zero part when blankIfZero is 1.
QString FormatDate(qint32 year, qint32 month, qint32 day, qint32 style, qint32 blankIfZero)
{
    year = qAbs(year);
    month = qAbs(month);
    day = qAbs(day);
    if (blankIfZero == 1 && (year == 0 || month == 0 || day == 0))
        return {};
    QString separator;
    switch (style) {
    case 0:
        break;
    case 1:
        separator = QStringLiteral(".");
        break;
    case 2:
        separator = QStringLiteral("-");
        break;
    default:
        return {};
    }
    return padded(year, 4) + separator + padded(month, 2) + separator + padded(day, 2);
}

void SetDtpValue(QObject *picker, qint16 year, qint16 month, qint16 day)
{
    if (!picker)
        return;
    const QString dashed = padded(year, 4) + u'-' + padded(month, 2) + u'-' + padded(day, 2);
    // A day that does not exist gives an invalid QDate, which is still handed to the picker.
    picker->setProperty("date", QDate::fromString(dashed, QStringLiteral("yyyy-MM-dd")));
}

// Calendar arithmetic.

qint32 DaysInMonth(qint32 year, qint32 month)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    default:
        return 0;
    }
}

// 1 is Sunday to 7 Saturday; 0 means the day is past its month's end. A month outside 1 to 12 has
// 0 days, so any day from 1 up is refused there too.
qint32 WeekdayNo(const QString &dashedDate)
{
    const qint32 year = digitsAt(dashedDate, 1, 4);
    const qint32 month = digitsAt(dashedDate, 6, 2);
    const qint32 day = digitsAt(dashedDate, 9, 2);
    if (DaysInMonth(year, month) < day)
        return 0;
    // Day 1 (1 January of year 1) was a Monday.
    const qint32 number = dayNumber(year, month, day);
    // The remainder of the division by 7, plus 1: 1 January 2024 is day 738886, remainder 1, so 2,
    // a Monday.
    return number - floorDiv(number, 7) * 7 + 1;
}

QString WeekdayName(qint32 year, qint32 month, qint32 day)
{
    if (year == 0 || month == 0 || day == 0)
        return {};
    const qint32 weekday = WeekdayNo(FormatDate(year, month, day, 2, 0));
    return weekday == 0 ? QString() : weekdayNames[weekday - 1];
}

// Day of the month of the nth given weekday, here 1 Monday to 7 Sunday, unlike WeekdayNo. An nth
// of 7 asks for the last one; 0 means there is no such day.
qint32 CalendarDay(qint32 year, qint32 month, qint32 nth, qint32 weekday)
{
    if (year == 0 || month == 0 || nth < 1 || nth > 7 || weekday < 1 || weekday > 7)
        return 0;
    // Monday-first number of the weekday of the 1st.
    const QString firstName = WeekdayName(year, month, 1);
    qint32 first = 0;
    for (qint32 i = 0; i < 7; ++i) {
        // The names start at Sunday, so index 0 becomes 7 and the others already fit the
        // Monday-first count.
        if (weekdayNames[i] == firstName)
            first = i == 0 ? 7 : i;
    }
    const qint32 days = DaysInMonth(year, month);
    // First such weekday of the month. February 2024 starts on a Thursday (4): for Monday, 1 - 4 +
    // 1 = -2, plus 7 is the 5th; the last one is then the 26th.
    qint32 day = weekday - first + 1;
    if (weekday < first)
        day += 7;
    if (nth == 7) {
        for (qint32 step = 0; step < 5 && day + 7 <= days; ++step)
            day += 7;
    } else {
        day += 7 * (nth - 1);
    }
    return day <= days ? day : 0;
}

qint32 DayNumber(const QString &compactDate)
{
    return dayNumber(
        digitsAt(compactDate, 1, 4), digitsAt(compactDate, 5, 2), digitsAt(compactDate, 7, 2));
}

// Positive when to is the later date: 20240228 to 20240301 gives 2. A zero or unreadable part in
// either date gives 0, the same answer as for equal dates.
qint32 DaysBetween(const QString &from, const QString &to)
{
    for (const QString &text : {from, to}) {
        if (digitsAt(text, 1, 4) == 0 || digitsAt(text, 5, 2) == 0 || digitsAt(text, 7, 2) == 0)
            return 0;
    }
    return DayNumber(to) - DayNumber(from);
}

QString AddDays(const QString &compactDate, qint32 days)
{
    qint32 year = StrToLng(StrMid(compactDate, 1, 4));
    qint32 month = StrToLng(StrMid(compactDate, 5, 2));
    qint32 day = StrToLng(StrMid(compactDate, 7, 2));
    if (year == 0 || month == 0 || day == 0)
        return MakeYmd(year, month, day);
    // One day per step, so a day past its month's end rolls over on the first step.
    for (qint32 step = 0; step < days; ++step) {
        if (++day > DaysInMonth(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    if (days < 0) {
        for (qint32 step = 0; step < LngAbs(days); ++step) {
            if (--day == 0) {
                if (--month == 0) {
                    --year;
                    month = 12;
                }
                // The month has already stepped back, so this is the length of the earlier month:
                // one day before 20240301 is 20240229.
                day = DaysInMonth(year, month);
            }
        }
    }
    return MakeYmd(year, month, day);
}

QString MonthTableSuffix(qint32 useLocal, qint32 year, qint32 month)
{
    // OnOffLineSel leaves 1 when the run falls back to the local database, so off-line the suffix
    // is empty whatever MonthTableSel says.
    if (useLocal != 0 || OnOffLineSel != 1 || MonthTableSel != 1)
        return {};
    return LngFmt2(year, 0) + LngFmt2(month, 0);
}

// Choose and swap.

qint32 IIfLng(qint16 condition, qint32 a, qint32 b)
{
    // Both values are worked out before the call, unlike with ?:, so neither may depend on the
    // condition to be valid.
    return condition != 0 ? a : b;
}

QString IIfStr(qint16 condition, const QString &a, const QString &b)
{
    return condition != 0 ? a : b;
}

void SwapInt(qint16 &a, qint16 &b)
{
    std::swap(a, b);
}

void SwapLng(qint32 &a, qint32 &b)
{
    std::swap(a, b);
}

void SwapCur(Money &a, Money &b)
{
    std::swap(a, b);
}
