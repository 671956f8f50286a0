// The scripted driver's parser on arbitrary text: it accepts or rejects with a line number, never crashes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    vx::app::ScriptParse parse = vx::app::ParseScript(text);
    if (!parse.error)
        for (const auto& line : parse.lines)
            if (line.words.empty()) __builtin_trap(); // the parser keeps only lines with a command
    return 0;
}
