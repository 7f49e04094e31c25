/*
 * Computes a desk calendar's month page from plain values and two database tables. monthCells lays
 * out the 42 dates, lunarOf gives the lunar date of a day, and CalendarMatchMarkers needs both
 * dates to decide which markers fall on that day. Markers and memos are loaded separately, so one
 * load can serve a whole page of cells. A closed database, a missing table or a refused query
 * gives an empty result, not an error.
 */
#include "history/logic/calendarmonth.h"

#include "foundation/dates.h"
#include "foundation/dialect.h"
#include "foundation/lunar.h"
#include "foundation/numbers.h"
#include "foundation/sqlrun.h"
#include "foundation/text.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zem::calendar {

QString Day::text() const
{
    return MakeYmd(year, month, day);
}

std::array<Cell, 42> monthCells(qint32 year, qint32 month)
{
    const QString weekdays = QStringLiteral("일월화수목금토");
    // The position in the Sunday-first string plus one is the cell of day 1. If day 1 is a
    // Wednesday, first is 4, and a month of 31 days ends in cell 34.
    const qint32 first = qint32(weekdays.indexOf(WeekdayName(year, month, 1))) + 1;
    const qint32 last = first + DaysInMonth(year, month) - 1;
    // Day 0 is only a placeholder here; the loop needs just the year and month, with the year
    // stepping at January and December.
    const Day previous = month == 1 ? Day {year - 1, 12, 0} : Day {year, month - 1, 0};
    const Day next = month == 12 ? Day {year + 1, 1, 0} : Day {year, month + 1, 0};
    const qint32 previousDays = DaysInMonth(previous.year, previous.month);

    std::array<Cell, 42> cells;
    for (qint32 i = 1; i <= 42; ++i) {
        Cell &cell = cells[size_t(i - 1)];
        if (i < first) {
            // Counts back from the end of the previous month: with first 4 and 30 previous days,
            // cells 1 to 3 get 28, 29 and 30.
            cell.date = {previous.year, previous.month, previousDays - (first - i) + 1};
        } else if (i <= last) {
            cell.date = {year, month, i - first + 1};
            cell.inShownMonth = true;
        } else {
            cell.date = {next.year, next.month, i - last};
        }
        // Cells 1, 8, 15 and so on leave remainder 1 and are Sundays; 7, 14, 21 and so on leave 0
        // and are Saturdays.
        cell.column = i % 7 == 1 ? Column::Sunday : i % 7 == 0 ? Column::Saturday : Column::Weekday;
    }
    return cells;
}

LunarDate lunarOf(const Day &day)
{
    const QString lunar = SolarToLunar(day.year, day.month, day.day, 0);
    if (lunar.isEmpty())
        return {};
    // The text is read by fixed positions: four characters of year, two of month, two of day and
    // one leap digit.
    return {StrToLng(StrMid(lunar, 1, 4)), StrToLng(StrMid(lunar, 5, 2)),
        StrToLng(StrMid(lunar, 7, 2)), StrToLng(StrMid(lunar, 9, 1))};
}

QString lunarMonthText(int cellIndex, const LunarDate &lunar)
{
    if (cellIndex != 1 && lunar.day != 1)
        return QString();
    return QString::number(lunar.month) + (lunar.leap == 1 ? QStringLiteral("*") : QString());
}

namespace {

// Two names keep three characters each, more keep two; one name stays whole.
QString shortenLine(const QString &line)
{
    // The apostrophe is the separator put in by appendName, so a line without one holds a single
    // name. "ABCDE'FGHIJ" becomes "ABC FGH"; with a third name the parts would be two characters
    // long.
    if (!line.contains(u'\''))
        return line;
    const QStringList parts = line.split(u'\'');
    const qsizetype keep = parts.size() == 2 ? 3 : 2;
    QStringList cut;
    for (const QString &part : parts)
        cut << StrTrim(part.left(keep));
    return cut.join(u' ');
}

void appendName(QString &line, const QString &name)
{
    if (line.isEmpty())
        line = name;
    else
        line += u'\'' + name;
}

} // namespace

