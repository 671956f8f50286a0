// The program on a desktop, as a player starts it: what --help offers, what a run prints, and what a window
// manager makes of its window.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "platform/data_folder_lock.h"
#include "platform/desktop_folders.h"
#include "platform/version.h"
#include "support/x_server.h"

namespace vx::app {
namespace {

const std::filesystem::path kGame = std::filesystem::path(VX_BINARY_DIR) / "app" / "vexilor";

struct Ran {
    int status = -1;
    std::string output; // standard output and error together
};

// The program with `args` under `env` (assignments a shell takes, such as SDL_VIDEODRIVER=dummy).
Ran Launch(const std::string& env, const std::string& args) {
    const std::string cmd = "env " + env + " '" + kGame.string() + "' " + args + " 2>&1";
    Ran ran;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return ran;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        ran.output.append(buffer, n);
    const int status = pclose(pipe);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

struct Folder {
    Folder() : path(MakeTemporaryDataDir()) {}
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

const std::string kWindow = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";

TEST(CommandLine, HelpOffersThePlayersOptionsFirstAndTheShortFormsWork) {
    const Ran help = Launch("", "--help");
    ASSERT_EQ(help.status, 0);
    EXPECT_EQ(Launch("", "-h").output, help.output);
    const std::size_t developer = help.output.find("Developer options");
    ASSERT_NE(developer, std::string::npos) << help.output;
    for (const char* option :
         {"--fullscreen", "--windowed", "--device", "--language", "--data-dir", "--version", "--verbose"}) {
        const std::size_t at = help.output.find(option);
        EXPECT_LT(at, developer) << option << " is a player's option";
    }
    for (const char* option : {"--headless", "--script", "--bot", "--monkey", "--screenshot", "--seed"})
        EXPECT_GT(help.output.find(option), developer) << option << " is a developer's option";
    for (const char* version : {"-v", "--version"}) {
        const Ran ran = Launch("", version);
        EXPECT_EQ(ran.status, 0);
        EXPECT_EQ(ran.output, std::string("vexilor ") + kVersion + "\n") << version;
    }
    const Ran wrong = Launch("", "--no-such-option");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.output.find("unknown argument: --no-such-option"), std::string::npos);
}

// A normal run says nothing but its warnings and errors; --verbose says the rest.
TEST(CommandLine, AWindowsRunPrintsOnlyWarningsUnlessVerbose) {
    Folder folder;
    const std::string args = "--data-dir '" + folder.path.string() + "' --frames 60";
    const Ran quiet = Launch(kWindow, args);
    ASSERT_EQ(quiet.status, 0) << quiet.output;
    std::istringstream lines(quiet.output);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.rfind("warning: ", 0) == 0 || line.rfind("error: ", 0) == 0) << line;
    const Ran verbose = Launch(kWindow, args + " --verbose");
    ASSERT_EQ(verbose.status, 0) << verbose.output;
    EXPECT_NE(verbose.output.find("window: 60 frames"), std::string::npos) << verbose.output;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Under a window manager a window asked for at a point gets its frame there: the place kept is the frame's,
// so that five reopenings find the window where it was, not a title bar's height lower each time.
TEST(Desktop, UnderAWindowManagerTheWindowReopensWhereItWasLeft) {
    testing::XServer x;
    ASSERT_FALSE(x.display.empty()) << "no X server (Xvfb) could start";
    ASSERT_TRUE(x.managed) << "no window manager (openbox)";
    Folder folder;
    const std::filesystem::path kept = folder.path / "window.json";
    const std::string place = R"({"fullscreen":false,"height":700,"width":400,"x":100,"y":80})";
    std::ofstream(kept) << place << "\n";
    for (int run = 1; run <= 5; ++run) {
        const Ran ran = Launch("DISPLAY=" + x.display + " SDL_AUDIODRIVER=dummy timeout 60",
                               "--data-dir '" + folder.path.string() + "' --frames 30");
        ASSERT_EQ(ran.status, 0) << ran.output;
        EXPECT_EQ(ReadFile(kept), place + "\n") << "run " << run;
    }
}

TEST(DesktopFolders, FollowTheXdgBaseDirectories) {
    struct Row {
        std::map<std::string, std::string> env;
        const char *data, *cache, *legacy;
    };
    const Row rows[] = {
        {{{"HOME", "/home/p"}}, "/home/p/.local/share/vexilor", "/home/p/.cache/vexilor",
         "/home/p/.local/share/Vexilor/Vexilor"},
        {{{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CACHE_HOME", "/c"}}, "/d/vexilor", "/c/vexilor",
         "/d/Vexilor/Vexilor"},
        {{{"HOME", "/home/p"}, {"XDG_DATA_HOME", "relative"}, {"XDG_CACHE_HOME", ""}},
         "/home/p/.local/share/vexilor", "/home/p/.cache/vexilor", "/home/p/.local/share/Vexilor/Vexilor"},
        {{}, "", "", ""},
    };
    for (const Row& r : rows) {
        const platform::DesktopFolders f = platform::DesktopFoldersFrom([&](const char* name) -> const char* {
            const auto it = r.env.find(name);
            return it == r.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(f.data, r.data);
        EXPECT_EQ(f.cache, r.cache);
        EXPECT_EQ(f.legacy, r.legacy);
    }
}

// A player's folder of an earlier version ($XDG_DATA_HOME/Vexilor/Vexilor, pictures and all) is moved to
// $XDG_DATA_HOME/vexilor at the first start, with one line, and nothing of the progress is lost; the
// pictures are made again in the cache folder. Not while an earlier version's game still runs on it.
TEST(Desktop, AnEarlierVersionsFolderIsMovedOverOnceWithNothingLost) {
    Folder home;
    const std::filesystem::path old = home.path / ".local/share/Vexilor/Vexilor",
                                now = home.path / ".local/share/vexilor", cache = home.path / ".cache/vexilor";
    const std::filesystem::path script = home.path / "progress.vxs";
    std::ofstream(script) << "store set Level 7\nstore set Gold 1234\nstart\n";
    ASSERT_EQ(Launch("", "--headless --quiet --data-dir '" + old.string() + "' --script '" + script.string() + "'")
                  .status,
              0);
    std::ofstream(old / "window.json") << R"({"x":10,"y":20,"width":300,"height":500})";
    std::filesystem::create_directories(old / "rasters");
    std::ofstream(old / "rasters" / "0123456789abcdef.raster") << "a picture";
    const std::string env = "-u XDG_DATA_HOME -u XDG_CACHE_HOME " + kWindow + " HOME='" + home.path.string() + "'";
    {
        // An earlier version's game holds it: it stays where it is, in use.
        platform::DataFolderLock earlier;
        std::string why;
        ASSERT_EQ(earlier.Take(old, why), platform::DataFolderLock::Outcome::Taken);
        const Ran held = Launch(env, "--frames 5");
        EXPECT_EQ(held.status, 3) << held.output;
        EXPECT_TRUE(std::filesystem::exists(old / "vexilor.db"));
        EXPECT_FALSE(std::filesystem::exists(now));
    }
    const Ran first = Launch(env, "--frames 30");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(first.output, "warning: data folder: moved " + old.string() + " to " + now.string() +
                                "; the pictures it kept are made again in " + cache.string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(old.parent_path()));
    EXPECT_EQ(ReadFile(now / "window.json"), R"({"fullscreen":false,"height":500,"width":300,"x":10,"y":20})"
                                                 "\n");
    EXPECT_FALSE(std::filesystem::exists(now / "rasters"));
    EXPECT_FALSE(std::filesystem::is_empty(cache / "rasters")) << "the pictures, made again";
    const Ran second = Launch(env, "--frames 5");
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.output, "") << "moved once";
    std::ofstream(script) << "start\nexpect store Level 7\nexpect store Gold 1234\n";
    const Ran kept = Launch("", "--headless --quiet --data-dir '" + now.string() + "' --script '" + script.string() + "'");
    EXPECT_EQ(kept.status, 0) << kept.output;
}

// The program started in the background with `env`, ended (SIGTERM, as a desktop's logout) when it goes.
struct Running {
    Running(const std::string& env, const std::string& args) {
        const std::string cmd = "exec env " + env + " '" + kGame.string() + "' " + args + " >/dev/null 2>&1";
        pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Running() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    pid_t pid = -1;
};

// The first line a shell command prints.
std::string FirstLine(const std::string& cmd) {
    std::string out;
    if (FILE* pipe = popen((cmd + " 2>/dev/null").c_str(), "r")) {
        char line[256];
        if (std::fgets(line, sizeof line, pipe)) out = line;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

template <class Ready> bool WaitFor(Ready ready, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The process whose window has the desktop's focus, as the window manager says.
std::string ActivePid() {
    return FirstLine("xdotool getactivewindow getwindowpid");
}

// A second start from a menu on the progress a running game holds brings that game's window to the front
// (even from behind another window, even minimised), and ends at once with nothing to say.
TEST(Desktop, ASecondStartBringsTheRunningGamesWindowToTheFront) {
    testing::XServer x;
    ASSERT_TRUE(x.managed) << "no X server with a window manager (Xvfb, openbox)";
    Folder first, other;
    const std::string env = "DISPLAY=" + x.display + " SDL_AUDIODRIVER=dummy";
    Running game(env, "--data-dir '" + first.path.string() + "' --seconds 120");
    ASSERT_TRUE(WaitFor([&] { return ActivePid() == std::to_string(game.pid); })) << "the game's window";
    Running another(env, "--data-dir '" + other.path.string() + "' --seconds 120");
    ASSERT_TRUE(WaitFor([&] { return ActivePid() == std::to_string(another.pid); })) << "a window over it";
    for (const bool minimised : {false, true}) {
        if (minimised) {
            ASSERT_EQ(std::system("xdotool getactivewindow windowminimize >/dev/null 2>&1"), 0);
            ASSERT_TRUE(WaitFor([&] { return ActivePid() != std::to_string(game.pid); }));
        }
        const Ran second = Launch(env + " timeout 20", "--data-dir '" + first.path.string() + "'");
        EXPECT_EQ(second.status, 0) << second.output;
        EXPECT_EQ(second.output, "");
        EXPECT_TRUE(WaitFor([&] { return ActivePid() == std::to_string(game.pid); }, 5))
            << "the running game's window in front" << (minimised ? ", minimised before" : "");
    }
}

// Where the running game has no window to bring forward (a run without one holds the folder), the second
// start says why in a message box as well as on standard error, and ends with status 3 once it is closed.
TEST(Desktop, ASecondStartThatCannotReachTheGameSaysWhyInAMessageBox) {
    testing::XServer x;
    ASSERT_TRUE(x.managed) << "no X server with a window manager (Xvfb, openbox)";
    Folder folder;
    const std::string env = "DISPLAY=" + x.display + " SDL_AUDIODRIVER=dummy";
    Running holder("SDL_VIDEODRIVER=dummy", "--headless --data-dir '" + folder.path.string() + "' --seconds 100000");
    ASSERT_TRUE(WaitFor([&] {
        std::error_code ec;
        return std::filesystem::file_size(folder.path / "vexilor.lock", ec) > 0 && !ec;
    }));
    Ran second;
    std::thread start([&] { second = Launch(env + " timeout 30", "--data-dir '" + folder.path.string() + "'"); });
    // The box is a window of its own, titled as the game and given the focus; Return presses its button.
    const bool shown = WaitFor([] { return FirstLine("xdotool getactivewindow getwindowname") == "Vexilor"; });
    if (shown) {
        EXPECT_EQ(std::system("xdotool key Return"), 0);
    }
    start.join();
    EXPECT_TRUE(shown) << "a message box";
    EXPECT_EQ(second.status, 3) << second.output;
    EXPECT_NE(second.output.find("is using " + folder.path.string()), std::string::npos) << second.output;
}

} // namespace
} // namespace vx::app
