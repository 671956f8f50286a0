#include "host/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "art/sound/synth.h"
#include "art/sound/wav.h"
#include "platform/log.h"

namespace vx::host {
namespace {
constexpr int kClipCount = 12;
}

SdlAudio::SdlAudio()
    : _chunks(kClipCount, nullptr), _music(kClipCount, nullptr), _musicWav(kClipCount),
      _pendingLoop(kClipCount, -1) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no audio device (") + SDL_GetError() + "); the game runs silent");
        return;
    }
    // The music loops are made at this rate in 16-bit stereo: opened the same, they need no conversion, whose
    // buffers would cost tens of megabytes at start-up; the short effects are converted instead.
    if (Mix_OpenAudio(art::kMusicSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning(std::string("audio: cannot open the mixer (") + Mix_GetError() +
                     "); the game runs silent");
        return;
    }
    Mix_AllocateChannels(kClipCount + 4);
    _open = true;
    // Effects are short and cheap to make; the music loops wait until the first frame is on screen.
    for (int clip = 0; clip < kClipCount; ++clip)
        if (!art::IsMusic(clip)) Ensure(clip);
}

SdlAudio::~SdlAudio() {
    if (!_open) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (Mix_Chunk* c : _chunks)
        if (c) Mix_FreeChunk(c);
    for (Mix_Music* m : _music)
        if (m) Mix_FreeMusic(m);
    Mix_CloseAudio();
}

bool SdlAudio::Ensure(int clip) {
    if (!_open || clip < 0 || clip >= kClipCount) return false;
    const auto i = static_cast<std::size_t>(clip);
    if (_chunks[i] || _music[i]) return true;
    std::string wav;
    {
        // The samples go as soon as they are WAV bytes: at start-up every copy counts.
        art::AudioClip pcm = art::SynthesizeClip(clip);
        wav = art::EncodeWav(pcm);
    }
    if (art::IsMusic(clip)) {
        _musicWav[i] = std::move(wav); // the stream reads these bytes as it plays
        SDL_RWops* rw = SDL_RWFromConstMem(_musicWav[i].data(), static_cast<int>(_musicWav[i].size()));
        _music[i] = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!_music[i]) {
            Log::Warning("audio: music " + std::to_string(clip) + " could not be loaded: " + Mix_GetError());
            _musicWav[i].clear();
            return false;
        }
        return true;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        Log::Warning("audio: clip " + std::to_string(clip) + " could not be loaded: " + Mix_GetError());
        return false;
    }
    Mix_VolumeChunk(chunk, static_cast<int>(MIX_MAX_VOLUME * platform::kEffectsGain + 0.5f));
    _chunks[i] = chunk;
    return true;
}

void SdlAudio::Play(int clip, bool loop) {
    if (!_open || clip < 0 || clip >= kClipCount) return;
    const auto i = static_cast<std::size_t>(clip);
    if (_music[i]) {
        // Music sits under the effects.
        Mix_VolumeMusic(static_cast<int>(MIX_MAX_VOLUME * platform::kMusicGain + 0.5f));
        Mix_PlayMusic(_music[i], loop ? -1 : 0);
        _playingMusic = clip;
        return;
    }
    if (!_chunks[i]) {
        _pendingLoop[i] = loop ? 1 : 0;
        return;
    }
    Mix_PlayChannel(clip, _chunks[i], loop ? -1 : 0);
}

void SdlAudio::Stop(int clip) {
    if (!_open || clip < 0 || clip >= kClipCount) return;
    _pendingLoop[static_cast<std::size_t>(clip)] = -1;
    if (_music[static_cast<std::size_t>(clip)]) {
        if (_playingMusic == clip) Mix_HaltMusic();
        if (_playingMusic == clip) _playingMusic = -1;
        return;
    }
    Mix_HaltChannel(clip);
}

bool SdlAudio::IsPlaying(int clip) {
    if (!_open || clip < 0 || clip >= kClipCount) return false;
    if (_music[static_cast<std::size_t>(clip)]) return _playingMusic == clip && Mix_PlayingMusic() != 0;
    return Mix_Playing(clip) != 0 || _pendingLoop[static_cast<std::size_t>(clip)] >= 0;
}

void SdlAudio::MakePendingClips() {
    if (!_open) return;
    for (int clip = 0; clip < kClipCount; ++clip) {
        if (_chunks[static_cast<std::size_t>(clip)] || _music[static_cast<std::size_t>(clip)]) continue;
        if (!Ensure(clip)) continue;
        int pending = _pendingLoop[static_cast<std::size_t>(clip)];
        _pendingLoop[static_cast<std::size_t>(clip)] = -1;
        if (pending >= 0) Play(clip, pending == 1);
        return; // one clip per call, so no single frame stalls long
    }
}

} // namespace vx::host
