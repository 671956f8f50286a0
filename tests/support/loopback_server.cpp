#include "support/loopback_server.h"

#include <httplib.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/build_settings.h"

namespace vx::testing {

namespace fs = std::filesystem;

namespace {

struct Answer {
    int status = 404;
    std::string body = "not found";
    std::string contentType = "text/plain";
};

std::string ContentTypeOf(const fs::path& file) {
    const std::string ext = file.extension().string();
    if (ext == ".json") return "application/json";
    if (ext == ".png") return "image/png";
    if (ext == ".html" || ext == ".htm") return "text/html; charset=utf-8";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

int PortOf(const sockaddr_storage& a) {
    if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
    if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
    return -1;
}

// The library hands a handler no socket; the connection is found by its two ports among the process's open
// descriptors and shut, so that the client reads an end without an answer.
void CloseConnection(const httplib::Request& req) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd", ec)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0) continue;
        if (PortOf(local) != req.local_port) continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;
        if (PortOf(peer) != req.remote_port) continue;
        linger reset{1, 0}; // the library's close then resets the connection
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        shutdown(fd, SHUT_RDWR);
        return;
    }
}

} // namespace

std::string LoopbackServer::Received::Header(const std::string& name) const {
    auto lower = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (const auto& [n, v] : headers)
        if (lower(n) == lower(name)) return v;
    return {};
}

struct LoopbackServer::Impl {
    fs::path folder; // canonical
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string address;

    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::map<std::string, Fault> faults;
    std::map<std::string, std::pair<std::string, std::string>> documents; // path → body, content type
    std::vector<Received> requests;

    Answer FromFolder(const std::string& path) const {
        // Request paths arrive decoded; a step up or a link out of the folder is simply not there.
        fs::path relative = fs::path(path).relative_path();
        for (const fs::path& part : relative)
            if (part == "..") return {};
        std::error_code ec;
        const fs::path real = fs::weakly_canonical(folder / relative, ec);
        if (ec || !fs::is_regular_file(real, ec)) return {};
        if (std::mismatch(folder.begin(), folder.end(), real.begin(), real.end()).first != folder.end())
            return {};
        std::ifstream in(real, std::ios::binary);
        if (!in) return {};
        Answer a;
        a.status = 200;
        a.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        a.contentType = ContentTypeOf(real);
        return a;
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        Received got;
        got.method = req.method;
        got.path = req.path;
        got.target = req.target;
        got.body = req.body;
        for (const auto& [name, value] : req.headers)
            got.headers.emplace_back(name, value);

        std::optional<Fault> fault;
        Answer answer;
        {
            std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(std::move(got));
            if (auto it = faults.find(req.path); it != faults.end()) {
                fault = it->second;
                if (it->second.times > 0 && --it->second.times == 0) faults.erase(it);
            }
            if (auto doc = documents.find(req.path); doc != documents.end()) {
                answer.status = 200;
                answer.body = doc->second.first;
                answer.contentType = doc->second.second;
            } else if (req.method == "POST") {
                answer.status = 200;
                answer.body = "{}";
                answer.contentType = "application/json";
            }
        }
        if (answer.status == 404 && req.method == "GET") answer = FromFolder(req.path);

        if (fault && fault->kind == Fault::Kind::Delay) {
            std::unique_lock<std::mutex> lock(mutex);
            const auto seconds = std::chrono::duration<double>(fault->delaySeconds);
            if (wake.wait_for(lock, seconds, [&] { return stopping; })) {
                lock.unlock();
                CloseConnection(req);
                return;
            }
        }
        switch (fault ? fault->kind : Fault::Kind::Delay) {
        case Fault::Kind::Delay:
            break; // no fault, or a delay that is over: the normal answer
        case Fault::Kind::Status:
            res.status = fault->status;
            res.set_content("fault " + std::to_string(fault->status), "text/plain");
            return;
        case Fault::Kind::Throttled:
            res.status = 429;
            res.set_header("Retry-After", fault->text);
            res.set_content("throttled", "text/plain");
            return;
        case Fault::Kind::Redirect:
            res.status = fault->status;
            res.set_header("Location", fault->text);
            res.set_content("moved", "text/plain");
            return;
        case Fault::Kind::LongHeader:
            res.status = 200;
            res.set_header("X-Long", std::string(static_cast<std::size_t>(fault->status), 'y'));
            res.set_content(answer.body, answer.contentType);
            return;
        case Fault::Kind::Garbage:
            res.status = 200;
            res.set_content(GarbageBytes(), answer.contentType);
            return;
        case Fault::Kind::Truncated: {
            auto body = std::make_shared<std::string>(answer.body.size() >= 2 ? answer.body : GarbageBytes());
            res.status = 200;
            res.set_content_provider(body->size(), answer.contentType,
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset != 0) return false; // ends the connection mid-body
                                         sink.write(body->data(), body->size() / 2);
                                         return true;
                                     });
            return;
        }
        case Fault::Kind::Dropped:
            CloseConnection(req);
            return;
        }
        res.status = answer.status;
        res.set_content(answer.body, answer.contentType);
    }
};

