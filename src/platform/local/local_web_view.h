#pragma once
// The local page viewer: file:// addresses are read from the services folder and nowhere else; http(s)
// addresses are fetched through the run's HTTP client. The page's readable text is extracted by a tolerant
// scanner. Loads complete on a later pump, as a network load would.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/services.h"
#include "platform/web_view.h"

namespace vx::platform {

class LocalWebView final : public WebView, public Pumped {
public:
    // `servicesFolder` is the only folder that file:// addresses may read.
    explicit LocalWebView(std::filesystem::path servicesFolder);

    // The run whose HTTP client fetches pages on the network; none: only file:// pages load.
    void SetServices(const Services* run) { _run = run; }

    uint64_t Load(const std::string& url, std::function<void(PageLoad)> done) override;
    void Cancel(uint64_t load) override;
    void Pump(double realSeconds) override;
    std::size_t pending() const { return _pending.size(); }

    // Loads at once, for the pump and for tests.
    PageLoad LoadNow(const std::string& url) const;

    // The folder a services address names when it is a file:// address; otherwise the services folder
    // installed with the game.
    static std::filesystem::path ServicesFolder(const std::string& servicesBase);
    // The local path of a file:// address (empty host or "localhost"), percent-decoded; empty when the
    // address is not one.
    static std::filesystem::path FilePath(const std::string& url);

    static constexpr std::size_t kMaxPageBytes = 512 * 1024;

private:
    struct Pending {
        uint64_t id = 0;
        std::string url;
        std::function<void(PageLoad)> done;
    };

    void Fetch(Pending p);

    std::filesystem::path _root;
    std::vector<Pending> _pending;
    std::vector<std::pair<uint64_t, uint64_t>> _fetching; // load id, HTTP request id
    uint64_t _nextId = 1;
    const Services* _run = nullptr;
};

} // namespace vx::platform
