#pragma once
// A real HTTP server on 127.0.0.1 for tests, on a free port and a thread of its own. It serves a folder (the
// repository's services folder unless told otherwise) and documents put in memory, takes POSTs as a collector
// does, records every request, and answers chosen paths with faults.
//
//   vx::testing::LoopbackServer server;                       // serves services/
//   server.Put("/config.json", R"({"CanShowOtherGames": 1})"); // or a document of the test's own
//   server.SetFault("/config.json", LoopbackServer::Throttled("120"));
//   settings.servicesAddress = server.BaseUrl();              // "http://127.0.0.1:<port>"
//   ... step the game until it has asked ...
//   EXPECT_EQ(server.CountOf("/config.json"), 1u);
//
// A path is the request's path without its query; faults and documents match it exactly. Everything here is
// safe to call from the test's thread while the server runs.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vx::testing {

class LoopbackServer {
public:
    struct Fault {
        enum class Kind {
            Delay,      // waits, then answers normally: slower than any client timeout a test sets
            Status,     // answers `status` with a short text body
            Throttled,  // answers 429 with a Retry-After header of `text`
            Redirect,   // answers `status` (a 3xx) with a Location header of `text`
            Garbage,    // answers 200 with bytes that are neither JSON nor a picture
            Truncated,  // announces the whole body's length, sends half of it and closes
            Dropped,    // closes the connection without an answer
            LongHeader, // answers 200 with one header line of `status` bytes
        };
        Kind kind = Kind::Status;
        double delaySeconds = 0;
        int status = 500;
        std::string text;
        int times = -1; // how many requests it answers before the path is healthy again; -1: all of them
    };
    static Fault Delay(double seconds) { return Make(Fault::Kind::Delay, 200, {}, seconds); }
    static Fault Status(int status) { return Make(Fault::Kind::Status, status); }
    static Fault Throttled(std::string retryAfter) {
        return Make(Fault::Kind::Throttled, 429, std::move(retryAfter));
    }
    static Fault Redirect(std::string location, int status = 302) {
        return Make(Fault::Kind::Redirect, status, std::move(location));
    }
    static Fault Garbage() { return Make(Fault::Kind::Garbage, 200); }
    static Fault Truncated() { return Make(Fault::Kind::Truncated, 200); }
    static Fault Dropped() { return Make(Fault::Kind::Dropped, 0); }
    static Fault LongHeader(int bytes) { return Make(Fault::Kind::LongHeader, bytes); }

    struct Received {
        std::string method;
        std::string path;   // without the query
        std::string target; // as sent, query included
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        std::string Header(const std::string& name) const; // case-insensitive; empty when absent
    };

    // Serves `folder` (files below it only; ".." and links out of it answer 404), on `address` (another
    // address of this machine's, in a network namespace of the test's own, say).
    explicit LoopbackServer(std::filesystem::path folder = DefaultFolder(),
                            std::string address = "127.0.0.1");
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const;
    std::string BaseUrl() const;                    // "http://127.0.0.1:<port>", or the address given
    std::string Url(const std::string& path) const; // BaseUrl() + path; `path` starts with '/'

    // A document served at `path` ahead of the folder, for GET and as the answer to a POST.
    void Put(const std::string& path, std::string body, std::string contentType = "application/json");
    void Remove(const std::string& path);
    void SetFault(const std::string& path, Fault fault);
    void ClearFault(const std::string& path);
    void ClearFaults();

    std::vector<Received> Requests() const;
    std::size_t CountOf(const std::string& path) const;
    // The bytes a Garbage fault sends.
    static std::string GarbageBytes();

    // The repository's services folder.
    static std::filesystem::path DefaultFolder();

private:
    static Fault Make(Fault::Kind kind, int status, std::string text = {}, double delaySeconds = 0) {
        Fault f;
        f.kind = kind;
        f.status = status;
        f.text = std::move(text);
        f.delaySeconds = delaySeconds;
        return f;
    }
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace vx::testing
