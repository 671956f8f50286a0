#pragma once
// The browser as the game's device: the languages the player set in it, addresses opened in a new tab.

#include <string>

#include "platform/device.h"

namespace vx::host {

class WebDevice final : public platform::Device {
public:
    // `languageOverride` (a language name) wins over the browser's languages when given.
    explicit WebDevice(std::string languageOverride = {}) : _override(std::move(languageOverride)) {}
    // The first of navigator.languages.
    platform::SystemLanguage Language() override;
    std::string PlatformName() override { return "WebGLPlayer"; }
    bool FilesReachThePlayer() override { return false; } // they live in the page's storage
    std::string ApplicationId() override { return "com.vexilor.game"; }
    std::string ApplicationVersion() override { return "0.1.0"; }
    // In a new tab; false when the browser blocked it.
    bool OpenUrl(const std::string& url) override;
    // The page's prefers-reduced-motion, as the browser has it now.
    std::optional<bool> PrefersReducedMotion() override;

private:
    std::string _override;
};

} // namespace vx::host
