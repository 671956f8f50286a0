#pragma once
// The scripted driver: plays a text script, one command a line, against a headless game, as a player would.
// An expectation that fails stops the script with its line number and the expected and actual values.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/game_session.h"
#include "app/invariants.h"

namespace vx::app {

struct ScriptLine {
    int number = 0;
    std::vector<std::string> words; // the command and its arguments; quotes removed
};

struct ScriptParse {
    std::vector<ScriptLine> lines;
    std::optional<std::string> error; // "line N: ..." for text that is not a script
};
ScriptParse ParseScript(const std::string& text);

struct ScriptResult {
    bool ok = true;
    int line = 0;
    std::string message; // for a failure: what was expected and what was found
};

class ScriptDriver {
public:
    struct Setup {
        std::filesystem::path dataDir; // required
        std::string device = "phone";
        std::string language = "ENGLISH";
        std::optional<uint64_t> seed;
        bool traceStore = false; // print "stored KEY VALUE" on stdout after every durable write
        // Told about every durable write instead, when set (a web page reports them itself).
        std::function<void(std::string_view key, std::string_view value)> onStored;
        // `wait` and `frames` leave their frames owed instead of stepping them, for a host that steps them
        // over its own frames (a web page, which must not block).
        bool oweFrames = false;
    };
    ScriptDriver(Setup setup, std::ostream& out);
    ~ScriptDriver();

    ScriptResult Run(const std::vector<ScriptLine>& lines);
    // One more line of a script already under way (the monkey's steps).
    ScriptResult RunLine(const ScriptLine& line);

    // The advertising placements and what their advertisement is doing now: "shown", "earned" (shown, its
    // reward earned), "failed", "ready", "loading" (asked for, not yet filled), or "none".
    struct Placement {
        std::string name;
        const void* handle = nullptr;
        std::string state;
        std::string kind; // "banner", "interstitial" or "rewarded"
    };
    std::vector<Placement> Placements() const;
    // The first broken invariant since `invariants` turned the checks on.
    const std::optional<Violation>& violation() const { return _violation; }
    // Frames stepped since `invariants` began watching them.
    int64_t framesRun() const { return _framesRun; }
    // Line by line: Begin, then Execute each line, stepping the owed frames between lines.
    void Begin();
    ScriptResult Execute(const ScriptLine& line);
    int64_t TakeOwedFrames() { return std::exchange(_owedFrames, 0); }
    // The session the script started, if any (tests look inside it).
    GameSession* session() { return _session.get(); }

private:
    ScriptResult DecideAd(const ScriptLine& line);
    ScriptResult ExpectAd(const ScriptLine& line);
    // The ad manager's record of a placement by its name, and the handle it holds now.
    bool FindPlacement(const std::string& name, const void*& handle, bool& loaded, bool& failed) const;
    ScriptResult Fail(const ScriptLine& line, const std::string& message) const;
    ScriptResult RequireSession(const ScriptLine& line) const;
    void Start();
    void Observe();
    std::string DumpBoard();

    Setup _setup;
    std::ostream& _out;
    std::unique_ptr<GameSession> _session;
    std::vector<std::pair<std::string, std::string>> _pendingStore; // "store set" before start
    std::vector<std::pair<std::string, int32_t>> _pendingStoreInts;
    std::vector<std::pair<std::string, std::string>> _remoteValues; // "remote set" before start
    std::string _remoteOutcome; // "remote fail|throttle|pending" before start
    bool _adsDecided = false;   // "ads decided" before start: no load fills until the script says so
    std::unique_ptr<Invariants> _invariants;
    std::optional<Violation> _violation;
    int64_t _framesRun = 0;
    int64_t _owedFrames = 0;
};

// A script longer than this is not one of ours.
inline constexpr std::size_t kMaxScriptBytes = 1u << 20;

// Runs a script file on a driver; prints failures to `err`, escaped and cut. Returns the process exit code:
// 2 for a file that is not a readable script (a folder, a device, too long), 1 for a failed line.
int RunScript(const std::filesystem::path& file, ScriptDriver& driver, std::ostream& err);
// Runs a script file on a fresh driver; prints failures to `err`. Returns the process exit code.
int RunScriptFile(const std::filesystem::path& file, ScriptDriver::Setup setup, std::ostream& out,
                  std::ostream& err);

} // namespace vx::app
