// The cross-promotion strip of the whole game against a real server on the loopback: the row's order as
// pictures arrive, entries that ask for nothing, the picture cache across runs, a collapsed strip, answers
// that cost only their own button, a tap on a button, and loads cut short by hiding the strip.

#include "remote/cross_marketing_controller.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/build_settings.h"
#include "platform/local/local_remote_config.h"
#include "platform/picture_codec.h"
#include "remote/cross_marketing_button_controller.h"
#include "remote/cross_marketing_ui_controller.h"
#include "screens/cross_promotion/cross_promotion.h"
#include "screens/first_screen/first_screen.h"
#include "support/game_fixture.h"
#include "support/loopback_server.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using platform::HttpRequest;
using platform::HttpRequestId;
using platform::HttpResponse;
using platform::WallClock;
using testing::LoopbackServer;
using namespace std::chrono_literals;

// A picture `side` wide and `height` (or `side`) high, of one shade.
std::string Png(int side, uint8_t shade, int height = 0) {
    platform::Picture p;
    p.width = side;
    p.height = height > 0 ? height : side;
    p.rgba.assign(static_cast<std::size_t>(p.width) * p.height * 4, shade);
    std::string png, error;
    platform::EncodePng(p, png, error);
    return png;
}

// An entry whose picture is at promo/<stem> on the services address, its store page at games/<stem>.
json Entry(const std::string& name, const std::string& stem, int sortValue) {
    return {{"Show", true},
            {"Name", name},
            {"PicAndroid", "promo/" + stem + "?png"},
            {"PicIOS", "ios/" + stem},
            {"Android", "https://vexilor.example/games/" + stem},
            {"IOS", "https://vexilor.example/ios/" + stem},
            {"SortValue", sortValue}};
}

// The loopback server tells documents apart by their path alone, while a picture host answers the picture at
// the address with its query: this client sends "X?png" as "X.png", the services folder's own form, to the
// real client. It can also hold the answers of pictures, so that a test decides the order in which they
// arrive.
class PictureHost final : public platform::Http {
public:
    platform::Http* inner = nullptr;
    bool hold = false;

    HttpRequestId Start(HttpRequest request, Done done) override {
        const std::size_t query = request.url.find("?png");
        const bool picture = query != std::string::npos;
        if (picture) request.url.replace(query, 4, ".png");
        if (!picture || !hold) return inner->Start(std::move(request), std::move(done));
        std::string url = request.url;
        return inner->Start(std::move(request), [this, url, done = std::move(done)](HttpResponse r) mutable {
            held.push_back({url, std::move(done), std::move(r)});
        });
    }
    bool Cancel(HttpRequestId id) override { return inner->Cancel(id); }
    std::size_t pending() const override { return inner->pending() + held.size(); }

    // Hands the held answer of the picture whose address contains `part` to the game.
    bool Release(const std::string& part) {
        auto it = std::find_if(held.begin(), held.end(),
                               [&](const Held& h) { return h.url.find(part) != std::string::npos; });
        if (it == held.end()) return false;
        Held h = std::move(*it);
        held.erase(it);
        h.done(std::move(h.response));
        return true;
    }

    struct Held {
        std::string url;
        Done done;
        HttpResponse response;
    };
    std::vector<Held> held;
};

