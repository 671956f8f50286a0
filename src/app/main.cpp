// vexilor: the game. With --headless it runs without a window at a fixed 60 frames per second, for scripts,
// the bot and measurements.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <unistd.h>
#include <string>
#include <vector>

#include "app/bot.h"
#include "app/game_session.h"
#include "app/monkey.h"
#include "app/options.h"
#include "app/progress_command.h"
#include "app/script_driver.h"
#include "host/sdl/sdl_host.h"
#include "platform/build_settings.h"
#include "platform/data_folder_lock.h"
#include "platform/desktop_folders.h"
#include "platform/front_door.h"
#include "platform/log.h"
#include "platform/version.h"

namespace {

using namespace vx;
using namespace vx::app;

struct TemporaryFolder {
    std::filesystem::path path;
    ~TemporaryFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

int RunHeadless(const Options& options) {
    TemporaryFolder temporary;
    std::filesystem::path dataDir = options.dataDir;
    if (dataDir.empty()) {
        // Runs without a window never touch the player's own progress unless told to.
        temporary.path = MakeTemporaryDataDir();
        dataDir = temporary.path;
    }
    if (options.monkey) {
        MonkeyOptions monkey;
        monkey.dataDir = dataDir;
        monkey.device = options.device;
        if (!options.language.empty()) monkey.language = options.language;
        monkey.seed = options.seed.value_or(1);
        if (options.seconds) monkey.seconds = *options.seconds;
        monkey.script = options.trace;
        monkey.build = options.build;
        return RunMonkey(monkey, std::cout, std::cerr);
    }
    if (!options.script.empty()) {
        ScriptDriver::Setup setup;
        setup.dataDir = dataDir;
        setup.device = options.device;
        if (!options.language.empty()) setup.language = options.language;
        setup.seed = options.seed;
        setup.traceStore = options.traceStore;
        setup.build = options.build;
        if (options.screenshot.empty()) return RunScriptFile(options.script, setup, std::cout, std::cerr);
        // A script that leads to the state to picture.
        ScriptDriver driver(setup, std::cout);
        int rc = RunScript(options.script, driver, std::cerr);
        if (rc != 0) return rc;
        if (!driver.session()) {
            std::fprintf(stderr, "vexilor: the script never started the game; nothing to picture\n");
            return 1;
        }
        return host::SaveScreenshot(driver.session()->View(), options.screenshot) ? 0 : 1;
    }

    SessionConfig config;
    config.dataDir = dataDir;
    config.device = *ParseDeviceProfile(options.device);
    if (!options.language.empty()) config.language = options.language;
    config.seed = options.seed;
    config.recordCalls = false; // a plain run, or the bot, asks nothing of the calls
    config.build = options.build;
    GameSession session(config);
    session.Step();

    if (options.bot) {
        BotOptions bot;
        bot.levels = options.levels;
        bot.wander = options.wander;
        bot.seed = options.seed.value_or(1);
        BotReport report = RunBot(session, bot, std::cout);
        return report.lost == 0 && report.stuck == 0 && report.levels == options.levels ? 0 : 1;
    }

    int64_t frames = options.screenshot.empty() ? 600 : 1;
    if (options.frames)
        frames = *options.frames;
    else if (options.seconds)
        frames = static_cast<int64_t>(*options.seconds * 60 + 0.5);
    session.StepFrames(frames);
    if (!options.screenshot.empty()) return host::SaveScreenshot(session.View(), options.screenshot) ? 0 : 1;
    std::printf("headless: %lld frames, %.1f s of game time, %zu objects\n", static_cast<long long>(frames),
                session.scene().clock().time, session.scene().liveObjectCount());
    return 0;
}

enum class Held { Taken, Elsewhere, Raised };

// One game per data folder: a second one would write its stale values over the first one's. A second start
// in a window brings the first one's window to the front instead; where it cannot, it says why in a message
// box too, since a launcher shows nothing of standard error.
Held TakeDataFolder(const std::string& folder, bool window, platform::DataFolderLock& lock) {
    std::string why;
    switch (lock.Take(folder, why)) {
    case platform::DataFolderLock::Outcome::Taken:
        return Held::Taken;
    case platform::DataFolderLock::Outcome::HeldElsewhere:
        if (window && platform::FrontDoor::Knock(folder)) {
            Log::Info("vexilor: the game already open on " + folder + " was brought to the front");
            return Held::Raised;
        }
        std::fprintf(stderr, "vexilor: %s; close that game first, or give another --data-dir\n",
                     Printable(why, 400).c_str());
        if (window)
            host::ShowMessage("Vexilor", "Vexilor is already running, but its window could not be brought\n"
                                         "to the front: " +
                                             PrintableWords(why, 200) +
                                             ".\n\nClose that game first, then start Vexilor again.");
        return Held::Elsewhere;
    case platform::DataFolderLock::Outcome::Unlockable:
        Log::Warning("data folder: " + why + "; a second game on it could not be told apart");
        return Held::Taken;
    case platform::DataFolderLock::Outcome::Refused:
        std::fprintf(stderr,
                     "vexilor: %s, so another game may be using it; close that game first, or give "
                     "another --data-dir\n",
                     Printable(why, 400).c_str());
        if (window)
            host::ShowMessage("Vexilor", "Vexilor cannot take its progress folder: " + PrintableWords(why, 200) +
                                             ".\n\nAnother game may be using it: close it first, then start "
                                             "Vexilor again.");
        return Held::Elsewhere;
    }
    return Held::Taken;
}

// The game in a window: the window hands over its device, sound and picture size; the game's data goes to
// the desktop's folder for it unless --data-dir says otherwise.
int RunInWindow(const Options& options, platform::FrontDoor& door) {
    const DeviceProfile profile = *ParseDeviceProfile(options.device);
    host::WindowOptions window;
    window.screen = profile.screen;
    window.followShape = !options.deviceGiven;
    window.language = options.language;
    window.frames = options.frames;
    window.seconds = options.seconds;
    window.dataFolder = options.dataDir;
    window.cacheFolder = options.cacheDir;
    window.fullscreen = options.fullscreen;
    window.raiseWanted = [&door] { return door.Knocked(); };
    window.exitAfter = true;
    const host::WindowRun run = host::RunWindow(window, [&](const host::WindowParts& parts) {
        SessionConfig config;
        config.dataDir = parts.dataFolder;
        if (config.dataDir.empty()) config.dataDir = MakeTemporaryDataDir();
        config.device = profile;
        config.device.screen = parts.screen;
        config.seed = options.seed;
        config.recordCalls = false; // a player's game
        config.deviceOverride = parts.device;
        config.audio = parts.audio;
        config.refreshRate = parts.refreshRate;
        config.networkInBackground = true;
        config.build = options.build;
        return std::make_unique<GameSession>(config);
    });
    // Everything of the game is closed and saved: the audio thread, and libcurl's loading if it is not over,
    // end with the process instead of being waited for.
    std::fflush(nullptr);
    std::_Exit(run.exitCode);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    if (auto error = ParseOptions(args, options)) {
        std::fprintf(stderr, "vexilor: %s\n%s", PrintableWords(*error).c_str(), UsageText().c_str());
        return 2;
    }
    if (options.scriptCommands) {
        std::printf("%s", ScriptDriver::CommandList().c_str());
        return 0;
    }
    if (options.help) {
        std::printf("%s", HelpText().c_str());
        return 0;
    }
    if (options.version) {
        std::printf("vexilor %s\n", kVersion);
        return 0;
    }
    if (!ParseDeviceProfile(options.device)) {
        std::fprintf(stderr, "vexilor: --device needs phone, tablet or WxH@DPI, got %s\n",
                     Printable(options.device, 60).c_str());
        return 2;
    }
    // A player's run says what went wrong and nothing else; --verbose says the rest. A script's run keeps
    // its lines, which tell where it went.
    if ((options.quiet || options.bot || options.monkey || options.script.empty()) && !options.verbose)
        Log::SetEchoLevel(LogLevel::Warning);
    if (!options.settings.empty()) options.build = platform::BuildSettings::Load(options.settings);
    // Moving progress in or out works on the desktop's data folder, as a game in a window would.
    const bool transfer = !options.exportProgress.empty() || !options.importProgress.empty();
    const bool headless = options.headless || options.bot || options.monkey || !options.script.empty() ||
                          !options.screenshot.empty();
    if (!headless && options.dataDir.empty()) {
        // The desktop's folders: the progress in its data folder (moved there once from where earlier
        // versions kept it), the pictures it can make again in its cache.
        const platform::DesktopFolders folders =
            platform::DesktopFoldersFrom([](const char* name) { return std::getenv(name); });
        std::string said;
        options.dataDir = platform::AdoptLegacyFolder(folders, said).string();
        if (!said.empty()) Log::Warning(said);
        if (!folders.cache.empty()) options.cacheDir = (folders.cache / "rasters").string();
        if (options.dataDir.empty()) options.dataDir = host::UserDataDir().string();
    }
    // Held until the process ends (the window's run ends it with std::_Exit, which lets the lock go too).
    platform::DataFolderLock lock;
    if (!options.dataDir.empty()) {
        // Moving progress never raises a window: it says that a game holds the folder.
        const Held held = TakeDataFolder(options.dataDir, !headless && !transfer, lock);
        if (held == Held::Raised) return 0;
        if (held == Held::Elsewhere) return 3;
    }
    if (!options.exportProgress.empty())
        return ExportProgress(options.dataDir, options.exportProgress, std::cout, std::cerr);
    if (!options.importProgress.empty())
        return ImportProgress(options.dataDir, options.importProgress,
                              {options.yes, options.importProgress != "-" && isatty(0) == 1}, std::cin,
                              std::cout, std::cerr);
    if (headless) return RunHeadless(options);
    // Where a second start on the folder knocks; with none open it is told so in a message box.
    platform::FrontDoor door;
    if (!door.Open(options.dataDir)) Log::Info("vexilor: no door for a second start (a local socket) here");
    return RunInWindow(options, door);
}
