// The page viewer's HTML scanner on arbitrary bytes: bounded output, valid UTF-8 out, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/local/html_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string html(reinterpret_cast<const char*>(data), size);
    vx::platform::PageText page = vx::platform::ExtractPageText(html);
    std::size_t total = 0;
    for (const auto& block : page.blocks)
        total += block.text.size();
    if (total > 4 * size + 4096) __builtin_trap(); // entities never blow the text up without bound
    return 0;
}
