/*
 * Turns the command line's words into an Options value and holds the two help texts. ParseOptions
 * walks the words once, left to right, writing each setting straight into the caller's Options;
 * the number helpers above it accept a word only when it is a number from end to end. The first
 * bad word stops the walk and its message goes back to the caller, so nothing is printed from
 * here. The texts are plain strings with no link to the parser: a new or renamed option has to be
 * changed in both places by hand.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vx::app {
namespace {

// Whole-word conversion: from_chars takes no leading space and no plus sign, and fails on an empty
// word or one too large for T. A word such as "12x" leaves 12 in out and still returns false, so
// out counts only after a true result.
template <class T> bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// A finite number in [0, max]: "inf", "nan" and "1e300" are refused, not cast into a frame count.
bool ParseDouble(const std::string& text, double max, double& out) {
    // strtod reports no error by itself; where it stopped is the only sign of trailing text, as in
    // "5s".
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The empty test is needed because strtod on "" stops at the very start, which is also the
    // end, and gives 0. The value is in out even when this returns false.
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out) && out >= 0 && out <= max;
}

} // namespace

// The short form, with the player's options alone; the developer ones are listed only in HelpText.
std::string UsageText() {
    return "usage: vexilor [--fullscreen | --windowed] [--device phone|tablet|WxH@DPI] [--language NAME]\n"
           "               [--data-dir DIR] [--verbose]\n"
           "       vexilor --export-progress FILE | --import-progress FILE [--yes] [--data-dir DIR]\n"
           "       vexilor --version | --help\n";
}

// The defaults and accepted names told here are prose: ParseOptions does not check a language or
// device name against them.
std::string HelpText() {
    return "usage: vexilor [OPTION...]\n"
           "A puzzle game against the clock: sort the planets into their rockets and launch them all.\n"
           "\n"
           "  --fullscreen         open in full screen (F11 switches)\n"
           "  --windowed           open in a window, where it was left\n"
           "  --device NAME        the screen to play on: phone, tablet or WxH@DPI (1920x1080@96)\n"
           "  --language NAME      ENGLISH, TURKISH or RUSSIAN, until one is chosen in the settings\n"
           "                       (otherwise the desktop's language)\n"
           "  --data-dir DIR       keep the progress in DIR instead of the desktop's folder for it\n"
           "  --verbose            print what the game does, not only its warnings and errors\n"
           "  --export-progress FILE\n"
           "                       write the progress as a transfer code to FILE (- prints it)\n"
           "  --import-progress FILE\n"
           "                       take the progress of the code in FILE (- reads it) once asked, or\n"
           "                       at once with --yes; a bad file changes nothing and exits 2\n"
           "  -v, --version        print the version and stop\n"
           "  -h, --help           print this and stop\n"
           "\n"
           "Developer options (no window: a fresh temporary data folder unless --data-dir is given):\n"
           "  --headless           run without a window at 60 frames a second, as fast as the machine goes\n"
           "  --frames N           stop after N frames (in a window too)\n"
           "  --seconds S          stop after S seconds of play (in a window too)\n"
           "  --seed N             seed the game's random numbers\n"
           "  --script FILE        play a driver script (--script-commands lists its commands)\n"
           "  --bot --levels N     let the bot play N levels (--wander M: M random moves first)\n"
           "  --monkey             play at random and check the game's invariants (--trace FILE)\n"
           "  --screenshot FILE    draw one frame, after the script if any, into a PNG\n"
           "  --settings FILE      lay a JSON settings file over the built-in settings\n"
           "  --quiet              print only warnings and errors in a headless run\n"
           "  --trace-store        a script prints every durable store write\n"
           "  --script-commands    print the driver script's commands and stop\n";
}

// Returns nothing on success, otherwise the message for the first fault. On a fault, out keeps
// whatever the earlier words had already set. The program's own name must not be in args, as it
// would be refused as an unknown argument. An option given twice keeps its last value.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& out) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word as the option's value and moves i past it, so the loop does not read
        // it as an option. Whatever that word is, it is taken: "-" for a standard stream, or "-5",
        // which then fails the range test. With no word left, v stays as it was.
        auto value = [&](std::string& v) -> bool {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        // Words are compared whole, so "--seed 5" must be two words; "--seed=5" matches nothing
        // and ends in the last branch. The help and version flags are only recorded, and a bad
        // word after them is still an error.
        if (a == "--headless")
            out.headless = true;
        else if (a == "--bot")
            out.bot = true;
        else if (a == "--monkey")
            out.monkey = true;
        else if (a == "--quiet")
            out.quiet = true;
        else if (a == "--verbose")
            out.verbose = true;
        else if (a == "--fullscreen")
            out.fullscreen = true;
        else if (a == "--windowed")
            out.fullscreen = false;
        else if (a == "--trace-store")
            out.traceStore = true;
        else if (a == "--help" || a == "-h")
            out.help = true;
        else if (a == "--script-commands")
            out.scriptCommands = true;
        else if (a == "--version" || a == "-v")
            out.version = true;
        else if (a == "--yes")
            out.yes = true;
        else if (a == "--export-progress") {
            // An empty name is refused because the check after the loop reads an empty string as
            // "not given".
            if (!value(out.exportProgress) || out.exportProgress.empty())
                return "--export-progress needs a file (- for the standard output)";
        } else if (a == "--import-progress") {
            if (!value(out.importProgress) || out.importProgress.empty())
                return "--import-progress needs a file (- for the standard input)";
        } else if (a == "--frames") {
            int64_t n = 0;
            // The order matters: n is compared only once the whole word has parsed. "1e3" is
            // refused, since the integer parse stops at the "e"; 0 is accepted.
            if (!value(v) || !ParseNumber(v, n) || n < 0 || n > kMaxFrames)
                return "--frames needs a count of frames from 0 to " + std::to_string(kMaxFrames);
            out.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            // The test uses kMaxSeconds while the message works its limit out from kMaxFrames at
            // 60 frames a second, so the two constants have to agree.
            if (!value(v) || !ParseDouble(v, kMaxSeconds, s))
                return "--seconds needs a number of seconds from 0 to " + std::to_string(kMaxFrames / 60);
            out.seconds = s;
        } else if (a == "--seed") {
            uint64_t s = 0;
            // Parsed as unsigned, so the full 64-bit range is open and "-1" is refused instead of
            // wrapping round to a huge seed.
            if (!value(v) || !ParseNumber(v, s)) return "--seed needs a whole number";
            out.seed = s;
        } else if (a == "--levels") {
            int n = 0;
            if (!value(v) || !ParseNumber(v, n) || n < 1 || n > kMaxLevels)
                return "--levels needs a count from 1 to " + std::to_string(kMaxLevels);
            out.levels = n;
        } else if (a == "--wander") {
            int n = 0;
            // Unlike the level count, 0 is allowed here; 10001 is refused.
            if (!value(v) || !ParseNumber(v, n) || n < 0 || n > 10000)
                return "--wander needs a count of moves";
            out.wander = n;
        } else if (a == "--data-dir") {
            if (!value(out.dataDir) || out.dataDir.empty()) return "--data-dir needs a folder";
        } else if (a == "--trace") {
            if (!value(out.trace) || out.trace.empty()) return "--trace needs a file name";
        } else if (a == "--script") {
            if (!value(out.script) || out.script.empty()) return "--script needs a file";
        } else if (a == "--device") {
            if (!value(out.device)) return "--device needs phone, tablet or WxH@DPI";
            // Records that the option was on the command line, which the device text alone cannot
            // tell if it already held the same name.
            out.deviceGiven = true;
        } else if (a == "--settings") {
            if (!value(out.settings)) return "--settings needs a file";
        } else if (a == "--language") {
            if (!value(out.language)) return "--language needs a language name";
        } else if (a == "--screenshot") {
            if (!value(out.screenshot) || out.screenshot.empty()) return "--screenshot needs a file name";
        } else {
            return "unknown argument: " + a;
        }
    }
    // Tested after the loop so that the order of the two options makes no difference.
    if (!out.exportProgress.empty() && !out.importProgress.empty())
        return "--export-progress and --import-progress go one at a time";
    return std::nullopt;
}

} // namespace vx::app
