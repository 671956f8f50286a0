// file:// addresses as a document or a page link may name them, through the HTTP client and the page viewer:
// whatever the address, nothing outside the services folder is ever read (a file beside it, and a link
// inside it that points out, hold a secret that must never come back).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/curl/curl_http.h"
#include "platform/local/local_web_view.h"
#include "platform/log.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSecret = "SECRET-OUTSIDE-THE-FOLDER";

const fs::path& Root() {
    static const fs::path root = [] {
        const fs::path base = fs::canonical(vx::fuzz::FreshFolder("file_address"));
        const fs::path services = base / "services";
        fs::create_directories(services / "vexilor" / "promo");
        fs::create_directories(base / "servicesx");
        std::ofstream(base / "secret.txt") << kSecret;
        std::ofstream(base / "servicesx" / "secret.txt") << kSecret;
        std::ofstream(services / "vexilor" / "remote_config.json") << R"({"CanShowOtherGames": 1})";
        std::ofstream(services / "vexilor" / "promo" / "rocket.png") << "png bytes";
        std::ofstream(services / "Privacy.html") << "<h1>Privacy</h1><p>Kept.</p>";
        std::error_code ec;
        fs::create_symlink(base / "secret.txt", services / "out.txt", ec);
        fs::create_symlink(base, services / "up", ec);
        return services;
    }();
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vx::platform;
    vx::Log::SetEcho(false);
    vx::Log::Clear();
    const fs::path& root = Root();
    const std::string tail(reinterpret_cast<const char*>(data), size);
    // Only file:// addresses: anything else would go to the network (and leave resolver threads behind).
    for (const std::string& url : {"file://" + tail, "file://" + root.string() + "/" + tail}) {
        CurlHttp http(root);
        std::optional<HttpResponse> answer;
        http.Start(HttpRequest::Get(url), [&](HttpResponse r) { answer = std::move(r); });
        for (int i = 0; i < 100 && !answer; ++i)
            http.Pump(0);
        if (answer && answer->body.find(kSecret) != std::string::npos) __builtin_trap();

        const PageLoad page = LocalWebView(root).LoadNow(url);
        if (page.page.title.find(kSecret) != std::string::npos) __builtin_trap();
        for (const PageBlock& block : page.page.blocks)
            if (block.text.find(kSecret) != std::string::npos) __builtin_trap();
    }
    return 0;
}
