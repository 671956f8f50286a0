#pragma once
// SDL's audio device behind the game's audio seam, mixed here: every clip synthesised in code. Effects have
// a voice each, so that a clip restarts when played again; one music loop plays at a time, under them. The
// device opens and the clips are made after the first frame is shown, a few milliseconds a frame, so that
// neither the audio system nor the synthesis delays the first picture or holds a frame long.

#include <atomic>
#include <memory>
#include <vector>

#include "art/sound/synth.h"
#include "platform/audio.h"

namespace vx::host {

class SdlAudio final : public platform::Audio {
public:
    SdlAudio();
    // Closes the device, which waits for its last buffer, unless Leave() came first.
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the audio device; with none, the game runs silent after one log line.
    void Start();
    // Opens the device when it is time to try: at once the first time, then only when the system says a
    // device came (`deviceAdded`) or at a slow back-off (30 s, doubled up to 10 minutes), so that a machine
    // without sound neither floods the log nor spends a frame on it. `now` is in seconds.
    void StartWhenDue(double now, bool deviceAdded);
    bool open() const { return _device != 0; }
    int attempts() const { return _attempts; } // times the device was asked for
    void Play(int clip, bool loop) override;
    void Stop(int clip) override;
    bool IsPlaying(int clip) override;
    void SetVolume(platform::AudioGroup group, float level) override;
    // Works a few milliseconds at the clips still missing, the one being made first, and starts each clip
    // made that was asked for meanwhile.
    void MakePendingClips();
    // Every clip is made (or could not be), or there is no device to make them for.
    bool complete() const;
    // For a program about to exit: silences the device and leaves it to end with the process, since
    // closing it waits for the audio thread to drain its buffer.
    void Leave();

private:
    struct Clip {
        std::vector<int16_t> frames; // interleaved stereo at the device's rate
        bool music = false;
    };
    struct Voice {
        const Clip* clip = nullptr;
        std::size_t at = 0; // the next sample
        bool loop = false;
    };
    static void Mix(void* self, uint8_t* stream, int bytes);
    void MixInto(int16_t* out, std::size_t samples);
    // Puts a clip made into place; false when it came out empty.
    bool Finish(int clip, const art::AudioClip& made);

    uint32_t _device = 0;
    int _rate = 0;
    int _attempts = 0;
    double _retryAt = 0;     // StartWhenDue's next try
    double _retryAfter = 30; // ... and the wait after that one fails
    bool _left = false;
    std::vector<std::unique_ptr<const Clip>> _clips;
    std::vector<bool> _failed;  // clips that could not be made, not tried again
    std::vector<Voice> _voices; // one an effect; the music's is its own
    Voice _music;
    int _playingMusic = -1;
    std::vector<int> _pending; // -1 none, 0 once, 1 looped: asked for before the clip existed
    std::unique_ptr<art::ClipSteps> _making;
    int _makingClip = -1;
    std::vector<int32_t> _mix; // the callback's sums
    // The players' levels, of 128, read by the callback.
    std::atomic<int> _effectsLevel{128}, _musicLevel{128};
};

} // namespace vx::host
