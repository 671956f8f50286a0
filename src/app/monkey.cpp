#include "app/monkey.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <vector>

#include "app/invariants.h"
#include "app/script_driver.h"
#include "game/game_controller.h"
#include "platform/service_log.h"
#include "puzzle/board_solver.h"

namespace vx::app {
namespace {

using Clock = std::chrono::steady_clock;

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

ScriptLine Line(int number, const std::string& text) {
    ScriptParse parsed = ParseScript(text);
    ScriptLine line = parsed.lines.empty() ? ScriptLine{} : parsed.lines.front();
    line.number = number;
    return line;
}

std::vector<ScriptLine> Lines(const std::vector<std::string>& texts) {
    std::vector<ScriptLine> lines;
    for (std::size_t i = 0; i < texts.size(); ++i)
        lines.push_back(Line(static_cast<int>(i + 1), texts[i]));
    return lines;
}

struct Replay {
    std::optional<Violation> violation;
    bool ran = true; // false when a step could not be taken at all (a control that is not there)
};

// Plays a script on a fresh data folder and tells which invariant, if any, broke.
Replay Play(const MonkeyOptions& options, const std::vector<std::string>& texts) {
    ScriptDriver::Setup setup;
    setup.dataDir = MakeTemporaryDataDir();
    setup.device = options.device;
    setup.language = options.language;
    setup.seed = options.seed;
    setup.build = options.build;
    std::ostringstream quiet;
    Replay replay;
    {
        ScriptDriver driver(setup, quiet);
        ScriptResult r = driver.Run(Lines(texts));
        replay.violation = driver.violation();
        replay.ran = r.ok || replay.violation.has_value();
    }
    std::error_code ec;
    std::filesystem::remove_all(setup.dataDir, ec);
    return replay;
}

// Drops steps while the same invariant still breaks: halves, then quarters, and so on (delta debugging).
std::vector<std::string> Shrink(const MonkeyOptions& options, std::size_t header,
                                std::vector<std::string> texts, const std::string& invariant, int& replays) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(options.shrinkSeconds);
    auto breaks = [&](const std::vector<std::string>& candidate) {
        ++replays;
        Replay r = Play(options, candidate);

        return r.violation && r.violation->invariant == invariant;
    };
    // Waits in a row are one wait.
    std::vector<std::string> merged(texts.begin(), texts.begin() + static_cast<long>(header));
    for (std::size_t i = header; i < texts.size(); ++i) {
        const bool wait = texts[i].rfind("frames ", 0) == 0;
        if (wait && merged.size() > header && merged.back().rfind("frames ", 0) == 0)
            merged.back() = "frames " + std::to_string(std::atoi(merged.back().c_str() + 7) +
                                                       std::atoi(texts[i].c_str() + 7));
        else
            merged.push_back(texts[i]);
    }
    texts = std::move(merged);
    // A long wait at the end lets the steps that only passed the time go; the last pass trims it again.
    texts.push_back("frames 3600");
    for (std::size_t before = 0; before != texts.size() && Clock::now() < deadline;) {
        before = texts.size();
        std::size_t parts = 2;
        while (texts.size() - header >= 2 && Clock::now() < deadline) {
            const std::size_t steps = texts.size() - header;
            const std::size_t chunk = (steps + parts - 1) / parts;
            bool smaller = false;
            for (std::size_t start = 0; start < steps && Clock::now() < deadline; start += chunk) {
                std::vector<std::string> candidate(texts.begin(), texts.begin() + static_cast<long>(header));
                for (std::size_t i = 0; i < steps; ++i)
                    if (i < start || i >= start + chunk) candidate.push_back(texts[header + i]);
                if (breaks(candidate)) {
                    texts = std::move(candidate);
                    parts = std::max<std::size_t>(parts - 1, 2);
                    smaller = true;
                    break;
                }
            }
            if (smaller) continue;
            if (parts >= steps) break;
            parts = std::min(parts * 2, steps);
        }
        // Steps that only make sense together (a panel opened and closed) go in pairs and threes.
        for (std::size_t width = 2; width <= 4; ++width)
            for (std::size_t start = header; start + width <= texts.size() && Clock::now() < deadline;) {
                std::vector<std::string> candidate = texts;
                candidate.erase(candidate.begin() + static_cast<long>(start),
                                candidate.begin() + static_cast<long>(start + width));
                if (breaks(candidate))
                    texts = std::move(candidate);
                else
                    ++start;
            }
    }
    // Shorter waits where the fault does not need the whole of one.
    for (std::size_t i = header; i < texts.size() && Clock::now() < deadline; ++i) {
        if (texts[i].rfind("frames ", 0) != 0) continue;
        int frames = std::atoi(texts[i].c_str() + 7);
        while (frames > 1 && Clock::now() < deadline) {
            std::vector<std::string> candidate = texts;
            candidate[i] = "frames " + std::to_string(frames / 2);
            if (!breaks(candidate)) break;
            texts = std::move(candidate);
            frames /= 2;
        }
    }
    return texts;
}

class Monkey {
public:
    Monkey(const MonkeyOptions& options, std::ostream& out)
        : _options(options), _out(out), _random(options.seed * 0x9E3779B97F4A7C15ull + 1) {}

