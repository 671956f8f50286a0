#pragma once
// The readable text of an HTML page, for the local page viewer: headings (h1 to h3; h4 to h6 read as h3),
// paragraphs and list items, with line breaks and character references decoded. Scripts, styles and other
// text that is not read are skipped. A tolerant scanner, not a parser: unclosed or stray tags, broken
// references, invalid UTF-8 and binary garbage give whatever text they hold, never a failure. Sizes are
// capped.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/web_view.h"

namespace vx::platform {

struct HtmlTextLimits {
    std::size_t maxInput = 512 * 1024;    // bytes of the document read; the rest is dropped
    std::size_t maxBlocks = 2000;         //
    std::size_t maxBlockBytes = 8 * 1024; // one block's text
    std::size_t maxTitleBytes = 256;
};

PageText ExtractPageText(std::string_view html, const HtmlTextLimits& limits = {});

// Appends a code point as UTF-8; anything that is not a scalar value becomes U+FFFD.
void AppendUtf8(std::string& out, uint32_t codePoint);
// Replaces each invalid or truncated UTF-8 sequence with U+FFFD and drops control characters other than '\n'.
std::string SanitizeUtf8(std::string_view text);

} // namespace vx::platform
