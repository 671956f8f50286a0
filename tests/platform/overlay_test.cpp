// The overlay stack of local services: presses and the back key go to the topmost overlay first, and never
// through a modal one to the game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input.h"
#include "platform/overlay.h"

namespace vx::platform {
namespace {

// A square button at (100, 100) of 200 pixels, recording what it hears.
class Probe final : public Overlay {
public:
    explicit Probe(bool modal, std::string name = "Button") : _modal(modal), _name(std::move(name)) {}
    void Describe(OverlayFrame& frame, const OverlayView&) const override {
        frame.RoundedRect({100, 100, 200, 200}, 20, OverlayColor::Hex(0x1d2250));
        frame.Region(_name, {100, 100, 200, 200});
    }
    void OnPress(const std::string& region) override { presses.push_back(region); }
    void OnBack() override { ++backs; }
    bool Modal() const override { return _modal; }

    std::vector<std::string> presses;
    int backs = 0;

private:
    bool _modal;
    std::string _name;
};

constexpr OverlayView kView{};

TEST(Overlays, ModalOverlaysTakeEveryPressAndTheBackKey) {
    OverlayStack stack;
    Probe banner(false, "Banner"), dialog(true, "Ok");
    stack.Push(&banner);

    // A press outside a non-modal overlay's regions is the game's; one on them is the overlay's.
    EXPECT_FALSE(stack.PointerDown(600, 600, kView));
    EXPECT_FALSE(stack.PointerUp(600, 600, kView));
    EXPECT_TRUE(stack.PointerDown(150, 150, kView));
    EXPECT_TRUE(stack.PointerUp(160, 160, kView));
    EXPECT_EQ(banner.presses, std::vector<std::string>{"Banner"});
    EXPECT_FALSE(stack.Back());

    stack.Push(&dialog);
    EXPECT_TRUE(stack.ModalUp());
    EXPECT_TRUE(stack.PointerDown(600, 600, kView)); // outside: still the dialog's
    EXPECT_TRUE(stack.PointerUp(600, 600, kView));
    EXPECT_TRUE(stack.PointerDown(150, 150, kView));
    EXPECT_TRUE(stack.PointerUp(150, 150, kView));
    EXPECT_EQ(dialog.presses, (std::vector<std::string>{"", "Ok"}));
    EXPECT_EQ(banner.presses.size(), 1u); // under the dialog
    EXPECT_TRUE(stack.Back());
    EXPECT_EQ(dialog.backs, 1);

    stack.Remove(&dialog);
    EXPECT_FALSE(stack.ModalUp());
    EXPECT_FALSE(stack.Back());
}

TEST(Overlays, APressCountsOnlyWhereItWentDown) {
    OverlayStack stack;
    Probe dialog(true);
    stack.Push(&dialog);
    // Down on the button, up outside it: nothing pressed, and nothing for the game either.
    EXPECT_TRUE(stack.PointerDown(150, 150, kView));
    EXPECT_TRUE(stack.PointerUp(700, 700, kView));
    EXPECT_TRUE(dialog.presses.empty());

    // The dialog goes while the pointer is held: the release is still taken.
    EXPECT_TRUE(stack.PointerDown(150, 150, kView));
    stack.Remove(&dialog);
    EXPECT_TRUE(stack.PointerUp(150, 150, kView));
    EXPECT_TRUE(dialog.presses.empty());

    // A press that began in the game and ends after a dialog opened never reaches the game's buttons.
    EXPECT_FALSE(stack.PointerDown(150, 150, kView));
    stack.Push(&dialog);
    EXPECT_TRUE(stack.PointerUp(150, 150, kView));
    EXPECT_TRUE(dialog.presses.empty());
}

TEST(Overlays, RoutingTakesInputAwayFromTheGame) {
    OverlayStack stack;
    Probe dialog(true);
    Input in;
    // A 540 x 960 screen: canvas pixels are twice the screen's.
    in.Tap({80, 80});
    in.wheel = 2;
    in.backPressed = true;
    RouteInputToOverlays(in, stack, 540, 960, 0);
    EXPECT_TRUE(in.pointerDown && in.pointerUp && in.backPressed);
    EXPECT_EQ(in.wheel, 2);

    stack.Push(&dialog);
    RouteInputToOverlays(in, stack, 540, 960, 0);
    EXPECT_FALSE(in.pointerDown || in.pointerUp || in.backPressed);
    EXPECT_EQ(in.wheel, 0);
    EXPECT_EQ(dialog.presses, std::vector<std::string>{"Button"});
    EXPECT_EQ(dialog.backs, 1);

    // The region's centre, found by name, maps back to the screen.
    OverlayCanvas canvas = OverlayCanvas::ForScreen(540, 960);
    auto region = stack.FindRegion("Button", canvas.view);
    ASSERT_TRUE(region);
    float sx = 0, sy = 0;
    canvas.ToScreen(region->centerX(), region->centerY(), sx, sy);
    EXPECT_FLOAT_EQ(sx, 100);
    EXPECT_FLOAT_EQ(sy, 100);
    EXPECT_FALSE(stack.FindRegion("Missing", canvas.view));
}

TEST(Overlays, TheCanvasGrowsAlongTheLongerSide) {
    OverlayCanvas tablet = OverlayCanvas::ForScreen(1536, 2048);
    EXPECT_FLOAT_EQ(tablet.view.height, 1920);
    EXPECT_NEAR(tablet.view.width, 1440, 0.01);
    OverlayCanvas phone = OverlayCanvas::ForScreen(1080, 1920);
    EXPECT_FLOAT_EQ(phone.view.width, 1080);
    EXPECT_FLOAT_EQ(phone.scale, 1);
}

} // namespace
} // namespace vx::platform