    int Run(std::ostream& err);

private:
    struct Decision {
        double due = 0;
        std::string outcome;
        std::string state; // what it was decided for; a handle in another state (or a new one at the same
                           // address) is decided afresh
        bool slow = false;
    };

    double Now() const { return static_cast<double>(_frames) / 60.0; }
    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(_random); }
    bool Chance(double p) { return Uniform(0, 1) < p; }
    struct Step {
        std::string text, kind;
    };
    Step NextStep();
    std::optional<std::string> DecideAdvertisement();
    std::optional<std::string> GoodMove(const std::vector<const Control*>& rockets);
    void Tally(int64_t frames);

    const MonkeyOptions& _options;
    std::ostream& _out;
    std::mt19937_64 _random;
    std::unique_ptr<ScriptDriver> _driver;
    int64_t _frames = 0;
    std::map<const void*, Decision> _decisions;
    std::map<std::string, int64_t> _actions, _screens, _ads, _levels;
    std::map<std::string, double> _seconds; // of play on each screen
    std::string _screen = "-";
    std::string _planTo;    // where the lifted planet of the last good move goes
    double _fillRate = 0.8; // of this run's advertisement loads: some players live where few ads fill
    double _skill = 0.7;    // how often a rocket press is the move a solver would make
    double _fidget = 1;     // how often a player on a board leaves it for the other controls
    double _dawdle = 1;     // how long a player on a board thinks between moves
    uint64_t _callsSeen = 0;
    std::string _codeSeen; // the last transfer code this device showed, as a player would copy it
};

std::optional<std::string> Monkey::DecideAdvertisement() {
    const std::vector<ScriptDriver::Placement> placements = _driver->Placements();
    // Decisions for handles the game has let go of are forgotten.
    std::erase_if(_decisions, [&](const auto& entry) {
        return std::none_of(placements.begin(), placements.end(),
                            [&](const ScriptDriver::Placement& p) { return p.handle == entry.first; });
    });
    for (const ScriptDriver::Placement& p : placements) {
        const bool showing = (p.state == "shown" || p.state == "earned") && p.kind != "banner";
        if (p.state != "loading" && !showing) continue;
        auto [it, fresh] = _decisions.try_emplace(p.handle);
        Decision& d = it->second;
        if (!fresh && d.state != p.state) {
            d = {};
            fresh = true;
        }
        if (fresh) {
            d.state = p.state;
            if (p.state == "loading") {
                // Most loads fill at once; some fail; some take their time.
                const double roll = Uniform(0, 1);
                d.slow = roll > 0.85;
                d.due = Now() + (d.slow ? Uniform(3, 12) : Uniform(0, 0.5));
                d.outcome = Chance(_fillRate) ? "load" : "fail";
            } else {
                // A showing advertisement: a rewarded one is mostly watched to its end; otherwise left to
                // the presses (its close control), or earned or closed from outside now and then.
                const double roll = Uniform(0, 1);
                d.due = 1e18;
                if (p.kind == "rewarded" && p.state == "shown" && roll < 0.6)
                    d.outcome = "watch";
                else if (roll > 0.85) {
                    d.due = Now() + Uniform(0.5, 6);
                    d.outcome = p.kind == "rewarded" && p.state == "shown" && Chance(0.5) ? "earn" : "close";
                }
            }
        }
        if (d.outcome == "watch") return "frames 30";
        if (Now() < d.due) continue;
        if (p.state == "loading" && d.slow) ++_ads["slow"];
        const std::string step = "ad " + p.name + " " + d.outcome;
        _decisions.erase(it);
        return step;
    }
    return std::nullopt;
}

