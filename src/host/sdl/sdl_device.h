#pragma once
// The desktop as the game's device: SDL's preferred locales, SDL's platform name, URLs opened by the system.

#include "platform/device.h"
#include "platform/version.h"

namespace vx::host {

class SdlDevice final : public platform::Device {
public:
    // `languageOverride` (a language name) wins over the desktop's locales when given.
    explicit SdlDevice(std::string languageOverride = {}) : _override(std::move(languageOverride)) {}
    platform::SystemLanguage Language() override;
    std::string PlatformName() override;
    std::string ApplicationId() override { return "com.vexilor.game"; }
    std::string ApplicationVersion() override { return kVersion; }
    bool OpenUrl(const std::string& url) override;

private:
    std::string _override;
};

} // namespace vx::host
