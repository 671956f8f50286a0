#include "puzzle/daily_deal.h"

#include <memory>

namespace vx::puzzle {
namespace {

// SplitMix64: a whole 64-bit state stepped and mixed, with nothing left to the platform.
uint64_t Next(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

} // namespace

int BandOf(int level) {
    const LevelRow& row = LevelRowOf(level);
    return static_cast<int>(&row - kLevelTable);
}

DailyShape DailyShapeFor(int level) {
    DailyShape shape;
    shape.band = BandOf(level);
    if (shape.band + 1 < kBands) {
        shape.row = &kLevelTable[shape.band + 1];
        shape.seconds = shape.row->seconds;
    } else {
        shape.row = &kLevelTable[kBands - 1];
        shape.seconds = 3 * (shape.row->seconds / 4);
    }
    return shape;
}

RandomRange DailyRandom(int64_t day, int band) {
    auto state = std::make_shared<uint64_t>(static_cast<uint64_t>(day) * 64 + static_cast<uint64_t>(band));
    Next(*state); // the first output of neighbouring seeds differs in every bit
    return [state](int a, int b) {
        if (b <= a) return a;
        const uint64_t span = static_cast<uint64_t>(int64_t{b} - a);
        return static_cast<int>(a + static_cast<int64_t>(Next(*state) % span));
    };
}

} // namespace vx::puzzle
