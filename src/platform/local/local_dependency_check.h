#pragma once
// The online services' dependency check for the local services: they need the HTTP client and a services
// address it can reach (http, https or file). The answer comes from the next pump.

#include <functional>
#include <string>
#include <vector>

#include "platform/dependency_check.h"
#include "platform/http.h"
#include "platform/services.h"

namespace vx::platform {

class LocalDependencyCheck final : public DependencyCheck, public Pumped {
public:
    LocalDependencyCheck(Http* http, std::string servicesBase);

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void Pump(double realSeconds) override;

    // What a check answers now.
    DependencyStatus Status() const;

private:
    Http* _http;
    std::string _servicesBase;
    std::vector<std::function<void(DependencyStatus)>> _waiting;
};

} // namespace vx::platform
