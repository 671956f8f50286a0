// The local page viewer: pages read from the services folder only, loads completed on the pump.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "platform/local/local_web_view.h"

namespace vx::platform {
namespace {

namespace fs = std::filesystem;

class LocalPages : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = app::MakeTemporaryDataDir();
        root_ = base_ / "services";
        fs::create_directories(root_ / "vexilor");
        fs::create_directories(base_ / "services-other");
        Write(root_ / "vexilor" / "Privacy.html", "<h1>Privacy</h1><p>kept here</p>");
        Write(base_ / "secret.html", "<p>secret</p>");
        Write(base_ / "services-other" / "x.html", "<p>secret</p>");
        std::error_code ec;
        fs::create_symlink(base_ / "secret.html", root_ / "vexilor" / "link.html", ec);
        linked_ = !ec;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(base_, ec);
    }
    static void Write(const fs::path& file, const std::string& text) {
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
    std::string Url(const std::string& rest) const { return "file://" + root_.string() + rest; }

    fs::path base_, root_;
    bool linked_ = false;
};

TEST_F(LocalPages, ReadsOnlyInsideTheServicesFolder) {
    LocalWebView view(root_);
    struct Row {
        std::string url;
        bool ok;
        const char* error; // part of the failure's message
    };
    std::vector<Row> rows = {
        {Url("/vexilor/Privacy.html"), true, ""},
        {"file://localhost" + root_.string() + "/vexilor/Privacy.html", true, ""},
        {Url("/vexilor/../vexilor/./Privacy.html"), true, ""},
        {Url("/vexilor/Privacy.html?lang=en#top"), true, ""},
        {Url("/vexilor/%50rivacy.html"), true, ""},
        {Url("/../secret.html"), false, "outside the services folder"},
        {Url("/vexilor/../../secret.html"), false, "outside the services folder"},
        {Url("/vexilor/%2e%2e/%2E%2E/secret.html"), false, "outside the services folder"},
        {Url("/../services-other/x.html"), false, "outside the services folder"},
        {"file://" + (base_ / "secret.html").string(), false, "outside the services folder"},
        {Url(""), false, "outside the services folder"},
        {Url("/vexilor"), false, "no page"},
        {Url("/vexilor/missing.html"), false, "no page"},
        {Url("/vexilor/Privacy.html%00.png"), false, "only file:// pages"},
        {Url("/vexilor/%zz"), false, "only file:// pages"},
        {"file://otherhost" + root_.string() + "/vexilor/Privacy.html", false, "only file:// pages"},
        {"javascript:alert(1)", false, "only file:// pages"},
        {"", false, "only file:// pages"},
        // Network pages come through the HTTP client on a later pump, never at once.
        {"https://vexilor.example/vexilor/Privacy.html", false, "over the network"},
        {"HTTP://vexilor.example/", false, "over the network"},
    };
    if (linked_) rows.push_back({Url("/vexilor/link.html"), false, "outside the services folder"});
    for (const Row& r : rows) {
        PageLoad load = view.LoadNow(r.url);
        EXPECT_EQ(load.ok, r.ok) << r.url << ": " << load.error;
        if (r.ok) {
            ASSERT_EQ(load.page.blocks.size(), 2u) << r.url;
            EXPECT_EQ(load.page.blocks[1].text, "kept here");
        } else {
            EXPECT_NE(load.error.find(r.error), std::string::npos) << r.url << ": " << load.error;
            EXPECT_TRUE(load.page.blocks.empty());
        }
    }
}

TEST_F(LocalPages, LoadsCompleteOnThePumpUnlessCancelled) {
    LocalWebView view(root_);
    std::vector<std::string> done;
    uint64_t first = view.Load(Url("/vexilor/Privacy.html"), [&](PageLoad r) {
        done.push_back(r.ok ? "ok" : "failed");
        // A load asked for inside a completion waits for the next pump.
        view.Load(Url("/vexilor/missing.html"),
                  [&](PageLoad again) { done.push_back(again.ok ? "ok" : "failed"); });
    });
    uint64_t cancelled =
        view.Load(Url("/vexilor/Privacy.html"), [&](PageLoad) { done.push_back("cancelled"); });
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, cancelled);
    EXPECT_TRUE(done.empty()); // never inside the call that asked
    view.Cancel(cancelled);
    view.Pump(0);
    EXPECT_EQ(done, std::vector<std::string>{"ok"});
    view.Pump(0);
    EXPECT_EQ(done, (std::vector<std::string>{"ok", "failed"}));
    EXPECT_EQ(view.pending(), 0u);
}

TEST_F(LocalPages, AHugePageIsReadOnlyUpToTheCap) {
    std::string big = "<h1>Big</h1>";
    while (big.size() < LocalWebView::kMaxPageBytes + 100000)
        big += "<p>Lorem ipsum dolor sit amet.</p>\n";
    Write(root_ / "vexilor" / "Big.html", big);
    PageLoad load = LocalWebView(root_).LoadNow(Url("/vexilor/Big.html"));
    ASSERT_TRUE(load.ok);
    EXPECT_TRUE(load.page.truncated);
    ASSERT_FALSE(load.page.blocks.empty());
    EXPECT_EQ(load.page.blocks[0].text, "Big");
}

TEST_F(LocalPages, TheServicesAddressNamesTheFolder) {
    EXPECT_EQ(LocalWebView::ServicesFolder("file://" + root_.string()), root_);
    EXPECT_EQ(LocalWebView::ServicesFolder("file:///srv/game%20services"), fs::path("/srv/game services"));
    // An address on the network leaves the installed folder as the only local one.
    EXPECT_FALSE(LocalWebView::ServicesFolder("https://vexilor.example/services").empty());
    EXPECT_EQ(LocalWebView::ServicesFolder("https://vexilor.example/services"),
              LocalWebView::ServicesFolder(""));
}

} // namespace
} // namespace vx::platform
