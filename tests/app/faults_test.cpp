// Faults of the world met by the whole game program: a store that fills the disk, a store file of garbage,
// and a services address that fails in every way a network can. Each time the game plays on, says so in one
// clear line, and loses nothing it had stored.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "app/game_session.h"
#include "platform/sqlite/sqlite_key_value_store.h"
#include "support/game_program.h"
#include "support/loopback_server.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

using testing::GameRun;
using testing::RunGame;
const fs::path kGame = testing::kGameProgram;

class Faults : public ::testing::Test {
protected:
    void SetUp() override {
        work = app::MakeTemporaryDataDir();
        data = work / "data";
        fs::create_directories(data);
    }
    void TearDown() override { fs::remove_all(work); }
    // Progress from an earlier run: level 6, 900 gold, a bought skin.
    void EarlierProgress() {
        auto store = platform::SqliteKeyValueStore::Open(data / "vexilor.db");
        store->SetInt("Level", 6);
        store->SetInt("Gold", 900);
        store->SetInt("PurchasedPlanetID2", 1);
    }
    std::vector<std::string> Bot(int levels) {
        return {"--headless", "--bot", "--levels",   std::to_string(levels),
                "--seed",     "4",     "--data-dir", data.string()};
    }
    fs::path work, data;
};

TEST_F(Faults, AFullDiskLetsTheGamePlayOnAndKeepsWhatWasStored) {
    ASSERT_TRUE(fs::exists(kGame));
    EarlierProgress();
    const auto size = static_cast<rlim_t>(fs::file_size(data / "vexilor.db"));
    GameRun r = RunGame(Bot(4), work, size + 2048);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("4 levels, 4 won"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("store: cannot write to"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("moved it aside"), std::string::npos)
        << "a full disk is no reason to set progress aside";
    EXPECT_NE(r.out.find("level 6 won"), std::string::npos) << "the run goes on from the stored level:\n"
                                                            << r.out;
    // With room again, the progress from before is all there, and the game goes on from it.
    auto store = platform::SqliteKeyValueStore::Open(data / "vexilor.db");
    EXPECT_GE(store->GetInt("Level"), 6);
    EXPECT_GE(store->GetInt("Gold"), 900);
    EXPECT_EQ(store->GetInt("PurchasedPlanetID2"), 1);
}

// Runs `body` in a child of its own mount namespace, with a tmpfs of `size` mounted at `folder` that only it
// sees and that goes with it. Gives the body's complaints ("" for none), or "skip" when no tmpfs could be
// mounted (not root, no namespaces).
std::string OnASmallTmpfs(const fs::path& folder, const char* size,
                          const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        fs::create_directories(folder);
        const std::string options = std::string("size=") + size;
        const bool mounted = unshare(CLONE_NEWNS) == 0 &&
                             mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                             mount("vexilor-test", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
        const std::string result = mounted ? body() : "skip";
        _exit(write(fds[1], result.data(), result.size()) == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (child ended badly)";
    return result;
}

TEST_F(Faults, ADiskOfAFewHundredKilobytesKeepsEveryRunsProgress) {
    // On a 200 KB disk the write-ahead log grew to 160 KB for 8 KB of values and filled it: every later
    // write waited in memory, and each run stored level 4 again. Filled down to 90 KB first, the disk also
    // fills with the analytics events, which give way.
    for (const int filledKb : {0, 110}) {
        SCOPED_TRACE(std::to_string(200 - filledKb) + " KB free");
        const fs::path disk = work / ("disk" + std::to_string(filledKb));
        const std::string complaints = OnASmallTmpfs(disk, "200k", [&] {
            std::string result;
            if (filledKb > 0) std::ofstream(disk / "filler") << std::string(filledKb * 1024, '\0');
            const fs::path folder = disk / "data";
            for (int run = 1; run <= 3; ++run) {
                GameRun r = RunGame(
                    {"--headless", "--bot", "--levels", "40", "--seed", "4", "--data-dir", folder.string()},
                    work);
                if (r.exitCode != 0 || r.out.find("40 levels, 40 won") == std::string::npos)
                    result += "run " + std::to_string(run) + " did not play its levels; ";
                if (r.err.find("they are lost") != std::string::npos ||
                    r.err.find("cannot be read") != std::string::npos)
                    result += "run " + std::to_string(run) + ": " + r.err.substr(0, 600) + "; ";
                const int32_t level =
                    platform::SqliteKeyValueStore::Open(folder / "vexilor.db")->GetInt("Level");
                if (level != 1 + 40 * run)
                    result += "run " + std::to_string(run) + " stored level " + std::to_string(level) + "; ";
                if (fs::exists(folder / "vexilor.db.waiting")) result += "a waiting file was left; ";
            }
            return result;
        });
        if (complaints == "skip") GTEST_SKIP() << "cannot mount a small tmpfs here (it needs root)";
        EXPECT_EQ(complaints, "");
    }
}

TEST_F(Faults, ASecondGameOnTheSameDataFolderSaysSoInOneLineAndDoesNotStart) {
    EarlierProgress();
    // The first game plays on and on; the second is started on its folder while it runs.
    std::fflush(nullptr);
    const pid_t first = fork();
    if (first == 0) {
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
        execl(kGame.c_str(), kGame.c_str(), "--headless", "--quiet", "--frames", "50000000", "--data-dir",
              data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    auto held = [&] {
        const int fd = open((data / "vexilor.lock").c_str(), O_RDONLY);
        if (fd < 0) return false;
        const bool taken = flock(fd, LOCK_SH | LOCK_NB) != 0;
        close(fd);
        return taken;
    };
    for (int i = 0; i < 1000 && !held(); ++i)
        usleep(10000);
    ASSERT_TRUE(held()) << "the first game never took its folder";

    GameRun second = RunGame(Bot(2), work);
    EXPECT_EQ(second.exitCode, 3);
    EXPECT_NE(
        second.err.find("another game (process " + std::to_string(first) + ") is using " + data.string()),
        std::string::npos)
        << second.err;
    EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
    EXPECT_EQ(second.out, "");

    // However the first one ends, the folder is free again, with the progress in it.
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    GameRun after = RunGame(Bot(1), work);
    EXPECT_EQ(after.exitCode, 0) << after.err;
    EXPECT_NE(after.out.find("level 6 won"), std::string::npos) << after.out;
}

// A game that plays on and on, on `data`, until it is killed; its process once it holds the folder.
pid_t StartHolding(const fs::path& data, uid_t user = 0) {
    std::fflush(nullptr);
    const pid_t game = fork();
    if (game == 0) {
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
        if (user > 0 && (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)) _exit(125);
        execl(kGame.c_str(), kGame.c_str(), "--headless", "--quiet", "--frames", "50000000", "--data-dir",
              data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Held once the kernel lists a lock of that process on some file of the folder's lock's name.
    for (int i = 0; i < 1000; ++i) {
        std::ifstream locks("/proc/locks");
        const std::string all((std::istreambuf_iterator<char>(locks)), {});
        if (all.find(" " + std::to_string(game) + " ") != std::string::npos) break;
        usleep(10000);
    }
    return game;
}

TEST_F(Faults, ALockThatCannotBeTakenIsReplacedWhereItIsOursElseTheGameRefuses) {
    // Each bypassed the lock before: both games played on the folder, the first one's values over the
    // second's.
    struct Row {
        const char* what;
        std::function<void(const fs::path& lock)> plant;
        bool asAnotherUser; // the games run as a player who does not own the lock file
        bool firstStarts;   // else no game starts on it at all
    };
    const Row rows[] = {
        {"a folder", [](const fs::path& lock) { fs::create_directories(lock / "inside"); }, false, true},
        {"a link to nowhere",
         [](const fs::path& lock) { fs::create_symlink("/nonexistent/vexilor.lock", lock); }, false, true},
        {"a lock file of mode 0444, another user's",
         [](const fs::path& lock) {
             std::ofstream(lock) << "1\n";
             fs::permissions(lock, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         true, true},
        {"a lock file of mode 0000, another user's",
         [](const fs::path& lock) {
             std::ofstream(lock) << "1\n";
             fs::permissions(lock, fs::perms::none);
         },
         true, false},
    };
    const bool root = geteuid() == 0;
    fs::permissions(work, fs::perms::others_exec, fs::perm_options::add); // for the other user's runs
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.asAnotherUser && !root) continue; // needs a lock file of another user's
        fs::remove_all(data);
        fs::create_directories(data);
        fs::permissions(data, fs::perms::all);
        EarlierProgress();
        fs::permissions(data / "vexilor.db", fs::perms::all);
        row.plant(data / "vexilor.lock");
        const uid_t user = row.asAnotherUser ? 65534 : 0;
        if (!row.firstStarts) {
            GameRun refused = RunGame(Bot(1), work, 0, user);
            EXPECT_EQ(refused.exitCode, 3) << refused.err;
            EXPECT_NE(refused.err.find("cannot take " + (data / "vexilor.lock").string()), std::string::npos)
                << refused.err;
            EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
            continue;
        }
        const pid_t first = StartHolding(data, user);
        GameRun second = RunGame(Bot(2), work, 0, user);
        EXPECT_EQ(second.exitCode, 3) << second.err;
        EXPECT_NE(second.err.find("another game (process " + std::to_string(first) + ") is using"),
                  std::string::npos)
            << second.err;
        kill(first, SIGKILL);
        waitpid(first, nullptr, 0);
        EXPECT_EQ(platform::SqliteKeyValueStore::Open(data / "vexilor.db")->GetInt("Level"), 6)
            << "the second game played on the folder";
    }
    if (!root) GTEST_SKIP() << "the rows of another user's lock file need root to make one";
}

TEST_F(Faults, HostileCommandLinesAndFilesEndInOneClearLine) {
    // Files the program is pointed at: endless devices, a folder, a script too long to be one, and a script
    // whose failing line quotes escape bytes and a huge word back.
    fs::create_directories(work / "folder.vxs");
    std::ofstream(work / "long.vxs") << std::string(2u << 20, '#');
    std::ofstream(work / "hostile.vxs")
        << "start\ntap \x1b]0;owned\x07\x1b[2J" << std::string(300000, 'A') << "\n";
    const std::string folder = (work / "folder.vxs").string(), tooLong = (work / "long.vxs").string(),
                      hostile = (work / "hostile.vxs").string();
    struct Row {
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    };
    const Row rows[] = {
        {{"--headless", "--frames", "1", "--settings", "/dev/zero"},
         0,
         "cannot read /dev/zero (it is not a regular file)"},
        {{"--headless", "--frames", "1", "--settings", "/dev/urandom"}, 0, "it is not a regular file"},
        {{"--headless", "--script", "/dev/zero"},
         2,
         "script: cannot read /dev/zero (it is not a regular file)"},
        {{"--headless", "--script", folder}, 2, "(it is a folder, not a file)"},
        {{"--headless", "--script", tooLong}, 2, "(it is larger than 1048576 bytes)"},
        {{"--headless", "--script", hostile},
         1,
         ":2: tap: expected a visible object \\x1b]0;owned\\x07\\x1b[2JAAA"},
        {{"--headless", "--seconds", "inf"}, 2, "--seconds needs a number of seconds from 0 to 1000000"},
        {{"--headless", "--seconds", "1e300"}, 2, "--seconds needs"},
        {{"--headless", "--seconds", "nan"}, 2, "--seconds needs"},
        {{"--headless", "--seconds", "-1"}, 2, "--seconds needs"},
        {{"--headless", "--frames", "9223372036854775807"}, 2, "--frames needs a count of frames from 0 to"},
        {{"--headless", "--frames", "99999999999999999999"}, 2, "--frames needs"},
        {{"--bot", "--levels", "2147483647"}, 2, "--levels needs a count from 1 to"},
        {{"--headless", "--device", "99999x2@1"}, 2, "--device needs"},
        {{"--headless", "--device", "1x1@2147483648"}, 2, "--device needs"},
        {{"--headless", "--device", "\x1b[2J"}, 2, "--device needs"},
        {{"--headless", "--\x1b[2J" + std::string(100000, 'B')}, 2, "unknown argument: --\\x1b[2JBBB"},
    };
    for (const Row& row : rows) {
        std::string shown;
        for (const std::string& a : row.args)
            shown += a.substr(0, 40) + " ";
        SCOPED_TRACE(shown);
        GameRun r = RunGame(row.args, work);
        EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
        EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err.substr(0, 2000);
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "an escape byte reached the terminal";
        EXPECT_LT(r.err.size(), 4000u) << "a long word was echoed whole";
    }
}

TEST_F(Faults, AStoreFileOfGarbageIsMovedAsideAndAFreshGameStarts) {
    {
        std::ofstream garbage(data / "vexilor.db", std::ios::binary);
        for (int i = 0; i < 4096; ++i)
            garbage.put(static_cast<char>((i * 73 + 11) & 0xff));
    }
    GameRun r = RunGame(Bot(2), work);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("2 levels, 2 won"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("moved"), std::string::npos) << r.err;
    bool keptAside = false;
    for (const auto& e : fs::directory_iterator(data))
        keptAside = keptAside || e.path().filename().string().find("vexilor.db.") == 0;
    EXPECT_TRUE(keptAside) << "the unreadable file is kept for whoever wants to look at it";
    auto store = platform::SqliteKeyValueStore::Open(data / "vexilor.db");
    EXPECT_EQ(store->GetInt("Level"), 3);
}

TEST_F(Faults, AServicesAddressThatFailsLeavesTheGameAsItCameWithOneLineEach) {
    using testing::LoopbackServer;
    struct Case {
        const char* name;
        std::optional<LoopbackServer::Fault> fault; // none: nothing listens at the address
    };
    const Case cases[] = {
        {"down", std::nullopt},
        {"answering 500", LoopbackServer::Status(500)},
        {"throttling", LoopbackServer::Throttled("120")},
        {"answering garbage", LoopbackServer::Garbage()},
        {"cutting the answer short", LoopbackServer::Truncated()},
        {"hanging", LoopbackServer::Delay(30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        fs::create_directories(data);
        LoopbackServer server;
        std::string address = server.BaseUrl();
        if (!c.fault)
            address = "http://127.0.0.1:1";
        else
            server.SetFault("/vexilor/remote_config.json", *c.fault);
        const fs::path settings = work / "settings.json";
        std::ofstream(settings) << "{\"servicesAddress\": \"" << address << "\"}";
        std::vector<std::string> args = Bot(3);
        args.push_back("--settings");
        args.push_back(settings.string());
        GameRun played = RunGame(args, work);
        EXPECT_EQ(played.exitCode, 0) << played.err;
        EXPECT_NE(played.out.find("3 levels, 3 won"), std::string::npos) << played.out;
        // A headless run outpaces the network; a window keeps real time, so the answers arrive while it runs.
        // Each service that met the fault says so once; a hanging server is still being waited for when the
        // run ends, and the run ends anyway.
        fs::remove_all(data);
        GameRun r = RunGame(
            {"--quiet", "--frames", "150", "--settings", settings.string(), "--data-dir", data.string()},
            work);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::size_t remoteLines = 0, start = 0;
        for (std::size_t at; (at = r.err.find("remote config:", start)) != std::string::npos; start = at + 1)
            ++remoteLines;
        EXPECT_EQ(remoteLines, c.fault && c.fault->kind == LoopbackServer::Fault::Kind::Delay ? 0u : 1u)
            << r.err;
        EXPECT_EQ(r.err.find("http: "), std::string::npos)
            << "the transport's own lines stay out of the console";
    }
}

} // namespace
} // namespace vx
