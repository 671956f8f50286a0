#pragma once
// Settings of the build: addresses and switches that differ between a development build, a test run and a
// release. Defaults are compiled in; a JSON file may override any of them. Nothing secret lives here. The
// program reads them once and hands them to each run it starts (SessionConfig::build).

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace vx::platform {

struct BuildSettings {
    std::string feedbackAddress = "support@vexilor.example"; // where the feedback mail goes
    std::string webHost = "https://vexilor.example";         // the studio's site, for the store page link
    // Remote configuration, cross-promotion pictures and the privacy and terms pages. Empty: the `services/`
    // folder installed with the game, read as file:// addresses.
    std::string servicesAddress;
    std::string collectorAddress; // analytics batches go here when set
    // Hosts ("cdn.example.net", or with a port, "cdn.example.net:8443") that an answer may redirect to
    // besides the host asked; any other host is refused.
    std::vector<std::string> redirectHosts;
    bool adTestMode = true;  // advertisements always fill at once, as an SDK's test mode does
    double adFailRate = 0.0; // share of advertisement loads that fail, 0 to 1
    double adLatencySeconds = 1.5;

    // A settings file is a few lines; a longer one (or a device) is refused unread.
    static constexpr std::size_t kMaxFileBytes = 256u << 10;

    // The defaults with `file`'s keys laid over them. A file that is missing, unreadable, not a regular file,
    // longer than kMaxFileBytes or not a JSON object, or a key of the wrong type, keeps the defaults for what
    // it cannot give, with one log line each.
    static BuildSettings Load(const std::filesystem::path& file);
    // Parses the text of a settings file over the defaults; `origin` names it in log lines.
    static BuildSettings Parse(const std::string& text, const std::string& origin);

    // The services folder installed with the game (the source tree's while developing).
    static std::filesystem::path DefaultServicesFolder();
    // The services address to use: the setting, or the installed `services/` folder as a file:// address.
    std::string ServicesBase() const;
    // The one folder that file:// addresses may read: the folder that a file:// services address names, or
    // the installed `services/` folder.
    std::filesystem::path ServicesFolder() const;
};

} // namespace vx::platform
