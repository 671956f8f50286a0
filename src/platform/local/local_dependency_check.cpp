/*
 * Questions are queued and answered together by the next Pump, so a callback does not run inside
 * the call that asked. The answer rests on the HTTP pointer and the text of the address alone; no
 * request is sent.
 */
#include "platform/local/local_dependency_check.h"

#include <cctype>
#include <utility>

namespace vx::platform {

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size()) return false;
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return text.size() > i; // something after the scheme
}

} // namespace

LocalDependencyCheck::LocalDependencyCheck(Http* http, std::string servicesBase)
    : _http(http), _servicesBase(std::move(servicesBase)) {}

DependencyStatus LocalDependencyCheck::Status() const {
    if (!_http) return DependencyStatus::UnavailableMissing;
    if (!StartsWithNoCase(_servicesBase, "http://") && !StartsWithNoCase(_servicesBase, "https://") &&
        !StartsWithNoCase(_servicesBase, "file://"))
        return DependencyStatus::UnavailableInvalid;
    return DependencyStatus::Available;
}

void LocalDependencyCheck::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    if (done) _waiting.push_back(std::move(done));
}

void LocalDependencyCheck::Pump(double) {
    if (_waiting.empty()) return;
    // Taken out first, so that a callback that asks again is queued for the next pump and does not
    // change the list being walked.
    std::vector<std::function<void(DependencyStatus)>> waiting = std::move(_waiting);
    _waiting.clear();
    const DependencyStatus status = Status();
    for (auto& done : waiting)
        done(status);
}

} // namespace vx::platform
