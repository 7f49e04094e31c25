#include "foundation/dates.h"
#include "foundation/runstate.h"

#include <QDate>
#include <QObject>

#include <gtest/gtest.h>

#include <ostream>

namespace {

class DatesTest : public testing::Test
{
protected:
    void SetUp() override { ResetRunState(); }
    void TearDown() override
    {
        zem::resetClockForTest();
        ResetRunState();
    }
};

// The clock texts and variables at the moments where they are easy to get wrong.
struct ClockCase
{
    QDate date;
    QTime time;
    const char *compactDate;
    const char *compactTime;
};

void PrintTo(const ClockCase &c, std::ostream *os)
{
    *os << c.compactDate << ' ' << c.compactTime;
}

class ClockReading : public DatesTest, public testing::WithParamInterface<ClockCase>
{
};

TEST_P(ClockReading, TextsAndNumbersAgree)
{
    const ClockCase &c = GetParam();
    zem::setClockForTest(QDateTime(c.date, c.time));
    const QString ymd = QString::fromLatin1(c.compactDate);
    const QString hms = QString::fromLatin1(c.compactTime);

    EXPECT_EQ(TodayYmd(), ymd);
    EXPECT_EQ(TodayYmd2(), ymd.left(4) + u'-' + ymd.mid(4, 2) + u'-' + ymd.mid(6, 2));
    EXPECT_EQ(NowHms(), hms);
    EXPECT_EQ(NowHms2(), hms.left(2) + u':' + hms.mid(2, 2) + u':' + hms.mid(4, 2));

    SetToday();
    SetNowTime();
    EXPECT_EQ(gsNowDate, TodayYmd2());
    EXPECT_EQ(giNowYear, c.date.year());
    EXPECT_EQ(giNowMon, c.date.month());
    EXPECT_EQ(giNowDay, c.date.day());
    EXPECT_EQ(gsNowTime, NowHms2());
    EXPECT_EQ(giNowHour, c.time.hour());
    EXPECT_EQ(giNowMin, c.time.minute());
    EXPECT_EQ(giNowSec, c.time.second());
}

INSTANTIATE_TEST_SUITE_P(Cases, ClockReading,
    testing::Values(ClockCase {QDate(2024, 3, 9), QTime(7, 15, 5), "20240309", "071505"},
        ClockCase {QDate(2024, 1, 1), QTime(0, 0, 0), "20240101", "000000"},
        ClockCase {QDate(2023, 12, 31), QTime(23, 59, 59), "20231231", "235959"},
        ClockCase {QDate(2024, 2, 29), QTime(12, 0, 0), "20240229", "120000"},
        ClockCase {QDate(2024, 4, 30), QTime(13, 5, 9), "20240430", "130509"}));

TEST_F(DatesTest, ResetClockReadsThePcAgain)
{
    zem::setClockForTest(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)));
    zem::resetClockForTest();
    EXPECT_NE(TodayYmd(), QStringLiteral("19991231"));
}

QString suffixWhen(qint32 onOffLine, qint32 monthly, qint32 useLocal, qint32 year, qint32 month)
{
    OnOffLineSel = onOffLine;
    MonthTableSel = monthly;
    return MonthTableSuffix(useLocal, year, month);
}

// Texts built from dates.
struct TextCase
{
    const char *label;
    QString (*make)();
    const char *expected;
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.label;
}

class DateTexts : public DatesTest, public testing::WithParamInterface<TextCase>
{
};

