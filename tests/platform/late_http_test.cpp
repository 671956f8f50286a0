// The HTTP client made on the first request: in the background mode requests wait, untouched by frames, until
// libcurl has loaded (which starts only after the first frame's pump), then run as any; a waiting request
// cancels as a running one does.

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

namespace vx::platform {
namespace {

namespace fs = std::filesystem;

TEST(LateHttp, RequestsBeforeTheLibraryLoadsWaitThenRunAndCancel) {
    Log::SetEcho(false);
    const fs::path root = fs::canonical(app::MakeTemporaryDataDir());
    std::ofstream(root / "a.json") << "{\"a\": 1}";
    for (const bool background : {true, false}) {
        LateHttp http(root, background);
        std::optional<HttpResponse> first, cancelled;
        const HttpRequestId a = http.Start(HttpRequest::Get("file://" + (root / "a.json").string()),
                                           [&](HttpResponse r) { first = std::move(r); });
        const HttpRequestId b = http.Start(HttpRequest::Get("file://" + (root / "a.json").string()),
                                           [&](HttpResponse r) { cancelled = std::move(r); });
        EXPECT_NE(a, b);
        EXPECT_EQ(http.pending(), 2u);
        EXPECT_TRUE(http.Cancel(b));
        EXPECT_FALSE(http.Cancel(b)) << "once";
        EXPECT_EQ(http.pending(), 1u);
        if (background) {
            // The first frame's pump: libcurl is left alone until that frame is drawn.
            http.Pump(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_FALSE(CurlSettled()) << "libcurl loaded before the first frame was drawn";
            EXPECT_EQ(http.pending(), 1u);
        }
        for (int i = 0; i < 5000 && !first; ++i) {
            http.Pump(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(first.has_value()) << "background " << background;
        EXPECT_TRUE(first->ok()) << first->message;
        EXPECT_EQ(first->body, "{\"a\": 1}");
        EXPECT_FALSE(cancelled.has_value());
        EXPECT_FALSE(http.Cancel(a)) << "a completed request cancels no more";
        EXPECT_EQ(http.pending(), 0u);
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    Log::SetEcho(true);
}

} // namespace
} // namespace vx::platform