class CrossMarketing : public testing::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        build.servicesAddress = server_.BaseUrl();
        now_ = WallClock::time_point(std::chrono::seconds(1'700'000'000));
    }
    void TearDown() override {
        Unhook();
        session_.reset();
        GameFixture::TearDown();
    }

    // The remote document: the strip switched on, with this cross-promotion document (JSON, or a text).
    void Serve(const json& crossMarketing) {
        const json doc = {
            {"GiftRewardWithoutAd", 0}, {"CanShowOtherGames", 1}, {"CrossMarketing", crossMarketing}};
        server_.Put("/vexilor/remote_config.json", doc.dump());
    }
    void ServeAds(const std::vector<json>& ads, bool enable = true) {
        Serve({{"Enable", enable}, {"Ads", ads}});
    }
    void PutGame(const std::string& stem, const std::string& stamp, const std::string& png) {
        server_.Put("/promo/" + stem, json{{"updated", stamp}}.dump());
        server_.Put("/promo/" + stem + ".png", png, "image/png");
    }

    // Starts (or restarts) the game an hour after the last start, so that every start fetches.
    void Start() {
        Unhook();
        now_ += 1h;
        session_.reset();
        app::SessionConfig config;
        config.dataDir = dataDir_;
        config.device = *app::ParseDeviceProfile("phone");
        config.seed = 1;
        config.build = build;
        ServiceLog::Clear();
        Log::Clear();
        session_ = std::make_unique<app::GameSession>(config);
        session_->remoteConfig()->SetClock([this] { return now_; });
        host_.inner = services().http;
        services().http = &host_;
        session_->Step();
    }
    void Unhook() {
        if (session_ && services().http == &host_) services().http = host_.inner;
        host_.held.clear();
    }
    // Steps until the document was delivered and nothing is on its way.
    bool UntilSettled() {
        bool ok = StepUntil([this] { return Log::Contains("***********") && host_.inner->pending() == 0; });
        Frames(5);
        return ok;
    }
    bool Delivered() { return store().HasKey("CrossMarketingController"); }

    RectTransform* Content() {
        GameObject* o = scene().Find("OtherGamesContent");
        return o ? o->rect() : nullptr;
    }
    // The buttons' games in row order.
    std::vector<std::string> Row() {
        std::vector<std::string> names;
        if (RectTransform* content = Content())
            for (Transform* child : content->transform().children())
                if (auto* b = child->gameObject()->GetComponent<CrossMarketingButtonController>())
                    names.push_back(b->AppName);
        return names;
    }
    CrossMarketingUIController* Strip() {
        GameObject* strip = panel<CrossPromotion>()->strip.get();
        return strip ? strip->GetComponent<CrossMarketingUIController>() : nullptr;
    }
    float Alpha() { return panel<CrossPromotion>()->strip->GetComponent<CanvasGroup>()->alpha; }
    std::size_t Requests(const std::string& path) { return server_.CountOf(path); }
    std::size_t ErrorLines() {
        std::size_t n = 0;
        for (const std::string& line : Log::Lines())
            if (line.find("Error:") != std::string::npos) ++n;
        return n;
    }

    LoopbackServer server_;
    PictureHost host_;
    WallClock::time_point now_;
};

TEST_F(CrossMarketing, TheRowStandsInSortOrderWhateverOrderThePicturesArriveIn) {
    const struct {
        const char* name;
        std::vector<json> ads;
        std::vector<std::string> arrivals; // stems, in the order their pictures arrive
        std::vector<std::string> row;
    } cases[] = {
        {"sorted by value",
         {Entry("Three", "c", 3), Entry("One", "a", 1), Entry("Two", "b", 2)},
         {"c", "a", "b"},
         {"One", "Two", "Three"}},
        {"equal values keep their arrival order",
         {Entry("Early", "e", 5), Entry("Late", "l", 5), Entry("First", "f", 1)},
         {"l", "e", "f"},
         {"First", "Late", "Early"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& stem : c.arrivals)
            PutGame(stem, "v1", Png(64, 90));
        ServeAds(c.ads);
        host_.hold = true;
        Start();
        ASSERT_TRUE(StepUntil([&] { return host_.held.size() == c.arrivals.size(); }));
        EXPECT_TRUE(Row().empty());
        const float side = Strip()->DefaultChildHeight, space = Strip()->DefaultSpacing;
        for (std::size_t i = 0; i < c.arrivals.size(); ++i) {
            ASSERT_TRUE(host_.Release("/promo/" + c.arrivals[i] + ".png"));
            ASSERT_TRUE(StepUntil([&] { return Row().size() == i + 1; }));
            const float n = static_cast<float>(i + 1);
            EXPECT_EQ(Content()->sizeDelta.x, n * side + n * space);
            EXPECT_EQ(Content()->sizeDelta.y, side + space);
            EXPECT_EQ(Alpha(), 1.0f);
        }
        EXPECT_EQ(Row(), c.row);
        // Laid out left to right in that order, each a square of the strip's side.
        float x = -1e9f;
        for (Transform* child : Content()->transform().children()) {
            EXPECT_GT(child->localPosition().x, x);
            x = child->localPosition().x;
            EXPECT_EQ(child->gameObject()->rect()->size().x, side);
        }
        host_.hold = false;
    }
}

TEST_F(CrossMarketing, EntriesThatCannotMakeAButtonAskForNothing) {
    PutGame("good", "v1", Png(64, 90));
    json hidden = Entry("Hidden", "hidden", 1);
    hidden["Show"] = false;
    json noPicture = Entry("NoPicture", "nopicture", 1);
    noPicture["PicAndroid"] = "";
    json blankLink = Entry("BlankLink", "blanklink", 1);
    blankLink["Android"] = " \t ";
    json scriptLink = Entry("ScriptLink", "scriptlink", 1);
    scriptLink["Android"] = "javascript:alert(1)";
    json noShow = Entry("NoShow", "noshow", 1);
    noShow.erase("Show"); // missing: false
    std::vector<json> ads = {hidden, noPicture, blankLink, scriptLink, noShow};
    for (const char* name : {"../escape", "sub/dir", "back\\slash", "..", ".", ""})
        ads.push_back(Entry(name, "bad", 1));
    ads.push_back(Entry("Good", "good", 1));
    ads.push_back(json("not an entry"));
    ServeAds(ads);
    Start();
    ASSERT_TRUE(StepUntil([&] { return Row().size() == 1; }));
    UntilSettled();
    EXPECT_EQ(Row(), std::vector<std::string>{"Good"});
    // Only the usable entry reached the server: its version and its picture.
    for (const LoopbackServer::Received& r : server_.Requests()) {
        if (r.path.rfind("/promo/", 0) != 0) continue;
        EXPECT_TRUE(r.path == "/promo/good" || r.path == "/promo/good.png") << r.path;
    }
    EXPECT_EQ(Requests("/promo/bad"), 0u);
    // None of the six names is a plain file name, and no path was made of any of them.
    EXPECT_EQ(Log::Count("not a plain file name"), 6u);
    EXPECT_EQ(Log::Count("not an https or market address"), 1u);
    EXPECT_EQ(ErrorLines(), 0u);
    // Nothing was written beside or above the data folder.
    std::vector<std::string> files;
    for (const auto& f : fs::directory_iterator(dataDir_))
        files.push_back(f.path().filename().string());
    EXPECT_NE(std::find(files.begin(), files.end(), "Good.png"), files.end());
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const std::string& f) { return f.find(".png") != std::string::npos; }),
              1);
    EXPECT_FALSE(fs::exists(dataDir_.parent_path() / "escape.png"));
}

