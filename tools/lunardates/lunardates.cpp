// Writes the lunar month table Date.Txt: one line per Korean lunar month, in
// ascending order, "yyyy:mm:dd    yyyy:mm" with "*" after a leap month, the
// first part being the solar date on which the lunar month begins.
//
//   lunardates [output [first solar year [months]]]
//
// Defaults: standard output, 1940, 2000 months (the program's table size).

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// ICU counts the Korean year from the Dangun era.
constexpr int DangunOffset = 2333;
constexpr double MillisPerDay = 86400000.0;

struct LunarDay
{
    int year;
    int month;
    int day;
    bool leap;
};

} // namespace

int main(int argc, char **argv)
{
    const char *outputPath = argc > 1 ? argv[1] : nullptr;
    const int firstYear = argc > 2 ? std::atoi(argv[2]) : 1940;
    const int months = argc > 3 ? std::atoi(argv[3]) : 2000;
    if (firstYear < 1900 || firstYear > 2200 || months < 1) {
        std::fprintf(stderr, "usage: lunardates [output [first year [months]]]\n");
        return 2;
    }

    UErrorCode status = U_ZERO_ERROR;
    // Both calendars in UTC: a day is then read at its noon, whatever zone the PC is in.
    std::unique_ptr<icu::TimeZone> utc(icu::TimeZone::createTimeZone("UTC"));
    std::unique_ptr<icu::Calendar> dangi(
        icu::Calendar::createInstance(utc->clone(), icu::Locale("ko_KR@calendar=dangi"), status));
    icu::GregorianCalendar solar(utc->clone(), status);
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "ICU calendar: %s\n", u_errorName(status));
        return 1;
    }
    solar.clear();
    solar.set(firstYear, UCAL_JANUARY, 1, 12, 0, 0);
    UDate day = solar.getTime(status);

    auto lunarOf = [&](UDate when) {
        dangi->setTime(when, status);
        return LunarDay {dangi->get(UCAL_EXTENDED_YEAR, status) - DangunOffset,
            dangi->get(UCAL_MONTH, status) + 1, dangi->get(UCAL_DATE, status),
            dangi->get(UCAL_IS_LEAP_MONTH, status) != 0};
    };

    // Start with the first month of the first lunar year that begins in firstYear.
    while (U_SUCCESS(status)) {
        const LunarDay lunar = lunarOf(day);
        if (lunar.month == 1 && lunar.day == 1 && !lunar.leap)
            break;
        day += MillisPerDay;
    }

    FILE *out = outputPath ? std::fopen(outputPath, "wb") : stdout;
    if (!out) {
        std::perror(outputPath);
        return 1;
    }
    int written = 0;
    while (written < months && U_SUCCESS(status)) {
        const LunarDay lunar = lunarOf(day);
        if (lunar.day == 1) {
            solar.setTime(day, status);
            std::fprintf(out, "%04d:%02d:%02d    %04d:%02d%s\n", solar.get(UCAL_YEAR, status),
                solar.get(UCAL_MONTH, status) + 1, solar.get(UCAL_DATE, status), lunar.year,
                lunar.month, lunar.leap ? "*" : "");
            ++written;
        }
        // A lunar month has at least 29 days: skip ahead to its end.
        day += (lunar.day == 1 ? 28 : 1) * MillisPerDay;
    }
    if (out != stdout)
        std::fclose(out);
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "ICU calendar: %s\n", u_errorName(status));
        return 1;
    }
    return 0;
}
