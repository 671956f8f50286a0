/*
 * Keeps recorded service calls in one process-wide queue beside a counter that only grows.
 * Clearing, or turning recording off, empties the queue but leaves the counter, so a reader's
 * place in `Since` stays valid. Nothing is locked, and the pointers `Since` returns last only
 * until their calls are dropped or cleared.
 */
#include "platform/service_log.h"

#include <algorithm>

namespace vx {
namespace {

std::deque<ServiceCall>& Store() {
    static std::deque<ServiceCall> calls;
    return calls;
}
uint64_t recorded = 0;
bool recording = false;

} // namespace

void ServiceLog::SetRecording(bool on) {
    recording = on;
    if (!on) Store().clear();
}

bool ServiceLog::Recording() {
    return recording;
}

void ServiceLog::Record(std::string_view service, std::string_view name, std::vector<std::string> args) {
    if (!recording) return;
    auto& calls = Store();
    calls.push_back({std::string(service), std::string(name), std::move(args)});
    ++recorded;
    if (calls.size() > kMaxCalls) calls.pop_front();
}

std::size_t ServiceLog::Count(std::string_view service, std::string_view name) {
    std::size_t n = 0;
    for (const ServiceCall& c : Store())
        if (c.service == service && c.name == name) ++n;
    return n;
}

const std::deque<ServiceCall>& ServiceLog::Calls() {
    return Store();
}
void ServiceLog::Clear() {
    Store().clear();
}
uint64_t ServiceLog::Recorded() {
    return recorded;
}

std::vector<const ServiceCall*> ServiceLog::Since(uint64_t& seen) {
    const auto& calls = Store();
    // With 25000 recorded, 4000 seen and 20000 kept, 21000 are new but only 20000 can be returned;
    // the minimum keeps the start index from going below zero.
    const std::size_t fresh = static_cast<std::size_t>(std::min<uint64_t>(recorded - seen, calls.size()));
    seen = recorded;
    std::vector<const ServiceCall*> out;
    out.reserve(fresh);
    for (std::size_t i = calls.size() - fresh; i < calls.size(); ++i)
        out.push_back(&calls[i]);
    return out;
}

} // namespace vx
