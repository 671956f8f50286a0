/*
 * Draws distinct entries of the skin set, then deals four copies of each into rockets until no
 * rocket holds a single kind and the check accepts the board. DealBoard fills `drawn` before any
 * slot, because BoardOf needs it to turn a dealt planet into its kind. The check sees a board
 * built by that same BoardOf, so what it approves is what the deal later produces.
 */
#include "puzzle/deal.h"

#include <algorithm>

namespace vx::puzzle {
namespace {

// Deals 4k planets (planet b is of the b / 4-th kind) into k rockets of four. A rocket that comes out
// complete goes back into the pool and is dealt again; when only one kind is left to deal that can never
// change, so the whole deal starts over.
std::vector<int> Spread(int k, const RandomRange& random) {
    const int total = 4 * k;
    std::vector<int> pool, dealt;
    pool.reserve(static_cast<std::size_t>(total));
    dealt.reserve(static_cast<std::size_t>(total));
    for (;;) {
        pool.clear();
        dealt.clear();
        for (int b = 0; b < total; ++b)
            pool.push_back(b);
        bool restart = false;
        while (static_cast<int>(dealt.size()) < total && !restart) {
            int pos = random(0, static_cast<int>(pool.size()));
            dealt.push_back(pool[static_cast<std::size_t>(pos)]);
            pool.erase(pool.begin() + pos);
            if (dealt.size() % 4 != 0) continue;
            auto rocketStart = dealt.end() - 4;
            int kind = *rocketStart / 4;
            bool same = std::all_of(rocketStart, dealt.end(), [kind](int b) { return b / 4 == kind; });
            if (!same) continue;
            // With k = 3, if kinds 0 and 1 fill the first two rockets, planets 8 to 11 come out
            // together, return to a pool that holds nothing else, and the deal restarts.
            pool.insert(pool.end(), rocketStart, dealt.end());
            dealt.erase(rocketStart, dealt.end());
            restart = std::all_of(pool.begin(), pool.end(), [kind](int b) { return b / 4 == kind; });
        }
        if (!restart) return dealt;
    }
}

} // namespace

Board BoardOf(const DealRequest& request, const Deal& deal) {
    std::vector<std::vector<int>> rockets(static_cast<std::size_t>(std::max(request.rockets, 0)));
    // Planet 9 in slot 5 goes to rocket 1 with the kind of drawn[2]. Slots past the last rocket
    // are dropped.
    for (std::size_t p = 0; p < deal.slots.size() && p / 4 < rockets.size(); ++p) {
        const int set = deal.drawn[static_cast<std::size_t>(deal.slots[p] / 4)];
        rockets[p / 4].push_back(request.setKinds[static_cast<std::size_t>(set)]);
    }
    return Board(std::move(rockets));
}

Deal DealBoard(const DealRequest& request, const RandomRange& random, const SolvableCheck& solvable) {
    Deal deal;
    const int size = static_cast<int>(request.setKinds.size());
    const int k = std::min(request.kinds, size);
    if (k <= 0) return deal;
    while (static_cast<int>(deal.drawn.size()) < k) {
        int index = random(0, size);
        // A repeated index is drawn again; k never exceeds the set's size, so an unused index
        // remains.
        if (std::find(deal.drawn.begin(), deal.drawn.end(), index) == deal.drawn.end())
            deal.drawn.push_back(index);
    }
    if (request.teaching) {
        for (int b = 0; b < 4 * k; ++b)
            deal.slots.push_back(b);
        // For two or more kinds, the first two rockets become 0, 1, 2, 4 and 3, 5, 6, 7.
        if (deal.slots.size() > 4) std::swap(deal.slots[3], deal.slots[4]);
        return deal;
    }
    for (;;) {
        ++deal.attempts;
        deal.slots = Spread(k, random);
        // Without a check the first deal is accepted and stays marked proven.
        if (!solvable || solvable(BoardOf(request, deal))) return deal;
        if (deal.attempts >= request.maxDeals) {
            deal.proven = false;
            return deal;
        }
    }
}

} // namespace vx::puzzle
