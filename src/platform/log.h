#pragma once
// The one log of the process. Lines go to stderr (unless muted) and into a bounded in-memory buffer
// that tests and the scripted driver read back.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace vx {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, std::string_view line);

    // True when some line written since the last Clear() contains `needle`.
    static bool Contains(std::string_view needle);
    static std::size_t Count(std::string_view needle);
    static const std::deque<std::string>& Lines();
    static void Clear();

    // Echo to stderr; on by default, off in quiet runs (benchmarks, the bot's summary mode).
    static void SetEcho(bool echo);
    static void SetEchoLevel(LogLevel minimum);

    static constexpr std::size_t kMaxLines = 4096;
};

// Outside text as a log line or a terminal may show it: control bytes (escape sequences among them) as
// \xNN, and at most `max` bytes of it followed by how long it really was.
std::string Printable(std::string_view text, std::size_t max = 160);
// The same for a message made of outside words: control bytes escaped, and each word (a run without
// spaces) longer than `maxWord` bytes cut, so that one huge word cannot flood a terminal.
std::string PrintableWords(std::string_view text, std::size_t maxWord = 120);

} // namespace vx
