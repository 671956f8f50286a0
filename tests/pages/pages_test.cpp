// The in-app pages: the privacy policy and the terms of use laid out in the page panel, scrolled, and left by
// the back button or the system back key.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "pages/web_view_controller.h"
#include "platform/build_settings.h"
#include "platform/sdl/ttf_text_measure.h"
#include "platform/services.h"
#include "screens/page/page_panel.h"
#include "support/game_fixture.h"
#include "support/loopback_server.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class Pages : public testing::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        services_ = app::MakeTemporaryDataDir();
        fs::create_directories(services_ / "vexilor");
    }
    void TearDown() override {
        GameFixture::TearDown();
        std::error_code ec;
        fs::remove_all(services_, ec);
    }
    // Serves the test's own services folder to the next launch.
    void ServeTestPages() { build.servicesAddress = "file://" + services_.string(); }
    void WritePage(const std::string& name, const std::string& html) {
        std::ofstream(services_ / "vexilor" / name, std::ios::binary) << html;
    }
    WebViewController* Viewer() { return panel<PagePanel>()->viewer.get(); }
    PageScroller* Scroller() {
        GameObject* view = Viewer() ? Viewer()->webView() : nullptr;
        return view ? view->GetComponent<PageScroller>() : nullptr;
    }
    std::string TextOf(const std::string& name) {
        GameObject* o = scene().Find(name);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : std::string("<none>");
    }
    std::size_t Banners(const char* call) { return ServiceLog::Count("ads", call); }
    std::size_t VisibleCount(const char* name) {
        std::size_t n = 0;
        for (GameObject* o : scene().FindAll(name))
            if (o->activeInHierarchy()) ++n;
        return n;
    }
    // Every visible line of the page lies inside the content panel.
    void ExpectLinesInsidePanel() {
        Rect panel = Viewer()->ContentPanel->worldRect();
        const float slack = 0.01f * panel.h;
        for (const char* kind :
             {"PageHeading1", "PageHeading2", "PageParagraph", "PageListItem", "PageListMark"})
            for (GameObject* o : scene().FindAll(kind)) {
                if (!o->activeInHierarchy()) continue;
                Rect r = o->rect()->worldRect();
                EXPECT_GE(r.x, panel.x) << kind;
                EXPECT_LE(r.x + r.w, panel.x + panel.w + slack) << kind;
                EXPECT_GE(r.y, panel.y - slack) << kind;
                EXPECT_LE(r.y + r.h, panel.y + panel.h + slack) << kind;
            }
    }
    // A frame, and a moment for a loopback server's thread to answer.
    void AFrameOfTheNetwork() {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void OpenPrivacyFromSettings() {
        ASSERT_TRUE(Tap("FirstScreenSettingsButton"));
        ASSERT_TRUE(Tap("ShowPrivacyPolicyButton"));
        Frames(2);
    }

    fs::path services_;
};

TEST_F(Pages, ShowsHeadingsParagraphsAndLists) {
    std::string para;
    for (int i = 0; i < 12; ++i)
        para += "This sentence makes the paragraph long enough to wrap. ";
    WritePage("Privacy.html",
              "<html><head><title>P</title><style>h1{}</style></head><body>"
              "<h1>Privacy Policy</h1><p>" +
                  para +
                  "</p><h2>What we keep</h2>"
                  "<ul><li>your progress</li><li>your settings</li></ul><ol><li>first</li></ol>"
                  "<p>Write to support@vexilor.example &amp; we answer.</p></body></html>");
    ServeTestPages();
    Launch();
    ASSERT_TRUE(Tap("FirstScreenSettingsButton"));
    const std::size_t hidden = Banners("HideBanner");
    ASSERT_TRUE(Tap("ShowPrivacyPolicyButton"));
    Frames(2);

    EXPECT_TRUE(Visible("PagePanel"));
    EXPECT_EQ(TextOf("ContentTitle"), "PrivacyPolicy");
    EXPECT_EQ(Viewer()->url(), "file://" + services_.string() + "/vexilor/Privacy.html");
    EXPECT_EQ(Banners("HideBanner"), hidden + 1);
    EXPECT_EQ(TextOf("PageHeading1"), "Privacy Policy");
    EXPECT_EQ(TextOf("PageHeading2"), "What we keep");
    EXPECT_GE(scene().CountNamed("PageParagraph"), 4u); // the long paragraph wrapped over several lines
    EXPECT_EQ(scene().CountNamed("PageListItem"), 3u);
    std::string marks;
    for (GameObject* o : scene().FindAll("PageListMark"))
        marks += o->GetComponent<Text>()->text + " ";
    EXPECT_EQ(marks, "\xE2\x80\xA2 \xE2\x80\xA2 1. ");
    bool found = false;
    for (GameObject* o : scene().FindAll("PageParagraph"))
        found = found || o->GetComponent<Text>()->text == "Write to support@vexilor.example & we answer.";
    EXPECT_TRUE(found);
    ExpectLinesInsidePanel();
    EXPECT_FALSE(Log::Contains("Debug log"));
}

