#pragma once
// Calendar days: the deal of the day is the same for everyone on a day, and paid once. Days are counted from
// 1970-01-01 (day 0) on the proleptic Gregorian calendar; which day it is comes from the device, in the
// player's own time zone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vx::platform {

struct CalendarDate {
    int year = 1970;
    int month = 1; // 1 to 12
    int day = 1;   // 1 to 31
};

int64_t DayOfDate(const CalendarDate& date);
CalendarDate DateOfDay(int64_t day);
// "2026-03-14".
std::string DateText(int64_t day);
// A day written as YYYY-MM-DD, a real date from 1970 to 9999; nothing for anything else.
std::optional<int64_t> ParseDate(std::string_view text);

// Which day it is where the player is.
class Calendar {
public:
    virtual ~Calendar() = default;
    virtual int64_t Today() = 0;
};

// The system's clock in the local time zone.
class SystemCalendar final : public Calendar {
public:
    int64_t Today() override;
};

// A day a test or a script chooses, and moves (forward or back, as a player may move a device's clock).
class FixedCalendar final : public Calendar {
public:
    explicit FixedCalendar(int64_t day) : _day(day) {}
    int64_t Today() override { return _day; }
    void Set(int64_t day) { _day = day; }

private:
    int64_t _day;
};

} // namespace vx::platform
