// The deal of the day: the same board for every player of a band on a day, a new one the next day, a step
// harder than the band, and always one the solver has won.

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "platform/calendar.h"
#include "puzzle/board_solver.h"
#include "puzzle/daily_deal.h"

namespace vx::puzzle {
namespace {

DealRequest RequestFor(const DailyShape& shape) {
    DealRequest request;
    request.rockets = shape.row->rockets;
    request.kinds = shape.row->kinds;
    request.setKinds.resize(14);
    std::iota(request.setKinds.begin(), request.setKinds.end(), 0);
    return request;
}

Deal DealOn(int64_t day, int level) {
    const DailyShape shape = DailyShapeFor(level);
    return DealBoard(RequestFor(shape), DailyRandom(day, shape.band),
                     [](const Board& b) { return IsSolvable(b); });
}

TEST(DailyDeal, IsOneBoardADayForEveryPlayerOfABand) {
    const int64_t day = *platform::ParseDate("2027-01-05");
    const Deal deal = DealOn(day, 20);
    // The same wherever it is dealt: this very board on every device (a change here changes everyone's).
    EXPECT_EQ(deal.drawn, (std::vector<int>{8, 7, 2, 6, 12, 4, 13}));
    EXPECT_EQ(std::vector<int>(deal.slots.begin(), deal.slots.begin() + 8),
              (std::vector<int>{19, 0, 14, 24, 26, 25, 10, 6}));
    EXPECT_EQ(deal.slots.size(), 28u);
    for (int level : {15, 29}) { // the same band
        const Deal again = DealOn(day, level);
        EXPECT_EQ(again.drawn, deal.drawn);
        EXPECT_EQ(again.slots, deal.slots);
    }
    EXPECT_NE(DealOn(day + 1, 20).slots, deal.slots);
    EXPECT_NE(DealOn(day, 30).drawn, deal.drawn); // another band, another board
}

TEST(DailyDeal, IsHarderThanTheBandAndWonByTheSolver) {
    const int64_t first = *platform::ParseDate("2027-01-01");
    for (int level : {1, 2, 14, 15, 30, 45, 60, 500}) {
        const DailyShape shape = DailyShapeFor(level);
        const LevelRow& own = LevelRowOf(level);
        const bool harder = shape.row->kinds > own.kinds || shape.seconds < own.seconds;
        EXPECT_TRUE(harder) << "level " << level;
        EXPECT_GE(shape.row->rockets, own.rockets) << "level " << level;
        for (int64_t day = first; day < first + 6; ++day) {
            const Deal deal = DealOn(day, level);
            EXPECT_TRUE(deal.proven) << "level " << level << " on " << platform::DateText(day);
            EXPECT_TRUE(IsSolvable(BoardOf(RequestFor(shape), deal)));
        }
    }
}

TEST(DailyDeal, DaysAreCalendarDays) {
    struct Case {
        const char* text;
        std::optional<int64_t> day;
    };
    for (const Case& c :
         {Case{"1970-01-01", 0}, Case{"2000-02-29", 11016}, Case{"2027-01-05", 20823}, Case{"2027-02-29", {}},
          Case{"2027-04-31", {}}, Case{"2027-13-01", {}}, Case{"1969-12-31", {}}, Case{"2027-1-05", {}},
          Case{"+027-01-05", {}}, Case{"2027-01-05x", {}}, Case{"", {}}}) {
        EXPECT_EQ(platform::ParseDate(c.text), c.day) << c.text;
        if (c.day) {
            EXPECT_EQ(platform::DateText(*c.day), c.text);
        }
    }
    for (int64_t day = -800000; day < 3000000; day += 997)
        EXPECT_EQ(platform::DayOfDate(platform::DateOfDay(day)), day);
}

} // namespace
} // namespace vx::puzzle