TEST_P(DateTexts, GiveTheFixedForm)
{
    EXPECT_EQ(GetParam().make(), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, DateTexts,
    testing::Values(
        TextCase {"FormatDate compact", [] { return FormatDate(2024, 3, 9, 0, 0); }, "20240309"},
        TextCase {"FormatDate dotted", [] { return FormatDate(2024, 3, 9, 1, 0); }, "2024.03.09"},
        TextCase {"FormatDate dashed", [] { return FormatDate(2024, 3, 9, 2, 0); }, "2024-03-09"},
        TextCase {"FormatDate unknown style", [] { return FormatDate(2024, 3, 9, 3, 0); }, ""},
        TextCase {"FormatDate zero year", [] { return FormatDate(0, 3, 9, 2, 0); }, "0000-03-09"},
        TextCase {"FormatDate zero year blanked", [] { return FormatDate(0, 3, 9, 2, 1); }, ""},
        TextCase {
            "FormatDate negatives", [] { return FormatDate(-2024, -3, -9, 2, 0); }, "2024-03-09"},
        TextCase {"FormatYmd of empty", [] { return FormatYmd(QString()); }, "--"},
        TextCase {"FormatHms", [] { return FormatHms(QStringLiteral("071505")); }, "07:15:05"},
        TextCase {"MakeYmd", [] { return MakeYmd(2024, 3, 9); }, "20240309"},
        TextCase {"MakeYmd cuts the year", [] { return MakeYmd(12345, 3, 9); }, "23450309"},
        TextCase {"MakeYmd2", [] { return MakeYmd2(7, 5, 0); }, "070500"},
        TextCase {"MakeHms", [] { return MakeHms(7, 5, 0); }, "07:05:00"},
        TextCase {"WeekdayName Friday", [] { return WeekdayName(2024, 3, 1); }, "금"},
        TextCase {"WeekdayName Sunday", [] { return WeekdayName(2024, 3, 10); }, "일"},
        TextCase {"WeekdayName no such day", [] { return WeekdayName(2024, 2, 30); }, ""},
        TextCase {"WeekdayName zero", [] { return WeekdayName(2024, 0, 1); }, ""},
        TextCase {"AddDays to leap day", [] { return AddDays(QStringLiteral("20240228"), 1); },
            "20240229"},
        TextCase {"AddDays back to leap day",
            [] { return AddDays(QStringLiteral("20240301"), -1); }, "20240229"},
        TextCase {"AddDays over year end", [] { return AddDays(QStringLiteral("20231231"), 1); },
            "20240101"},
        TextCase {"AddDays back over year end",
            [] { return AddDays(QStringLiteral("20240101"), -1); }, "20231231"},
        TextCase {"AddDays over months", [] { return AddDays(QStringLiteral("20230130"), 30); },
            "20230301"},
        TextCase {
            "AddDays zero days", [] { return AddDays(QStringLiteral("20240301"), 0); }, "20240301"},
        TextCase {"AddDays zero day kept", [] { return AddDays(QStringLiteral("20240300"), 5); },
            "20240300"},
        TextCase {"AddDays day past month end",
            [] { return AddDays(QStringLiteral("20240231"), 1); }, "20240301"},
        TextCase {"MonthTableSuffix on-line monthly", [] { return suffixWhen(1, 1, 0, 2024, 3); },
            "2403"},
        TextCase {"MonthTableSuffix pads", [] { return suffixWhen(1, 1, 0, 2005, 11); }, "0511"},
        TextCase {"MonthTableSuffix off-line", [] { return suffixWhen(2, 1, 0, 2024, 3); }, ""},
        TextCase {"MonthTableSuffix plain tables", [] { return suffixWhen(1, 0, 0, 2024, 3); }, ""},
        TextCase {
            "MonthTableSuffix local database", [] { return suffixWhen(1, 1, 1, 2024, 3); }, ""}));

// Numbers computed from dates.
struct DayCase
{
    const char *label;
    qint32 (*compute)();
    qint32 expected;
};

void PrintTo(const DayCase &c, std::ostream *os)
{
    *os << c.label;
}

class DayArithmetic : public DatesTest, public testing::WithParamInterface<DayCase>
{
};

TEST_P(DayArithmetic, GivesTheDay)
{
    EXPECT_EQ(GetParam().compute(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DayArithmetic,
    testing::Values(DayCase {"DaysInMonth Feb 2000", [] { return DaysInMonth(2000, 2); }, 29},
        DayCase {"DaysInMonth Feb 2024", [] { return DaysInMonth(2024, 2); }, 29},
        DayCase {"DaysInMonth Feb 1900", [] { return DaysInMonth(1900, 2); }, 28},
        DayCase {"DaysInMonth Feb 2023", [] { return DaysInMonth(2023, 2); }, 28},
        DayCase {"DaysInMonth month 13", [] { return DaysInMonth(2024, 13); }, 0},
        DayCase {"DaysInMonth month 0", [] { return DaysInMonth(2024, 0); }, 0},
        DayCase {"WeekdayNo Saturday", [] { return WeekdayNo(QStringLiteral("2024-03-09")); }, 7},
        DayCase {
            "WeekdayNo past month end", [] { return WeekdayNo(QStringLiteral("2023-02-29")); }, 0},
        DayCase {"CalendarDay second Sunday", [] { return CalendarDay(2024, 3, 2, 7); }, 10},
        DayCase {"CalendarDay last Sunday", [] { return CalendarDay(2024, 3, 7, 7); }, 31},
        DayCase {"CalendarDay last Friday", [] { return CalendarDay(2024, 3, 7, 5); }, 29},
        DayCase {"CalendarDay fifth Monday", [] { return CalendarDay(2024, 3, 5, 1); }, 0},
        DayCase {"CalendarDay first Friday", [] { return CalendarDay(2024, 3, 1, 5); }, 1},
        DayCase {"CalendarDay nth 0", [] { return CalendarDay(2024, 3, 0, 7); }, 0},
        DayCase {"CalendarDay nth 8", [] { return CalendarDay(2024, 3, 8, 7); }, 0},
        DayCase {
            "DayNumber of the first day", [] { return DayNumber(QStringLiteral("00010101")); }, 1},
        DayCase {"DayNumber 2024", [] { return DayNumber(QStringLiteral("20240101")); }, 738886},
        DayCase {"DaysBetween over February",
            [] { return DaysBetween(QStringLiteral("20240101"), QStringLiteral("20240301")); }, 60},
        DayCase {"DaysBetween backwards",
            [] { return DaysBetween(QStringLiteral("20240301"), QStringLiteral("20240101")); },
            -60},
        DayCase {"DaysBetween over year end",
            [] { return DaysBetween(QStringLiteral("20231231"), QStringLiteral("20240101")); }, 1},
        DayCase {"DaysBetween zero piece",
            [] { return DaysBetween(QStringLiteral("20240100"), QStringLiteral("20240301")); },
            0}));

// Day numbers, weekdays and single steps agree with Qt's calendar over two
// centuries, century leap rules included.
TEST_F(DatesTest, DayArithmeticMatchesTheGregorianCalendar)
{
    const qint64 firstDay = QDate(1, 1, 1).toJulianDay();
    for (QDate date(1899, 12, 25); date <= QDate(2101, 1, 5); date = date.addDays(1)) {
        const QString ymd = date.toString(QStringLiteral("yyyyMMdd"));
        const QString dashed = date.toString(QStringLiteral("yyyy-MM-dd"));
        ASSERT_EQ(DayNumber(ymd), date.toJulianDay() - firstDay + 1) << qPrintable(ymd);
        ASSERT_EQ(WeekdayNo(dashed), date.dayOfWeek() % 7 + 1) << qPrintable(ymd);
        ASSERT_EQ(AddDays(ymd, 1), date.addDays(1).toString(QStringLiteral("yyyyMMdd")))
            << qPrintable(ymd);
        ASSERT_EQ(AddDays(ymd, -1), date.addDays(-1).toString(QStringLiteral("yyyyMMdd")))
            << qPrintable(ymd);
    }
}

TEST_F(DatesTest, SetDtpValueSetsThePickersDate)
{
    QObject picker;
    SetDtpValue(&picker, 2024, 2, 29);
    EXPECT_EQ(picker.property("date").toDate(), QDate(2024, 2, 29));
}

} // namespace
