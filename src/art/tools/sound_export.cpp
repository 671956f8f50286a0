// Writes every synthesised clip as a WAV file, to listen to and to analyse:
//   sound_export OUT_DIR
// Prints each clip's length, level and the time it took to make.

#include "art/sound/synth.h"
#include "art/sound/wav.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The position in this list is the clip's type number, so type 0 is written as 0_TubeClick.wav. A
// new type needs its name at the matching place: an entry left out is null, and the path built in
// main needs a real string.
const char* const kNames[vx::art::kSoundTypeCount] = {
    "TubeClick",       "TubeSecondClick",  "TubeCompletedRocketHead", "TubeCompletedLaunch",
    "BackgroundMusic", "FirstScreenMusic", "LastSecondsSound",        "GetExtraTimeSound",
    "FailGame",        "WinSound",         "ChestOpenSound",          "CoinSound",
    "MoveRefused",
};

// Full scale, 1.0, gives 0 dB and 0.5 gives about -6.0. Silence gets a floor of -200, since the
// logarithm of zero is minus infinity.
double Db(double x) {
    return x > 0.0 ? 20.0 * std::log10(x) : -200.0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    int failures = 0;
    for (int type = 0; type < vx::art::kSoundTypeCount; ++type) {
        // The clock spans the synthesis alone; measuring, encoding and writing come after it is
        // read again.
        const auto begin = std::chrono::steady_clock::now();
        const vx::art::AudioClip clip = vx::art::SynthesizeClip(type);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        double peak = 0.0;
        double sum = 0.0;
        for (const int16_t s : clip.samples) {
            // Dividing by 32768 maps the lowest 16-bit sample to exactly -1.0, so the peak stays
            // within 1.0 and its level at or below 0 dB.
            const double x = s / 32768.0;
            peak = std::max(peak, std::fabs(x));
            sum += x * x;
        }
        const double rms =
            clip.samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(clip.samples.size()));
        // The sample count covers all channels together: 88200 samples in two channels at 44100 Hz
        // last one second.
        const double seconds =
            static_cast<double>(clip.samples.size()) / clip.channels / static_cast<double>(clip.sampleRate);
        const std::string path = dir + "/" + std::to_string(type) + "_" + kNames[type] + ".wav";
        std::ofstream file(path, std::ios::binary);
        const std::string wav = vx::art::EncodeWav(clip);
        file.write(wav.data(), static_cast<std::streamsize>(wav.size()));
        // A file that could not be opened, as when OUT_DIR does not exist, also ends up here; the
        // remaining clips are still tried.
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ++failures;
            continue;
        }
        std::printf("%-26s %6.3f s  %d Hz x%d  peak %6.1f dBFS  rms %6.1f dBFS  %6.2f ms\n", kNames[type],
                    seconds, clip.sampleRate, clip.channels, Db(peak), Db(rms), ms);
    }
    return failures == 0 ? 0 : 1;
}
