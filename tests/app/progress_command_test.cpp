// Progress moved on the command line: --export-progress writes a file that --import-progress takes into
// another data folder once the player agrees, and a bad file exits 2 with one line and changes nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/game_session.h"
#include "app/progress_command.h"
#include "context/progress_transfer.h"
#include "platform/sqlite/sqlite_key_value_store.h"
#include "support/game_program.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using testing::RunGame;

// The tests work on two real SQLite stores in a temporary folder, one with far more progress than
// the other, so that the numbers tell whose values a store holds. Export and import mostly go
// through RunGame, and the outcome is read back from the database rather than taken from the
// printed text. Only the question asked at a terminal is tested by calling ImportProgress
// directly, with string streams in the terminal's place. Steps within a test build on each other,
// because the target folder keeps what an earlier step stored.
class ProgressCommand : public ::testing::Test {
protected:
    void SetUp() override {
        work = app::MakeTemporaryDataDir();
        from = work / "from";
        to = work / "to";
        fs::create_directories(from);
        fs::create_directories(to);
        // Both stores are local to SetUp, so they are released before a test runs the program on
        // the same files.
        auto store = platform::SqliteKeyValueStore::Open(from / "vexilor.db");
        store->SetInt("Level", 41);
        store->SetInt("Gold", 7250);
        store->SetInt("PurchasedBackgroundID3", 1);
        store->SetInt("SelectedBackgroundID", 3);
        store->SetInt("Music", 2);
        auto here = platform::SqliteKeyValueStore::Open(to / "vexilor.db");
        here->SetInt("Level", 5);
        here->SetInt("Gold", 300);
    }
    void TearDown() override { fs::remove_all(work); }
    // Opens the database anew on each call, so it sees what the program has stored since the last
    // look.
    TransferredProgress Stored(const fs::path& folder) {
        auto store = platform::SqliteKeyValueStore::Open(folder / "vexilor.db");
        return ProgressTransfer::Read(*store);
    }
    // The stream is a temporary that closes at the end of its statement, so the text is in the
    // file before the path is returned.
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(work / name, std::ios::binary) << text;
        return work / name;
    }
    fs::path work, from, to;
};

TEST_F(ProgressCommand, AnExportedFileIsTakenByAnotherFolderOnlyWithTheAnswerYes) {
    const std::string file = (work / "progress.txt").string();
    testing::GameRun out = RunGame({"--export-progress", file, "--data-dir", from.string()}, work);
    ASSERT_EQ(out.exitCode, 0) << out.err;
    EXPECT_NE(out.out.find("level 41 and 7250 gold written to"), std::string::npos) << out.out;

    // Without a terminal to ask, nothing changes unless --yes says so.
    testing::GameRun asked = RunGame({"--import-progress", file, "--data-dir", to.string()}, work);
    EXPECT_EQ(asked.exitCode, 1);
    EXPECT_NE(asked.out.find("the code brings level 41 and 7250 gold; this game has level 5 and 300 gold"),
              std::string::npos)
        << asked.out;
    EXPECT_EQ(Stored(to).level, 5);

    testing::GameRun taken = RunGame({"--import-progress", file, "--yes", "--data-dir", to.string()}, work);
    EXPECT_EQ(taken.exitCode, 0) << taken.err;
    // Compares the two records rather than the level alone, with the source folder as the expected
    // value.
    EXPECT_EQ(Stored(to), Stored(from));

    // On a terminal the player is asked, and only a yes replaces.
    for (const auto& [reply, rc] : {std::pair{"n\n", 1}, std::pair{"\n", 1}, std::pair{"y\n", 0}}) {
        // The import above left level 41 here. Setting it to 9 before each reply is what tells a
        // refused import (still 9) from an accepted one (41 again).
        auto store = platform::SqliteKeyValueStore::Open(to / "vexilor.db");
        store->SetInt("Level", 9);
        store.reset();
        std::istringstream in(reply);
        std::ostringstream printed, errors;
        EXPECT_EQ(app::ImportProgress(to, file, {false, true}, in, printed, errors), rc) << reply;
        EXPECT_NE(printed.str().find("[y/N]"), std::string::npos);
        EXPECT_EQ(Stored(to).level, rc == 0 ? 41 : 9) << reply;
    }
}

TEST_F(ProgressCommand, ABadFileExitsTwoWithOneLineAndChangesNothing) {
    std::string code = EncodeTransferCode(Stored(from));
    std::string typo = code;
    // A 7 becomes 8 and anything else becomes 7, so the typo differs from the real code whatever
    // stood there.
    typo[2] = typo[2] == '7' ? '8' : '7';
    struct Case {
        const char* what;
        std::string file;
        const char* says;
    };
    const Case cases[] = {
        {"a typo", Write("typo.txt", "# mine\n" + typo + "\n").string(), "check does not match"},
        {"no code", Write("empty.txt", "# nothing here\n\n").string(), "there is no code"},
        {"not a code", Write("words.txt", "hello, world").string(), "which no code uses"},
        {"too big", Write("big.txt", std::string(20000, '0')).string(), "larger than"},
        {"a folder", work.string(), "not a file"},
        {"not there", (work / "missing.txt").string(), "No such file"},
    };
    // Each row passes --yes, so an import that stops for want of an answer, which exits 1, cannot
    // pass for one stopped by its file.
    for (const Case& c : cases) {
        testing::GameRun r = RunGame({"--import-progress", c.file, "--yes", "--data-dir", to.string()}, work);
        EXPECT_EQ(r.exitCode, 2) << c.what;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(Stored(to).level, 5) << c.what;
    }
    // The command line itself: a file is needed, and one way at a time.
    EXPECT_EQ(RunGame({"--import-progress"}, work).exitCode, 2);
    EXPECT_EQ(RunGame({"--export-progress", "a", "--import-progress", "b"}, work).exitCode, 2);
}

} // namespace
} // namespace vx
