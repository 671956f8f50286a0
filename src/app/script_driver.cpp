/*
 * Plays a text script against a running game and stops at the first line that fails. ParseScript
 * turns the text into lines checked against the Commands table; Run passes them one by one through
 * RunLine to Execute, which calls the member named in the command's row. Input commands feed the
 * session's scene and step frames, while expect goes through a second table to members that read
 * the scene, the store and the logs. What a script sets before the game is open waits in the
 * driver until Start hands it over. Once invariants are on, a violation seen in a frame fails the
 * line that was running.
 */
#include "app/script_driver.h"

#include "context/game_context.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ads/ad_manager.h"
#include "app/bot.h"
#include "engine/keys.h"
#include "engine/particles.h"
#include "engine/random.h"
#include "game/game_controller.h"
#include "game/hint_guide.h"
#include "languages/localizer.h"
#include "platform/calendar.h"
#include "platform/file_read.h"
#include "platform/local/local_ads.h"
#include "platform/local/local_remote_config.h"
#include "platform/log.h"
#include "platform/service_log.h"
#include "platform/services.h"
#include "platform/sqlite/sqlite_key_value_store.h"
#include "sound/sound_manager.h"

namespace vx::app {
namespace {

// The end is tested too, because from_chars stops at the first character that does not fit: "12x"
// gives 12 but is refused. An empty word, a leading + and a number beyond 64 bits are refused as
// well.
bool ParseInt(const std::string& s, int64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The classic locale keeps the point as the decimal sign whatever locale the process has. The
// number must reach the end of the word: "1.5" does, "1.5s" stops at the s and is refused, and an
// empty word fails at once.
bool ParseDouble(const std::string& s, double& out) {
    std::istringstream in(s);
    in.imbue(std::locale::classic());
    in >> out;
    return !in.fail() && in.eof();
}

// Splits a line into words; "double quoted" words may hold spaces and \" or \\ escapes. # starts a comment.
std::optional<std::string> Tokenize(const std::string& line, std::vector<std::string>& words) {
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // The carriage return counts as a space, so a script saved with CRLF line ends gives the
        // same words.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A # starts a comment only where a word could begin: A#1 stays one word, and inside
        // quotes it is plain text.
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                // The character after a backslash is taken as it stands, whichever it is, so \n
                // gives the letter n and not a new line. A backslash that ends the line has
                // nothing to escape; it is kept, and the text is then reported as not closed.
                if (d == '\\' && i < line.size())
                    word.push_back(line[i++]);
                else if (d == '"') {
                    closed = true;
                    break;
                } else
                    word.push_back(d);
            }
            if (!closed) return "a quoted text is not closed";
            // Mark quoted words so that `store set K "12"` stays a text.
            words.push_back("\x01" + word);
            continue;
        }
        // A quote in the middle of an unquoted word is an ordinary character: param="a b" becomes
        // the two words param="a and b". To hold a space the word must begin with the quote, as in
        // "param=a b".
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            word.push_back(line[i++]);
        words.push_back(word);
    }
    return std::nullopt;
}

// Tells "12" from 12 by the byte 1 that Tokenize puts in front of a quoted word. Code that must
// know the difference has to look at line.words itself, since Arg and Plain take the mark off.
bool IsQuoted(const std::string& w) {
    return !w.empty() && w[0] == '\x01';
}
std::string Plain(const std::string& w) {
    return IsQuoted(w) ? w.substr(1) : w;
}

} // namespace

// Names and word counts are checked for the whole text before the first line runs, so a misspelt
// command near the end is reported before any play. Parsing stops at the first error and puts it
// in result.error; the arguments' values are left to each command when it runs.
ScriptParse ParseScript(const std::string& text) {
    ScriptParse result;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are dropped, so the numbers in messages match
        // those an editor shows.
        ++number;
        ScriptLine l;
        l.number = number;
        if (auto err = Tokenize(line, l.words)) {
            result.error = "line " + std::to_string(number) + ": " + *err;
            return result;
        }
        if (l.words.empty()) continue;
        const std::string name = Plain(l.words[0]);
        const auto& commands = ScriptDriver::Commands();
        auto command = std::find_if(commands.begin(), commands.end(),
                                    [&](const ScriptDriver::Command& c) { return name == c.name; });
        if (command == commands.end()) {
            std::string known;
            for (const ScriptDriver::Command& c : commands)
                known += std::string(known.empty() ? "" : ", ") + c.name;
            result.error = "line " + std::to_string(number) + ": unknown command " + name +
                           " (the commands: " + known + ")";
            return result;
        }
        // leastWords includes the command's own name: drag has 4, so `drag A 5` is one word short
        // and the message says that drag needs 3 arguments. Extra words pass here.
        if (l.words.size() < command->leastWords) {
            const std::size_t least = command->leastWords - 1;
            result.error = "line " + std::to_string(number) + ": " + name + " needs " +
                           std::to_string(least) + " argument" + (least == 1 ? "" : "s") + " (" +
                           command->usage + ")";
            return result;
        }
        result.lines.push_back(std::move(l));
    }
    return result;
}

ScriptDriver::ScriptDriver(Setup setup, std::ostream& out) : _setup(std::move(setup)), _out(out) {}
ScriptDriver::~ScriptDriver() = default;

ScriptResult ScriptDriver::Fail(const ScriptLine& line, const std::string& message) const {
    return {false, line.number, message};
}

// Execute calls this before any command marked needsGame, which is why those members use _session
// without testing it.
ScriptResult ScriptDriver::RequireSession(const ScriptLine& line) const {
    if (_session) return {};
    return Fail(line, Plain(line.words[0]) + " needs a started game: put start before it");
}

