#pragma once
// The device of a run without a window: a chosen language, and addresses recorded instead of opened.

#include "platform/device.h"
#include "platform/version.h"

namespace vx::platform {

class HeadlessDevice final : public Device {
public:
    explicit HeadlessDevice(SystemLanguage language = SystemLanguage::English) : _language(language) {}
    SystemLanguage Language() override { return _language; }
    std::string PlatformName() override { return "LinuxPlayer"; }
    std::string ApplicationId() override { return "com.vexilor.game"; }
    std::string ApplicationVersion() override { return kVersion; }
    bool OpenUrl(const std::string& url) override;

private:
    SystemLanguage _language;
};

} // namespace vx::platform
