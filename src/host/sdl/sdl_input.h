#pragma once
// Keyboard and game pad events as the game's keys, by the names SDL gives them (engine/keys.h): the window
// and the web page read their keys the same way.

#include <SDL.h>

#include <map>

#include "engine/input.h"

namespace vx::host {

// A key or pad button pressed in the event, pressed on the frame's input; true if it meant something. A held
// arrow repeats, as a focus moving along a row should; nothing else does.
bool PressFromEvent(Input& input, const SDL_Event& event);

// The text of a text input event typed on the frame's input.
void TypeFromEvent(Input& input, const SDL_Event& event);

// Takes the next event off SDL's queue, unless it is a press that would overwrite one the frame already has:
// the game reads one press a frame, so a second tap within one long frame waits on the queue for the next
// frame rather than replacing the first. `isPress` says which events are presses for this host. Call
// SDL_PumpEvents once before a frame's loop.
bool NextEvent(SDL_Event& event, const Input& input, bool (*isPress)(const SDL_Event&));

// The game pads plugged in, opened as they come (and on the first call, those already there) and closed as
// they go. The game controller system starts on the first call, so that a start need not wait for it.
class GamePads {
public:
    GamePads() = default;
    ~GamePads();
    GamePads(const GamePads&) = delete;
    GamePads& operator=(const GamePads&) = delete;

    void Start();
    void Handle(const SDL_Event& event);
    int count() const { return static_cast<int>(_open.size()); }

private:
    void Open(int deviceIndex);
    bool _started = false;
    std::map<SDL_JoystickID, SDL_GameController*> _open;
};

} // namespace vx::host
