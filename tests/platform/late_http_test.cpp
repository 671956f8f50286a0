// The HTTP client that loads libcurl only for the network: the game's own folder (file:// addresses) is read
// without it, at the next pump, in either mode; in the background mode a request over the network waits,
// untouched by frames, until libcurl has loaded on its thread (which starts only after the first frame's
// pump), then runs as any; a waiting request cancels as a running one does.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "app/game_session.h"
#include "platform/curl/curl_library.h"
#include "platform/curl/late_http.h"
#include "platform/log.h"
#include "support/loopback_server.h"

namespace vx::platform {
namespace {

namespace fs = std::filesystem;

TEST(LateHttp, TheGamesFolderIsReadWithoutLibcurlAndTheNetworkWaitsForItsLoading) {
    Log::SetEcho(false);
    const fs::path root = fs::canonical(app::MakeTemporaryDataDir());
    std::ofstream(root / "a.json") << "{\"a\": 1}";
    const std::string file = "file://" + (root / "a.json").string();
    for (const bool background : {true, false}) {
        LateHttp http(root, background);
        std::optional<HttpResponse> first, cancelled;
        const HttpRequestId a = http.Start(HttpRequest::Get(file), [&](HttpResponse r) { first = std::move(r); });
        const HttpRequestId b =
            http.Start(HttpRequest::Get(file), [&](HttpResponse r) { cancelled = std::move(r); });
        EXPECT_NE(a, b);
        EXPECT_EQ(http.pending(), 2u);
        EXPECT_TRUE(http.Cancel(b));
        EXPECT_FALSE(http.Cancel(b)) << "once";
        http.Pump(0);
        ASSERT_TRUE(first.has_value()) << "background " << background;
        EXPECT_TRUE(first->ok()) << first->message;
        EXPECT_EQ(first->body, "{\"a\": 1}");
        EXPECT_FALSE(cancelled.has_value());
        EXPECT_FALSE(http.Cancel(a)) << "a completed request cancels no more";
        EXPECT_EQ(http.pending(), 0u);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(CurlSettled()) << "libcurl was loaded for the game's own folder";

    // Over the network, in the window's mode: nothing before the first frame's pump has passed.
    testing::LoopbackServer server;
    server.Put("/b.json", "{\"b\": 2}");
    LateHttp http(root, true);
    std::optional<HttpResponse> answer, dropped;
    http.Start(HttpRequest::Get(server.BaseUrl() + "/b.json"), [&](HttpResponse r) { answer = std::move(r); });
    const HttpRequestId c =
        http.Start(HttpRequest::Get(server.BaseUrl() + "/b.json"), [&](HttpResponse r) { dropped = r; });
    http.Pump(0); // the first frame's
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(CurlSettled()) << "libcurl loaded before the first frame was drawn";
    EXPECT_EQ(http.pending(), 2u);
    EXPECT_TRUE(http.Cancel(c)) << "a waiting request cancels";
    for (int i = 0; i < 5000 && !answer; ++i) {
        http.Pump(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->ok()) << answer->message;
    EXPECT_EQ(answer->body, "{\"b\": 2}");
    EXPECT_FALSE(dropped.has_value());
    EXPECT_TRUE(CurlSettled());
    std::error_code ec;
    fs::remove_all(root, ec);
    Log::SetEcho(true);
}

} // namespace
} // namespace vx::platform