TEST_F(CrossMarketing, APictureIsReadFromItsFileWhileItsStampHolds) {
    const std::string first = Png(64, 90), second = Png(32, 200);
    PutGame("a", "v1", first);
    ServeAds({Entry("Alpha", "a", 1)});
    const fs::path file = dataDir_ / "Alpha.png";
    auto pictureSide = [&] {
        return scene()
            .Find("CrossMarketingButton Alpha")
            ->GetComponent<CrossMarketingButtonController>()
            ->pic->width;
    };

    // A link planted where the picture is written first is removed, never written through.
    const fs::path victim = dataDir_ / "victim.rc";
    std::ofstream(victim) << "victim text";
    fs::create_symlink(victim, fs::path(file) += ".part");

    Start(); // first run: downloaded and cached
    ASSERT_TRUE(StepUntil([&] { return Row().size() == 1; }));
    EXPECT_EQ(Requests("/promo/a.png"), 1u);
    EXPECT_TRUE(Log::Contains("came from the network"));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::is_symlink(file));
    std::ifstream victimIn(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victimIn), {}), "victim text");
    EXPECT_EQ(Log::Count("rather than writing through it"), 1u);
    EXPECT_EQ(store().GetString("CrossMarketingUIControllerAlpha"), "v1");

    Start(); // same stamp, file present: no download
    ASSERT_TRUE(StepUntil([&] { return Row().size() == 1; }));
    EXPECT_EQ(Requests("/promo/a"), 2u);
    EXPECT_EQ(Requests("/promo/a.png"), 1u);
    EXPECT_TRUE(Log::Contains("Loaded from file"));
    EXPECT_EQ(pictureSide(), 64);

    fs::remove(file); // file gone: downloaded again and rewritten
    Start();
    ASSERT_TRUE(StepUntil([&] { return Row().size() == 1; }));
    EXPECT_EQ(Requests("/promo/a.png"), 2u);
    EXPECT_FALSE(Log::Contains("Loaded from file"));
    EXPECT_TRUE(fs::exists(file));

    std::ofstream(file, std::ios::binary | std::ios::trunc) << first.substr(0, first.size() / 2); // damaged
    Start();
    ASSERT_TRUE(StepUntil([&] { return Row().size() == 1; }));
    EXPECT_EQ(Requests("/promo/a.png"), 3u);
    EXPECT_TRUE(Log::Contains("unusable"));
    EXPECT_EQ(ErrorLines(), 0u);

    PutGame("a", "v2", second); // a new stamp replaces the file
    Start();
    ASSERT_TRUE(StepUntil([&] { return Row().size() == 1; }));
    EXPECT_EQ(Requests("/promo/a.png"), 4u);
    EXPECT_EQ(pictureSide(), 32);
    EXPECT_EQ(store().GetString("CrossMarketingUIControllerAlpha"), "v2");
    std::ifstream in(file, std::ios::binary);
    std::string cached((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::Picture decoded;
    std::string why;
    ASSERT_TRUE(platform::DecodePng(cached, decoded, why)) << why;
    EXPECT_EQ(decoded.width, 32);
    EXPECT_EQ(decoded.rgba[0], 200);
}

TEST_F(CrossMarketing, ALargePictureIsHeldAtTheSizeTheStripDrawsItAndCachedAtMostAtTheTexturesSide) {
    // 2048 x 2048 within the caps: it was held whole (16 MB, and as much again in the window's copy).
    PutGame("big", "v1", Png(2048, 120));
    ServeAds({Entry("Big", "big", 1)});
    auto pictureSide = [&] {
        const auto& pic =
            scene().Find("CrossMarketingButton Big")->GetComponent<CrossMarketingButtonController>()->pic;
        EXPECT_EQ(pic->width, pic->height);
        EXPECT_EQ(pic->rgba[0], 120);
        return pic->width;
    };
    for (const char* run : {"downloaded", "read from the cache"}) {
        SCOPED_TRACE(run);
        Start();
        ASSERT_TRUE(StepUntil([&] { return Row().size() == 1; }));
        const Canvas* canvas = scene().canvas();
        const int drawn = static_cast<int>(std::ceil(134 * (canvas ? canvas->scale() : 1.0f)));
        EXPECT_EQ(pictureSide(), drawn);
        platform::Picture cached;
        std::string bytes, why;
        std::ifstream in(dataDir_ / "Big.png", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_TRUE(platform::DecodePng(bytes, cached, why)) << why;
        EXPECT_EQ(cached.width, CrossMarketingUIController::kCachedSide);
    }
    EXPECT_EQ(Requests("/promo/big.png"), 1u);
}

TEST_F(CrossMarketing, RenamedEntriesLeaveNoPictureOrStampBehind) {
    // Five runs, each listing three entries under new names: only the last run's three remain.
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::vector<json> entries;
        for (int i = 0; i < 3; ++i) {
            const std::string stem = "g" + std::to_string(run) + std::to_string(i);
            PutGame(stem, "v1", Png(16, static_cast<uint8_t>(40 + i)));
            entries.push_back(Entry("Game" + stem, stem, i));
        }
        ServeAds(entries);
        Start();
        ASSERT_TRUE(StepUntil([&] { return Row().size() == 3; }));
        ASSERT_TRUE(UntilSettled());
        std::vector<std::string> pictures;
        for (const auto& f : fs::directory_iterator(dataDir_))
            if (f.path().extension() == ".png") pictures.push_back(f.path().filename().string());
        std::sort(pictures.begin(), pictures.end());
        std::vector<std::string> expected, stamps;
        for (const json& e : entries)
            expected.push_back(e["Name"].get<std::string>() + ".png");
        EXPECT_EQ(pictures, expected);
        for (const std::string& key : store().Keys("CrossMarketingUIController"))
            stamps.push_back(key.substr(std::string("CrossMarketingUIController").size()) + ".png");
        EXPECT_EQ(stamps, expected);
    }
}

TEST_F(CrossMarketing, ADisabledOrAbsentDocumentCollapsesTheStripAndAnUnreadableOneChangesNothing) {
    PutGame("a", "v1", Png(64, 90));
    const struct {
        const char* name;
        json document;
        bool collapsed;
        bool stored;
    } cases[] = {
        {"Enable false", {{"Enable", false}, {"Ads", {Entry("Alpha", "a", 1)}}}, true, true},
        {"no record", "null", true, true},
        {"Enable missing", {{"Ads", {Entry("Alpha", "a", 1)}}}, true, true},
        {"no usable entry", {{"Enable", true}, {"Ads", json::array()}}, false, true},
        {"not JSON", "{\"Enable\": tru", false, false},
        {"not an object", json::array({1, 2}), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Serve(c.document);
        Start();
        store().DeleteKey(
            "CrossMarketingController"); // from the case before; the document comes a second later
        const Vec2 sceneSize = panel<CrossPromotion>()->strip->rect()->sizeDelta;
        ASSERT_TRUE(StepUntil([&] { return Delivered() || Log::Contains("cannot be read"); }));
        Frames(30);
        EXPECT_TRUE(Row().empty());
        EXPECT_EQ(Requests("/promo/a"), 0u);
        EXPECT_EQ(Delivered(), c.stored);
        EXPECT_EQ(Log::Contains("cannot be read"), !c.stored);
        if (c.collapsed) {
            EXPECT_EQ(Alpha(), 0.0f);
            EXPECT_EQ(Content()->anchorMin, (Vec2{0, 0}));
            EXPECT_EQ(Content()->anchorMax, (Vec2{1, 1}));
            EXPECT_EQ(Content()->sizeDelta, (Vec2{0, 0}));
            const HorizontalLayoutGroup* layout =
                Content()->gameObject()->GetComponent<HorizontalLayoutGroup>();
            EXPECT_TRUE(layout->childControlWidth && layout->childForceExpandWidth);
            EXPECT_TRUE(layout->childControlHeight);
        } else {
            // The scene's layout: the content as large as the strip.
            EXPECT_EQ(Alpha(), 1.0f);
            EXPECT_EQ(Content()->sizeDelta, sceneSize);
        }
    }
}

TEST_F(CrossMarketing, ABadAnswerCostsOnlyItsOwnButtonWithOneErrorLine) {
    PutGame("good", "v1", Png(64, 90));
    PutGame("garbled", "v1", Png(64, 90));
    server_.SetFault("/promo/garbled.png", LoopbackServer::Garbage());
    PutGame("cut", "v1", Png(256, 17, 64));
    server_.SetFault("/promo/cut.png", LoopbackServer::Truncated());
    PutGame("failing", "v1", Png(64, 90));
    server_.SetFault("/promo/failing", LoopbackServer::Status(500));
    PutGame("nonsense", "v1", Png(64, 90));
    server_.SetFault("/promo/nonsense", LoopbackServer::Garbage());
    server_.Put("/promo/nostamp", R"({"version": "v1"})");
    server_.Put("/promo/nostamp.png", Png(64, 90), "image/png");
    PutGame("huge", "v1", Png(2049, 90, 1));
    PutGame("textual", "v1", "<html>the picture moved</html>");
    ServeAds({Entry("Garbled", "garbled", 1), Entry("Cut", "cut", 2), Entry("Failing", "failing", 3),
              Entry("Nonsense", "nonsense", 4), Entry("NoStamp", "nostamp", 5), Entry("Huge", "huge", 6),
              Entry("Textual", "textual", 7), Entry("Good", "good", 8)});
    Start();
    ASSERT_TRUE(StepUntil([&] { return ErrorLines() == 7 && Row().size() == 1; })) << ErrorLines();
    Frames(30);
    EXPECT_EQ(Row(), std::vector<std::string>{"Good"});
    EXPECT_EQ(ErrorLines(), 7u);
    for (const char* name : {"Garbled", "Cut", "Failing", "Nonsense", "NoStamp", "Huge", "Textual"}) {
        SCOPED_TRACE(name);
        std::size_t lines = 0;
        for (const std::string& line : Log::Lines())
            if (line.find("Error:") != std::string::npos &&
                line.find(std::string(" ") + name + " ") != std::string::npos)
                ++lines;
        EXPECT_EQ(lines, 1u);
        EXPECT_FALSE(fs::exists(dataDir_ / (std::string(name) + ".png")));
        EXPECT_FALSE(store().HasKey(std::string("CrossMarketingUIController") + name));
    }
    // A failed version asks for no picture.
    EXPECT_EQ(Requests("/promo/failing.png"), 0u);
    EXPECT_EQ(Requests("/promo/nonsense.png"), 0u);
    EXPECT_TRUE(Log::Contains("the server answered 500"));
    EXPECT_TRUE(Log::Contains("2049 x 1, larger than 2048 x 2048"));
}

TEST_F(CrossMarketing, ATapOpensTheStorePageAndEveryButtonIsReported) {
    PutGame("a", "v1", Png(64, 90));
    PutGame("b", "v1", Png(64, 90));
    ServeAds({Entry("Alpha", "a", 2), Entry("Beta", "b", 1)});
    Start();
    ASSERT_TRUE(StepUntil([&] { return Row().size() == 2; }));
    Frames(2); // the buttons start
    auto shown = [](const std::string& name) {
        std::size_t n = 0;
        for (const ServiceCall& c : ServiceLog::Calls())
            if (c.service == "analytics" && c.name == "ad_impression" &&
                c.args == std::vector<std::string>{"ad_source=CrossMarketingShow", "ad_platform=LinuxPlayer",
                                                   "ad_unit_name=" + name})
                ++n;
        return n;
    };
    EXPECT_EQ(shown("Alpha"), 1u);
    EXPECT_EQ(shown("Beta"), 1u);
    GameObject* beta = scene().Find("CrossMarketingButton Beta");
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->GetComponentInChildren<Text>()->text, "Beta");
    EXPECT_EQ(beta->GetComponentInChildren<CrossMarketingButtonController>()->image->sprite.pixels->width,
              64);

    ASSERT_TRUE(Tap("CrossMarketingButton Beta"));
    EXPECT_EQ(ServiceLog::Count("url", "https://vexilor.example/games/b"), 1u);
    std::vector<std::vector<std::string>> impressions;
    for (const ServiceCall& c : ServiceLog::Calls())
        if (c.service == "analytics" && c.name == "ad_impression") impressions.push_back(c.args);
    ASSERT_EQ(impressions.size(), 3u);
    EXPECT_EQ(impressions.back(), (std::vector<std::string>{"ad_source=CrossMarketingClick",
                                                            "ad_platform=LinuxPlayer", "ad_unit_name=Beta"}));

    // Only web and store pages open, whatever a button was given.
    auto* button = beta->GetComponent<CrossMarketingButtonController>();
    const struct {
        const char* url;
        bool opens;
    } links[] = {{"https://vexilor.example/x", true},
                 {"market://details?id=com.x", true},
                 {"HTTPS://vexilor.example/y", true},
                 {"http://vexilor.example/x", false},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"intent://x#Intent;end", false},
                 {"https://", false},
                 {"https://a b", false},
                 {"", false}};
    for (const auto& l : links) {
        SCOPED_TRACE(l.url);
        ServiceLog::Clear();
        button->MarketUrl = l.url;
        button->ButtonClick();
        EXPECT_EQ(ServiceLog::Count("url", l.url), l.opens ? 1u : 0u);
        EXPECT_EQ(ServiceLog::Count("analytics", "ad_impression"), 1u);
    }
}

