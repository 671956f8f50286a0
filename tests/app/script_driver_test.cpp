// The scripted driver: parsing, failures with their line numbers, and the sample scripts run end to end.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/script_driver.h"
#include "platform/log.h"

namespace vx::app {
namespace {

class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTemporaryDataDir();
        Log::SetEcho(false);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        Log::SetEcho(true);
    }
    ScriptResult Run(const std::string& text) {
        ScriptParse p = ParseScript(text);
        if (p.error) return {false, 0, *p.error};
        ScriptDriver::Setup setup;
        setup.dataDir = dir_;
        ScriptDriver driver(setup, out_);
        return driver.Run(p.lines);
    }
    std::filesystem::path dir_;
    std::ostringstream out_;
};

TEST_F(Driver, ParsingRejectsWhatIsNotAScript) {
    struct Row {
        const char* text;
        const char* error;
    };
    // The command table answers for both: the commands it knows, and the form of the one given.
    const Row rows[] = {{"start\nflyaway 3\n",
                         "line 2: unknown command flyaway (the commands: seed, store, device, "
                         "language, date, motion, remote, ads, invariants, start, restart, tap, tap-world, "
                         "tap-screen, drag, back, look-away, key, type, pad, scroll, wait, frames, resize, ad, "
                         "play, solve, dump, expect)"},
                        {"expect text _levelText \"LEVEL 1\n", "line 1: a quoted text is not closed"},
                        {"# only comments\n\n   \n tap\n", "line 4: tap needs 1 argument (tap NAME)"}};
    for (const Row& r : rows) {
        ScriptParse p = ParseScript(r.text);
        ASSERT_TRUE(p.error.has_value()) << r.text;
        EXPECT_EQ(*p.error, r.error);
    }
    ScriptParse ok = ParseScript("store set Name \"a \\\"quoted\\\" name\" # comment\n");
    ASSERT_FALSE(ok.error);
    ASSERT_EQ(ok.lines.size(), 1u);
    EXPECT_EQ(ok.lines[0].words.size(), 4u);
}

TEST_F(Driver, AFailedExpectationNamesItsLineAndBothValues) {
    ScriptResult r = Run("start\nexpect text _levelText \"LEVEL 9\"\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 2);
    EXPECT_NE(r.message.find("\"LEVEL 9\""), std::string::npos);
    EXPECT_NE(r.message.find("\"LEVEL 1\""), std::string::npos);

    r = Run("tap GameStartButton\n");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("start"), std::string::npos);

    r = Run(
        "store set Level 15\nstart\nexpect text _levelText \"LEVEL 15\"\nexpect visible endGamePanel true\n");
    EXPECT_EQ(r.line, 4);
    EXPECT_NE(r.message.find("got false"), std::string::npos);
}

TEST_F(Driver, DumpBoardShowsTubesAndTheLiftedBall) {
    ScriptResult r = Run("seed 3\nstart\ntap GameStartButton\ntap Tube0\ndump board\n");
    ASSERT_TRUE(r.ok) << r.message;
    std::string dump = out_.str();
    EXPECT_NE(dump.find("\"name\":\"Tube0\""), std::string::npos);
    EXPECT_NE(dump.find("\"lifted\":{\"ball\""), std::string::npos);
    EXPECT_NE(dump.find("\"myIndex\":2"), std::string::npos);
}

TEST_F(Driver, SameSeedAndScriptGiveTheSameBoard) {
    auto dumpOf = [this](const char* seed) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        out_.str("");
        std::string text =
            std::string("seed ") + seed + "\nstore set Level 60\nstart\ntap GameStartButton\ndump board\n";
        EXPECT_TRUE(Run(text).ok);
        return out_.str();
    };
    std::string a = dumpOf("11");
    EXPECT_EQ(dumpOf("11"), a);
    EXPECT_NE(dumpOf("12"), a);
}

// Every sample script in tests/scripts/ passes, through the program itself.
TEST(Scripts, SampleScriptsPassThroughTheGameProgram) {
    std::filesystem::path dir = std::filesystem::path(VX_SOURCE_DIR) / "tests" / "scripts";
    std::filesystem::path game = std::filesystem::path(VX_BINARY_DIR) / "app" / "vexilor";
    ASSERT_TRUE(std::filesystem::exists(game));
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".vxs") continue;
        ++count;
        std::string cmd =
            "'" + game.string() + "' --headless --quiet --script '" + entry.path().string() + "' > /dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << entry.path().filename();
    }
    EXPECT_GT(count, 0);
}

// The README's list of commands is the driver's own table, word for word (`vexilor --script-commands`).
TEST(Scripts, TheReadmeListsTheDriversCommandsAsItsTableHasThem) {
    std::ifstream in(std::filesystem::path(VX_SOURCE_DIR) / "README.md");
    const std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string begin = "<!-- script commands -->\n", end = "<!-- end of script commands -->";
    const std::size_t from = readme.find(begin), to = readme.find(end);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    EXPECT_EQ(readme.substr(from + begin.size(), to - from - begin.size()), ScriptDriver::CommandList())
        << "write the list again with build/release/app/vexilor --script-commands";
}

TEST(Scripts, AFailingScriptExitsNonZeroWithItsLine) {
    std::filesystem::path file = std::filesystem::temp_directory_path() / "vexilor-failing.vxs";
    std::ofstream(file) << "start\nexpect store Gold 5\n";
    std::filesystem::path game = std::filesystem::path(VX_BINARY_DIR) / "app" / "vexilor";
    std::filesystem::path err = file.string() + ".err";
    std::string cmd = "'" + game.string() + "' --headless --quiet --script '" + file.string() + "' 2> '" +
                      err.string() + "'";
    int status = std::system(cmd.c_str());
    EXPECT_NE(status, 0);
    std::ifstream in(err);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(":2: expected store Gold 5, got nothing"), std::string::npos) << text;
    std::filesystem::remove(file);
    std::filesystem::remove(err);
}

} // namespace
} // namespace vx::app