TEST_F(Pages, TheBackButtonAndTheBackKeyLeaveWithAFreshViewEachTime) {
    WritePage("Privacy.html", "<h1>Privacy</h1><p>one</p>");
    WritePage("TOS.html", "<h1>Terms</h1><p>two</p>");
    ServeTestPages();
    Launch();
    int opened = 0, closed = 0;
    Viewer()->OnPageOpened = [&] { ++opened; };
    Viewer()->OnPageClosed = [&] { ++closed; };

    OpenPrivacyFromSettings();
    GameObject* first = Viewer()->webView();
    ASSERT_TRUE(first);
    scene().input().backPressed = true;
    session_->Step();
    EXPECT_FALSE(Visible("PagePanel"));
    EXPECT_TRUE(Visible("settingsMenu")); // back where the page was opened from
    EXPECT_EQ(Banners("ShowBanner"), 1u);
    EXPECT_EQ(scene().CountNamed("WebView"), 0u);

    ASSERT_TRUE(Tap("ShowTermsOfUseButton"));
    Frames(2);
    EXPECT_EQ(TextOf("ContentTitle"), "TermsOfUse");
    EXPECT_EQ(TextOf("PageHeading1"), "Terms");
    EXPECT_EQ(scene().CountNamed("WebView"), 1u);
    EXPECT_NE(Viewer()->webView(), nullptr);
    EXPECT_EQ(Viewer()->BackButton->listenerCount(), 1u);

    ASSERT_TRUE(Tap("PageBackButton"));
    EXPECT_FALSE(Visible("PagePanel"));
    EXPECT_EQ(Banners("ShowBanner"), 2u); // one tap, one way out
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(closed, 2);

    // Opening another page over an open one replaces it.
    panel<PagePanel>()->Open(PagePanel::Page::Privacy);
    Frames(2);
    panel<PagePanel>()->Open(PagePanel::Page::TermsOfUse);
    Frames(2);
    EXPECT_EQ(scene().CountNamed("WebView"), 1u);
    EXPECT_EQ(TextOf("PageHeading1"), "Terms");
}

TEST_F(Pages, AMissingPageLeavesTheEmptyPanelWithOneLogLine) {
    WritePage("Privacy.html", "<h1>Privacy</h1>");
    ServeTestPages();
    Launch();
    Log::Clear();
    panel<PagePanel>()->Open(PagePanel::Page::TermsOfUse);
    Frames(3);
    EXPECT_EQ(Log::Count("Debug log döndü... + "), 1u);
    EXPECT_EQ(Log::Count("web view"), 1u); // that line, and no other about the page
    EXPECT_TRUE(Visible("PagePanel"));
    EXPECT_TRUE(Visible("PageBackButton"));
    EXPECT_EQ(TextOf("ContentTitle"), "TermsOfUse");
    EXPECT_EQ(scene().CountNamed("WebView"), 0u);
    EXPECT_EQ(scene().CountNamed("PageHeading1"), 0u);
    ASSERT_TRUE(Tap("PageBackButton"));
    EXPECT_FALSE(Visible("PagePanel"));
}

TEST_F(Pages, PagesOnTheNetworkComeThroughTheHttpClient) {
    testing::LoopbackServer server(services_);
    WritePage("Privacy.html", "<h1>Privacy over HTTP</h1><p>Served.</p>");
    build.servicesAddress = server.BaseUrl();
    Launch();
    panel<PagePanel>()->Open(PagePanel::Page::Privacy);
    for (int i = 0; i < 5000 && TextOf("PageHeading1") == "<none>"; ++i)
        AFrameOfTheNetwork();
    EXPECT_EQ(TextOf("PageHeading1"), "Privacy over HTTP");
    EXPECT_EQ(server.CountOf("/vexilor/Privacy.html"), 1u);

    // A server error leaves the empty panel, its back button and one line.
    ASSERT_TRUE(Tap("PageBackButton"));
    server.SetFault("/vexilor/TOS.html", testing::LoopbackServer::Status(500));
    Log::Clear();
    panel<PagePanel>()->Open(PagePanel::Page::TermsOfUse);
    for (int i = 0; i < 5000 && Log::Count("web view") == 0; ++i)
        AFrameOfTheNetwork();
    EXPECT_EQ(Log::Count("web view"), 1u);
    EXPECT_TRUE(Log::Contains("HTTP 500"));
    EXPECT_TRUE(Visible("PagePanel"));
    EXPECT_EQ(scene().CountNamed("WebView"), 0u);
}

