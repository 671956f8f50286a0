#pragma once
// Every sound of the game, synthesised in code: eleven short effects and two seamless music loops.
// Pure and deterministic (same samples every run); safe to call from a worker thread.

#include <cstdint>
#include <memory>
#include <vector>

namespace vx::art {

struct AudioClip {
    std::vector<int16_t> samples; // interleaved when channels > 1
    int sampleRate = 44100;
    int channels = 1;
    bool loop = false; // music: the last sample flows into the first
};

// Sound types by their game values: 0 TubeClick ... 11 CoinSound, 12 MoveRefused.
inline constexpr int kSoundTypeCount = 13;
inline constexpr int kBackgroundMusic = 4;
inline constexpr int kFirstScreenMusic = 5;
// The rate the music loops are made at (16-bit stereo); an output opened the same plays them unconverted.
inline constexpr int kMusicSampleRate = 32000;

inline bool IsMusic(int soundType) {
    return soundType == kBackgroundMusic || soundType == kFirstScreenMusic;
}

// Effects take about a millisecond each, a music loop some tens of milliseconds.
// An unknown type logs a warning and gives a short silent clip.
AudioClip SynthesizeClip(int soundType);

namespace sound {
class MusicSteps;
}

// The same clip made a step at a time, so that making a music loop need not hold one frame for its whole
// time: each step is a bar's notes or a stretch of an effect (a millisecond or a few in a web page, far
// less in a program); an effect is one step.
class ClipSteps {
public:
    explicit ClipSteps(int soundType);
    ~ClipSteps();
    ClipSteps(const ClipSteps&) = delete;
    ClipSteps& operator=(const ClipSteps&) = delete;
    // Does the next step; true once the clip is made.
    bool Step();
    // The clip, once made: the samples SynthesizeClip gives.
    AudioClip Take();

private:
    int _type;
    std::unique_ptr<sound::MusicSteps> _music;
    AudioClip _made;
    bool _done = false;
};

} // namespace vx::art
