/*
 * Converts between civil dates and day counts from 1970-01-01, and reads the device's current
 * local day. DayOfDate and DateOfDay are inverses for real dates; ParseDate relies on that round
 * trip to reject impossible ones, and DateText and Today build on them.
 */
#include "platform/calendar.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace vx::platform {

// Days from and to civil dates: the algorithms of Howard Hinnant's "chrono-Compatible Low-Level Date
// Algorithms", exact over the whole range of int64_t days that matters here.
int64_t DayOfDate(const CalendarDate& date) {
    // Years run from March here, so a leap day falls at the year's end and shifts no later month.
    const int64_t y = int64_t{date.year} - (date.month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are moved down first: -1 belongs to era
    // -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yearOfEra = y - era * 400;
    const int64_t m = date.month;
    // Days before the month, March being 0: April gives (153 + 2) / 5 = 31.
    const int64_t dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + date.day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CalendarDate DateOfDay(int64_t day) {
    const int64_t z = day + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // Leap days are taken out before dividing; the era's last day, 146096, gives 145999 / 365 =
    // 399, not 400.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    CalendarDate date;
    date.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

std::string DateText(int64_t day) {
    const CalendarDate d = DateOfDay(day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

std::optional<int64_t> ParseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto number = [&](std::size_t at, std::size_t length, int& out) {
        const char* begin = text.data() + at;
        auto [end, ec] = std::from_chars(begin, begin + length, out);
        // from_chars accepts a minus and stops quietly at a non-digit, so "-5" and "1x" need these
        // checks.
        return ec == std::errc() && end == begin + length && *begin != '-' && *begin != '+';
    };
    CalendarDate date;
    if (!number(0, 4, date.year) || !number(5, 2, date.month) || !number(8, 2, date.day)) return std::nullopt;
    if (date.year < 1970 || date.month < 1 || date.month > 12 || date.day < 1) return std::nullopt;
    const int64_t day = DayOfDate(date);
    const CalendarDate back = DateOfDay(day);
    // An overlong day rolls into the next month: 31 April returns as 1 May.
    if (back.month != date.month || back.day != date.day) return std::nullopt; // 31 April, 29 February 2027
    return day;
}

int64_t SystemCalendar::Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Without a local time, the UTC day stands in.
    if (!localtime_r(&now, &local)) return now / 86400;
    return DayOfDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
}

} // namespace vx::platform
