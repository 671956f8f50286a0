// A page as the viewer lays it out: the HTML scanned into blocks, each block broken into lines for a width
// and a font size the fuzzer picks. No line is wider than the width unless it is one character, no
// character is lost or made up, and the work stays linear in the page's length.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pages/web_view_controller.h"
#include "platform/local/html_text.h"

namespace {

std::string WithoutBlanks(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '\n') out.push_back(c);
    return out;
}

bool OneCharacter(const std::string& line) {
    std::size_t n = 0;
    for (const char c : line)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n <= 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const float fontSize = 8.0f + static_cast<float>(data[0] % 64);
    const float width = 5.0f + 10.0f * static_cast<float>(data[1]);
    const std::string html(reinterpret_cast<const char*>(data + 2), size - 2);
    const vx::platform::PageText page = vx::platform::ExtractPageText(html);
    vx::EvenTextMeasure measure; // additive, so that a line's width is exactly what the wrapping summed
    for (const vx::platform::PageBlock& block : page.blocks) {
        std::string joined;
        for (const std::string& line : vx::WrapPageText(block.text, fontSize, width, measure)) {
            if (line.empty()) __builtin_trap();
            if (measure.Width(line, fontSize) > width && !OneCharacter(line)) __builtin_trap();
            joined += line;
        }
        if (WithoutBlanks(joined) != WithoutBlanks(block.text)) __builtin_trap();
    }
    return 0;
}
