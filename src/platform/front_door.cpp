#include "platform/front_door.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace vx::platform {

namespace {

constexpr char kKnock = 'k', kHeard = 'h';

// An abstract socket's address (no file to leave behind, to clean up or to be refused in a folder): the
// user and a digest of the folder's absolute path, which every version of the game makes alike.
sockaddr_un AddressOf(const std::filesystem::path& folder, socklen_t& length) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::weakly_canonical(folder, ec);
    if (ec) absolute = std::filesystem::absolute(folder, ec);
    uint64_t digest = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : absolute.lexically_normal().string()) {
        digest ^= c;
        digest *= 1099511628211ull;
    }
    char name[64];
    const int n = std::snprintf(name, sizeof name, "vexilor-%u-%016llx", static_cast<unsigned>(::getuid()),
                                static_cast<unsigned long long>(digest));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name, static_cast<std::size_t>(n)); // sun_path[0] = 0: abstract
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<std::size_t>(n));
    return address;
}

bool SameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

} // namespace

FrontDoor::~FrontDoor() {
    if (_fd >= 0) ::close(_fd);
}

bool FrontDoor::Open(const std::filesystem::path& folder) {
    if (_fd >= 0) return true;
    socklen_t length = 0;
    const sockaddr_un address = AddressOf(folder, length);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return false;
    }
    _fd = fd;
    return true;
}

bool FrontDoor::Knocked() {
    if (_fd < 0) return false;
    bool knocked = false;
    for (;;) {
        const int visitor = ::accept4(_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (visitor < 0) break; // none waiting (or one that already left)
        char c = 0;
        // The knock is sent with the connection: a visitor that sends nothing at once is no knock.
        pollfd p{visitor, POLLIN, 0};
        if (SameUser(visitor) && ::poll(&p, 1, 50) == 1 && ::read(visitor, &c, 1) == 1 && c == kKnock) {
            knocked = true;
            const ssize_t sent = ::send(visitor, &kHeard, 1, MSG_NOSIGNAL);
            (void)sent; // a visitor gone already was told nothing
        }
        ::close(visitor);
    }
    return knocked;
}

bool FrontDoor::Knock(const std::filesystem::path& folder) {
    socklen_t length = 0;
    const sockaddr_un address = AddressOf(folder, length);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool heard = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && SameUser(fd) &&
        ::send(fd, &kKnock, 1, MSG_NOSIGNAL) == 1) {
        // The game answers between two of its frames; a game that hangs is no game to bring forward.
        pollfd p{fd, POLLIN, 0};
        char c = 0;
        heard = ::poll(&p, 1, 1000) == 1 && ::read(fd, &c, 1) == 1 && c == kHeard;
    }
    ::close(fd);
    return heard;
}

} // namespace vx::platform
