/*
 * Keeps recent log lines in memory and echoes them to stderr, with helpers that make outside text
 * printable. All of Log's functions share the one state behind State().
 */
#include "platform/log.h"

#include <cstdio>

namespace vx {
namespace {

struct LogState {
    std::deque<std::string> lines;
    bool echo = true;
    LogLevel echoLevel = LogLevel::Info;
};

LogState& State() {
    // Built on first use, so code running during static initialisation can already log.
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "";
    case LogLevel::Warning:
        return "warning: ";
    case LogLevel::Error:
        return "error: ";
    }
    return "";
}

} // namespace

std::string Printable(std::string_view text, std::size_t max) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : text.substr(0, max)) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not compare as negative and
        // get escaped. Byte 0x1B becomes "\x1b".
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 15]);
        } else {
            out.push_back(c);
        }
    }
    if (text.size() > max) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string PrintableWords(std::string_view text, std::size_t maxWord) {
    std::string out;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        out += Printable(word, maxWord);
        // Must come before the prefix is removed: npos + 1 wraps to 0, and the loop would never
        // end.
        if (space == std::string_view::npos) break;
        out.push_back(' ');
        text.remove_prefix(space + 1);
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    std::string text = std::string(Prefix(level)) + std::string(line);
    // Muting and the echo level affect stderr only; the line is stored either way, prefix
    // included.
    if (s.echo && level >= s.echoLevel) std::fprintf(stderr, "%s\n", text.c_str());
    s.lines.push_back(std::move(text));
    // The 4097th line pushes out the oldest, so searches cover at most the last 4096.
    if (s.lines.size() > kMaxLines) s.lines.pop_front();
}

bool Log::Contains(std::string_view needle) {
    for (const std::string& l : State().lines)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

// Counts matching lines, not occurrences within a line.
std::size_t Log::Count(std::string_view needle) {
    std::size_t n = 0;
    for (const std::string& l : State().lines)
        if (l.find(needle) != std::string::npos) ++n;
    return n;
}

const std::deque<std::string>& Log::Lines() {
    return State().lines;
}
void Log::Clear() {
    State().lines.clear();
}
void Log::SetEcho(bool echo) {
    State().echo = echo;
}
void Log::SetEchoLevel(LogLevel minimum) {
    State().echoLevel = minimum;
}

} // namespace vx
