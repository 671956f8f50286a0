#pragma once
// The device of a run without a window: a chosen language, and addresses recorded instead of opened.

#include "platform/device.h"
#include "platform/version.h"

namespace vx::platform {

class HeadlessDevice final : public Device {
public:
    explicit HeadlessDevice(SystemLanguage language = SystemLanguage::English,
                            std::optional<bool> reducedMotion = std::nullopt)
        : _language(language), _reducedMotion(reducedMotion) {}
    SystemLanguage Language() override { return _language; }
    std::string PlatformName() override { return "LinuxPlayer"; }
    std::string ApplicationId() override { return "com.vexilor.game"; }
    std::string ApplicationVersion() override { return kVersion; }
    bool OpenUrl(const std::string& url) override;
    std::optional<bool> PrefersReducedMotion() override { return _reducedMotion; }
    // The system's wish changing as the game runs (a test's).
    void SetReducedMotion(std::optional<bool> wish) { _reducedMotion = wish; }

private:
    SystemLanguage _language;
    std::optional<bool> _reducedMotion;
};

} // namespace vx::platform
