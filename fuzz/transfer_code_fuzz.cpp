// A transfer code as anyone may type or paste it: decoding never fails but with a reason, and what decodes
// is exactly the code of what it holds, so that no two texts stand for one progress in two ways.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "context/transfer_code.h"

namespace {

// The letters of a code as the decoder reads them: separators gone, capitals, O as 0, I and L as 1.
std::string Normal(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' || c == '-' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        out.push_back(c == 'O' ? '0' : c == 'I' || c == 'L' ? '1' : c);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vx::TransferDecode d = vx::DecodeTransferCode(text);
    if (!d.progress) {
        if (d.error == vx::TransferCodeError::None || d.why.empty()) __builtin_trap();
        return 0;
    }
    if (*d.progress != vx::Transferable(*d.progress)) __builtin_trap();
    const std::string again = vx::EncodeTransferCode(*d.progress);
    if (Normal(again) != Normal(text)) __builtin_trap();
    const vx::TransferDecode back = vx::DecodeTransferCode(again);
    if (!back.progress || *back.progress != *d.progress) __builtin_trap();
    return 0;
}