// A player who knows the game: the next move of a solution from the board as it stands, through taps on
// rockets that can be pressed now.
std::optional<std::string> Monkey::GoodMove(const std::vector<const Control*>& rockets) {
    GameController* gc = _driver->session()->game();
    if (!gc) return std::nullopt;
    auto pressable = [&](const std::string& name) {
        return std::any_of(rockets.begin(), rockets.end(), [&](const Control* c) { return c->name == name; });
    };
    if (!gc->board) return std::nullopt;
    if (gc->board->Lifted()) {
        if (_planTo.empty() || !pressable(_planTo)) return std::nullopt;
        return "tap " + std::exchange(_planTo, std::string());
    }
    const puzzle::SolverResult plan = puzzle::SolveBoard(gc->board->board(), {20000});
    if (!plan.solved || plan.moves.empty()) return std::nullopt;
    auto name = [&](int place) {
        Rocket* t = gc->board->RocketAt(place);
        return t ? t->gameObject()->name() : std::string();
    };
    const std::string from = name(plan.moves[0].from);
    if (!pressable(from)) return std::nullopt;
    _planTo = name(plan.moves[0].to);
    return "tap " + from;
}

Monkey::Step Monkey::NextStep() {
    if (auto ad = DecideAdvertisement()) {
        if (ad->rfind("frames", 0) == 0) return {*ad, "watch"};
        return {*ad, ad->substr(0, 3) + ad->substr(ad->rfind(' ') + 1)};
    }
    GameSession& session = *_driver->session();
    // Progress moved back and forth: the code this device showed is remembered, and typed now and then into
    // the entry of "I have a code", sometimes with a slip of the hand (or garbage when none was seen).
    auto up = [&](const char* name) {
        GameObject* o = session.scene().Find(name);
        return o && o->activeInHierarchy();
    };
    if (up("transferCodePanel")) {
        _codeSeen.clear();
        for (const char* line : {"TransferCodeLine0", "TransferCodeLine1", "TransferCodeLine2"})
            if (GameObject* o = session.scene().Find(line))
                if (auto* t = o->GetComponent<Text>()) _codeSeen += t->text;
    }
    GameObject* typed = session.scene().Find("TransferTypedLine0");
    const bool nothingTyped =
        typed && typed->GetComponent<Text>() && typed->GetComponent<Text>()->text.empty();
    if (up("transferEntryPanel") && !up("transferConfirmPanel") && nothingTyped && Chance(0.5)) {
        std::string code = _codeSeen.empty() ? std::string("1Q5S-KG3W") : _codeSeen;
        if (Chance(0.25)) code[std::uniform_int_distribution<std::size_t>(0, code.size() - 1)(_random)] = 'Z';
        return {"type \"" + code + "\"", "typed code"};
    }
    const std::vector<Control> controls = ControlsOf(session);
    std::vector<const Control*> buttons, rockets, overlay;
    for (const Control& c : controls)
        (c.overlay ? overlay : c.rocket ? rockets : buttons).push_back(&c);
    auto press = [](const Control& c, const char* kind) -> Step {
        if (c.unique && c.name.find_first_of(" \t\"#") == std::string::npos) return {"tap " + c.name, kind};
        return {"tap-screen " + Number(c.screen.x) + " " + Number(c.screen.y), kind};
    };
    // Weights of what a player does next, among what can be done now: on a board mostly rockets, elsewhere
    // mostly the controls.
    const double wOverlay = overlay.empty() ? 0 : 30,
                 wButton = buttons.empty()   ? 0
                           : rockets.empty() ? 30
                                             : 12,
                 wRocket = rockets.empty() ? 0 : 90, wEmpty = 3, wBack = 3, wKey = 4, wAway = 1,
                 wResize = 0.3, wWait = rockets.empty() ? 14 : 14 * _dawdle, wReopen = 0.4;
    double roll =
        Uniform(0, wOverlay + wButton + wRocket + wEmpty + wBack + wKey + wAway + wResize + wWait + wReopen);
    auto pick = [&](const std::vector<const Control*>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(_random)];
    };
    if ((roll -= wOverlay) < 0) return press(*pick(overlay), "overlay control");
    if ((roll -= wButton) < 0) return press(*pick(buttons), "button");
    if ((roll -= wRocket) < 0) {
        if (Chance(_skill))
            if (auto good = GoodMove(rockets)) return {*good, "tube"};
        return press(*pick(rockets), "tube");
    }
    if ((roll -= wEmpty) < 0)
        return {"tap-screen " + Number(Uniform(0, session.scene().screen().width)) + " " +
                    Number(Uniform(0, session.scene().screen().height)),
                "empty space"};
    if ((roll -= wBack) < 0) return {"back", "back key"};
    if ((roll -= wKey) < 0) {
        // A key or a pad's button of the ones the game answers, as a player at a keyboard might press.
        static constexpr const char* kKeys[] = {
            "key Escape", "key Return", "key Space", "key Backspace", "key U",     "key Left", "key Right",
            "key Up",     "key Down",   "key 1",     "key 2",         "key 3",     "key 4",    "key 5",
            "key 7",      "key 0",      "key -",     "key =",         "key Q",     "key W",    "key Ctrl+Z",
            "pad a",      "pad b",      "pad x",     "pad dpup",      "pad dpdown"};
        return {kKeys[std::uniform_int_distribution<std::size_t>(0, std::size(kKeys) - 1)(_random)], "key"};
    }
    if ((roll -= wAway) < 0) return {"look-away", "looked away"};
    if ((roll -= wResize) < 0) {
        // A desktop window dragged to another shape: portrait, landscape, small and large.
        static constexpr const char* kShapes[] = {"resize phone", "resize 1920x1080@96", "resize 1280x720@64",
                                                  "resize 540x960@210", "resize tablet"};
        return {kShapes[std::uniform_int_distribution<std::size_t>(0, std::size(kShapes) - 1)(_random)],
                "resized"};
    }
    if ((roll -= wWait) < 0)
        return {"frames " + std::to_string(static_cast<int>(Uniform(0, 3) * 60)), "wait"};
    return {"restart", "reopen"};
}

