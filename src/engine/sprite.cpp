/*
 * Hands out version numbers from 1 upwards, atomically, so concurrent callers never share one.
 */
#include "engine/sprite.h"

#include <atomic>

namespace vx {

uint64_t NewPictureVersion() {
    static std::atomic<uint64_t> version{0};
    return ++version;
}

} // namespace vx
