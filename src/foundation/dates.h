#pragma once

#include "foundation/money.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

class QObject;

// Dates travel as texts of fixed form (compact "yyyymmdd", dashed "yyyy-mm-dd",
// dotted "yyyy.mm.dd") or as year, month and day numbers, never as date values.
// Times are "hhmmss" or "hh:mm:ss" on the 24-hour clock.

// Clock: every reading of the PC clock goes through zem::currentDateTime().
void SetToday(); // gsNowDate, giNowYear, giNowMon, giNowDay
void SetNowTime(); // gsNowTime, giNowHour, giNowMin, giNowSec
QString TodayYmd(); // yyyymmdd
QString TodayYmd2(); // yyyy-mm-dd
QString NowHms(); // hhmmss
QString NowHms2(); // hh:mm:ss

// Building and reformatting texts.
QString MakeYmd(qint32 year, qint32 month, qint32 day);
QString MakeYmd2(qint32 first, qint32 second, qint32 third); // six digits
QString MakeHms(qint32 hour, qint32 minute, qint32 second); // hh:mm:ss
QString FormatYmd(const QString &compactDate); // not validated
QString FormatHms(const QString &compactTime); // not validated
// style 0 compact, 1 dotted, 2 dashed; blankIfZero 1 gives "" when a piece is 0.
QString FormatDate(qint32 year, qint32 month, qint32 day, qint32 style, qint32 blankIfZero);
// Sets the "date" property of a date picker (QDateEdit) to that day.
void SetDtpValue(QObject *picker, qint16 year, qint16 month, qint16 day);

// Calendar arithmetic.
qint32 DaysInMonth(qint32 year, qint32 month); // 0 for a month outside 1..12
qint32 WeekdayNo(const QString &dashedDate); // 1 Sunday .. 7 Saturday, 0 for no such day
QString WeekdayName(qint32 year, qint32 month, qint32 day); // "일" .. "토"
// Day of the nth (7: the last) weekday (1 Monday .. 7 Sunday) of the month; 0 if none.
qint32 CalendarDay(qint32 year, qint32 month, qint32 nth, qint32 weekday);
qint32 DayNumber(const QString &compactDate); // 1 January of year 1 is 1
qint32 DaysBetween(const QString &from, const QString &to);
QString AddDays(const QString &compactDate, qint32 days);

// The yymm suffix of a monthly table on the main database, or "" when the plain
// table is meant (useLocal, off-line, or no monthly tables).
QString MonthTableSuffix(qint32 useLocal, qint32 year, qint32 month);

// Choose and swap.
qint32 IIfLng(qint16 condition, qint32 a, qint32 b);
QString IIfStr(qint16 condition, const QString &a, const QString &b);
void SwapInt(qint16 &a, qint16 &b);
void SwapLng(qint32 &a, qint32 &b);
void SwapCur(Money &a, Money &b);

namespace zem {

// The local date and time of the PC, or the fixed moment a test has set.
QDateTime currentDateTime();
void setClockForTest(const QDateTime &now);
void resetClockForTest();

} // namespace zem