TEST_F(Pages, ScrollWithTheWheelAndByDragging) {
    std::string html = "<h1>Long</h1>";
    for (int i = 0; i < 80; ++i)
        html += "<p>Paragraph " + std::to_string(i) + "</p>";
    WritePage("Privacy.html", html);
    ServeTestPages();
    Launch();
    panel<PagePanel>()->Open(PagePanel::Page::Privacy);
    Frames(2);
    PageScroller* scroller = Scroller();
    ASSERT_TRUE(scroller);
    ASSERT_GT(scroller->maxOffset(), 1000);
    auto lineVisible = [&](const std::string& text) {
        for (GameObject* o : scene().FindAll("PageParagraph"))
            if (o->GetComponent<Text>()->text == text) return o->activeInHierarchy();
        return false;
    };
    EXPECT_TRUE(lineVisible("Paragraph 0"));
    EXPECT_FALSE(lineVisible("Paragraph 79"));
    EXPECT_GT(VisibleCount("PageParagraph"), 5u);
    EXPECT_LT(VisibleCount("PageParagraph"), 80u);
    ExpectLinesInsidePanel();

    // Three notches towards the end.
    auto centre = app::GameSession::ScreenPointOf(scene(), scene().Find("ContentPanel"));
    ASSERT_TRUE(centre);
    scene().input().Scroll(*centre, -3);
    session_->Step();
    EXPECT_FLOAT_EQ(scroller->offset(), 3 * scroller->notch);

    // A drag upwards by 200 screen pixels on a phone's 1080-wide screen: 200 canvas pixels further.
    const float before = scroller->offset();
    scene().input().Press(*centre);
    session_->Step();
    scene().input().Move({centre->x, centre->y - 200});
    session_->Step();
    scene().input().Release({centre->x, centre->y - 200});
    session_->Step();
    EXPECT_NEAR(scroller->offset(), before + 200, 0.5);
    EXPECT_TRUE(Visible("PagePanel")); // a drag is not a press of anything

    // Far past the end stops at the end; the wheel outside the page does nothing.
    scene().input().Scroll(*centre, -1000);
    session_->Step();
    EXPECT_FLOAT_EQ(scroller->offset(), scroller->maxOffset());
    EXPECT_TRUE(lineVisible("Paragraph 79"));
    EXPECT_FALSE(lineVisible("Paragraph 0"));
    ExpectLinesInsidePanel();
    scene().input().Scroll({5, 5}, 1000);
    session_->Step();
    EXPECT_FLOAT_EQ(scroller->offset(), scroller->maxOffset());
}

TEST_F(Pages, TheShippedPagesRead) {
    Launch();
    Log::Clear();
    for (bool privacy : {true, false}) {
        if (privacy)
            panel<PagePanel>()->Open(PagePanel::Page::Privacy);
        else
            panel<PagePanel>()->Open(PagePanel::Page::TermsOfUse);
        Frames(2);
        EXPECT_EQ(TextOf("PageHeading1"), privacy ? "Privacy Policy" : "Terms of Use");
        EXPECT_GE(scene().CountNamed("PageHeading2"), 5u);
        EXPECT_GE(scene().CountNamed("PageParagraph"), 30u);
        bool contact = false;
        for (GameObject* o : scene().FindAll("PageParagraph"))
            contact =
                contact || o->GetComponent<Text>()->text.find("support@vexilor.example") != std::string::npos;
        EXPECT_TRUE(contact);
        Viewer()->BackButtonclick();
        Frames(1);
    }
    EXPECT_FALSE(Log::Contains("Debug log"));
}

TEST(PageText, WrapsAtSpacesAndInsideLongWords) {
    platform::TtfTextMeasure font; // the game's own font, as the page viewer measures with it
    auto WrapPageText = [&font](const std::string& text, float size, float width) {
        return vx::WrapPageText(text, size, width, font);
    };
    auto PageTextWidth = [&font](const std::string& text, float size) { return font.Width(text, size); };
    EXPECT_EQ(WrapPageText("", 36, 500), std::vector<std::string>{});
    EXPECT_EQ(WrapPageText("one two", 36, 1000), std::vector<std::string>{"one two"});
    EXPECT_EQ(WrapPageText("one\ntwo", 36, 1000), (std::vector<std::string>{"one", "two"}));
    std::vector<std::string> lines = WrapPageText("aaaa bbbb cccc dddd", 100, 300);
    EXPECT_EQ(lines, (std::vector<std::string>{"aaaa", "bbbb", "cccc", "dddd"}));
    // A word longer than a line breaks between characters, never inside one.
    std::string word;
    for (int i = 0; i < 40; ++i)
        word += "\xD0\xAF";
    lines = WrapPageText(word, 40, 300);
    ASSERT_GT(lines.size(), 1u);
    std::string joined;
    for (const std::string& l : lines) {
        EXPECT_LE(PageTextWidth(l, 40), 300);
        EXPECT_EQ(l.size() % 2, 0u);
        joined += l;
    }
    EXPECT_EQ(joined, word);
    // Even a line narrower than one character takes one, and the loop ends.
    EXPECT_EQ(WrapPageText("WW", 100, 10).size(), 2u);
}

} // namespace
} // namespace vx
