// The HTTP client against a real server on the loopback and against the services folder on disk: answers
// that are statuses, answers that are failures, addresses it must refuse, and completions that arrive only
// from the pump, never after a cancel or the client's end.

#include "platform/curl/curl_http.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/game_session.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "platform/build_settings.h"
#include "platform/log.h"
#include "platform/services.h"
#include "support/loopback_server.h"
#include "support/test_support.h"

// A resolver that never answers for names under .hang.test: getaddrinfo, as libcurl's resolver thread calls
// it, is this program's own and blocks there until the test lets it go (or, should the client wait for it,
// until a safety bound, so that a failing test still ends). Every other name goes to the C library.
namespace hang {
std::mutex mutex;
std::condition_variable changed;
bool released = false;
int entered = 0, returned = 0;
} // namespace hang

extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** res) {
    const std::size_t n = node ? std::strlen(node) : 0;
    if (n >= 10 && std::strcmp(node + n - 10, ".hang.test") == 0) {
        std::unique_lock lock(hang::mutex);
        ++hang::entered;
        hang::changed.notify_all();
        hang::changed.wait_for(lock, std::chrono::seconds(5), [] { return hang::released; });
        ++hang::returned;
        hang::changed.notify_all();
        return EAI_AGAIN;
    }
    using Real = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real(node, service, hints, res);
}

namespace vx::platform {
namespace {

namespace fs = std::filesystem;
using vx::testing::LoopbackServer;
using namespace std::chrono_literals;

// A generous bound: each pass sleeps a millisecond, and the slowest case waits a fraction of a second.
constexpr int kMaxPumps = 20000;

std::string Bytes(std::size_t n, unsigned seed) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s.push_back(static_cast<char>((i * 131 + seed) & 0xFF));
    return s;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// base/root is the allowed folder; base/secret.txt and base/rootx/ lie beside it.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vx-http-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        base_ = fs::canonical(pattern);
        root_ = base_ / "root";
        WriteFile(root_ / "config.json", config_);
        WriteFile(root_ / "pics" / "game one.png", picture_);
        WriteFile(base_ / "secret.txt", "secret");
        WriteFile(base_ / "rootx" / "secret.txt", "secret");
        fs::create_symlink(base_ / "secret.txt", root_ / "out.txt");
        fs::create_symlink(root_ / "config.json", root_ / "alias.json");
        server_ = std::make_unique<LoopbackServer>(root_);
        http_ = std::make_unique<CurlHttp>(root_);
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override {
        http_.reset();
        server_.reset();
        Log::SetEcho(true);
        std::error_code ec;
        fs::remove_all(base_, ec);
    }

    bool PumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < kMaxPumps && !done(); ++i) {
            http_->Pump(0);
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }
    HttpResponse Run(HttpRequest request) {
        std::optional<HttpResponse> got;
        http_->Start(std::move(request), [&](HttpResponse r) { got = std::move(r); });
        EXPECT_TRUE(PumpUntil([&] { return got.has_value(); })) << "no completion";
        return got.value_or(HttpResponse{});
    }
    HttpResponse Get(const std::string& url) { return Run(HttpRequest::Get(url)); }
    std::string FileUrl(const std::string& path) const { return "file://" + path; }

    const std::string config_ = R"({"CanShowOtherGames": 1})";
    const std::string picture_ = Bytes(3000, 7); // NUL bytes and every other value
    fs::path base_, root_;
    std::unique_ptr<LoopbackServer> server_;
    std::unique_ptr<CurlHttp> http_;
};

TEST_F(HttpTest, GetsFilesAndPostsBodiesIntactOverTheLoopback) {
    HttpResponse r = Get(server_->Url("/config.json"));
    EXPECT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, config_);
    ASSERT_NE(r.Header("Content-Type"), nullptr);
    EXPECT_EQ(*r.Header("content-type"), "application/json");

    r = Get(server_->Url("/pics/game%20one.png?v=3"));
    EXPECT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.body, picture_);

    const std::string body = Bytes(200000, 3);
    HttpRequest post = HttpRequest::Post(server_->Url("/collect?batch=1"), body, "application/octet-stream");
    post.headers.push_back({"X-Batch", "7"});
    r = Run(post);
    EXPECT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.body, "{}");
    const std::vector<LoopbackServer::Received> seen = server_->Requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].path, "/pics/game one.png");
    EXPECT_EQ(seen[2].method, "POST");
    EXPECT_EQ(seen[2].target, "/collect?batch=1");
    EXPECT_EQ(seen[2].Header("x-batch"), "7");
    EXPECT_EQ(seen[2].Header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(seen[2].body, body); // every byte, NULs included
    EXPECT_EQ(Log::Count("http: "), 0u);
}

