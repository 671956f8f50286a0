// The settings file over the build's defaults: any text gives settings within their ranges.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/build_settings.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vx::Log::SetEcho(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    vx::platform::BuildSettings s = vx::platform::BuildSettings::Parse(text, "fuzz");
    if (!(s.adFailRate >= 0 && s.adFailRate <= 1)) __builtin_trap();
    if (!(s.adLatencySeconds >= 0 && s.adLatencySeconds <= 60)) __builtin_trap();
    return 0;
}