// Screens entered and what the advertisements did, from what the game reported since the last step.
void Monkey::Tally(int64_t frames) {
    // The step's frames count for the screen it began on.
    if (_screen != "-") _seconds[_screen] += static_cast<double>(frames) / 60.0;
    std::string screen = ScreenOf(*_driver->session());
    if (screen.empty()) screen = "level";
    if (screen != _screen) ++_screens[screen];
    _screen = screen;
    for (const ServiceCall* call : ServiceLog::Since(_callsSeen)) {
        const ServiceCall& c = *call;
        if (c.service == "ads-shown") ++_ads[c.name + " shown"];
        if (c.service == "ads-closed" && c.args.size() == 1 && c.args[0] == "not earned" &&
            c.name.find("rewarded") != std::string::npos)
            ++_ads["rewarded closed early"];
        if (c.service == "ads-earned") ++_ads["rewarded earned"];
        if (c.service == "analytics" && c.args.size() == 2 && c.args[1] == "isTaked=True")
            ++_ads["offers taken"];
        if (c.service == "analytics" && (c.name == "level_end" || c.name == "daily_end")) {
            const std::string what = c.name == "daily_end" ? "deals of the day " : "";
            ++_levels[what + (c.args.size() >= 2 && c.args[1] == "success=True" ? "won" : "lost")];
        }
        if (c.service == "progress" && c.name == "taken") ++_levels["progress taken from a code"];
    }
}