TEST_F(HttpTest, StatusCodesAreAnswersWithTheirHeaders) {
    struct Case {
        const char* name;
        std::optional<LoopbackServer::Fault> fault;
        int status;
        std::optional<double> retryAfterAtLeast;
    };
    const Case cases[] = {
        {"missing", std::nullopt, 404, std::nullopt},
        {"broken", LoopbackServer::Status(500), 500, std::nullopt},
        {"throttled", LoopbackServer::Throttled("120"), 429, 120},
        {"throttled-until", LoopbackServer::Throttled("Wed, 21 Oct 2065 07:28:00 GMT"), 429, 1e8},
        {"throttled-vaguely", LoopbackServer::Throttled("soon"), 429, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/") + c.name;
        if (c.fault) server_->SetFault(path, *c.fault);
        const HttpResponse r = Get(server_->Url(path));
        EXPECT_EQ(r.error, HttpError::None) << r.message;
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.retryAfterSeconds.has_value(), c.retryAfterAtLeast.has_value());
        if (c.retryAfterAtLeast && r.retryAfterSeconds) {
            EXPECT_GE(*r.retryAfterSeconds, *c.retryAfterAtLeast);
        }
        EXPECT_EQ(r.Header("Retry-After") != nullptr, c.status == 429);
    }
    // The path heals after the fault's count of answers.
    LoopbackServer::Fault once = LoopbackServer::Throttled("1");
    once.times = 1;
    server_->SetFault("/config.json", once);
    EXPECT_EQ(Get(server_->Url("/config.json")).status, 429);
    EXPECT_EQ(Get(server_->Url("/config.json")).body, config_);
    // Garbage is the server's to send and the reader's to reject: the client hands it over byte for byte.
    server_->SetFault("/config.json", LoopbackServer::Garbage());
    const HttpResponse garbage = Get(server_->Url("/config.json"));
    EXPECT_TRUE(garbage.ok());
    EXPECT_EQ(garbage.body, LoopbackServer::GarbageBytes());
    EXPECT_EQ(Log::Count("http: "), 0u);
}

