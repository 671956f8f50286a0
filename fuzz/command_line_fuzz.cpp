// The command line, arguments cut at NUL bytes, and the --device text: whatever is accepted lies in range,
// and every error can be shown on a terminal as it is.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/options.h"
#include "fuzz/fuzz_support.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vx::app;
    const std::vector<std::string> args = vx::fuzz::Split(data, size, '\0');
    Options options;
    if (std::optional<std::string> error = ParseOptions(args, options)) {
        for (const char c : vx::PrintableWords(*error))
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();
    } else {
        if (options.frames && (*options.frames < 0 || *options.frames > kMaxFrames)) __builtin_trap();
        if (options.seconds && !(std::isfinite(*options.seconds) && *options.seconds >= 0 &&
                                 *options.seconds * 60 + 0.5 <= static_cast<double>(kMaxFrames) + 1))
            __builtin_trap();
        if (options.levels < 1 || options.levels > kMaxLevels) __builtin_trap();
    }
    for (const std::string& text : {options.device, args.empty() ? std::string() : args.back()}) {
        if (std::optional<DeviceProfile> device = ParseDeviceProfile(text)) {
            const vx::ScreenInfo& s = device->screen;
            if (!(s.width >= 1 && s.width <= 16384 && s.height >= 1 && s.height <= 16384 && s.dpi > 0 &&
                  s.dpi <= 2000))
                __builtin_trap();
        }
    }
    return 0;
}
