#pragma once
// One undo record: a ball went from tube `from` to tube `where` (tube numbers, myIndex).

#include <cstdint>

namespace vx {

struct LastMove {
    int32_t from = 0;
    int32_t where = 0;
    bool isWonMove = false;

    LastMove() = default;
    LastMove(int32_t _from, int32_t _where, bool _isWonMove)
        : from(_from), where(_where), isWonMove(_isWonMove) {}
};

} // namespace vx
