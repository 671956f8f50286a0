// Writing a whole file of the game's folders where something was planted at its name or at its part's: the
// victim a link points to is never written, the file ends up holding the bytes, and one line says what was
// refused.

#include "platform/file_write.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/log.h"

namespace vx::platform {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FileWrite : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vx-write-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        base_ = pattern;
        fs::create_directories(base_ / "data");
        fs::create_directories(base_ / "elsewhere");
        std::ofstream(victim()) << "victim text";
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override {
        Log::SetEcho(true);
        std::error_code ec;
        fs::remove_all(base_, ec);
    }
    fs::path victim() const { return base_ / "elsewhere" / "victim.rc"; }
    fs::path base_;
};

TEST_F(FileWrite, NothingPlantedAtTheFileOrItsPartIsWrittenThrough) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> plant;
        std::size_t lines; // of what was refused
    };
    const fs::path victimPath = victim();
    const Case cases[] = {
        {"nothing there", [](const fs::path&) {}, 0},
        {"an old file", [](const fs::path& file) { std::ofstream(file) << "old"; }, 0},
        {"a part left by a run that ended half-way",
         [](const fs::path& file) { std::ofstream(fs::path(file) += ".part") << "half"; }, 0},
        {"the part a link to a victim",
         [&](const fs::path& file) { fs::create_symlink(victimPath, fs::path(file) += ".part"); }, 1},
        {"the part a link to nowhere",
         [&](const fs::path& file) { fs::create_symlink("/nonexistent/x", fs::path(file) += ".part"); }, 1},
        {"the file a link to a victim", [&](const fs::path& file) { fs::create_symlink(victimPath, file); },
         1},
        {"both links",
         [&](const fs::path& file) {
             fs::create_symlink(victimPath, file);
             fs::create_symlink(victimPath, fs::path(file) += ".part");
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = base_ / "data" / "window.json";
        std::error_code ec;
        fs::remove(file, ec);
        fs::remove(fs::path(file) += ".part", ec);
        c.plant(file);
        Log::Clear();
        std::string error;
        EXPECT_TRUE(WriteWholeFile(file, "{\"x\": 1}\n", error)) << error;
        EXPECT_EQ(Read(victim()), "victim text");
        EXPECT_FALSE(IsLink(file));
        EXPECT_EQ(Read(file), "{\"x\": 1}\n");
        EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(file) += ".part")));
        EXPECT_EQ(Log::Count("rather than writing through it"), c.lines);
    }

    // A folder where the file should be: nothing is written, and the error says why.
    const fs::path folder = base_ / "data" / "taken";
    fs::create_directories(folder / "inside");
    std::string error;
    EXPECT_FALSE(WriteWholeFile(folder, "bytes", error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    EXPECT_FALSE(fs::exists(fs::path(folder) += ".part"));
}

} // namespace
} // namespace vx::platform
