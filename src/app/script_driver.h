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

#include "platform/build_settings.h"

#include "app/game_session.h"
#include "app/invariants.h"
#include "platform/calendar.h"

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
        std::optional<bool> reducedMotion; // the system's wish for less motion; none: it says nothing
        std::optional<uint64_t> seed;
        bool traceStore = false; // print "stored KEY VALUE" on stdout after every durable write
        // Told about every durable write instead, when set (a web page reports them itself).
        std::function<void(std::string_view key, std::string_view value)> onStored;
        // `wait` and `frames` leave their frames owed instead of stepping them, for a host that steps them
        // over its own frames (a web page, which must not block).
        bool oweFrames = false;
        platform::BuildSettings build; // the run's addresses and switches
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

    // A command of the script language: the least number of words on its line (the command's own included),
    // its form and a line of help, whether it needs a started game, and the member that runs it.
    struct Command {
        const char* name;
        std::size_t leastWords;
        const char* usage;
        const char* help;
        bool needsGame;
        ScriptResult (ScriptDriver::*run)(const ScriptLine& line);
    };
    static const std::vector<Command>& Commands();
    // The kinds of `expect`, in the same form.
    static const std::vector<Command>& Expectations();
    // Every command and expectation with its help, one Markdown list item a line (the README's list).
    static std::string CommandList();

private:
    static std::string Arg(const ScriptLine& line, std::size_t i);
    ScriptResult Seed(const ScriptLine& line);
    ScriptResult StoreSet(const ScriptLine& line);
    ScriptResult Remote(const ScriptLine& line);
    ScriptResult Device(const ScriptLine& line);
    ScriptResult Language(const ScriptLine& line);
    ScriptResult Date(const ScriptLine& line);
    ScriptResult SystemMotion(const ScriptLine& line);
    ScriptResult AdsDecided(const ScriptLine& line);
    ScriptResult InvariantsOn(const ScriptLine& line);
    ScriptResult StartGame(const ScriptLine& line);
    ScriptResult Tap(const ScriptLine& line);
    ScriptResult TapAt(const ScriptLine& line);
    ScriptResult Drag(const ScriptLine& line);
    ScriptResult Back(const ScriptLine& line);
    ScriptResult LookAway(const ScriptLine& line);
    ScriptResult Resize(const ScriptLine& line);
    ScriptResult KeyPress(const ScriptLine& line);
    ScriptResult Scroll(const ScriptLine& line);
    ScriptResult Wait(const ScriptLine& line);
    ScriptResult Play(const ScriptLine& line);
    ScriptResult Solve(const ScriptLine& line);
    ScriptResult TypeText(const ScriptLine& line);
    ScriptResult Dump(const ScriptLine& line);
    ScriptResult Expect(const ScriptLine& line);
    ScriptResult ExpectText(const ScriptLine& line);
    ScriptResult ExpectVisible(const ScriptLine& line);
    ScriptResult ExpectStore(const ScriptLine& line);
    ScriptResult ExpectCount(const ScriptLine& line);
    ScriptResult ExpectLog(const ScriptLine& line);
    ScriptResult ExpectCalls(const ScriptLine& line);
    ScriptResult ExpectEvent(const ScriptLine& line);
    ScriptResult ExpectOpened(const ScriptLine& line);
    ScriptResult ExpectNotification(const ScriptLine& line);
    ScriptResult DecideAd(const ScriptLine& line);
    ScriptResult ExpectAd(const ScriptLine& line);
    ScriptResult ExpectHint(const ScriptLine& line);
    ScriptResult ExpectPlanets(const ScriptLine& line);
    ScriptResult ExpectVolume(const ScriptLine& line);
    ScriptResult ExpectParticles(const ScriptLine& line);
    ScriptResult Fail(const ScriptLine& line, const std::string& message) const;
    ScriptResult RequireSession(const ScriptLine& line) const;
    void Start();
    void Observe();
    std::string DumpBoard();
    std::string HintText();

    Setup _setup;
    std::ostream& _out;
    std::unique_ptr<GameSession> _session;
    std::vector<std::pair<std::string, std::string>> _pendingStore; // "store set" before start
    std::vector<std::pair<std::string, int32_t>> _pendingStoreInts;
    std::vector<std::pair<std::string, std::string>> _remoteValues; // "remote set" before start
    std::string _remoteOutcome; // "remote fail|throttle|pending" before start
    bool _adsDecided = false;   // "ads decided" before start: no load fills until the script says so
    std::shared_ptr<platform::FixedCalendar> _calendar; // "date": the device's day; none: the system's
    std::unique_ptr<Invariants> _invariants;
    std::optional<Violation> _violation;
    int64_t _framesRun = 0;
    std::size_t _openedMatched = 0; // opened addresses `expect opened` has matched since the script began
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