// Opens the game for start and restart alike, in an order that matters: waiting store values are
// written, the old session closes, the folder is checked, the new session is built, its remote
// answers and invariant checks are put in place, and then the first frame runs.
void ScriptDriver::Start() {
    // StoreSet fills these lists while there is no session, so this store does not stand open
    // beside a running game's. It closes at the end of the block, before the game opens the same
    // database.
    if (!_pendingStore.empty() || !_pendingStoreInts.empty()) {
        auto store = platform::SqliteKeyValueStore::Open(_setup.dataDir / "vexilor.db");
        for (const auto& [k, v] : _pendingStoreInts)
            store->SetInt(k, v);
        for (const auto& [k, v] : _pendingStore)
            store->SetString(k, v);
        _pendingStore.clear();
        _pendingStoreInts.clear();
    }
    SessionConfig config;
    config.dataDir = _setup.dataDir;
    // The name must be one that ParseDeviceProfile knows, as the result is used without a test.
    // Device checks the names a script gives; the first name has to be valid in the Setup handed
    // in.
    config.device = *ParseDeviceProfile(_setup.device);
    config.language = _setup.language;
    config.reducedMotion = _setup.reducedMotion;
    config.seed = _setup.seed;
    config.capInterstitials = false; // a script decides every advertisement itself
    config.adsDecided = _adsDecided;
    config.calendar = _calendar;
    config.build = _setup.build;
    if (_setup.onStored)
        config.onStored = _setup.onStored;
    else if (_setup.traceStore)
        config.onStored = [](std::string_view key, std::string_view value) {
            // Straight to the descriptor: a process killed right after must still have said it.
            std::string line = "stored " + std::string(key) + " " + std::string(value) + "\n";
            // write may take only a part of the line, so `done` keeps how far it got and the loop
            // sends the rest. A result of zero or less gives up on this line instead of trying for
            // ever.
            for (std::size_t done = 0; done < line.size();) {
                ssize_t n = ::write(1, line.data() + done, line.size() - done);
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
        };
    // Closed before the next one is made. Assigning the new session directly would build it first,
    // while the old one still held the same folder.
    _session.reset();
    // With no game open, this looks at the store as the last one left it. Here and below the first
    // violation is kept and later ones do not replace it, as the first is nearest to the cause.
    if (_invariants)
        if (auto v = Invariants::StoreLeft(_setup.dataDir); v && !_violation) _violation = v;
    _session = std::make_unique<GameSession>(config);
    // What the remote configuration answers this run's fetch, decided before the first frame asks.
    if (platform::LocalRemoteConfig* remote = _session->remoteConfig()) {
        for (const auto& [key, value] : _remoteValues)
            remote->SetOverride(key, value);
        using Outcome = platform::LocalRemoteConfig::Outcome;
        // With no outcome named, the fetch is left undecided here and only the values set above
        // apply.
        if (_remoteOutcome == "fail") remote->DecideNextFetch(Outcome::Fail);
        if (_remoteOutcome == "throttle") remote->DecideNextFetch(Outcome::Throttle);
        if (_remoteOutcome == "pending") remote->DecideNextFetch(Outcome::Pending);
    }
    // The answers belong to one run. After a restart the fetch goes without them, and Remote takes
    // no new ones while a game is open.
    _remoteValues.clear();
    _remoteOutcome.clear();
    if (_invariants) {
        if (auto v = _invariants->Opened(*_session); v && !_violation) _violation = v;
        // The hook belongs to the session, so each new one needs its own. It is set before the
        // Step below, which makes the first frame a checked one. It holds this driver's address,
        // so the driver must outlive the session.
        _session->OnFrame([this] { Observe(); });
    }
    // The creation steps ran; one frame runs the start steps.
    _session->Step();
}

// Runs after each frame of a watched session. The frame is counted even once a violation is known,
// but the check itself stops there, so the report stays with the first broken rule.
void ScriptDriver::Observe() {
    ++_framesRun;
    if (_violation || !_invariants || !_session) return;
    _violation = _invariants->AfterFrame(*_session);
}

// The two belong together: _openedMatched is a position in the addresses taken from the service
// log, and would point past them if only the log were emptied. The session is left as it is.
void ScriptDriver::Begin() {
    ServiceLog::Clear();
    _openedMatched = 0;
}

ScriptResult ScriptDriver::Run(const std::vector<ScriptLine>& lines) {
    Begin();
    for (const ScriptLine& line : lines) {
        ScriptResult r = RunLine(line);
        if (!r.ok) return r;
    }
    return {};
}

// A command can do its work well and still fail here: `wait 2` runs 120 frames, and a rule broken
// in the 40th fails that line. If the command itself failed, its own message is given and not the
// violation.
ScriptResult ScriptDriver::RunLine(const ScriptLine& line) {
    ScriptResult r = Execute(line);
    if (r.ok && _violation)
        return Fail(line, "invariant " + _violation->invariant + ": " + _violation->detail);
    return r;
}

// Lists the banner and each interstitial and rewarded placement with its state now. The handles
// are plain pointers owned by the ad manager, so the list is built anew for each use and should
// not be kept across frames. Without a session, advertising or the local network it is empty.
std::vector<ScriptDriver::Placement> ScriptDriver::Placements() const {
    std::vector<Placement> placements;
    AdManager* ads = _session ? _session->context().ads.get() : nullptr;
    platform::LocalAdNetwork* network = _session ? _session->ads() : nullptr;
    if (!ads || !network) return placements;
    auto add = [&](std::string name, const char* kind, const void* handle, bool loaded, bool failed) {
        // The first match wins: on the screen, then failed, loaded, loading. An advertisement that
        // is showing thus counts as shown or earned even if a failed load is noted for its
        // placement. One that exists but was not asked to load stays "none".
        std::string state = "none";
        if (handle && network->IsShowing(handle))
            state = network->IsEarned(handle) ? "earned" : "shown";
        else if (handle && failed)
            state = "failed";
        else if (handle && loaded)
            state = "ready";
        else if (handle && network->IsLoading(handle))
            state = "loading";
        placements.push_back({std::move(name), handle, std::move(state), kind});
    };
    add("Banner", "banner", ads->bannerAd.get(), network->IsLoaded(ads->bannerAd.get()), false);
    for (auto& [type, item] : ads->interstitialAds)
        add(InterstitialAdTypesName(type), "interstitial", item.interstitialAd.get(),
            item.interstitialAd && item.interstitialAd->IsLoaded(), item.failedToLoad);
    for (auto& [type, item] : ads->rewardedAds)
        add(RewardedAdTypesName(type), "rewarded", item.rewardedAd.get(),
            item.rewardedAd && item.rewardedAd->IsLoaded(), item.failedToLoad);
    return placements;
}

// ad PLACEMENT load|fail|earn|close: what the advertising network does with that placement's current handle.
ScriptResult ScriptDriver::DecideAd(const ScriptLine& line) {
    const std::string placement = Plain(line.words[1]), what = Plain(line.words[2]);
    using Outcome = platform::LocalAdNetwork::Outcome;
    Outcome outcome;
    if (what == "load")
        outcome = Outcome::Load;
    else if (what == "fail")
        outcome = Outcome::Fail;
    else if (what == "earn")
        outcome = Outcome::Earn;
    else if (what == "close")
        outcome = Outcome::Close;
    else
        return Fail(line, "ad needs load, fail, earn or close, got " + what);
    platform::LocalAdNetwork* network = _session->ads();
    if (!network || !_session->context().ads) return Fail(line, "ad: the game has no advertising");
    const std::vector<Placement> placements = Placements();
    auto found = std::find_if(placements.begin(), placements.end(),
                              [&](const Placement& p) { return p.name == placement; });
    if (found == placements.end()) return Fail(line, "ad: no placement " + placement);
    // Decide refuses an outcome that does not fit the moment, and the line then fails instead of
    // passing with no effect. A placement without an advertisement object is turned away the same
    // way.
    if (!found->handle || !network->Decide(found->handle, outcome))
        return Fail(line, "ad " + placement + " " + what + ": that placement's advertisement cannot " + what +
                              " now");
    _session->Step(); // the network tells the game
    return {};
}

// expect ad PLACEMENT shown|loading|ready|failed: the state of that placement's advertisement now.
ScriptResult ScriptDriver::ExpectAd(const ScriptLine& line) {
    const std::string placement = line.words.size() > 2 ? Plain(line.words[2]) : "";
    const std::string want = line.words.size() > 3 ? Plain(line.words[3]) : "";
    const std::vector<Placement> placements = Placements();
    auto found = std::find_if(placements.begin(), placements.end(),
                              [&](const Placement& p) { return p.name == placement; });
    if (found == placements.end()) return Fail(line, "expect ad: no placement " + placement);
    // An earned reward leaves the advertisement on the screen until it is closed, so a script that
    // expects "shown" passes both before and after `ad PLACEMENT earn`.
    std::string got = found->state == "earned" ? "shown" : found->state;
    // Without a handle the state stays "none", which is not a word the script may ask for, so the
    // line fails with "got none".
    if (got == "none" && found->handle) got = "loading"; // made, not yet asked to load
    if (want != "shown" && want != "loading" && want != "ready" && want != "failed")
        return Fail(line, "expect ad needs PLACEMENT shown|loading|ready|failed");
    if (got != want) return Fail(line, "expected ad " + placement + " " + want + ", got " + got);
    return {};
}

// Every command, in the order the README lists them: its least number of arguments, its form, what it does,
// whether it needs a started game, and the member that runs it.
const std::vector<ScriptDriver::Command>& ScriptDriver::Commands() {
    // The number in a row counts the command's own name: tap has 2, for `tap NAME`. ParseScript
    // enforces it, and members index line.words by it, so lowering one can make them read past the
    // end. The flag after the help text is needsGame. Several names share a member, which then
    // looks at the line's first word to tell them apart.
    static const std::vector<Command> commands = {
        {"seed", 2, "seed N", "seeds the game's random numbers (before or after start)", false,
         &ScriptDriver::Seed},
        {"store", 4, "store set KEY VALUE",
         "writes a 32-bit integer or a \"text\" to the store (before start: the store the game opens)", false,
         &ScriptDriver::StoreSet},
        {"device", 2, "device phone|tablet|WxH@DPI", "the screen (before start)", false,
         &ScriptDriver::Device},
        {"language", 2, "language NAME",
         "the device's language before start; after it, the player's change in the settings", false,
         &ScriptDriver::Language},
        {"date", 2, "date YYYY-MM-DD",
         "the device's calendar day, before or after start; moved back, it is a clock a player set back",
         false, &ScriptDriver::Date},
        {"motion", 2, "motion reduced|full|unsaid",
         "what the system says of motion: the player asked it for less, or not, or it says nothing (before "
         "start)",
         false, &ScriptDriver::SystemMotion},
        {"remote", 2, "remote set KEY VALUE | remote fail|throttle|pending",
         "what the remote configuration answers this run's fetch (before start)", false,
         &ScriptDriver::Remote},
        {"ads", 2, "ads decided",
         "no advertisement load fills until the script decides it with ad (before start)", false,
         &ScriptDriver::AdsDecided},
        {"invariants", 1, "invariants",
         "from here on the monkey's invariants are checked after every frame, across restarts", false,
         &ScriptDriver::InvariantsOn},
        {"start", 1, "start", "opens the game on the data folder and runs its first frame", false,
         &ScriptDriver::StartGame},
        {"restart", 1, "restart", "closes the game and opens it again on the same folder", true,
         &ScriptDriver::StartGame},
        {"tap", 2, "tap NAME",
         "a press on a visible object, or on a control of a dialog or advertisement over the game", true,
         &ScriptDriver::Tap},
        {"tap-world", 3, "tap-world X Y", "a press at a point of the board's world", true,
         &ScriptDriver::TapAt},
        {"tap-screen", 3, "tap-screen X Y", "a press at a screen pixel", true, &ScriptDriver::TapAt},
        {"drag", 4, "drag NAME DX DY",
         "a press on a visible object, moved DX, DY screen pixels over a tenth of a second, and let go", true,
         &ScriptDriver::Drag},
        {"back", 1, "back", "the system back key", true, &ScriptDriver::Back},
        {"look-away", 1, "look-away",
         "the player turns to another window: the game's window loses the focus or the page is hidden", true,
         &ScriptDriver::LookAway},
        {"key", 2, "key NAME",
         "a key, as SDL names it: Escape, Return, Space, Backspace, U, Left, Right, Up, Down, 1 to 9, 0, -, "
         "=, Q, W; Ctrl+Z with Control held",
         true, &ScriptDriver::KeyPress},
        {"type", 2, "type \"TEXT\"", "text typed on a keyboard, as its characters come", true,
         &ScriptDriver::TypeText},
        {"pad", 2, "pad BUTTON",
         "a game pad's button, as SDL names it: a, b, x, dpup, dpdown, dpleft, dpright, start", true,
         &ScriptDriver::KeyPress},
        {"scroll", 3, "scroll NAME NOTCHES",
         "the wheel turned over an object; negative notches go towards a page's end", true,
         &ScriptDriver::Scroll},
        {"wait", 2, "wait SECONDS", "lets that much game time pass, 60 frames a second", true,
         &ScriptDriver::Wait},
        {"frames", 2, "frames N", "lets N frames pass", true, &ScriptDriver::Wait},
        {"resize", 2, "resize phone|tablet|WxH@DPI",
         "the window takes that screen's shape and size (a desktop window turned landscape, say)", true,
         &ScriptDriver::Resize},
        {"ad", 3, "ad PLACEMENT load|fail|earn|close",
         "what the advertising network does with that placement's advertisement now", true,
         &ScriptDriver::DecideAd},
        {"play", 2, "play N", "the bot plays N levels from where the game is and goes on into the next", true,
         &ScriptDriver::Play},
        {"solve", 1, "solve",
         "the bot plays the board in play out through real taps, up to the panel it ends with", true,
         &ScriptDriver::Solve},
        {"dump", 2, "dump board|controls|hint",
         "prints the board as JSON, the controls a player could press now, or the hint's move on show", true,
         &ScriptDriver::Dump},
        {"expect", 3, "expect WHAT ...",
         "checks the game (see the expectations below); a failure names its line and both values", true,
         &ScriptDriver::Expect},
    };
    return commands;
}

const std::vector<ScriptDriver::Command>& ScriptDriver::Expectations() {
    // The numbers count the word expect too: `expect text NAME "TEXT"` has 4. They are checked in
    // Expect, not in ParseScript, so a missing argument here shows up when the line runs. Names in
    // this table are apart from the commands', so store and ad may stand in both.
    static const std::vector<Command> expectations = {
        {"text", 4, "expect text NAME \"TEXT\"", "a label's text", true, &ScriptDriver::ExpectText},
        {"visible", 4, "expect visible NAME true|false",
         "whether an object, or a control of an overlay, shows", true, &ScriptDriver::ExpectVisible},
        {"store", 4, "expect store KEY VALUE", "a stored integer or \"text\"", true,
         &ScriptDriver::ExpectStore},
        {"count", 4, "expect count NAME N", "how many live objects have that name", true,
         &ScriptDriver::ExpectCount},
        {"log", 3, "expect log \"TEXT\"", "a log line containing the text", true, &ScriptDriver::ExpectLog},
        {"sound", 3, "expect sound NAME [N]", "the sound was played (N times)", true,
         &ScriptDriver::ExpectCalls},
        {"haptic", 3, "expect haptic NAME [N]", "the haptic entry point ran (N times)", true,
         &ScriptDriver::ExpectCalls},
        {"event", 3, "expect event NAME [param=value ...]",
         "an analytics event of that name with every given parameter, since the script began", true,
         &ScriptDriver::ExpectEvent},
        {"opened", 3, "expect opened \"PREFIX\"",
         "the next address the game opened through the system starts so (in order, each once)", true,
         &ScriptDriver::ExpectOpened},
        {"notification", 3, "expect notification \"TEXT\" [N]",
         "scheduled reminders whose text contains TEXT: at least one, or exactly N", true,
         &ScriptDriver::ExpectNotification},
        {"ad", 4, "expect ad PLACEMENT shown|loading|ready|failed", "a placement's advertisement now", true,
         &ScriptDriver::ExpectAd},
        {"planets", 4, "expect planets NAME N", "how many planets a rocket holds", true,
         &ScriptDriver::ExpectPlanets},
        {"particles", 3, "expect particles none|some",
         "whether particles (smoke, sparks, confetti) are in the air now", true,
         &ScriptDriver::ExpectParticles},
        {"volume", 4, "expect volume sounds|music PERCENT",
         "the level the game last gave the audio device for the sounds or the music", true,
         &ScriptDriver::ExpectVolume},
        {"hint", 3, "expect hint FROM TO | expect hint none",
         "the hint on show: the rockets (by name) to take a planet from and to put it on", true,
         &ScriptDriver::ExpectHint},
    };
    return expectations;
}

// Built from the same two tables that run the script, so a new row appears in this list without
// further work.
std::string ScriptDriver::CommandList() {
    std::string text;
    for (const Command& c : Commands())
        text += std::string("- `") + c.usage + "`: " + c.help + "\n";
    for (const Command& c : Expectations())
        text += std::string("- `") + c.usage + "`: " + c.help + "\n";
    return text;
}

// A word that is not there reads as empty text, which lets members with optional arguments ask
// without counting first. The mark of a quoted word is taken off.
std::string ScriptDriver::Arg(const ScriptLine& line, std::size_t i) {
    return i < line.words.size() ? Plain(line.words[i]) : std::string();
}

// Looks the name up again and does not count words: that was ParseScript's work, so a line built
// in another way must already have as many words as its row asks for.
ScriptResult ScriptDriver::Execute(const ScriptLine& line) {
    const std::string name = Plain(line.words[0]);
    for (const Command& c : Commands()) {
        if (name != c.name) continue;
        if (c.needsGame)
            if (auto r = RequireSession(line); !r.ok) return r;
        return (this->*c.run)(line);
    }
    return Fail(line, "unknown command " + name);
}

ScriptResult ScriptDriver::Seed(const ScriptLine& line) {
    int64_t s = 0;
    if (!ParseInt(Arg(line, 1), s) || s < 0)
        return Fail(line, "seed needs a whole number, got " + Arg(line, 1));
    // Kept in the setup as well, so that a restart opens with the same seed. A running game is
    // seeded at once, in the middle of its play.
    _setup.seed = static_cast<uint64_t>(s);
    if (_session) _session->context().random.Seed(static_cast<uint64_t>(s));
    return {};
}

ScriptResult ScriptDriver::StoreSet(const ScriptLine& line) {
    if (Arg(line, 1) != "set") return Fail(line, "store knows only: store set KEY VALUE");
    const std::string& raw = line.words[3];
    int64_t v = 0;
    // The range is tested on the 64-bit value before it is narrowed: 2147483647 is taken,
    // 2147483648 is refused. A quoted number never gets here as an integer and is stored as text.
    bool isInt = !IsQuoted(raw) && ParseInt(raw, v) && v >= INT32_MIN && v <= INT32_MAX;
    if (!IsQuoted(raw) && !isInt)
        return Fail(line, "store set needs a 32-bit integer or a \"text\", got " + raw);
    const std::string key = Arg(line, 2);
    if (_session) {
        if (isInt)
            _session->store().SetInt(key, static_cast<int32_t>(v));
        else
            _session->store().SetString(key, Plain(raw));
    } else if (isInt) {
        // There is no open store yet; Start writes these values before the game reads its first
        // one.
        _pendingStoreInts.emplace_back(key, static_cast<int32_t>(v));
    } else {
        _pendingStore.emplace_back(key, Plain(raw));
    }
    return {};
}

ScriptResult ScriptDriver::Remote(const ScriptLine& line) {
    if (_session) return Fail(line, "remote decides this run's fetch: put it before start");
    const std::string what = Arg(line, 1);
    if (what == "set") {
        // The table asks for two words, enough for `remote fail`, so the longer form is counted
        // here. Several values can be set before one start, while of fail, throttle and pending
        // the last one holds.
        if (line.words.size() < 4) return Fail(line, "remote set needs KEY VALUE");
        _remoteValues.emplace_back(Arg(line, 2), Arg(line, 3));
        return {};
    }
    if (what == "fail" || what == "throttle" || what == "pending") {
        _remoteOutcome = what;
        return {};
    }
    return Fail(line, "remote knows set, fail, throttle and pending, got " + what);
}

ScriptResult ScriptDriver::Device(const ScriptLine& line) {
    // This test is what lets Start use the profile without one. The screen of a running game is
    // changed with resize instead.
    if (!ParseDeviceProfile(Arg(line, 1)))
        return Fail(line, "device needs phone, tablet or WxH@DPI, got " + Arg(line, 1));
    if (_session) return Fail(line, "device must come before start");
    _setup.device = Arg(line, 1);
    return {};
}

ScriptResult ScriptDriver::Language(const ScriptLine& line) {
    // Before the game starts the name is taken unchecked. After it, the setup changes too, so a
    // restart opens with this language as the device's.
    _setup.language = Arg(line, 1);
    if (!_session) return {};
    // The player picks a language in the settings: the game's own language change.
    int n = LanguagesFromName(Arg(line, 1));
    Localizer* ls = _session->context().words.get();
    if (n < 0 || !ls)
        return Fail(line, "language after start needs ENGLISH, TURKISH or RUSSIAN, got " + Arg(line, 1));
    ls->ChangeLanguage(static_cast<Languages>(n));
    return {};
}

ScriptResult ScriptDriver::Date(const ScriptLine& line) {
    const std::optional<int64_t> day = platform::ParseDate(Arg(line, 1));
    if (!day) return Fail(line, "date needs a day as YYYY-MM-DD, got " + Arg(line, 1));
    // One calendar object serves the whole script: later dates are set on it, so whoever already
    // holds it sees the new day. Start also passes it to the next session.
    if (!_calendar) _calendar = std::make_shared<platform::FixedCalendar>(*day);
    _calendar->Set(*day);
    // A started game reads its calendar through its services from now on.
    if (_session) _session->services().calendar = _calendar.get();
    return {};
}

ScriptResult ScriptDriver::SystemMotion(const ScriptLine& line) {
    if (_session) return Fail(line, "motion is the system's before the game starts: put it before start");
    const std::string what = Arg(line, 1);
    // The setting has three states: true, false, and empty for a system that says nothing. Empty
    // is not the same as "full", which is a definite no.
    if (what == "reduced")
        _setup.reducedMotion = true;
    else if (what == "full")
        _setup.reducedMotion = false;
    else if (what == "unsaid")
        _setup.reducedMotion.reset();
    else
        return Fail(line, "motion knows reduced, full and unsaid, got " + what);
    return {};
}

ScriptResult ScriptDriver::AdsDecided(const ScriptLine& line) {
    if (Arg(line, 1) != "decided") return Fail(line, "ads knows only: ads decided");
    if (_session) return Fail(line, "ads decided must come before start");
    // The flag is not cleared by Start, so it holds for each later restart as well.
    _adsDecided = true;
    return {};
}

ScriptResult ScriptDriver::InvariantsOn(const ScriptLine&) {
    // Before the game is open, making the checker is enough, as Start attaches it. In a running
    // game it looks at the session at once, and a rule already broken fails this very line through
    // RunLine.
    if (!_invariants) _invariants = std::make_unique<Invariants>();
    if (_session) {
        if (auto v = _invariants->Opened(*_session); v && !_violation) _violation = v;
        _session->OnFrame([this] { Observe(); });
    }
    return {};
}

ScriptResult ScriptDriver::StartGame(const ScriptLine& line) {
    // Only start is refused while a game runs. The opposite case, restart without a game, was
    // turned away by Execute, as its row has needsGame set.
    if (Plain(line.words[0]) == "start" && _session)
        return Fail(line, "start: the game is running already (use restart)");
    Start();
    return {};
}

ScriptResult ScriptDriver::Tap(const ScriptLine& line) {
    Scene& scene = _session->scene();
    const std::string name = Arg(line, 1);
    // A control of an overlay above the game (a dialog's button) first, as it lies on top.
    std::optional<Vec2> p = GameSession::OverlayPointOf(scene, name);
    if (!p) {
        GameObject* o = scene.Find(name);
        if (!o || !o->activeInHierarchy())
            return Fail(line, "tap: expected a visible object " + name + ", found none");
        p = GameSession::ScreenPointOf(scene, o);
        if (!p) return Fail(line, "tap: cannot place " + name + " on the screen");
    }
    scene.input().Tap(*p);
    // Input is only noted until a frame runs; this step lets the game act on it, so the next line
    // of the script already sees the result.
    _session->Step();
    return {};
}

ScriptResult ScriptDriver::TapAt(const ScriptLine& line) {
    Scene& scene = _session->scene();
    const std::string cmd = Plain(line.words[0]);
    double x = 0, y = 0;
    if (!ParseDouble(Arg(line, 1), x) || !ParseDouble(Arg(line, 2), y))
        return Fail(line, cmd + " needs two numbers");
    Vec2 p{static_cast<float>(x), static_cast<float>(y)};
    // World points go through the main camera, so they hold on any screen shape, while tap-screen
    // takes pixels as they are and depends on the device chosen.
    if (cmd == "tap-world") {
        Camera* cam = scene.mainCamera();
        if (!cam) return Fail(line, "tap-world: the scene has no camera");
        p = cam->WorldToScreen(p);
    }
    scene.input().Tap(p);
    _session->Step();
    return {};
}

ScriptResult ScriptDriver::Drag(const ScriptLine& line) {
    Scene& scene = _session->scene();
    double dx = 0, dy = 0;
    if (!ParseDouble(Arg(line, 2), dx) || !ParseDouble(Arg(line, 3), dy) || std::fabs(dx) > 1e5 ||
        std::fabs(dy) > 1e5)
        return Fail(line, "drag needs NAME DX DY");
    GameObject* o = scene.Find(Arg(line, 1));
    // The starting point is read once. The moves below are measured from it, even if the object
    // follows the pointer.
    auto from = o && o->activeInHierarchy() ? GameSession::ScreenPointOf(scene, o) : std::nullopt;
    if (!from) return Fail(line, "drag: expected a visible object " + Arg(line, 1) + ", found none");
    // Six frames at 60 a second make the tenth of a second. With DX 60 the pointer goes to 10, 20,
    // 30, 40, 50 and 60 pixels; with the press and the release the drag takes eight frames.
    constexpr int kSteps = 6;
    scene.input().Press(*from);
    _session->Step();
    for (int i = 1; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        scene.input().Move({from->x + static_cast<float>(dx) * t, from->y + static_cast<float>(dy) * t});
        // Set for each of the six frames, so that the game sees a button still down and not a
        // pointer that merely moves.
        scene.input().pointerHeld = true;
        _session->Step();
    }
    // Let go at the exact end point, in a frame of its own after the last move.
    scene.input().Release({from->x + static_cast<float>(dx), from->y + static_cast<float>(dy)});
    _session->Step();
    return {};
}

ScriptResult ScriptDriver::Back(const ScriptLine&) {
    _session->scene().input().backPressed = true;
    _session->Step();
    return {};
}

ScriptResult ScriptDriver::LookAway(const ScriptLine&) {
    _session->scene().input().lookedAway = true;
    _session->Step();
    return {};
}

ScriptResult ScriptDriver::KeyPress(const ScriptLine& line) {
    // key and pad share this member and differ only in the table the name is looked up in. From
    // there on both are a KeyMeaning, so a pad's button takes the same path through Press as a
    // key.
    const bool pad = Plain(line.words[0]) == "pad";
    const std::string name = Arg(line, 1);
    const std::optional<KeyMeaning> meaning = pad ? PadButtonByName(name) : KeyByName(name);
    if (!meaning) return Fail(line, std::string(pad ? "pad knows no button " : "key knows no key ") + name);
    Press(_session->scene().input(), *meaning);
    _session->Step();
    return {};
}

ScriptResult ScriptDriver::Scroll(const ScriptLine& line) {
    Scene& scene = _session->scene();
    double notches = 0;
    // The limit keeps a mistyped number from turning the wheel without end. As in Drag, the object
    // must be found and visible.
    if (!ParseDouble(Arg(line, 2), notches) || std::fabs(notches) > 1e4)
        return Fail(line, "scroll needs NAME NOTCHES");
    GameObject* o = scene.Find(Arg(line, 1));
    auto p = o && o->activeInHierarchy() ? GameSession::ScreenPointOf(scene, o) : std::nullopt;
    if (!p) return Fail(line, "scroll: expected a visible object " + Arg(line, 1) + ", found none");
    scene.input().Scroll(*p, static_cast<float>(notches));
    _session->Step();
    return {};
}

ScriptResult ScriptDriver::Resize(const ScriptLine& line) {
    const std::optional<DeviceProfile> profile = ParseDeviceProfile(Arg(line, 1));
    if (!profile) return Fail(line, "resize needs phone, tablet or WxH@DPI, got " + Arg(line, 1));
    // Of the profile only the screen is used, and the running session goes on with it. The setup's
    // device is not changed, so a restart opens with the earlier one.
    _session->Resize(profile->screen);
    _session->Step();
    return {};
}

ScriptResult ScriptDriver::Wait(const ScriptLine& line) {
    const std::string cmd = Plain(line.words[0]);
    double v = 0;
    if (!ParseDouble(Arg(line, 1), v) || v < 0 || v > 1e7)
        return Fail(line, cmd + " needs a number, got " + Arg(line, 1));
    // Seconds are rounded to the nearest frame: 1.5 gives 90, 0.01 gives 1 and 0.008 gives 0. A
    // count of frames loses its fraction, so `frames 2.7` runs 2.
    int64_t frames = cmd == "wait" ? static_cast<int64_t>(v * 60 + 0.5) : static_cast<int64_t>(v);
    // With oweFrames the frames are only added to a debt for the driver's user to run. The line
    // then returns before they have passed.
    if (_setup.oweFrames)
        _owedFrames += frames;
    else
        _session->StepFrames(frames);
    return {};
}

ScriptResult ScriptDriver::Play(const ScriptLine& line) {
    // The bot plays on from wherever the game is: N levels through real taps, then into the next level.
    int64_t levels = 0;
    if (!ParseInt(Arg(line, 1), levels) || levels < 1 || levels > 100000)
        return Fail(line, "play needs a number of levels");
    // The bot's own report goes to this buffer and is shown only when it gets stuck, where it
    // explains the failure.
    std::ostringstream quiet;
    BotOptions options;
    options.levels = static_cast<int>(levels);
    options.verbose = false;
    options.reportEvery = 0;
    BotReport report = RunBot(*_session, options, quiet);
    // Tested before EnterLevel, as a stuck bot has no finished level to go on from.
    if (report.stuck > 0) return Fail(line, "play: the bot got stuck: " + quiet.str());
    EnterLevel(*_session, report); // and on into the next, as a player would
    return {};
}

ScriptResult ScriptDriver::TypeText(const ScriptLine& line) {
    // As a keyboard sends text: a few characters a frame.
    const std::string text = Arg(line, 1);
    // Ten ASCII characters take three frames, with 4, 4 and 2 of them. An empty text runs no
    // frame.
    for (std::size_t i = 0; i < text.size();) {
        for (int n = 0; n < 4 && i < text.size(); ++n)
            _session->input().Type(text[i++]);
        _session->Step();
    }
    return {};
}

ScriptResult ScriptDriver::Solve(const ScriptLine& line) {
    BotReport report;
    bool won = false;
    // Unlike play, this stays on the panel that ends the board, so the script can check or press
    // what is there. Either end will do: `won` is not looked at.
    if (!PlayBoardOut(*_session, report, won)) return Fail(line, "solve: the board found no end");
    return {};
}

ScriptResult ScriptDriver::Dump(const ScriptLine& line) {
    // The three forms write to the driver's output and run no frame, so a dump between two lines
    // does not change the play.
    if (Arg(line, 1) == "controls") {
        // What a player could press now, as the monkey sees it.
        for (const Control& c : ControlsOf(*_session))
            _out << c.name << (c.overlay ? " (overlay)" : "") << (c.needsAd ? " (advertisement)" : "")
                 << " at " << c.screen.x << " " << c.screen.y << "\n";
        return {};
    }
    if (Arg(line, 1) == "hint") {
        _out << HintText() << "\n";
        return {};
    }
    if (Arg(line, 1) != "board") return Fail(line, "dump knows board, controls and hint");
    _out << DumpBoard() << "\n";
    return {};
}

ScriptResult ScriptDriver::Expect(const ScriptLine& line) {
    const std::string what = Arg(line, 1);
    // The members below use _session freely, because the command expect itself has needsGame set
    // and Execute has checked it. The flags in the expectations' own rows are not read here.
    for (const Command& c : Expectations()) {
        if (what != c.name) continue;
        if (line.words.size() < c.leastWords)
            return Fail(line, std::string(c.usage) + ": an argument is missing");
        return (this->*c.run)(line);
    }
    return Fail(line, "unknown expectation: expect " + what);
}

ScriptResult ScriptDriver::ExpectText(const ScriptLine& line) {
    GameObject* o = _session->scene().Find(Arg(line, 2));
    Text* t = o ? o->GetComponent<Text>() : nullptr;
    if (!t) return Fail(line, "expected a label " + Arg(line, 2) + ", found none");
    // The whole text must match, case and spaces included. A label is found even when it is
    // hidden; `expect visible` is the check for that.
    if (t->text != Arg(line, 3))
        return Fail(line,
                    "expected text " + Arg(line, 2) + " \"" + Arg(line, 3) + "\", got \"" + t->text + "\"");
    return {};
}

ScriptResult ScriptDriver::ExpectVisible(const ScriptLine& line) {
    Scene& scene = _session->scene();
    const std::string name = Arg(line, 2), want = Arg(line, 3);
    if (want != "true" && want != "false") return Fail(line, "expect visible needs NAME true|false");
    GameObject* o = scene.Find(name);
    // An object that does not exist counts as not visible, so `expect visible NAME false` passes
    // for one that was destroyed or misspelt. A control found only in an overlay counts as
    // visible.
    bool got = (o && o->activeInHierarchy()) || GameSession::OverlayPointOf(scene, name).has_value();
    if (got != (want == "true"))
        return Fail(line, "expected " + name + " visible " + want + ", got " + (got ? "true" : "false") +
                              (o ? "" : " (no such object)"));
    return {};
}

ScriptResult ScriptDriver::ExpectStore(const ScriptLine& line) {
    platform::KeyValueStore& store = _session->store();
    const std::string key = Arg(line, 2);
    const std::string& raw = line.words[3];
    if (IsQuoted(raw)) {
        // The byte 2 is the answer for a missing key. It lets an empty stored text be told from no
        // text at all, which an empty default could not.
        std::string got = store.GetString(key, "\x02");
        if (got != Plain(raw))
            return Fail(line, "expected store " + key + " \"" + Plain(raw) + "\", got " +
                                  (got == "\x02" ? std::string("nothing") : "\"" + got + "\""));
        return {};
    }
    int64_t want = 0;
    if (!ParseInt(raw, want)) return Fail(line, "expect store needs an integer or a \"text\"");
    // Asked first, since the default given to GetInt below is also a number a script may have
    // stored. Without this test a missing key would match an expected -2147483648.
    if (!store.HasKey(key)) return Fail(line, "expected store " + key + " " + raw + ", got nothing");
    int32_t got = store.GetInt(key, INT32_MIN);
    if (got != want) return Fail(line, "expected store " + key + " " + raw + ", got " + std::to_string(got));
    return {};
}

ScriptResult ScriptDriver::ExpectCount(const ScriptLine& line) {
    int64_t want = 0;
    if (!ParseInt(Arg(line, 3), want)) return Fail(line, "expect count needs NAME N");
    auto got = static_cast<int64_t>(_session->scene().CountNamed(Arg(line, 2)));
    // Zero is a useful number here: `expect count NAME 0` checks that nothing of that name is
    // left.
    if (got != want)
        return Fail(line,
                    "expected count " + Arg(line, 2) + " " + Arg(line, 3) + ", got " + std::to_string(got));
    return {};
}

ScriptResult ScriptDriver::ExpectLog(const ScriptLine& line) {
    // One matching line is enough; neither its place in the run nor the number of matches is
    // looked at.
    if (!Log::Contains(Arg(line, 2)))
        return Fail(line, "expected a log line containing \"" + Arg(line, 2) + "\", found none");
    return {};
}

// expect sound|haptic NAME [count]: calls the game made of that service.
ScriptResult ScriptDriver::ExpectCalls(const ScriptLine& line) {
    const std::string what = Arg(line, 1), name = Arg(line, 2);
    // A misspelt sound would count zero calls, and `expect sound NAME 0` would then pass for the
    // wrong reason. The name is checked first to prevent that.
    if (what == "sound" && SoundTypeFromName(name) < 0) return Fail(line, "no sound type " + name);
    auto got = static_cast<int64_t>(ServiceLog::Count(what, name));
    // With a number the count must be exact, so 0 checks for silence; without one, a single call
    // will do. The calls are counted since Begin emptied the log, restarts included.
    if (line.words.size() >= 4) {
        int64_t want = 0;
        if (!ParseInt(Arg(line, 3), want)) return Fail(line, "expect " + what + " needs NAME [count]");
        if (got != want)
            return Fail(line, "expected " + what + " " + name + " " + Arg(line, 3) + " times, got " +
                                  std::to_string(got));
    } else if (got == 0) {
        return Fail(line, "expected " + what + " " + name + ", got none");
    }
    return {};
}

ScriptResult ScriptDriver::ExpectEvent(const ScriptLine& line) {
    // An analytics event of that name carrying every given "param=value", at any time since the script began.
    std::vector<std::string> want;
    for (std::size_t i = 3; i < line.words.size(); ++i)
        want.push_back(Arg(line, i));
    std::size_t named = 0;
    // One single event must carry all the parameters. If one has level=3 and another result=win,
    // asking for both fails. Their order does not matter, but each is compared as a whole: level=3
    // does not match level=30.
    for (const ServiceCall& c : ServiceLog::Calls()) {
        if (c.service != "analytics" || c.name != Arg(line, 2)) continue;
        ++named;
        bool all = true;
        for (const std::string& w : want)
            all = all && std::find(c.args.begin(), c.args.end(), w) != c.args.end();
        if (all) return {};
    }
    std::string with;
    for (const std::string& w : want)
        with += " " + w;
    // `named` tells a script's writer whether the event was missing or came with other parameters.
    return Fail(line, "expected event " + Arg(line, 2) + with + ", got " +
                          (named ? std::to_string(named) + " of that name with other parameters" : "none"));
}

ScriptResult ScriptDriver::ExpectOpened(const ScriptLine& line) {
    // Addresses are matched in the order they were opened, each once.
    std::vector<std::string> opened;
    for (const ServiceCall& c : ServiceLog::Calls())
        if (c.service == "url") opened.push_back(c.name);
    // rfind from position 0 is a test for the beginning of the text. The position moves on only
    // after a match: with A and B opened, the first expectation is held against A and the next
    // against B, and A cannot be skipped to reach B.
    if (_openedMatched < opened.size() && opened[_openedMatched].rfind(Arg(line, 2), 0) == 0) {
        ++_openedMatched;
        return {};
    }
    return Fail(line, "expected an opened address starting with \"" + Arg(line, 2) + "\", got " +
                          (_openedMatched < opened.size() ? "\"" + opened[_openedMatched] + "\"" : "none"));
}

ScriptResult ScriptDriver::ExpectNotification(const ScriptLine& line) {
    int64_t got = 0;
    // Only reminders still in the Scheduled state count. A game without a notification service
    // counts as having none, so `expect notification "TEXT" 0` passes there.
    if (platform::Notifications* n = _session->services().notifications)
        for (const platform::HeldNotification& h : n->Held())
            if (h.state == platform::NotificationState::Scheduled &&
                h.content.text.find(Arg(line, 2)) != std::string::npos)
                ++got;
    if (line.words.size() >= 4) {
        int64_t want = 0;
        if (!ParseInt(Arg(line, 3), want)) return Fail(line, "expect notification needs \"TEXT\" [count]");
        if (got != want)
            return Fail(line, "expected " + Arg(line, 3) + " scheduled reminders containing \"" +
                                  Arg(line, 2) + "\", got " + std::to_string(got));
    } else if (got == 0) {
        return Fail(line, "expected a scheduled reminder containing \"" + Arg(line, 2) + "\", got none");
    }
    return {};
}

ScriptResult ScriptDriver::ExpectPlanets(const ScriptLine& line) {
    int64_t want = 0;
    if (!ParseInt(Arg(line, 3), want)) return Fail(line, "expect planets needs NAME N");
    GameObject* o = _session->scene().Find(Arg(line, 2));
    Rocket* rocket = o ? o->GetComponent<Rocket>() : nullptr;
    if (!rocket) return Fail(line, "expected a rocket " + Arg(line, 2) + ", found none");
    // The count must be exact, with 0 for an empty rocket. A name that belongs to another kind of
    // object fails earlier, as it has no Rocket.
    if (rocket->PlanetCount() != want)
        return Fail(line, "expected " + Arg(line, 2) + " to hold " + Arg(line, 3) + " planets, got " +
                              std::to_string(rocket->PlanetCount()));
    return {};
}

ScriptResult ScriptDriver::ExpectParticles(const ScriptLine& line) {
    const std::string want = Arg(line, 2);
    if (want != "none" && want != "some") return Fail(line, "expect particles needs none or some");
    std::size_t got = 0;
    _session->scene().ForEachObject([&](GameObject* o) {
        // Particles of a hidden object are left out, as nobody sees them, even if its system still
        // holds some.
        if (auto* p = o->GetComponent<ParticleSystem>(); p && o->activeInHierarchy()) got += p->count();
    });
    if ((got > 0) != (want == "some"))
        return Fail(line, "expected " + want + " particles in the air, got " + std::to_string(got));
    return {};
}

// expect volume sounds|music PERCENT: the last level the sound manager gave the audio device.
ScriptResult ScriptDriver::ExpectVolume(const ScriptLine& line) {
    const std::string what = Arg(line, 2);
    const char* group = what == "sounds" ? "Sounds" : what == "music" ? "Music" : nullptr;
    if (!group) return Fail(line, "expect volume needs sounds or music, got " + what);
    std::string got = "none";
    // The loop runs to the end on purpose: each later call replaces the earlier one, which leaves
    // the last level given.
    for (const ServiceCall& c : ServiceLog::Calls())
        if (c.service == "volume" && c.name == group && !c.args.empty()) got = c.args[0];
    // Compared as text, not as numbers, so 50 matches and 50.0 does not. If no level was ever
    // given, `expect volume music none` passes.
    if (got != Arg(line, 3))
        return Fail(line, "expected the " + what + " at " + Arg(line, 3) + " %, got " + got);
    return {};
}

// "hint Tube2 -> Tube5", or "hint none".
std::string ScriptDriver::HintText() {
    GameController* gc = _session->game();
    HintGuide* guide = gc ? gc->gameObject()->GetComponent<HintGuide>() : nullptr;
    // The guide keeps places on the board, and RocketAt turns them into rockets. If there is no
    // game, no hint on show or no rocket at one of the two places, the answer is "hint none" and
    // never half a move.
    const Rocket* from = guide && guide->shown() ? gc->board->RocketAt(guide->shown()->from) : nullptr;
    const Rocket* to = guide && guide->shown() ? gc->board->RocketAt(guide->shown()->to) : nullptr;
    if (!from || !to) return "hint none";
    return "hint " + from->gameObject()->name() + " -> " + to->gameObject()->name();
}

ScriptResult ScriptDriver::ExpectHint(const ScriptLine& line) {
    // Put in the form of HintText, so what `dump hint` prints can be copied into a script. With
    // only FROM given the line ends after the arrow and matches no named rocket.
    const std::string want =
        Arg(line, 2) == "none" ? "hint none" : "hint " + Arg(line, 2) + " -> " + Arg(line, 3);
    const std::string got = HintText();
    if (got != want) return Fail(line, "expected " + want + ", got " + got);
    return {};
}

std::string ScriptDriver::DumpBoard() {
    using nlohmann::json;
    json tubes = json::array();
    GameController* gc = _session->game();
    // Without a board the JSON has an empty list of tubes and neither level nor time, so a reader
    // must not count on those two.
    if (!gc || !gc->board) return "{\"tubes\":[]}";
    Planet* lifted = gc->board->Lifted();
    for (const auto& t : gc->board->inPlay()) {
        Rocket* tube = t.get();
        if (!tube) continue;
        Vec3 p = tube->transform().position();
        Vec3 s = tube->transform().localScale();
        json balls = json::array();
        for (const auto& b : tube->planets)
            if (Planet* ball = b.get()) balls.push_back(std::string(PlanetKindName(ball->kind)));
        // Rounded to four decimals as a double: 1.23456 becomes 1.2346. A float written out
        // directly would bring digits of its own rounding and make two equal boards look
        // different.
        auto r = [](float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; };
        json entry = {{"name", tube->gameObject()->name()},
                      {"myIndex", tube->place},
                      {"position", {r(p.x), r(p.y), r(p.z)}},
                      {"scale", {r(s.x), r(s.y), r(s.z)}},
                      {"balls", balls}};
        // The slot is the index of the rocket's last planet: 3 when it holds four. The entry has
        // no "lifted" key at all for the other rockets.
        if (lifted && gc->board->LiftedFrom() == tube)
            entry["lifted"] = {{"slot", static_cast<int>(tube->planets.size()) - 1},
                               {"ball", std::string(PlanetKindName(lifted->kind))}};
        tubes.push_back(entry);
    }
    json doc = {{"level", gc->currentLevel}, {"time", gc->secondsLeft}, {"tubes", tubes}};
    // nlohmann's json keeps an object's keys sorted, so they come out in alphabetical order and
    // not as written above. The tubes stay in the order of inPlay.
    return doc.dump();
}

int RunScript(const std::filesystem::path& file, ScriptDriver& driver, std::ostream& err) {
    // Messages quote the script's own words: shown escaped and cut, never as raw bytes to the terminal.
    auto shown = [](std::string text) {
        // Some messages quote a word straight from line.words, with its mark still on. It is taken
        // out before PrintableWords escapes what cannot be shown.
        std::erase(text, '\x01'); // the mark of a quoted word
        return PrintableWords(text);
    };
    std::string text, why;
    if (!platform::ReadFileCapped(file, kMaxScriptBytes, text, why)) {
        err << "script: cannot read " << shown(file.string()) << " (" << why << ")\n";
        return 2;
    }
    // The exit code tells the two kinds of failure apart: 2 for a script that cannot be read or
    // parsed, where nothing was run, and 1 for a line that failed in play. A parse error already
    // has its line number in the text, so none is added.
    ScriptParse parsed = ParseScript(text);
    if (parsed.error) {
        err << shown(file.string()) << ":" << shown(*parsed.error) << "\n";
        return 2;
    }
    ScriptResult r = driver.Run(parsed.lines);
    if (!r.ok) {
        err << shown(file.string()) << ":" << r.line << ": " << shown(r.message) << "\n";
        return 1;
    }
    return 0;
}

int RunScriptFile(const std::filesystem::path& file, ScriptDriver::Setup setup, std::ostream& out,
                  std::ostream& err) {
    // Each file gets a driver of its own, so no game, waiting value or violation passes from one
    // script to the next. The game closes when this function returns, after the line below is
    // printed.
    ScriptDriver driver(std::move(setup), out);
    int rc = RunScript(file, driver, err);
    if (rc == 0) out << "script: " << Printable(file.filename().string()) << " passed\n";
    return rc;
}

} // namespace vx::app
