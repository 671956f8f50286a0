/*
 * Writes a configuration file, forks dbus-daemon on it and blocks until the daemon has printed its
 * address or gone; destruction ends the daemon and reaps it.
 */
#pragma once
// A real session bus for a test: dbus-daemon on a socket in a folder of its own, with no service activation.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vx::testing {

class PrivateBus {
public:
    explicit PrivateBus(const std::filesystem::path& dir) {
        const std::filesystem::path config = dir / "bus.conf";
        // The stream is a temporary, so the file is flushed and closed before the daemon reads it.
        std::ofstream(config)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir="
            << dir.string()
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy></busconfig>\n";
        int out[2];
        if (pipe(out) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(out[1], 1);
            if (int null = open("/dev/null", O_WRONLY); null >= 0) dup2(null, 2);
            close(out[0]);
            const std::string arg = "--config-file=" + config.string();
            execlp("dbus-daemon", "dbus-daemon", arg.c_str(), "--nofork", "--print-address=1", nullptr);
            // _exit skips the exit handlers and buffered output inherited from the test process.
            _exit(127);
        }
        // With this end still open here, the read below would never see an end if the daemon
        // failed to start.
        close(out[1]);
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            address.push_back(c);
        close(out[0]);
    }
    ~PrivateBus() {
        // -1 means no child, and kill(-1, ...) would signal every process this one may signal.
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    std::string address; // empty when the daemon did not start

private:
    pid_t _pid = -1;
};

} // namespace vx::testing
