// Reading a whole file up to a cap: the file's bytes, or a clear refusal; the cap is a limit, never memory
// set aside (the game's font, read under a 16 MiB cap, once held 16 MiB for its 200 KB).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/game_session.h"
#include "platform/file_read.h"

namespace vx::platform {
namespace {

namespace fs = std::filesystem;

TEST(ReadFileCapped, ReadsWholeFilesInTheRoomTheyNeedAndRefusesTheRest) {
    const fs::path root = app::MakeTemporaryDataDir();
    const std::string text(5000, 'x');
    std::ofstream(root / "small") << text;
    std::ofstream(root / "empty");
    std::string out, error;
    ASSERT_TRUE(ReadFileCapped(root / "small", 16u << 20, out, error)) << error;
    EXPECT_EQ(out, text);
    EXPECT_LT(out.capacity(), 64u << 10) << "the cap was set aside";
    ASSERT_TRUE(ReadFileCapped(root / "small", text.size(), out, error)) << "a file of the cap's size";
    EXPECT_EQ(out, text);
    ASSERT_TRUE(ReadFileCapped(root / "empty", 100, out, error)) << error;
    EXPECT_TRUE(out.empty());

    struct Refused {
        fs::path file;
        std::size_t cap;
        const char* why;
    };
    for (const Refused& r : {Refused{root / "small", text.size() - 1, "it is larger than 4999 bytes"},
                             Refused{root, 100, "it is a folder, not a file"},
                             Refused{root / "missing", 100, "No such file or directory"}}) {
        out = "stale";
        EXPECT_FALSE(ReadFileCapped(r.file, r.cap, out, error)) << r.file;
        EXPECT_EQ(error, r.why);
        EXPECT_TRUE(out.empty());
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}

} // namespace
} // namespace vx::platform