TEST_F(HttpTest, FailedTransfersAreErrorsWithOneLogLineEach) {
    // A long document that compresses well: its announced length is small, what it unpacks to is not.
    const std::string big(1 << 20, 'x');
    server_->Put("/big.json", "[\"" + big + "\"]");
    server_->SetFault("/slow", LoopbackServer::Delay(5));
    server_->Put("/cut.png", picture_, "image/png");
    server_->SetFault("/cut.png", LoopbackServer::Truncated());
    server_->SetFault("/gone", LoopbackServer::Dropped());
    server_->SetFault("/long-header", LoopbackServer::LongHeader(150 << 10));
    const int closedPort = LoopbackServer(root_).port(); // nobody listens there any more

    struct Case {
        const char* name;
        HttpRequest request;
        HttpError error;
    };
    auto capped = [&](const std::string& url, std::size_t cap) {
        HttpRequest r = HttpRequest::Get(url);
        r.maxResponseBytes = cap;
        return r;
    };
    HttpRequest slow = HttpRequest::Get(server_->Url("/slow"));
    slow.timeoutSeconds = 0.3;
    HttpRequest slowPost = HttpRequest::Post(server_->Url("/slow"), "{}");
    slowPost.timeoutSeconds = 0.3;
    const Case cases[] = {
        {"slow", slow, HttpError::Timeout},
        {"slow post", slowPost, HttpError::Timeout},
        {"too large, announced", capped(server_->Url("/pics/game%20one.png"), 1000), HttpError::TooLarge},
        {"too large, unpacked", capped(server_->Url("/big.json"), 64 << 10), HttpError::TooLarge},
        {"too large, file", capped(FileUrl(root_.string() + "/pics/game%20one.png"), 1000),
         HttpError::TooLarge},
        {"truncated", HttpRequest::Get(server_->Url("/cut.png")), HttpError::Network},
        {"dropped", HttpRequest::Get(server_->Url("/gone")), HttpError::Network},
        {"refused connection", HttpRequest::Get("http://127.0.0.1:" + std::to_string(closedPort) + "/x"),
         HttpError::Network},
        // libcurl takes header lines up to 100 KB and called a longer one "Out of memory".
        {"a header line of 150 KB", HttpRequest::Get(server_->Url("/long-header")), HttpError::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::Clear();
        const HttpResponse r = Run(c.request);
        EXPECT_EQ(r.error, c.error) << HttpErrorName(r.error) << ": " << r.message;
        EXPECT_FALSE(r.message.empty());
        EXPECT_TRUE(r.body.empty());
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(Log::Count("http: "), 1u);
        EXPECT_TRUE(Log::Contains(HttpErrorName(c.error)));
        EXPECT_EQ(r.message.find("memory"), std::string::npos) << r.message;
    }
    // With room enough the same document arrives packed and is unpacked whole.
    const HttpResponse whole = Run(capped(server_->Url("/big.json"), 2 << 20));
    EXPECT_TRUE(whole.ok()) << whole.message;
    EXPECT_EQ(whole.body.size(), big.size() + 4);
    EXPECT_NE(whole.Header("content-encoding"), nullptr);
}

TEST_F(HttpTest, RedirectsAreFollowedAFewTimesAndNeverIntoFiles) {
    server_->SetFault("/old", LoopbackServer::Redirect("/config.json", 301));
    server_->SetFault("/loop", LoopbackServer::Redirect("/loop"));
    server_->SetFault("/to-file", LoopbackServer::Redirect(FileUrl(root_.string() + "/config.json")));
    server_->SetFault("/to-ftp", LoopbackServer::Redirect("ftp://127.0.0.1/config.json"));

    const HttpResponse moved = Get(server_->Url("/old"));
    EXPECT_TRUE(moved.ok()) << moved.message;
    EXPECT_EQ(moved.body, config_);
    EXPECT_EQ(moved.Header("location"), nullptr); // the final answer's headers only

    const HttpResponse loop = Get(server_->Url("/loop"));
    EXPECT_EQ(loop.error, HttpError::Network) << loop.message;
    EXPECT_EQ(server_->CountOf("/loop"), static_cast<std::size_t>(CurlHttp::kMaxRedirects + 1));
    for (const char* path : {"/to-file", "/to-ftp"}) {
        const HttpResponse r = Get(server_->Url(path));
        EXPECT_EQ(r.error, HttpError::RefusedScheme) << path << ": " << r.message;
        EXPECT_TRUE(r.body.empty());
    }
}

TEST(HttpRedirects, GoOnlyToTheHostAskedOrOneTheSettingsName) {
    const std::vector<std::string> allowed = {"cdn.example.net", "127.0.0.1:8081"};
    struct Case {
        const char* from;
        const char* to;
        HttpError refused; // None: followed
    };
    const Case cases[] = {
        {"http://api.example.com/a", "http://api.example.com/b", HttpError::None},
        {"http://api.example.com/a", "http://API.example.com:80/b", HttpError::None},
        {"http://api.example.com/a", "https://api.example.com/b", HttpError::None},
        {"https://api.example.com/a", "http://api.example.com/b", HttpError::RefusedRedirect},
        {"http://api.example.com/a", "http://api.example.com:8080/b", HttpError::RefusedRedirect},
        {"http://api.example.com/a", "http://evil.example.com/b", HttpError::RefusedRedirect},
        {"http://api.example.com/a", "http://api.example.com.evil.net/b", HttpError::RefusedRedirect},
        {"http://api.example.com/a", "http://169.254.169.254/latest/meta-data/iam/",
         HttpError::RefusedRedirect},
        {"http://127.0.0.1:8080/a", "http://127.0.0.1:9090/b", HttpError::RefusedRedirect},
        {"http://127.0.0.1:8080/a", "http://localhost:8080/b", HttpError::RefusedRedirect},
        {"http://api.example.com/a", "https://cdn.example.net:8443/p.png", HttpError::None},
        {"http://127.0.0.1:8080/a", "http://127.0.0.1:8081/b", HttpError::None},
        {"http://api.example.com/a", "file:///etc/passwd", HttpError::RefusedScheme},
        {"http://api.example.com/a", "gopher://api.example.com/b", HttpError::RefusedScheme},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        const auto refusal = RedirectRefusal(c.from, c.from, c.to, allowed);
        EXPECT_EQ(refusal ? refusal->first : HttpError::None, c.refused) << (refusal ? refusal->second : "");
    }
    // Once on https, a later hop may not step down either.
    EXPECT_TRUE(RedirectRefusal("http://a.example/x", "https://a.example/y", "http://a.example/z", {}));
}

TEST_F(HttpTest, ARedirectToAnotherPortIsAFailedFetchUnlessTheSettingsNameIt) {
    LoopbackServer other(root_);
    server_->SetFault("/elsewhere", LoopbackServer::Redirect(other.Url("/config.json"), 307));
    const HttpResponse refused = Get(server_->Url("/elsewhere"));
    EXPECT_EQ(refused.error, HttpError::RefusedRedirect) << refused.message;
    EXPECT_TRUE(refused.body.empty());
    EXPECT_EQ(other.CountOf("/config.json"), 0u);
    EXPECT_EQ(Log::Count("http: "), 1u);

    http_->SetRedirectHosts({"127.0.0.1:" + std::to_string(other.port())});
    const HttpResponse followed = Get(server_->Url("/elsewhere"));
    EXPECT_TRUE(followed.ok()) << followed.message;
    EXPECT_EQ(followed.body, config_);
    EXPECT_EQ(other.CountOf("/config.json"), 1u);
}

// Adds `address` to the loopback device of this process's network namespace (and brings it up).
bool AddLoopbackAddress(const char* address) {
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    ifreq up{};
    std::strcpy(up.ifr_name, "lo");
    bool ok = ioctl(s, SIOCGIFFLAGS, &up) == 0;
    up.ifr_flags = static_cast<short>(up.ifr_flags | IFF_UP | IFF_RUNNING);
    ok = ok && ioctl(s, SIOCSIFFLAGS, &up) == 0;
    static int alias = 0;
    ifreq added{};
    std::snprintf(added.ifr_name, sizeof added.ifr_name, "lo:%d", ++alias);
    auto* in = reinterpret_cast<sockaddr_in*>(&added.ifr_addr);
    in->sin_family = AF_INET;
    ok = ok && inet_pton(AF_INET, address, &in->sin_addr) == 1 && ioctl(s, SIOCSIFADDR, &added) == 0;
    close(s);
    return ok;
}

TEST(HttpRedirects, NeverReachTheCloudsMetadataAddress) {
    // In a network namespace of the test's own, where 169.254.169.254 answers as a cloud's metadata service
    // does and 203.0.113.10 stands for a public services address. Gives the complaints, or "skip".
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string result;
        const bool made = (unshare(CLONE_NEWNET) == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0) &&
                          AddLoopbackAddress("169.254.169.254") && AddLoopbackAddress("203.0.113.10");
        if (!made) {
            result = "skip";
        } else {
            Log::SetEcho(false);
            LoopbackServer metadata(LoopbackServer::DefaultFolder(), "169.254.169.254");
            metadata.Put("/latest/meta-data/iam/", R"({"PlanetSugar": 7})");
            LoopbackServer local(LoopbackServer::DefaultFolder()),
                outside(LoopbackServer::DefaultFolder(), "203.0.113.10");
            const std::string stolen = metadata.Url("/latest/meta-data/iam/");
            local.SetFault("/vexilor/remote_config.json", LoopbackServer::Redirect(stolen, 302));
            outside.SetFault("/vexilor/remote_config.json", LoopbackServer::Redirect(stolen, 307));
            CurlHttp http;
            auto get = [&](const std::string& url) {
                std::optional<HttpResponse> got;
                http.Start(HttpRequest::Get(url), [&](HttpResponse r) { got = std::move(r); });
                for (int i = 0; i < kMaxPumps && !got; ++i) {
                    http.Pump(0);
                    std::this_thread::sleep_for(1ms);
                }
                return got.value_or(HttpResponse{});
            };
            struct Case {
                const char* name;
                std::string url;
                std::vector<std::string> allowed;
            };
            const Case cases[] = {
                {"from a loopback services address", local.Url("/vexilor/remote_config.json"), {}},
                {"from a public one, the address named in the settings",
                 outside.Url("/vexilor/remote_config.json"),
                 {"169.254.169.254"}},
            };
            for (const Case& c : cases) {
                http.SetRedirectHosts(c.allowed);
                const HttpResponse r = get(c.url);
                if (r.error != HttpError::RefusedRedirect)
                    result += std::string(c.name) + ": " + HttpErrorName(r.error) + " " + r.message + "; ";
            }
            if (metadata.CountOf("/latest/meta-data/iam/") != 0) result += "the metadata address was asked; ";
            // The services address's own redirects still go.
            outside.SetFault("/moved", LoopbackServer::Redirect("/vexilor/remote_config.json", 301));
            outside.ClearFault("/vexilor/remote_config.json");
            if (!get(outside.Url("/moved")).ok()) result += "a redirect on the same host failed; ";
        }
        _exit(write(fds[1], result.data(), result.size()) == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string complaints;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        complaints.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (complaints == "skip") GTEST_SKIP() << "cannot make a network namespace here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(complaints, "");
}

TEST_F(HttpTest, RefusesOtherSchemesAndBadAddressesWithoutSendingAnything) {
    HttpRequest badHeader = HttpRequest::Get(server_->Url("/config.json"));
    badHeader.headers.push_back({"X-Name", "a\r\nInjected: yes"});
    const struct {
        HttpRequest request;
        HttpError error;
    } cases[] = {
        {HttpRequest::Get("ftp://127.0.0.1/config.json"), HttpError::RefusedScheme},
        {HttpRequest::Get("gopher://127.0.0.1/1"), HttpError::RefusedScheme},
        {HttpRequest::Get("FTP://127.0.0.1/config.json"), HttpError::RefusedScheme},
        {HttpRequest::Get("dict://127.0.0.1/d:word"), HttpError::RefusedScheme},
        {HttpRequest::Get(""), HttpError::BadAddress},
        {HttpRequest::Get("not an address"), HttpError::BadAddress},
        {HttpRequest::Get("http://"), HttpError::BadAddress},
        {HttpRequest::Get("http://exa mple.com/"), HttpError::BadAddress},
        {HttpRequest::Get("http://[::1/"), HttpError::BadAddress},
        {badHeader, HttpError::BadAddress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.url);
        Log::Clear();
        const HttpResponse r = Run(c.request);
        EXPECT_EQ(r.error, c.error) << HttpErrorName(r.error) << ": " << r.message;
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(Log::Count("http: "), 1u);
    }
    EXPECT_EQ(server_->Requests().size(), 0u);

    // What a log line shows of an address: never a password or a query.
    Log::Clear();
    server_->SetFault("/gone", LoopbackServer::Dropped());
    server_->SetFault("/long-header", LoopbackServer::LongHeader(150 << 10));
    Get("http://player:hunter2@127.0.0.1:" + std::to_string(server_->port()) + "/gone?key=abc123");
    ASSERT_EQ(Log::Count("http: "), 1u);
    EXPECT_TRUE(Log::Contains("/gone"));
    EXPECT_FALSE(Log::Contains("hunter2"));
    EXPECT_FALSE(Log::Contains("abc123"));
    Log::Clear();
    Get("http://player:hunter2@exa mple.com/x?key=abc123");
    ASSERT_EQ(Log::Count("http: "), 1u);
    EXPECT_FALSE(Log::Contains("hunter2"));
    EXPECT_FALSE(Log::Contains("abc123"));
}

TEST_F(HttpTest, FileAddressesReadOnlyInsideTheAllowedFolder) {
    const std::string root = root_.string();
    struct Case {
        std::string url;
        HttpError error;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {FileUrl(root + "/config.json"), HttpError::None, 200, config_},
        {FileUrl(root + "/pics/game%20one.png?v=2"), HttpError::None, 200, picture_},
        {"file://localhost" + root + "/config.json", HttpError::None, 200, config_},
        {FileUrl(root + "/./pics/../config.json"), HttpError::RefusedPath, 0, ""},
        {FileUrl(root + "/alias.json"), HttpError::None, 200, config_}, // a link that stays inside
        {FileUrl(root + "/missing.json"), HttpError::None, 404, ""},
        {FileUrl(root + "/pics"), HttpError::None, 404, ""}, // a folder is no document
        {FileUrl(base_.string() + "/secret.txt"), HttpError::RefusedPath, 0, ""},
        {FileUrl(base_.string() + "/rootx/secret.txt"), HttpError::RefusedPath, 0,
         ""}, // a name that begins alike
        {FileUrl(root + "/../secret.txt"), HttpError::RefusedPath, 0, ""},
        {FileUrl(root + "/%2e%2e/secret.txt"), HttpError::RefusedPath, 0, ""},
        {FileUrl(root + "/pics/%2E%2E/../secret.txt"), HttpError::RefusedPath, 0, ""},
        {FileUrl(root + "/out.txt"), HttpError::RefusedPath, 0, ""}, // a link that points out
        {FileUrl("/etc/passwd"), HttpError::RefusedPath, 0, ""},
        {FileUrl(root + "/config%00.json"), HttpError::BadAddress, 0, ""},
        {"file://elsewhere" + root + "/config.json", HttpError::BadAddress, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const HttpResponse r = Get(c.url);
        EXPECT_EQ(r.error, c.error) << HttpErrorName(r.error) << ": " << r.message;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
    }
    const HttpResponse post = Run(HttpRequest::Post(FileUrl(root + "/config.json"), "{}"));
    EXPECT_EQ(post.error, HttpError::RefusedScheme);

    // A client given no folder reads none.
    http_ = std::make_unique<CurlHttp>();
    EXPECT_EQ(Get(FileUrl(root + "/config.json")).error, HttpError::RefusedPath);
}

// The services folder's picture host: the version document at the address without query, the picture at the
// address with an extension query, and every check of the folder still applied to the name so made.
TEST_F(HttpTest, AnExtensionQueryOnAFileAddressNamesTheSiblingFile) {
    const std::string version = R"({"updated": "1"})";
    WriteFile(root_ / "promo" / "rocket_run", version);
    WriteFile(root_ / "promo" / "rocket_run.png", picture_);
    fs::create_symlink(base_ / "secret.txt", root_ / "promo" / "out.png");
    const std::string promo = root_.string() + "/promo";
    const struct {
        std::string url;
        HttpError error;
        int status;
        std::string body;
    } cases[] = {
        {FileUrl(promo + "/rocket_run"), HttpError::None, 200, version},
        {FileUrl(promo + "/rocket_run?png"), HttpError::None, 200, picture_},
        {FileUrl(promo + "/rocket_run?gif"), HttpError::None, 404, ""},
        {FileUrl(promo + "/rocket_run?v=2"), HttpError::None, 200, version}, // not an extension: ignored
        {FileUrl(promo + "/rocket_run?png/../../x"), HttpError::None, 200, version},
        {FileUrl(promo + "/out?png"), HttpError::RefusedPath, 0, ""}, // the sibling is a link that points out
        {FileUrl(root_.string() + "/../secret?txt"), HttpError::RefusedPath, 0, ""},
        {FileUrl(base_.string() + "/secret?txt"), HttpError::RefusedPath, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const HttpResponse r = Get(c.url);
        EXPECT_EQ(r.error, c.error) << HttpErrorName(r.error) << ": " << r.message;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
    }
}

TEST_F(HttpTest, CompletionsRunOnlyFromThePumpOnTheMainThread) {
    bool pumping = false;
    int calls = 0, outsidePump = 0;
    const std::thread::id main = std::this_thread::get_id();
    auto done = [&](HttpResponse) {
        ++calls;
        if (!pumping || std::this_thread::get_id() != main) ++outsidePump;
    };
    http_->Start(HttpRequest::Get(server_->Url("/config.json")), done);
    http_->Start(HttpRequest::Get("ftp://127.0.0.1/"), done); // refused at once, still later
    http_->Start(HttpRequest::Get(FileUrl(root_.string() + "/missing")),
                 done); // answered at once, still later
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(http_->pending(), 3u);
    for (int i = 0; i < kMaxPumps && calls < 3; ++i) {
        pumping = true;
        http_->Pump(0);
        pumping = false;
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(outsidePump, 0);
    EXPECT_EQ(http_->pending(), 0u);

    // A completion may start another request: it completes from a later pump, not the same one.
    int chained = 0;
    http_->Start(HttpRequest::Get("ftp://127.0.0.1/"), [&](HttpResponse) {
        http_->Start(HttpRequest::Get("gopher://127.0.0.1/"), [&](HttpResponse) { ++chained; });
    });
    http_->Pump(0);
    EXPECT_EQ(chained, 0);
    http_->Pump(0);
    EXPECT_EQ(chained, 1);
}

TEST_F(HttpTest, CancelledRequestsAndADestroyedClientCallNothingBack) {
    server_->SetFault("/slow", LoopbackServer::Delay(5));
    int calls = 0;
    auto done = [&](HttpResponse) { ++calls; };

    const HttpRequestId slow = http_->Start(HttpRequest::Get(server_->Url("/slow")), done);
    ASSERT_TRUE(PumpUntil([&] { return server_->CountOf("/slow") == 1; })); // in flight at the server
    const HttpRequestId refused =
        http_->Start(HttpRequest::Get("ftp://127.0.0.1/"), done); // ended, not delivered
    EXPECT_TRUE(http_->Cancel(slow));
    EXPECT_TRUE(http_->Cancel(refused));
    EXPECT_FALSE(http_->Cancel(slow));
    EXPECT_FALSE(http_->Cancel(12345));
    EXPECT_EQ(http_->pending(), 0u);
    for (int i = 0; i < 50; ++i)
        http_->Pump(0);
    EXPECT_EQ(calls, 0);

    // A completion may cancel another that ended in the same pump, or end the client itself.
    HttpRequestId victim = 0;
    http_->Start(HttpRequest::Get("ftp://127.0.0.1/"), [&](HttpResponse) {
        ++calls;
        EXPECT_TRUE(http_->Cancel(victim));
    });
    victim = http_->Start(HttpRequest::Get("ftp://127.0.0.1/"), done);
    http_->Start(HttpRequest::Get("ftp://127.0.0.1/"), [&](HttpResponse) {
        ++calls;
        http_.reset();
    });
    http_->Start(HttpRequest::Get("ftp://127.0.0.1/"), done);
    http_->Pump(0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(http_, nullptr);

    http_ = std::make_unique<CurlHttp>(root_);
    http_->Start(HttpRequest::Get(server_->Url("/slow")), done);
    http_->Start(HttpRequest::Post(server_->Url("/slow"), "{}"), done);
    ASSERT_TRUE(PumpUntil([&] { return server_->CountOf("/slow") == 3; }));
    http_->Start(HttpRequest::Get("gopher://127.0.0.1/"), done); // ended, not yet delivered
    http_.reset();
    EXPECT_EQ(calls, 2);
}

TEST_F(HttpTest, AResolverThatNeverAnswersHoldsNeitherACancelNorTheClientsEnd) {
    // Closing a page while its address resolves, and quitting the game then: neither may wait for the
    // resolver, which here would answer only once the test lets it.
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "client destroyed");
        int entered = 0;
        {
            std::lock_guard lock(hang::mutex);
            hang::released = false;
            entered = hang::entered;
        }
        int calls = 0;
        const HttpRequestId id =
            http_->Start(HttpRequest::Get("http://services.hang.test/vexilor/remote_config.json"),
                         [&](HttpResponse) { ++calls; });
        ASSERT_TRUE(PumpUntil([&] {
            std::lock_guard lock(hang::mutex);
            return hang::entered > entered;
        }));
        if (cancel)
            EXPECT_TRUE(http_->Cancel(id));
        else
            http_.reset();
        {
            std::unique_lock lock(hang::mutex);
            EXPECT_EQ(hang::returned, hang::entered - 1) << "the main thread waited for the resolver";
            hang::released = true;
            hang::changed.notify_all();
            // The resolver's thread ends on its own; it is let go before the next case or the program's end.
            hang::changed.wait_for(lock, 10s, [] { return hang::returned == hang::entered; });
        }
        EXPECT_EQ(calls, 0);
        if (!http_) http_ = std::make_unique<CurlHttp>(root_);
    }
    std::this_thread::sleep_for(50ms); // the resolver threads free what they hold after returning
}

TEST_F(HttpTest, ARoutineAwaitsTheAnswer) {
    struct Fetcher : ComponentOf<Fetcher> {
        Http* http = nullptr;
        std::string url;
        std::optional<HttpResponse> answer;
        Routine Run() {
            HttpResponse r = co_await Fetch<Async>(*http, HttpRequest::Get(url));
            answer = std::move(r);
        }
    };
    Scene scene;
    auto* f = scene.CreateObject("Fetcher")->AddComponent<Fetcher>();
    f->http = http_.get();
    f->url = server_->Url("/config.json");
    f->StartRoutine(f->Run());
    for (int i = 0; i < kMaxPumps && !f->answer; ++i) {
        vx::testing::StepFrames(scene, 1);
        http_->Pump(scene.clock().realtime);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(f->answer.has_value());
    EXPECT_EQ(f->answer->body, config_);

    // The id it hands out cancels it; the awaiting side then simply never resumes.
    HttpRequestId id = 0;
    Async<HttpResponse> pending = Fetch<Async>(*http_, HttpRequest::Get(server_->Url("/config.json")), &id);
    EXPECT_TRUE(http_->Cancel(id));
    for (int i = 0; i < 50; ++i)
        http_->Pump(0);
    EXPECT_FALSE(pending.done());
}

TEST(HttpSettings, TheAllowedFolderIsTheOneAFileServicesAddressNames) {
    Log::SetEcho(false);
    const fs::path installed = fs::path(VX_BINARY_DIR) / "share"; // beside the test program's folder
    const struct {
        const char* address;
        fs::path folder;
    } cases[] = {
        {"", installed},
        {"http://127.0.0.1:8080/services", installed},
        {"file:///srv/game%20data/services", "/srv/game data/services"},
        {"file://localhost/srv/services?v=1", "/srv/services"},
        {"file://relative/services", installed},
    };
    for (const auto& c : cases) {
        BuildSettings settings;
        settings.servicesAddress = c.address;
        EXPECT_EQ(settings.ServicesFolder(), c.folder) << c.address;
    }
    Log::SetEcho(true);
}

TEST(HttpSession, TheGameHasOnePumpedClientReadingItsServicesFolder) {
    Log::SetEcho(false);
    const fs::path dataDir = app::MakeTemporaryDataDir();
    {
        app::SessionConfig config;
        config.dataDir = dataDir;
        config.seed = 1;
        app::GameSession session(config);
        Services& services = session.services();
        ASSERT_NE(services.http, nullptr);
        EXPECT_EQ(
            std::count(services.pumped.begin(), services.pumped.end(), dynamic_cast<Pumped*>(services.http)),
            1);
        const std::string base = BuildSettings().ServicesBase();
        std::optional<HttpResponse> inside, outside;
        services.http->Start(HttpRequest::Get(base + "/no-such-document.json"),
                             [&](HttpResponse r) { inside = std::move(r); });
        services.http->Start(HttpRequest::Get(base + "/../CMakeLists.txt"),
                             [&](HttpResponse r) { outside = std::move(r); });
        for (int i = 0; i < 600 && !(inside && outside); ++i)
            session.Step();
        ASSERT_TRUE(inside && outside);
        EXPECT_EQ(inside->error, HttpError::None);
        EXPECT_EQ(inside->status, 404);
        EXPECT_EQ(outside->error, HttpError::RefusedPath);
    }
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    Log::SetEcho(true);
}

} // namespace
} // namespace vx::platform
