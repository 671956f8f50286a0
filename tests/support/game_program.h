#pragma once
// The whole game program run as a player or a shell would run it: its exit code and what it printed.

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vx::testing {

inline const std::filesystem::path kGameProgram = std::filesystem::path(VX_BINARY_DIR) / "app" / "vexilor";

struct GameRun {
    int exitCode = -1;
    std::string out, err;
};

// Runs the game with `args` in `work` (where its output is kept); `fileSizeLimit` > 0 caps the size of any
// file it writes, as a full disk would; `user` > 0 runs it as that user (the caller is root); `input` is its
// standard input.
inline GameRun RunGame(const std::vector<std::string>& args, const std::filesystem::path& work,
                       rlim_t fileSizeLimit = 0, uid_t user = 0,
                       const std::filesystem::path& input = "/dev/null") {
    const std::filesystem::path out = work / "out.txt", err = work / "err.txt";
    std::fflush(nullptr); // the child must not print what this process has buffered
    pid_t child = fork();
    if (child == 0) {
        if (fileSizeLimit > 0) {
            signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of killing the process
            rlimit limit{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (!freopen(input.c_str(), "r", stdin) || !freopen(out.c_str(), "w", stdout) ||
            !freopen(err.c_str(), "w", stderr))
            _exit(126);
        if (user > 0 && (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)) _exit(125);
        // A window, where one is asked for, on SDL's drivers that need no display or sound card.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv{const_cast<char*>(kGameProgram.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(kGameProgram.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    GameRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

} // namespace vx::testing
