#include "platform/service_log.h"

namespace vx {
namespace {

std::deque<ServiceCall>& Store() {
    static std::deque<ServiceCall> calls;
    return calls;
}
uint64_t recorded = 0;

} // namespace

void ServiceLog::Record(std::string_view service, std::string_view name, std::vector<std::string> args) {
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

} // namespace vx
