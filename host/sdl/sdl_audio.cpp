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

SdlAudio::SdlAudio() : _chunks(kClipCount, nullptr), _pendingLoop(kClipCount, -1) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no audio device (") + SDL_GetError() + "); the game runs silent");
        return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning(std::string("audio: cannot open the mixer (") + Mix_GetError() + "); the game runs silent");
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
    for (Mix_Chunk* c : _chunks)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
}

bool SdlAudio::Ensure(int clip) {
    if (!_open || clip < 0 || clip >= kClipCount) return false;
    if (_chunks[static_cast<std::size_t>(clip)]) return true;
    art::AudioClip pcm = art::SynthesizeClip(clip);
    std::string wav = art::EncodeWav(pcm);
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        Log::Warning("audio: clip " + std::to_string(clip) + " could not be loaded: " + Mix_GetError());
        return false;
    }
    // Music sits under the effects.
    Mix_VolumeChunk(chunk, art::IsMusic(clip) ? MIX_MAX_VOLUME * 3 / 4 : MIX_MAX_VOLUME);
    _chunks[static_cast<std::size_t>(clip)] = chunk;
    return true;
}

void SdlAudio::Play(int clip, bool loop) {
    if (!_open || clip < 0 || clip >= kClipCount) return;
    if (!_chunks[static_cast<std::size_t>(clip)]) {
        _pendingLoop[static_cast<std::size_t>(clip)] = loop ? 1 : 0;
        return;
    }
    Mix_PlayChannel(clip, _chunks[static_cast<std::size_t>(clip)], loop ? -1 : 0);
}

void SdlAudio::Stop(int clip) {
    if (!_open || clip < 0 || clip >= kClipCount) return;
    _pendingLoop[static_cast<std::size_t>(clip)] = -1;
    Mix_HaltChannel(clip);
}

bool SdlAudio::IsPlaying(int clip) {
    if (!_open || clip < 0 || clip >= kClipCount) return false;
    return Mix_Playing(clip) != 0 || _pendingLoop[static_cast<std::size_t>(clip)] >= 0;
}

void SdlAudio::MakePendingClips() {
    if (!_open) return;
    for (int clip = 0; clip < kClipCount; ++clip) {
        if (_chunks[static_cast<std::size_t>(clip)]) continue;
        if (!Ensure(clip)) continue;
        int pending = _pendingLoop[static_cast<std::size_t>(clip)];
        _pendingLoop[static_cast<std::size_t>(clip)] = -1;
        if (pending >= 0) Play(clip, pending == 1);
        return; // one clip per call, so no single frame stalls long
    }
}

} // namespace vx::host
