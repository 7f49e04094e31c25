#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QtGlobal>

#include <array>

// The desk calendar's month: six weeks of day cells with their lunar dates, the special days
// of the day-marker table and the day memos, all computed without a window.
namespace zem::calendar {

struct Day
{
    qint32 year = 0;
    qint32 month = 0;
    qint32 day = 0;

    bool operator==(const Day &) const = default;
    // "yyyymmdd"
    QString text() const;
};

enum class Column { Weekday = 0, Sunday = 1, Saturday = 2 };

struct Cell
{
    Day date;
    Column column = Column::Weekday;
    bool inShownMonth = false;
};

// Cells 1 to 42 (index 0 to 41), Sunday first, starting in the week of day 1 of the month.
std::array<Cell, 42> monthCells(qint32 year, qint32 month);

struct LunarDate
{
    qint32 year = 0;
    qint32 month = 0;
    qint32 day = 0;
    qint32 leap = 0; // 1: the lunar month is a leap month
};
// From the lunar table; all 0 when it gives no answer.
LunarDate lunarOf(const Day &day);
// The lunar month text of a cell: shown in cell 1 and on every lunar first day, with "*" for a
// leap month; otherwise empty.
QString lunarMonthText(int cellIndex, const LunarDate &lunar);

// One row of the day-marker table MmoCode.
struct Marker
{
    qint32 io = 0; // below 4: first line, else second line
    qint32 dateRule = 0; // 0 fixed month and day, 1 n-th weekday of a solar month
    qint32 year = 0; // 0 every year
    qint32 month = 0;
    qint32 day = 0;
    qint32 calendar = 0; // 0 solar, 1 lunar, 2 lunar leap month
    qint32 order = 0; // rule 1: 1 to 5, 7 the last
    qint32 weekday = 0; // rule 1: 1 Monday to 7 Sunday
    QString name;
    qint32 holiday = 0; // 1: a public holiday
};

struct MarkerLines
{
    QString first;
    QString second;
    bool holiday = false;
};

// The names of the markers that fall on the day, on two lines; several names on one line are
// cut short (three characters each for two, two each for more) and joined by a blank.
MarkerLines CalendarMatchMarkers(
    const QList<Marker> &markers, const Day &day, const LunarDate &lunar);

// Every marker row, in the order of its kind and key; none when the table is missing.
QList<Marker> CalendarLoadMarkers(const QSqlDatabase &db);

// The titles of the shop's memos (those of no staff member) from..to, by "yyyymmdd"; one query
// for the range. Of several memos of a day the last read stays. None when the table is missing.
QHash<QString, QString> CalendarLoadMemos(const QSqlDatabase &db, const Day &from, const Day &to);

// "Am"/"Pm", the hour on the 12-hour dial, minutes and seconds: "Pm01:05:09".
QString CalendarClockText(const QTime &time);

} // namespace zem::calendar
