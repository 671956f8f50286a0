#pragma once
// The desktop as the game's device: SDL's preferred locales, SDL's platform name, URLs opened by the system,
// the desktop's animation setting.

#include "platform/device.h"
#include "platform/local/desktop_motion.h"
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
    // The desktop's animation setting, through its settings portal.
    std::optional<bool> PrefersReducedMotion() override { return _motion.ReducedMotion(); }

private:
    std::string _override;
    platform::DesktopMotion _motion;
};

} // namespace vx::host
