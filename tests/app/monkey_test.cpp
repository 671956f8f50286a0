// The monkey player on every run: a few fixed seeds of random play through the game program, every invariant
// checked after every frame. A broken one fails with the shrunk script that shows it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vx::app {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Monkey : public testing::TestWithParam<int> {};

TEST_P(Monkey, HalfAnHourOfRandomPlayBreaksNoInvariant) {
    const int seed = GetParam();
    const std::filesystem::path game = std::filesystem::path(VX_BINARY_DIR) / "app" / "vexilor";
    // In the build tree, so that two builds testing at once never share a trace.
    const std::filesystem::path base =
        std::filesystem::path(VX_BINARY_DIR) / "tests" / ("monkey-" + std::to_string(seed));
    const std::filesystem::path script = base.string() + ".vxs", out = base.string() + ".out";
    std::filesystem::remove(script);
    const std::string cmd = "'" + game.string() + "' --headless --monkey --seconds 1800 --seed " +
                            std::to_string(seed) + " --trace '" + script.string() + "' > '" + out.string() +
                            "' 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string report = ReadAll(out);
    EXPECT_EQ(status, 0) << report << (std::filesystem::exists(script) ? ReadAll(script) : std::string());
    EXPECT_NE(report.find("monkey: violations 0"), std::string::npos) << report;
    // It played: it won levels and went through the panels and the shop.
    EXPECT_NE(report.find("won"), std::string::npos) << report;
    EXPECT_NE(report.find("stage completed"), std::string::npos) << report;
    EXPECT_NE(report.find("shop"), std::string::npos) << report;
    std::filesystem::remove(out);
    std::filesystem::remove(script);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, Monkey, testing::Values(1, 2, 3, 4));

} // namespace
} // namespace vx::app
