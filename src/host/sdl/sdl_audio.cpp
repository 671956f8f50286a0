#include "host/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <string>

#include "platform/log.h"

namespace vx::host {
namespace {

constexpr int kClipCount = art::kSoundTypeCount;
// Of 128: the music sits under the effects.
constexpr int kEffectsVolume = static_cast<int>(128 * platform::kEffectsGain + 0.5f);
constexpr int kMusicVolume = static_cast<int>(128 * platform::kMusicGain + 0.5f);
constexpr Uint64 kMakeMilliseconds = 4; // of clip making a call

// A synthesised clip as interleaved stereo 16-bit samples at `rate`.
std::vector<int16_t> Converted(const art::AudioClip& pcm, int rate) {
    std::vector<int16_t> out;
    if (pcm.samples.empty() || pcm.channels <= 0 || pcm.sampleRate <= 0) return out;
    if (pcm.channels == 2 && pcm.sampleRate == rate) return pcm.samples;
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(pcm.channels),
                                                 pcm.sampleRate, AUDIO_S16SYS, 2, rate);
    if (!stream) return out;
    if (SDL_AudioStreamPut(stream, pcm.samples.data(),
                           static_cast<int>(pcm.samples.size() * sizeof(int16_t))) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
        out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(int16_t));
        const int got =
            SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * sizeof(int16_t)));
        out.resize(got > 0 ? static_cast<std::size_t>(got) / sizeof(int16_t) & ~std::size_t{1} : 0);
    }
    SDL_FreeAudioStream(stream);
    return out;
}

} // namespace

SdlAudio::SdlAudio()
    : _clips(kClipCount), _failed(kClipCount, false), _voices(kClipCount), _pending(kClipCount, -1) {}

SdlAudio::~SdlAudio() {
    if (_device && !_left) SDL_CloseAudioDevice(_device);
}

void SdlAudio::StartWhenDue(double now, bool deviceAdded) {
    if (_device || _left) return;
    if (_attempts > 0 && !deviceAdded && now < _retryAt) return;
    Start();
    if (_device) return;
    _retryAt = now + _retryAfter;
    _retryAfter = std::min(_retryAfter * 2, 600.0);
}

void SdlAudio::Start() {
    if (_device) return;
    // Said once: the later tries that fail the same way are no news.
    const bool first = _attempts++ == 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (first)
            Log::Warning(std::string("audio: no audio device (") + SDL_GetError() + "); the game runs silent");
        return;
    }
    // The music loops are made at this rate in stereo: opened the same, the device needs no conversion of
    // theirs; the short effects are converted once when made.
    SDL_AudioSpec want{};
    want.freq = art::kMusicSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::Mix;
    want.userdata = this;
    SDL_AudioSpec got{};
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (!_device) {
        if (first)
            Log::Warning(std::string("audio: cannot open the audio device (") + SDL_GetError() +
                         "); the game runs silent");
        return;
    }
    if (!first) Log::Info("audio: the audio device opened");
    _rate = got.freq;
    _mix.resize(static_cast<std::size_t>(got.samples) * 2);
    SDL_PauseAudioDevice(_device, 0);
}

void SdlAudio::Leave() {
    if (!_device || _left) return;
    SDL_PauseAudioDevice(_device, 1); // once it returns no mixing runs, nor will again
    _left = true;
}

bool SdlAudio::Finish(int clip, const art::AudioClip& made) {
    auto c = std::make_unique<Clip>();
    c->music = art::IsMusic(clip);
    c->frames = Converted(made, _rate);
    if (c->frames.empty()) {
        Log::Warning("audio: clip " + std::to_string(clip) + " could not be made");
        return false;
    }
    SDL_LockAudioDevice(_device);
    _clips[static_cast<std::size_t>(clip)] = std::move(c);
    SDL_UnlockAudioDevice(_device);
    return true;
}

void SdlAudio::Play(int clip, bool loop) {
    if (clip < 0 || clip >= kClipCount) return;
    const auto i = static_cast<std::size_t>(clip);
    const Clip* c = _clips[i].get();
    if (!_device || !c) {
        _pending[i] = loop ? 1 : 0; // played once it is made
        return;
    }
    SDL_LockAudioDevice(_device);
    if (c->music) {
        _music = {c, 0, loop};
        _playingMusic = clip;
    } else {
        _voices[i] = {c, 0, loop};
    }
    SDL_UnlockAudioDevice(_device);
}

