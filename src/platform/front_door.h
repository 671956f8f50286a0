#pragma once
// How a second start of the game reaches the first: the game that holds a data folder listens on a local
// socket named after the folder (and the user), and a second start on the same folder knocks there, so that
// the running game's window comes to the front instead of a launcher's click doing nothing visible.
// Nothing but the knock crosses it, and only from the same user.

#include <filesystem>

namespace vx::platform {

class FrontDoor {
public:
    FrontDoor() = default;
    ~FrontDoor();
    FrontDoor(const FrontDoor&) = delete;
    FrontDoor& operator=(const FrontDoor&) = delete;

    // Listens for the game on `folder`; false when it cannot (another listens there, no sockets here).
    bool Open(const std::filesystem::path& folder);
    // Someone knocked since the last call (every knock waiting is answered). Never waits.
    bool Knocked();
    // Knocks at the door of the game on `folder`; true once that game said it heard, within a second.
    static bool Knock(const std::filesystem::path& folder);

private:
    int _fd = -1;
};

} // namespace vx::platform
