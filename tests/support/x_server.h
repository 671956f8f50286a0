#pragma once
// A real X server (Xvfb) with a real window manager (openbox) for the tests that need what a desktop does to
// a window: frames, placement, raising. It takes the first free display of VX_TEST_DISPLAYS (default "123
// 124"), sets DISPLAY to it for the process, and ends both programs when it goes.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vx::testing {

class XServer {
public:
    // `width` x `height` pixels; with `windowManager`, openbox runs on it.
    explicit XServer(int width = 1280, int height = 1024, bool windowManager = true) {
        const char* list = std::getenv("VX_TEST_DISPLAYS");
        std::istringstream displays(list && *list ? list : "123 124");
        for (std::string number; displays >> number;) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + number) ||
                std::filesystem::exists("/tmp/.X" + number + "-lock"))
                continue;
            const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
            _server = Spawn({"Xvfb", ":" + number, "-screen", "0", screen, "-nolisten", "tcp"});
            if (_server <= 0) continue;
            if (!WaitFor([&] { return std::filesystem::exists("/tmp/.X11-unix/X" + number); })) {
                Stop(_server);
                continue;
            }
            display = ":" + number;
            setenv("DISPLAY", display.c_str(), 1);
            break;
        }
        if (display.empty() || !windowManager) return;
        // Up once its start-up command ran, which is after it took over the screen: a window mapped before
        // then may never be managed, and SDL waits for its mapping for ever.
        const std::filesystem::path ready =
            std::filesystem::temp_directory_path() / ("vexilor-wm-" + std::to_string(getpid()));
        std::filesystem::remove(ready);
        _manager = Spawn({"openbox", "--sm-disable", "--startup", "touch '" + ready.string() + "'"});
        managed = _manager > 0 && WaitFor([&] { return std::filesystem::exists(ready); });
        std::filesystem::remove(ready);
    }
    ~XServer() {
        Stop(_manager);
        Stop(_server);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    std::string display; // ":N"; empty when no X server could start
    bool managed = false; // the window manager runs

private:
    // Started as a child that ends with this process, even one killed before it could end them.
    static pid_t Spawn(const std::vector<std::string>& args) {
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid != 0) return pid;
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    template <class Ready> static bool WaitFor(Ready ready) {
        for (int i = 0; i < 100; ++i) {
            if (ready()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    static void Stop(pid_t pid) {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    pid_t _server = -1, _manager = -1;
};

} // namespace vx::testing
