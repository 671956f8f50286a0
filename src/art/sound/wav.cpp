/*
 * Builds a WAV file in a string, header first and then the samples, each number split into bytes
 * by shifts so that the host's byte order plays no part. The clip is checked before anything is
 * written, and the header fields and sample loop both follow that result, so the sizes match the
 * data.
 */
#include "art/sound/wav.h"

#include "platform/log.h"

#include <cstdint>

namespace vx::art {
namespace {

void Put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFFu));
    out.push_back(static_cast<char>((v >> 8) & 0xFFu));
}

void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFFu);
    Put16(out, v >> 16);
}

} // namespace

std::string EncodeWav(const AudioClip& clip) {
    constexpr uint32_t kMaxData = 0x7FFFFFF0u; // RIFF sizes are 32-bit
    uint32_t channels = static_cast<uint32_t>(clip.channels);
    uint32_t rate = static_cast<uint32_t>(clip.sampleRate);
    const std::size_t bytes = clip.samples.size() * 2u;
    // The channel test must come before the remainder, which would otherwise divide by zero. The
    // cap also keeps 36 + dataBytes within 32 bits.
    bool valid = clip.channels >= 1 && clip.channels <= 8 && clip.sampleRate > 0 && bytes <= kMaxData &&
                 clip.samples.size() % static_cast<std::size_t>(clip.channels) == 0;
    if (!valid) {
        Log::Warning("sound: cannot encode a clip of " + std::to_string(clip.channels) + " channels at " +
                     std::to_string(clip.sampleRate) + " Hz with " + std::to_string(clip.samples.size()) +
                     " samples; writing an empty clip");
        channels = 1;
        rate = 44100;
    }
    const uint32_t dataBytes = valid ? static_cast<uint32_t>(bytes) : 0u;
    std::string out;
    out.reserve(44u + dataBytes);
    out += "RIFF";
    // Counts what follows this field: the 44-byte header less its first 8, plus the samples.
    Put32(out, 36u + dataBytes);
    out += "WAVE";
    out += "fmt ";
    Put32(out, 16u); // fmt chunk size
    Put16(out, 1u);  // PCM
    Put16(out, channels);
    Put32(out, rate);
    // Stereo at 44100 Hz gives 176400.
    Put32(out, rate * channels * 2u); // bytes per second
    Put16(out, channels * 2u);        // bytes per frame
    Put16(out, 16u);                  // bits per sample
    out += "data";
    Put32(out, dataBytes);
    if (valid) {
        // The cast keeps the two's complement bits: -2 becomes 0xFFFE, stored as FE FF.
        for (const int16_t s : clip.samples)
            Put16(out, static_cast<uint16_t>(s));
    }
    return out;
}

} // namespace vx::art
