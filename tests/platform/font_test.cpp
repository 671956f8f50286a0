// The game's font, found at run time (beside the program, else through fontconfig), and text measured with
// it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/game_session.h"
#include "platform/log.h"
#include "platform/sdl/font_file.h"
#include "platform/sdl/ttf_text_measure.h"

namespace vx::platform {
namespace {

namespace fs = std::filesystem;

class FontLookup : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = app::MakeTemporaryDataDir();
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override {
        unsetenv("FONTCONFIG_FILE");
        std::error_code ec;
        fs::remove_all(dir_, ec);
        Log::SetEcho(true);
    }
    fs::path dir_;
};

TEST_F(FontLookup, BesideTheProgramFirstThenFontconfigThenOneClearLine) {
    const fs::path installed = FindFontFile({});
    ASSERT_FALSE(installed.empty()) << "fonts-comfortaa is installed by scripts/setup";
    EXPECT_EQ(installed.filename(), kFontFileName);
    EXPECT_FALSE(Log::Contains("text:")) << "the font asked for was found";

    // A font beside the program, as a packager or the build puts it, wins over the system's.
    for (const fs::path& beside : {dir_ / "bin" / "fonts", dir_ / "share" / "vexilor" / "fonts"}) {
        fs::create_directories(beside);
        fs::copy_file(installed, beside / kFontFileName);
        EXPECT_EQ(fs::canonical(FindFontFile(dir_ / "bin")), fs::canonical(beside / kFontFileName));
        fs::remove_all(beside);
    }

    // No font anywhere: a configuration with no font folders.
    const fs::path config = dir_ / "fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    EXPECT_TRUE(FindFontFile(dir_ / "bin").empty());
    EXPECT_EQ(Log::Count("text: no font"), 1u);
}

TEST(TextMeasure, WidthsComeFromTheFontAndScaleWithItsSize) {
    TtfTextMeasure font;
    EXPECT_GT(font.Width("WWWW", 40), font.Width("iiii", 40) * 2) << "a proportional font, not an even guess";
    EXPECT_NEAR(font.Width("Privacy Policy", 80), 2 * font.Width("Privacy Policy", 40),
                0.05f * font.Width("Privacy Policy", 80));
    EXPECT_GT(font.Width("\xD0\xAF\xD0\xAF", 40), 0) << "Cyrillic is in the font";
    EXPECT_EQ(font.Width("", 40), 0);
}

} // namespace
} // namespace vx::platform
