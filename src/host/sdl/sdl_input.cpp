/*
 * Turns SDL's keyboard, text and game pad events into presses and typed characters on one frame's
 * Input. Events taken with NextEvent can go to PressFromEvent, TypeFromEvent and GamePads::Handle
 * in turn. GamePads owns the opened controllers, keyed by instance id, from Start until a pad is
 * unplugged or the object is destroyed.
 */
#include "host/sdl/sdl_input.h"

#include <string>

#include "engine/keys.h"
#include "platform/log.h"

namespace vx::host {

bool PressFromEvent(Input& input, const SDL_Event& event) {
    std::optional<KeyMeaning> meaning;
    if (event.type == SDL_KEYDOWN) {
        const SDL_Keysym& key = event.key.keysym;
        const std::string name = SDL_GetKeyName(key.sym); // a buffer the next call overwrites
        meaning = KeyOf({name, SDL_GetScancodeName(key.scancode), (key.mod & KMOD_CTRL) != 0});
        // Of the repeats a held key sends, arrows that do not mean back pass; a held Enter counts
        // once.
        if (meaning && event.key.repeat) {
            const bool arrow = !meaning->back && (meaning->key == Key::Left || meaning->key == Key::Right ||
                                                  meaning->key == Key::Up || meaning->key == Key::Down);
            if (!arrow) return false;
        }
    } else if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        const char* name =
            SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button));
        if (name) meaning = PadButtonByName(name);
    }
    if (!meaning) return false;
    Press(input, *meaning);
    return true;
}

void TypeFromEvent(Input& input, const SDL_Event& event) {
    if (event.type != SDL_TEXTINPUT) return;
    // SDL's text is UTF-8, so an accented letter comes as two or more calls of Type.
    for (const char* c = event.text.text; *c; ++c)
        input.Type(*c);
}

GamePads::~GamePads() {
    // The pads are closed before the subsystem they belong to is shut down.
    for (auto& [id, pad] : _open)
        SDL_GameControllerClose(pad);
    if (_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GamePads::Start() {
    if (_started) return;
    _started = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("input: no game pads (") + SDL_GetError() + ")");
        // Cleared again, so a later Start tries once more and Handle ignores device events
        // meanwhile.
        _started = false;
        return;
    }
    // Pads already plugged in come as added events too; opening twice is harmless, it is the same pad.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        Open(i);
}

void GamePads::Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // Device indices shift as pads come and go; the instance id stays with the pad, so it tells a
    // second opening.
    if (_open.count(id)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
        _open[id] = pad;
        const char* name = SDL_GameControllerName(pad);
        Log::Info(std::string("input: game pad ") + (name ? name : "without a name"));
    }
}

void GamePads::Handle(const SDL_Event& event) {
    if (!_started) return;
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        Open(event.cdevice.which);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        // On removal `which` is an instance id, while on arrival it is a device index.
        auto it = _open.find(event.cdevice.which);
        if (it != _open.end()) {
            SDL_GameControllerClose(it->second);
            _open.erase(it);
        }
    }
}

bool NextEvent(SDL_Event& event, const Input& input, bool (*isPress)(const SDL_Event&)) {
    // Peeking leaves a refused press at the head of the queue, so later events wait behind it in
    // order.
    if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) < 1) return false;
    // A release alone counts too: a press after it in the same frame would read as a tap where it went down.
    if ((input.pointerDown || input.pointerUp) && isPress(event)) return false;
    return SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}

} // namespace vx::host
