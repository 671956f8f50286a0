// The program on a desktop, as a player starts it: what --help offers, what a run prints, and what a window
// manager makes of its window.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_session.h"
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

} // namespace
} // namespace vx::app