TEST_F(CrossMarketing, LoadsCutShortByHidingTheStripFinishWhenItIsShownAgain) {
    PutGame("a", "v1", Png(64, 90));
    PutGame("b", "v1", Png(64, 90));
    ServeAds({Entry("Alpha", "a", 1), Entry("Beta", "b", 2)});
    host_.hold = true;
    Start();
    ASSERT_TRUE(StepUntil([&] { return host_.held.size() == 2; }));
    // The player starts a level while the pictures are on their way.
    ASSERT_TRUE(Tap("GameStartButton"));
    EXPECT_TRUE(host_.Release("/promo/a.png"));
    EXPECT_TRUE(host_.Release("/promo/b.png"));
    Frames(30);
    EXPECT_TRUE(Row().empty());
    host_.hold = false;
    panel<FirstScreen>()->Open();
    ASSERT_TRUE(StepUntil([&] { return Row().size() == 2; }));
    EXPECT_EQ(Row(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(ErrorLines(), 0u);

    // A document whose wait was cut short is delivered when the strip is shown again.
    PutGame("c", "v1", Png(64, 90));
    ServeAds({Entry("Gamma", "c", 1)});
    Start();
    ASSERT_TRUE(StepUntil([&] { return Log::Contains("Remote data loaded and ready"); }));
    ASSERT_TRUE(Tap("GameStartButton"));
    Frames(120);
    EXPECT_FALSE(Log::Contains("Name => Gamma"));
    panel<FirstScreen>()->Open();
    ASSERT_TRUE(StepUntil([&] { return Row().size() == 1; }));
    EXPECT_EQ(Row(), std::vector<std::string>{"Gamma"});
}

TEST(CrossMarketingDocument, ReadsTheRecordsAsDeclared) {
    const CrossMarketingParse full = ParseCrossMarketingAds(R"({
        "Enable": true, "Extra": {"ignored": 1},
        "Ads": [{"Show": true, "Name": "A", "PicIOS": "i", "PicAndroid": "p", "IOS": "s", "Android": "t",
                 "SortValue": -7, "Unknown": 1},
                {"show": true, "name": "lower case is another member", "SortValue": 2147483648},
                {"Show": "yes", "Name": 5, "SortValue": 1.5}, 3]})");
    ASSERT_TRUE(full.ok) << full.error;
    ASSERT_TRUE(full.ads.has_value());
    EXPECT_TRUE(full.ads->Enable);
    ASSERT_EQ(full.ads->Ads.size(), 4u);
    const CrossMarketingAd& a = full.ads->Ads[0];
    EXPECT_TRUE(a.Show);
    EXPECT_EQ(a.Name, "A");
    EXPECT_EQ(a.PicIOS, "i");
    EXPECT_EQ(a.PicAndroid, "p");
    EXPECT_EQ(a.IOS, "s");
    EXPECT_EQ(a.Android, "t");
    EXPECT_EQ(a.SortValue, -7);
    for (std::size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(full.ads->Ads[i].Show);
        EXPECT_TRUE(full.ads->Ads[i].Name.empty());
        EXPECT_EQ(full.ads->Ads[i].SortValue, 0);
    }
    EXPECT_NE(full.warning.find("Ads[1].SortValue"), std::string::npos) << full.warning;
    EXPECT_NE(full.warning.find("Ads[2].Show"), std::string::npos) << full.warning;

    EXPECT_FALSE(ParseCrossMarketingAds("").ok);
    EXPECT_FALSE(ParseCrossMarketingAds("[]").ok);
    EXPECT_FALSE(ParseCrossMarketingAds("\"text\"").ok);
    const CrossMarketingParse none = ParseCrossMarketingAds("null");
    EXPECT_TRUE(none.ok);
    EXPECT_FALSE(none.ads.has_value());
    const CrossMarketingParse empty = ParseCrossMarketingAds("{}");
    ASSERT_TRUE(empty.ok && empty.ads);
    EXPECT_FALSE(empty.ads->Enable);
    EXPECT_TRUE(empty.ads->Ads.empty());
    EXPECT_TRUE(empty.warning.empty());

    json many = {{"Enable", true}, {"Ads", json::array()}};
    for (int i = 0; i < 50; ++i)
        many["Ads"].push_back(Entry("G" + std::to_string(i), "g", i));
    const CrossMarketingParse capped = ParseCrossMarketingAds(many.dump());
    ASSERT_TRUE(capped.ok && capped.ads);
    EXPECT_EQ(capped.ads->Ads.size(), CrossMarketingParse::kMaxAds);
    EXPECT_EQ(capped.ads->Ads.back().Name, "G" + std::to_string(CrossMarketingParse::kMaxAds - 1));
    EXPECT_NE(capped.warning.find("50 entries"), std::string::npos);
}

TEST(CrossMarketingDocument, AddressesWithoutASchemeAreOnTheServicesAddress) {
    platform::BuildSettings settings;
    settings.servicesAddress = "http://127.0.0.1:9/services/";
    const struct {
        const char* address;
        const char* url;
    } cases[] = {
        {"vexilor/promo/a?png", "http://127.0.0.1:9/services/vexilor/promo/a?png"},
        {"/vexilor/promo/a?png", "http://127.0.0.1:9/services/vexilor/promo/a?png"},
        {"  promo/a  ", "http://127.0.0.1:9/services/promo/a"},
        {"https://cdn.example/a?png", "https://cdn.example/a?png"},
        {"file:///srv/a", "file:///srv/a"},
        {"9lives/a:b", "http://127.0.0.1:9/services/9lives/a:b"}, // no scheme starts with a digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(CrossMarketingUIController::ResolveAddress(c.address, settings.ServicesBase()), c.url)
            << c.address;

    for (const char* name : {"Rocket Run", "Ünïcode", "a.b", "...", "x..y"})
        EXPECT_TRUE(CrossMarketingUIController::IsPlainFileName(name)) << name;
    for (const char* name : {"", ".", "..", "a/b", "/abs", "a\\b", "tab\there", "new\nline"})
        EXPECT_FALSE(CrossMarketingUIController::IsPlainFileName(name)) << name;
    EXPECT_FALSE(CrossMarketingUIController::IsPlainFileName(std::string(101, 'x')));
}

} // namespace
} // namespace vx
