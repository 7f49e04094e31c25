/*
 * Checks the month calendar from its 42-cell grid down to the texts drawn in a cell. The plain
 * tests feed fixed dates to the grid, the lunar lookup, the marker matcher and the clock text, so
 * they need no database. The lunar lookup relies on a table tracked by global counters, which the
 * leap month test loads first. The parameterised tests run the two loaders against tables they
 * create themselves. Markers link both halves: a loader fills them from MmoCode rows, and the
 * matcher turns a list of them into the lines of one day.
 */
#include "storedb.h"

#include "foundation/lunar.h"
#include "history/logic/calendarmonth.h"

#include <QDir>

namespace {

using namespace zem::calendar;

// The lunar table shipped with the program.
void loadLunarTable()
{
    // The counters are globals that outlive a test, so they are zeroed first and the count checked
    // below comes from this load.
    giDateTxtRead = 0;
    giDateTxtCount = 0;
    LoadDateTable(QStringLiteral(ZEM_DATA_FOLDER));
    ASSERT_GT(giDateTxtCount, 0);
}

TEST(CalendarMonth, SixWeeksFromTheSundayOfTheFirstWeek)
{
    // March 2026 begins on a Sunday: no day of February.
    const auto march = monthCells(2026, 3);
    EXPECT_EQ(march[0].date, (Day {2026, 3, 1}));
    EXPECT_TRUE(march[0].inShownMonth);
    EXPECT_EQ(march[30].date, (Day {2026, 3, 31}));
    EXPECT_EQ(march[31].date, (Day {2026, 4, 1}));
    EXPECT_FALSE(march[31].inShownMonth);
    EXPECT_EQ(march[41].date, (Day {2026, 4, 11}));

    // January shows the end of December before it, December January after it.
    const auto january = monthCells(2027, 1); // a Friday
    // The first of the month sits in the cell of its weekday, with Sunday as 0. Friday January 1
    // is cell 5, so cell 0 lies five days earlier, on December 27.
    EXPECT_EQ(january[0].date, (Day {2026, 12, 27}));
    EXPECT_EQ(january[5].date, (Day {2027, 1, 1}));
    const auto december = monthCells(2026, 12); // a Tuesday
    EXPECT_EQ(december[0].date, (Day {2026, 11, 29}));
    EXPECT_EQ(december[41].date, (Day {2027, 1, 9}));

    // Leap years: February 2000 has 29 days, 1900 and 2100 have 28.
    EXPECT_EQ(monthCells(2000, 2)[2 + 28].date, (Day {2000, 2, 29}));
    // February 1, 2100 is a Monday, cell 1, so 28 cells further on the grid has already reached
    // March 1.
    EXPECT_EQ(monthCells(2100, 2)[1 + 28].date, (Day {2100, 3, 1}));

    // The column depends on the cell's position alone, so the April days at the end of the March
    // grid follow the same rule.
    for (int i = 0; i < 42; ++i) {
        const Column expected = i % 7 == 0 ? Column::Sunday
            : i % 7 == 6                   ? Column::Saturday
                                           : Column::Weekday;
        EXPECT_EQ(march[i].column, expected) << i;
    }
}

TEST(CalendarMonth, AMonthWithALeapLunarMonth)
{
    loadLunarTable();
    // May 2020: the leap fourth lunar month begins on May 23.
    const auto may = monthCells(2020, 5);
    EXPECT_EQ(may[0].date, (Day {2020, 4, 26}));
    const LunarDate first = lunarOf(may[0].date);
    EXPECT_EQ(first.month, 4);
    EXPECT_EQ(first.day, 4);
    EXPECT_EQ(first.leap, 0);
    // The cell number passed here counts from 1. The first cell names its lunar month although the
    // lunar day is 4; further on, the name appears on lunar day 1 and day 2 stays blank.
    EXPECT_EQ(lunarMonthText(1, first), "4");

    const int leapStart = 5 + 22; // May 23 (May 1 is a Friday, cell 6)
    EXPECT_EQ(may[leapStart].date, (Day {2020, 5, 23}));
    const LunarDate leap = lunarOf(may[leapStart].date);
    EXPECT_EQ(leap.year, 2020);
    EXPECT_EQ(leap.month, 4);
    EXPECT_EQ(leap.day, 1);
    EXPECT_EQ(leap.leap, 1);
    EXPECT_EQ(lunarMonthText(leapStart + 1, leap), "4*");
    EXPECT_EQ(lunarMonthText(leapStart + 2, lunarOf(may[leapStart + 1].date)), "");

    // A marker of the leap month falls on it, one of the ordinary fourth month does not.
    const QList<Marker> markers {{0, 0, 0, 4, 1, 2, 0, 0, QStringLiteral("윤사월"), 0},
        {0, 0, 0, 4, 1, 1, 0, 0, QStringLiteral("사월초하루"), 0}};
    // Both markers say month 4, day 1 and differ only in the sixth value: 2 matches the leap
    // month, 1 the ordinary one.
    EXPECT_EQ(CalendarMatchMarkers(markers, may[leapStart].date, leap).first, "윤사월");
    const LunarDate april {2020, 4, 1, 0};
    EXPECT_EQ(CalendarMatchMarkers(markers, {2020, 4, 23}, april).first, "사월초하루");
}

TEST(CalendarMonth, MarkersOfADay)
{
    // The values follow the MmoCode columns after MmoKey. Year 0 fits any year, and a 1 in the
    // second value selects by ordinal and weekday instead of by day.
    const QList<Marker> markers {
        {1, 0, 0, 3, 1, 0, 0, 0, QStringLiteral("삼일절"), 1},
        {4, 0, 0, 3, 1, 0, 0, 0, QStringLiteral("기념"), 0},
        {2, 0, 2026, 5, 5, 0, 0, 0, QStringLiteral("어린이날"), 1},
        {2, 0, 0, 5, 5, 0, 0, 0, QStringLiteral("입하절기"), 0},
        {2, 1, 0, 5, 0, 0, 2, 7, QStringLiteral("둘째일요일"), 0},
        {2, 1, 0, 5, 0, 0, 7, 5, QStringLiteral("마지막금요일"), 0},
        {2, 1, 0, 5, 0, 0, 6, 5, QStringLiteral("여섯째"), 0},
        {2, 9, 0, 5, 5, 0, 0, 0, QStringLiteral("규칙밖"), 0},
        {0, 0, 0, 1, 1, 1, 0, 0, QStringLiteral("설날"), 1},
        {0, 0, 0, 1, 1, 1, 0, 0, QStringLiteral("설"), 0},
        {0, 0, 0, 1, 1, 1, 0, 0, QStringLiteral("정월"), 0},
    };
    const LunarDate none;
    // The first value picks the line: 4 goes to the second line, the others used here to the
    // first.
    const MarkerLines march = CalendarMatchMarkers(markers, {2026, 3, 1}, none);
    EXPECT_EQ(march.first, "삼일절");
    EXPECT_EQ(march.second, "기념");
    EXPECT_TRUE(march.holiday);
    // Two names on a line keep three characters each.
    const MarkerLines children = CalendarMatchMarkers(markers, {2026, 5, 5}, none);
    EXPECT_EQ(children.first, "어린이 입하절");
    EXPECT_TRUE(children.holiday);
    EXPECT_EQ(CalendarMatchMarkers(markers, {2027, 5, 5}, none).first, "입하절기");
    // May 1, 2026 is a Friday, so the Sundays fall on 3 and 10; weekday 7 is Sunday.
    EXPECT_EQ(CalendarMatchMarkers(markers, {2026, 5, 10}, none).first, "둘째일요일");
    // The 29th is the fifth and last Friday. Ordinal 7 stands for the last one, while ordinal 6
    // matches nothing.
    EXPECT_EQ(CalendarMatchMarkers(markers, {2026, 5, 29}, none).first, "마지막금요일");
    // The 22nd is the fourth Friday but not the last, so neither Friday marker applies.
    EXPECT_EQ(CalendarMatchMarkers(markers, {2026, 5, 22}, none).first, "");
    // Three names on a line keep two characters each.
    const MarkerLines newYear = CalendarMatchMarkers(markers, {2026, 2, 17}, {2026, 1, 1, 0});
    EXPECT_EQ(newYear.first, "설날 설 정월");
    EXPECT_TRUE(newYear.holiday);
    EXPECT_FALSE(CalendarMatchMarkers({}, {2026, 3, 1}, none).holiday);
}

TEST(CalendarMonth, ClockOnTheTwelveHourDial)
{
    // Hours 0 and 12 both read 12, told apart by Am and Pm; 23 becomes 11.
    EXPECT_EQ(CalendarClockText(QTime(0, 0, 0)), "Am12:00:00");
    EXPECT_EQ(CalendarClockText(QTime(12, 0, 0)), "Pm12:00:00");
    EXPECT_EQ(CalendarClockText(QTime(9, 5, 7)), "Am09:05:07");
    EXPECT_EQ(CalendarClockText(QTime(23, 59, 59)), "Pm11:59:59");
}

class CalendarTables : public StoreDbTest
{
};

TEST_P(CalendarTables, MarkersAndMemosFromTheMainDatabase)
{
    // The tables are created further down, so both loaders must answer a missing table with an
    // empty result.
    EXPECT_TRUE(CalendarLoadMarkers(db).isEmpty());
    EXPECT_TRUE(CalendarLoadMemos(db, {2026, 2, 22}, {2026, 4, 4}).isEmpty());

    exec("Create Table MmoCode (MmoKey int, MmoIO int, MmoDate int, MmoYear int, MmoMon int,"
         " MmoDay int, MmoSel int, MmoOdr int, MmoYoil int, MmoName varchar(30), MmoGong int)");
    exec("Create Table MmoList (MltYear int, MltMon int, MltDay int, MltPsnKey int,"
         " MltTitle varchar(50))");
    exec("Insert into MmoCode Values (2, 4, 0, 0, 3, 1, 0, 0, 0, ' 기념 ', 0)");
    exec("Insert into MmoCode Values (1, 1, 0, 0, 3, 1, 0, 0, 0, '삼일절', 1)");
    exec("Insert into MmoCode Values (3, 1, 0, 0, 3, 2, 0, 0, 0, Null, Null)");
    const QList<Marker> markers = CalendarLoadMarkers(db);
    // The rows come back in the order of keys 1, 3, 2, with the io 4 row last. The row with a Null
    // name and holiday is kept, and blanks around a name are trimmed.
    ASSERT_EQ(markers.size(), 3);
    EXPECT_EQ(markers[0].name, "삼일절");
    EXPECT_EQ(markers[0].holiday, 1);
    EXPECT_EQ(markers[2].name, "기념");
    EXPECT_EQ(markers[2].io, 4);

    exec("Insert into MmoList Values (2026, 2, 22, 0, '처음')");
    exec("Insert into MmoList Values (2026, 3, 14, 0, '재고조사')");
    exec("Insert into MmoList Values (2026, 3, 14, 5, '개인메모')");
    exec("Insert into MmoList Values (2026, 4, 5, 0, '범위밖')");
    exec("Insert into MmoList Values (2026, 2, 21, 0, '범위밖')");
    const QHash<QString, QString> memos = CalendarLoadMemos(db, {2026, 2, 22}, {2026, 4, 4});
    // Both end dates belong to the range. The memo with person key 5 is left out, so it cannot
    // replace the shared one of the same day.
    EXPECT_EQ(memos.size(), 2);
    EXPECT_EQ(memos.value("20260222"), "처음");
    EXPECT_EQ(memos.value("20260314"), "재고조사");
}

ZEM_DB_ENGINES(CalendarTables);

} // namespace