void SdlAudio::Stop(int clip) {
    if (clip < 0 || clip >= kClipCount) return;
    const auto i = static_cast<std::size_t>(clip);
    _pending[i] = -1;
    if (!_device) return;
    SDL_LockAudioDevice(_device);
    if (_playingMusic == clip) {
        _music = {};
        _playingMusic = -1;
    }
    _voices[i] = {};
    SDL_UnlockAudioDevice(_device);
}

bool SdlAudio::IsPlaying(int clip) {
    if (clip < 0 || clip >= kClipCount) return false;
    const auto i = static_cast<std::size_t>(clip);
    if (_pending[i] >= 0) return true;
    if (!_device) return false;
    SDL_LockAudioDevice(_device);
    const bool playing = _playingMusic == clip ? _music.clip != nullptr : _voices[i].clip != nullptr;
    SDL_UnlockAudioDevice(_device);
    return playing;
}

void SdlAudio::SetVolume(platform::AudioGroup group, float level) {
    const int of128 = static_cast<int>(std::lround(std::clamp(level, 0.0f, 1.0f) * 128));
    (group == platform::AudioGroup::Music ? _musicLevel : _effectsLevel).store(of128);
}

void SdlAudio::MakePendingClips() {
    if (!_device || _left) return;
    // A few milliseconds a call, so that no frame stalls long: a step of a clip takes far less in a
    // program and at most a few in a web page.
    const Uint64 start = SDL_GetPerformanceCounter();
    const Uint64 budget = SDL_GetPerformanceFrequency() * kMakeMilliseconds / 1000;
    do {
        if (!_making) {
            // Effects first (short, and what a first tap plays), then the music loops.
            for (int pass = 0; pass < 2 && _makingClip < 0; ++pass)
                for (int clip = 0; clip < kClipCount && _makingClip < 0; ++clip) {
                    const auto i = static_cast<std::size_t>(clip);
                    if (!_clips[i] && !_failed[i] && art::IsMusic(clip) == (pass == 1)) _makingClip = clip;
                }
            if (_makingClip < 0) return;
            _making = std::make_unique<art::ClipSteps>(_makingClip);
        }
        if (!_making->Step()) continue;
        const int clip = _makingClip;
        const auto i = static_cast<std::size_t>(clip);
        if (!Finish(clip, _making->Take())) _failed[i] = true;
        _making.reset();
        _makingClip = -1;
#if defined(__GLIBC__)
        // A music loop is made in buffers several times its size: handed back to the system once freed, not
        // kept in the heap for the rest of the run.
        if (art::IsMusic(clip)) malloc_trim(0);
#endif
        const int pending = _pending[i];
        _pending[i] = -1;
        if (_clips[i] && pending >= 0) Play(clip, pending == 1);
    } while (SDL_GetPerformanceCounter() - start < budget);
}

bool SdlAudio::complete() const {
    if (!_device || _left) return true;
    for (std::size_t i = 0; i < _clips.size(); ++i)
        if (!_clips[i] && !_failed[i]) return false;
    return true;
}

void SdlAudio::Mix(void* self, uint8_t* stream, int bytes) {
    static_cast<SdlAudio*>(self)->MixInto(reinterpret_cast<int16_t*>(stream),
                                          static_cast<std::size_t>(bytes) / sizeof(int16_t));
}

void SdlAudio::MixInto(int16_t* out, std::size_t samples) {
    if (_mix.size() < samples) _mix.resize(samples); // only if the device changed its buffer
    std::fill(_mix.begin(), _mix.begin() + static_cast<std::ptrdiff_t>(samples), 0);
    auto add = [&](Voice& v, int volume) {
        std::size_t n = 0;
        while (v.clip && n < samples) {
            const std::vector<int16_t>& f = v.clip->frames;
            const std::size_t take = std::min(samples - n, f.size() - v.at);
            for (std::size_t k = 0; k < take; ++k)
                _mix[n + k] += f[v.at + k] * volume / 128;
            n += take;
            v.at += take;
            if (v.at >= f.size()) {
                if (v.loop)
                    v.at = 0;
                else
                    v = {};
            }
        }
    };
    const int effects = kEffectsVolume * _effectsLevel.load() / 128,
              music = kMusicVolume * _musicLevel.load() / 128;
    for (Voice& v : _voices)
        add(v, effects);
    add(_music, music);
    if (!_music.clip) _playingMusic = -1;
    for (std::size_t k = 0; k < samples; ++k)
        out[k] = static_cast<int16_t>(std::clamp<int32_t>(_mix[k], -32768, 32767));
}

} // namespace vx::host
