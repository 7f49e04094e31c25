/*
 * Checks the conversion between solar and lunar dates and the cycles of sixty names for years,
 * months and days. LoadDateTable fills global rows, one per lunar month, and SolarToLunar searches
 * them in the direction its mode argument picks, leaving the number of the row it used in
 * giLunarLeap. Because these globals outlive a test, the fixtures empty them before and after each
 * one. Small written tables exercise parsing and limits, while the one in ZEM_DATA_DIR is held
 * against real dates.
 */
#include "foundation/dates.h"
#include "foundation/lunar.h"
#include "foundation/text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class LunarTable : public testing::Test
{
protected:
    void SetUp() override { clearTable(); }
    void TearDown() override { clearTable(); }

    static void clearTable()
    {
        gsDateTxt.fill(QString());
        giDateTxtCount = 0;
        giDateTxtRead = 0;
        giLunarLeap = 0;
    }

    // Writes Data/Date.Txt into a fresh program folder and loads it.
    void load(const QByteArray &content)
    {
        // A failed ASSERT leaves load() only; the calling test carries on with an empty table.
        ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("Data")));
        QFile file(m_folder.filePath(QStringLiteral("Data/Date.Txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the buffered bytes, which the loader needs because it opens the file by
        // itself.
        file.close();
        LoadDateTable(m_folder.path());
    }

    QTemporaryDir m_folder;
};

// Two lunar months of 2024, the second one optionally a leap month.
QByteArray twoMonths(bool secondIsLeap)
{
    // A star after the lunar month marks a leap month, a blank an ordinary one. Only the star is
    // kept in the stored row.
    return QByteArray("2024:02:10    2024:01 \r\n2024:03:10    2024:02")
        + (secondIsLeap ? "*\r\n" : " \r\n");
}

TEST_F(LunarTable, ConvertsWithinTheTableOnly)
{
    load(twoMonths(false));
    EXPECT_EQ(giDateTxtRead, 0);
    ASSERT_EQ(giDateTxtCount, 2);
    EXPECT_EQ(gsDateTxt[1], QStringLiteral("20240210202401"));
    EXPECT_EQ(gsDateTxt[2], QStringLiteral("20240310202402"));

    // Mode 0 turns a solar date into a lunar one followed by a leap digit. 20 February is 10 days
    // after the row's start on the 10th, hence day 11 of month 1: 20240111, then 0.
    EXPECT_EQ(SolarToLunar(2024, 2, 20, 0), QStringLiteral("202401110"));
    EXPECT_EQ(giLunarLeap, 1);
    // No later row ends the last month, so it serves 31 days, and 9 April still counts as day 31
    // from 10 March.
    EXPECT_EQ(SolarToLunar(2024, 4, 9, 0), QStringLiteral("202402310"));
    EXPECT_EQ(giLunarLeap, 2);
    // Before the first month and 31 days after the last one's start.
    EXPECT_EQ(SolarToLunar(2024, 2, 9, 0), QString());
    EXPECT_EQ(giLunarLeap, 0);
    EXPECT_EQ(SolarToLunar(2024, 4, 10, 0), QString());
    EXPECT_EQ(SolarToLunar(2024, 2, 20, 3), QString());
    EXPECT_EQ(SolarToLunar(2024, 2, 1, 2), QString()); // no leap month here
}

TEST_F(LunarTable, LeapMonthIsMarkedAndFoundOnlyAsLeap)
{
    load(twoMonths(true));
    EXPECT_EQ(gsDateTxt[2], QStringLiteral("20240310202402*"));
    EXPECT_EQ(SolarToLunar(2024, 3, 15, 0), QStringLiteral("202402061"));
    // Mode 2 finds leap months only and mode 1 ordinary ones, so the starred month 2 answers here
    // but not in the mode 1 call below.
    EXPECT_EQ(SolarToLunar(2024, 2, 1, 2), QStringLiteral("20240310"));
    EXPECT_EQ(giLunarLeap, 2);
    EXPECT_EQ(SolarToLunar(2024, 2, 1, 1), QString());
    EXPECT_EQ(SolarToLunar(2024, 1, 3, 1), QStringLiteral("20240212"));
}

TEST_F(LunarTable, MalformedAndBlankLinesAreSkipped)
{
    load("2024-02:10    2024:01\n\n   \n2024:03:10    2024:02\n2024:04:09    2024-03\nshort\n");
    EXPECT_EQ(giDateTxtRead, 0);
    // Rejected lines use up no row number, so the one good line becomes row 1.
    ASSERT_EQ(giDateTxtCount, 1);
    EXPECT_EQ(gsDateTxt[1], QStringLiteral("20240310202402"));
}

TEST_F(LunarTable, MissingOrEmptyFileLeavesNoTable)
{
    LoadDateTable(m_folder.filePath(QStringLiteral("nowhere")));
    EXPECT_EQ(giDateTxtRead, 1);
    EXPECT_EQ(SolarToLunar(2024, 2, 20, 0), QString());

    clearTable();
    load(QByteArray());
    EXPECT_EQ(giDateTxtRead, 1);
    EXPECT_EQ(giDateTxtCount, 0);
    EXPECT_EQ(SolarToLunar(2024, 2, 20, 0), QString());
}

TEST_F(LunarTable, TableStopsAtItsCapacity)
{
    QByteArray content;
    for (int month = 0; month < 2005; ++month) {
        const int year = 1900 + month / 12;
        content += QStringLiteral("%1:%2:01    %1:%2\n")
                       .arg(year)
                       .arg(month % 12 + 1, 2, 10, QLatin1Char('0'))
                       .toLatin1();
    }
    load(content);
    EXPECT_EQ(giDateTxtCount, 2000);
    // Row 2000 holds month index 1999: 1999 / 12 is 166 with 7 left over, which gives August 2066.
    // The five months after it are dropped.
    EXPECT_EQ(gsDateTxt[2000], QStringLiteral("20660801206608"));
}

class ShippedTable : public LunarTable
{
protected:
    void SetUp() override
    {
        // This override replaces the base SetUp, so it has to empty the table itself; TearDown is
        // inherited.
        clearTable();
        LoadDateTable(QStringLiteral(ZEM_DATA_DIR));
    }
};

TEST_F(ShippedTable, FillsTheTableFrom1940)
{
    EXPECT_EQ(giDateTxtRead, 0);
    EXPECT_EQ(giDateTxtCount, 2000);
    EXPECT_EQ(gsDateTxt[1], QStringLiteral("19400208194001"));
    EXPECT_EQ(StrLeft(gsDateTxt[2000], 4), QStringLiteral("2101"));
}

// Checked against published Korean calendars: new year's days, harvest moons
// and the leap months of 2023 (second) and 2033 (eleventh).
TEST_F(ShippedTable, SolarToLunarAcrossLeapMonths)
{
    struct Case
    {
        int year, month, day;
        const char *lunar;
    };
    // The ninth digit separates two months of the same number: 21 March 2023 is day 30 of the
    // ordinary month 2, and the next day is day 1 of the leap month 2.
    const Case cases[] = {{1940, 2, 8, "194001010"}, {1940, 2, 7, ""}, {1997, 2, 8, "199701010"},
        {1997, 2, 7, "199612300"}, {2023, 1, 22, "202301010"}, {2023, 3, 21, "202302300"},
        {2023, 3, 22, "202302011"}, {2023, 4, 19, "202302291"}, {2023, 4, 20, "202303010"},
        {2024, 2, 10, "202401010"}, {2024, 9, 17, "202408150"}, {2025, 10, 6, "202508150"},
        {2033, 12, 22, "203311011"}, {2034, 1, 20, "203312010"}};
    for (const Case &c : cases) {
        EXPECT_EQ(SolarToLunar(c.year, c.month, c.day, 0), QLatin1String(c.lunar))
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST_F(ShippedTable, LunarToSolarTellsLeapMonthsApart)
{
    struct Case
    {
        int year, month, day, mode;
        const char *solar;
    };
    const Case cases[]
        = {{2024, 8, 15, 1, "20240917"}, {2023, 2, 1, 1, "20230220"}, {2023, 2, 1, 2, "20230322"},
            {2023, 3, 1, 2, ""}, {2033, 11, 15, 2, "20340105"}, {2024, 1, 1, 1, "20240210"}};
    for (const Case &c : cases) {
        EXPECT_EQ(SolarToLunar(c.year, c.month, c.day, c.mode), QLatin1String(c.solar))
            << c.year << "-" << c.month << "-" << c.day << " mode " << c.mode;
    }
}

TEST(Ganji, YearNamesCarryTheAnimalInOneDisplayWidth)
{
    struct Case
    {
        int year;
        const char16_t *name;
    };
    // A Hangul syllable counts as two: 4 for the year name, 2 for the brackets and 4 for the
    // animal make 10. An animal of one syllable is therefore padded with two blanks.
    const Case cases[] = {{2024, u"갑진(용  )"}, {2025, u"을사(뱀  )"}, {1984, u"갑자(쥐  )"},
        {2019, u"기해(돼지)"}, {2028, u"무신(원숭)"}};
    for (const Case &c : cases)
        EXPECT_EQ(YearGanji(c.year), QString::fromUtf16(c.name)) << c.year;
    for (int year = 2020; year < 2032; ++year)
        EXPECT_EQ(StrLenB(YearGanji(year)), 10) << year;
}

TEST(Ganji, MonthAndDayNames)
{
    EXPECT_EQ(MonthGanji(1), QStringLiteral("정축"));
    EXPECT_EQ(MonthGanji(2), QStringLiteral("무인"));
    EXPECT_EQ(MonthGanji(61), QStringLiteral("정축"));
    EXPECT_EQ(DayGanji(DayNumber(QStringLiteral("20240101"))), QStringLiteral("갑자"));
    EXPECT_EQ(DayGanji(DayNumber(QStringLiteral("20240102"))), QStringLiteral("을축"));
    // 31 days of January and 29 of February 2024 make 60, one full cycle after 1 January.
    EXPECT_EQ(DayGanji(DayNumber(QStringLiteral("20240301"))), QStringLiteral("갑자"));
}

} // namespace
