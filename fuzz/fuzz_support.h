#pragma once
// What the fuzz targets share: an HTTP client that answers with the fuzzer's bytes, and a scratch folder of
// the process's own.

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/http.h"

namespace vx::fuzz {

// Answers every request with `body` and `status` when Answer() is called, never inside Start.
class OneAnswer final : public platform::Http {
public:
    explicit OneAnswer(std::string body, int status = 200) : _body(std::move(body)), _status(status) {}
    platform::HttpRequestId Start(platform::HttpRequest request, Done done) override {
        requests.push_back(std::move(request));
        _pending.push_back(std::move(done));
        return ++_next;
    }
    bool Cancel(platform::HttpRequestId) override { return false; }
    std::size_t pending() const override { return _pending.size(); }
    void Answer() {
        auto pending = std::move(_pending);
        _pending.clear();
        for (auto& done : pending) {
            platform::HttpResponse r;
            r.status = _status;
            r.body = _body;
            done(r);
        }
    }

    std::vector<platform::HttpRequest> requests; // every request started, in order

private:
    std::string _body;
    int _status;
    std::vector<Done> _pending;
    platform::HttpRequestId _next = 0;
};

// An empty folder of this process's own, in memory where the system has such a folder (the targets that
// write SQLite files are bound by its syncs otherwise): emptied at every call.
inline std::filesystem::path FreshFolder(const char* name) {
    namespace fs = std::filesystem;
    static const fs::path base = [] {
        std::error_code ec;
        const fs::path parent =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        return parent / ("vexilor-fuzz-" + std::to_string(getpid()));
    }();
    // Gone when the run ends normally; a finding leaves it for a look.
    static const struct Cleanup {
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(base, ec);
        }
    } cleanup;
    const fs::path folder = base / name;
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
    return folder;
}

// The input cut at every `separator` byte.
inline std::vector<std::string> Split(const uint8_t* data, std::size_t size, char separator) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (static_cast<char>(data[i]) == separator)
            parts.emplace_back();
        else
            parts.back().push_back(static_cast<char>(data[i]));
    }
    return parts;
}

} // namespace vx::fuzz