MarkerLines CalendarMatchMarkers(
    const QList<Marker> &markers, const Day &day, const LunarDate &lunar)
{
    MarkerLines lines;
    for (const Marker &m : markers) {
        qint32 markerDay = m.day;
        qint32 calendar = m.calendar;
        if (m.dateRule == 1) {
            // The rule yields a day of the solar month, so the marker is then compared as a solar
            // one whatever its calendar field says. A marker for every year is worked out for the
            // year of the day asked about; a result of 0 or less means it has no such day.
            markerDay = CalendarDay(m.year != 0 ? m.year : day.year, m.month, m.order, m.weekday);
            if (markerDay <= 0)
                continue;
            calendar = 0;
        } else if (m.dateRule != 0) {
            continue;
        }
        // A lunar marker's year is compared with the lunar year, which still is the previous one
        // in early January. The leap flag must agree too, or a marker of an ordinary month would
        // show again in the leap month of the same number.
        bool match = false;
        if (calendar == 0)
            match = m.month == day.month && markerDay == day.day
                && (m.year == 0 || m.year == day.year);
        else if (calendar == 1 || calendar == 2)
            match = markerDay == lunar.day && m.month == lunar.month
                && lunar.leap == (calendar == 2 ? 1 : 0) && (m.year == 0 || m.year == lunar.year);
        if (!match)
            continue;
        appendName(m.io >= 4 ? lines.second : lines.first, m.name);
        if (m.holiday == 1)
            lines.holiday = true;
    }
    // Shortening waits until the loop is done because the length kept depends on how many names
    // the line holds.
    lines.first = shortenLine(lines.first);
    lines.second = shortenLine(lines.second);
    return lines;
}

QList<Marker> CalendarLoadMarkers(const QSqlDatabase &db)
{
    QList<Marker> markers;
    if (!db.isOpen() || !tableExists(db, QStringLiteral("MmoCode")))
        return markers;
    SqlRead read;
    // This order also decides the order of the names within a line, since CalendarMatchMarkers
    // appends them as they come.
    if (!read.run(db, QStringLiteral(" Select  * From MmoCode Order By MmoIO, MmoKey ")))
        return markers;
    QSqlQuery &query = read.query();
    while (query.next()) {
        const SqlRow row(query);
        Marker m;
        m.io = row.number(QStringLiteral("MmoIO"));
        m.dateRule = row.number(QStringLiteral("MmoDate"));
        m.year = row.number(QStringLiteral("MmoYear"));
        m.month = row.number(QStringLiteral("MmoMon"));
        m.day = row.number(QStringLiteral("MmoDay"));
        m.calendar = row.number(QStringLiteral("MmoSel"));
        m.order = row.number(QStringLiteral("MmoOdr"));
        m.weekday = row.number(QStringLiteral("MmoYoil"));
        m.name = row.text(QStringLiteral("MmoName"));
        m.holiday = row.number(QStringLiteral("MmoGong"));
        markers.append(m);
    }
    return markers;
}

QHash<QString, QString> CalendarLoadMemos(const QSqlDatabase &db, const Day &from, const Day &to)
{
    QHash<QString, QString> memos;
    if (!db.isOpen() || !tableExists(db, QStringLiteral("MmoList")))
        return memos;
    // Year, month and day become one number, 5 March 2024 being 20240305, so a range may cross
    // months or years with two comparisons. Both ends are included.
    const QString date = QStringLiteral("MltYear*10000+MltMon*100+MltDay");
    SqlRead read;
    if (!read.run(db,
            QStringLiteral(" Select  MltYear, MltMon, MltDay, MltTitle "
                           " From    MmoList "
                           " Where   MltPsnKey=0 "
                           "   And   ")
                + date + QStringLiteral(">=? And ") + date
                + QStringLiteral("<=? "
                                 " Order by MltYear, MltMon, MltDay "),
            {from.year * 10000 + from.month * 100 + from.day,
                to.year * 10000 + to.month * 100 + to.day}))
        return memos;
    QSqlQuery &query = read.query();
    while (query.next()) {
        const SqlRow row(query);
        const Day day {row.number(QStringLiteral("MltYear")), row.number(QStringLiteral("MltMon")),
            row.number(QStringLiteral("MltDay"))};
        // insert() replaces an earlier title under the same key.
        memos.insert(day.text(), row.text(QStringLiteral("MltTitle")));
    }
    return memos;
}

QString CalendarClockText(const QTime &time)
{
    const int hour = time.hour();
    // Hours 0 and 12 both leave remainder 0 and are shown as 12: midnight is Am12, noon is Pm12,
    // and 13 becomes Pm01.
    const int dial = hour % 12 == 0 ? 12 : hour % 12;
    return (hour < 12 ? QStringLiteral("Am") : QStringLiteral("Pm"))
        + QString::asprintf("%02d:%02d:%02d", dial, time.minute(), time.second());
}

} // namespace zem::calendar
