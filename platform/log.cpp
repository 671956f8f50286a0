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

void Log::Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    std::string text = std::string(Prefix(level)) + std::string(line);
    if (s.echo && level >= s.echoLevel) std::fprintf(stderr, "%s\n", text.c_str());
    s.lines.push_back(std::move(text));
    if (s.lines.size() > kMaxLines) s.lines.pop_front();
}

bool Log::Contains(std::string_view needle) {
    for (const std::string& l : State().lines)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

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