LoopbackServer::LoopbackServer(fs::path folder, std::string address) : _impl(std::make_unique<Impl>()) {
    // A client that hangs up mid-answer must not end the test program.
    signal(SIGPIPE, SIG_IGN);
    std::error_code ec;
    _impl->folder = fs::weakly_canonical(folder, ec);
    if (ec) _impl->folder = folder;
    Impl& m = *_impl;
    m.server.set_keep_alive_timeout(1);
    m.server.set_read_timeout(5);
    m.server.set_write_timeout(5);
    auto handle = [&m](const httplib::Request& req, httplib::Response& res) { m.Handle(req, res); };
    m.server.Get(".*", handle);
    m.server.Post(".*", handle);
    m.address = std::move(address);
    m.port = m.server.bind_to_any_port(m.address);
    if (m.port <= 0) std::abort(); // no loopback port at all: nothing in the test could run
    m.thread = std::thread([&m] { m.server.listen_after_bind(); });
    // stop() does nothing until the server runs; wait for it so that the destructor cannot hang.
    for (int i = 0; i < 5000 && !m.server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        _impl->stopping = true;
    }
    _impl->wake.notify_all();
    _impl->server.stop();
    if (_impl->thread.joinable()) _impl->thread.join();
}

int LoopbackServer::port() const {
    return _impl->port;
}
std::string LoopbackServer::BaseUrl() const {
    return "http://" + _impl->address + ":" + std::to_string(_impl->port);
}
std::string LoopbackServer::Url(const std::string& path) const {
    return BaseUrl() + path;
}

void LoopbackServer::Put(const std::string& path, std::string body, std::string contentType) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->documents[path] = {std::move(body), std::move(contentType)};
}

void LoopbackServer::Remove(const std::string& path) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->documents.erase(path);
}

void LoopbackServer::SetFault(const std::string& path, Fault fault) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    if (fault.times == 0) return;
    _impl->faults[path] = std::move(fault);
}

void LoopbackServer::ClearFault(const std::string& path) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->faults.erase(path);
}

void LoopbackServer::ClearFaults() {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->faults.clear();
}

std::vector<LoopbackServer::Received> LoopbackServer::Requests() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->requests;
}

std::size_t LoopbackServer::CountOf(const std::string& path) const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return static_cast<std::size_t>(std::count_if(_impl->requests.begin(), _impl->requests.end(),
                                                  [&](const Received& r) { return r.path == path; }));
}

std::string LoopbackServer::GarbageBytes() {
    // Starts like a document and a picture would, then breaks both; NUL bytes and invalid UTF-8 included.
    std::string bytes = "{\"Ads\": [\x89PNG\r\n\x1a";
    uint32_t x = 0x2545F491u;
    while (bytes.size() < 256) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes.push_back(static_cast<char>(x & 0xFF));
    }
    return bytes;
}

fs::path LoopbackServer::DefaultFolder() {
    return platform::BuildSettings().ServicesFolder();
}

} // namespace vx::testing