int Monkey::Run(std::ostream& err) {
    const auto wallStart = Clock::now();
    _fillRate = Uniform(0.2, 0.95);
    _skill = Uniform(0.15, 0.9);
    _fidget = Uniform(0.05, 1.5);
    _dawdle = Uniform(0.3, 8);
    ScriptDriver::Setup setup;
    setup.dataDir = _options.dataDir;
    setup.device = _options.device;
    setup.language = _options.language;
    setup.seed = _options.seed;
    setup.build = _options.build;
    std::ostringstream quiet;
    _driver = std::make_unique<ScriptDriver>(setup, quiet);
    std::vector<std::string> trace = {"seed " + std::to_string(_options.seed), "ads decided", "invariants"};
    // The player's own ways to play, each in either state from the start (the settings page flips them as
    // the run goes): what the system says of motion, the stored switches (or none) and the volumes.
    static constexpr const char* kMotion[] = {"motion reduced", "motion full", "motion unsaid"};
    trace.push_back(kMotion[std::uniform_int_distribution<int>(0, 2)(_random)]);
    for (const char* key : {"Relaxed", "ReducedMotion"})
        if (const int v = std::uniform_int_distribution<int>(0, 2)(_random); v > 0)
            trace.push_back(std::string("store set ") + key + " " + std::to_string(v));
    for (const char* key : {"SoundsVolume", "MusicVolume"})
        if (Chance(0.5))
            trace.push_back(std::string("store set ") + key + " " +
                            std::to_string(std::uniform_int_distribution<int>(0, 100)(_random)));
    trace.push_back("start");
    const std::size_t header = trace.size();
    ServiceLog::Clear();
    _callsSeen = ServiceLog::Recorded();
    for (std::size_t i = 0; i < header; ++i)
        if (ScriptResult r = _driver->RunLine(Line(static_cast<int>(i + 1), trace[i])); !r.ok) {
            err << "monkey: cannot start: " << r.message << "\n";
            return 2;
        }
    const int64_t limit = static_cast<int64_t>(_options.seconds * 60);
    std::optional<Violation> broken;
    int64_t steps = 0;
    while (_frames < limit) {
        const Step step = NextStep();
        const std::string& text = step.text;
        trace.push_back(text);
        const int64_t before = _driver->framesRun();
        ScriptResult r = _driver->RunLine(Line(static_cast<int>(trace.size()), text));
        _frames += _driver->framesRun() - before;
        ++steps;
        ++_actions[step.kind];
        if (!r.ok && !_driver->violation()) {
            err << "monkey: seed " << _options.seed << ": the step \"" << text
                << "\" could not be taken: " << r.message << "\n";
            return 2;
        }
        if (_driver->violation()) {
            broken = _driver->violation();
            break;
        }
        Tally(_driver->framesRun() - before);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();

    char line[256];
    std::snprintf(line, sizeof line, "monkey: seed %llu: %lld steps, %.1f s of play in %.2f s wall\n",
                  static_cast<unsigned long long>(_options.seed), static_cast<long long>(steps), Now(), wall);
    _out << line;
    auto list = [&](const char* title, const std::map<std::string, int64_t>& counts) {
        _out << "monkey: " << title << ":";
        bool first = true;
        for (const auto& [name, n] : counts) {
            _out << (first ? " " : ", ") << name << " " << n;
            first = false;
        }
        _out << "\n";
    };
    list("actions", _actions);
    list("screens entered", _screens);
    std::map<std::string, int64_t> seconds;
    for (const auto& [screen, s] : _seconds)
        seconds[screen] = static_cast<int64_t>(s + 0.5);
    list("seconds on screens", seconds);
    list("advertisements", _ads);
    list("levels", _levels);
    _out << "monkey: advertisement fill rate " << Number(100 * _fillRate) << " %, skill "
         << Number(100 * _skill) << " %, fidget " << Number(_fidget) << ", dawdle " << Number(_dawdle)
         << "\n";
    if (!broken) {
        _out << "monkey: violations 0\n";
        return 0;
    }

    _out << "monkey: seed " << _options.seed << ": invariant " << broken->invariant << " broken after "
         << Number(Now()) << " s of play: " << broken->detail << "\n";
    _driver.reset();
    int replays = 0;
    std::vector<std::string> shrunk = Shrink(_options, header, trace, broken->invariant, replays);
    const Replay check = Play(_options, shrunk);
    std::filesystem::path file = _options.script;
    if (file.empty()) file = "monkey-" + std::to_string(_options.seed) + ".vxs";
    std::ofstream script(file);
    script << "# Found by the monkey player (seed " << _options.seed << ", after " << Number(Now())
           << " s of play): " << broken->invariant << ": " << broken->detail << "\n";
    if (check.violation && check.violation->invariant == broken->invariant)
        script << "# Shrunk from " << trace.size() - header << " steps to " << shrunk.size() - header << " ("
               << replays << " replays); it breaks: " << check.violation->detail << "\n";
    else
        script << "# The shrunk script no longer breaks it on replay; this is the whole trace.\n";
    for (const std::string& t :
         (check.violation && check.violation->invariant == broken->invariant) ? shrunk : trace)
        script << t << "\n";
    _out << "monkey: the steps that break it: " << file.string() << " (" << shrunk.size() - header << " of "
         << trace.size() - header << " steps)\n";
    return 1;
}

} // namespace

int RunMonkey(const MonkeyOptions& options, std::ostream& out, std::ostream& err) {
    Monkey monkey(options, out);
    return monkey.Run(err);
}

} // namespace vx::app
