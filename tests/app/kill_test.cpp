// Killed mid-game: the game plays levels, buys, changes settings and language under a script, reporting every
// store write once it is durable; it is killed with SIGKILL at random moments, restarted on the same folder,
// and the store must be well formed and hold every reported change (and nothing from an unreported future
// other than what was already committed, in order).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/game_session.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

struct Write {
    std::string key, value; // value: decimal integer, or text in double quotes
};

const fs::path kGame = fs::path(VX_BINARY_DIR) / "app" / "vexilor";

// Under the sanitizers every run is several times slower: fewer kills keep the suite quick there.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kKills = 40;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kKills = 40;
#else
constexpr int kKills = 200;
#endif
#else
constexpr int kKills = 200;
#endif
constexpr int kStartingGold = 60000;

// Wins, purchases, settings and language changes, over and over.
std::string MixedScript() {
    std::string s = "seed 11\nstore set Gold " + std::to_string(kStartingGold) + "\nstart\n";
    for (int i = 0; i < 12; ++i) {
        const std::string k = std::to_string(1 + i % 5);
        s += "play 1\ntap ShowMainMenuButton\ntap ShowShopPanelFromMenuButton\ntap PlanetItem" + k +
             "\ntap BackgroundItem" + k +
             "\ntap CloseShopPanelButton\ntap ShowSettingsMenuButton\ntap ChangeSettingByValueSoundsButton\n"
             "tap ChangeLanguageRightSideButton\ntap CloseSettingsMenuButton\ntap CloseMainMenuButton\n";
    }
    return s;
}

std::optional<Write> ParseTrace(const std::string& line) {
    if (line.rfind("stored ", 0) != 0) return std::nullopt;
    std::string rest = line.substr(7);
    std::size_t space = rest.find(' ');
    if (space == std::string::npos) return Write{rest, ""};
    return Write{rest.substr(0, space), rest.substr(space + 1)};
}

// Runs the game on a script with its store traced; reads the trace line by line and, when `killAfter` is
// set, kills the process with SIGKILL once that many writes were reported (after a short random pause).
std::vector<Write> RunTraced(const fs::path& script, const fs::path& dataDir,
                             std::optional<std::size_t> killAfter, std::mt19937& random) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], 1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close(pipeFds[0]);
        execl(kGame.c_str(), kGame.c_str(), "--quiet", "--trace-store", "--data-dir", dataDir.c_str(),
              "--script", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::vector<Write> writes;
    std::string pending;
    char buffer[4096];
    bool killed = false;
    for (;;) {
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
            if (auto w = ParseTrace(pending.substr(0, eol))) writes.push_back(*w);
            pending.erase(0, eol + 1);
        }
        if (killAfter && !killed && writes.size() >= *killAfter) {
            usleep(std::uniform_int_distribution<int>(0, 3000)(random));
            kill(child, SIGKILL);
            killed = true;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return writes;
}

std::string StoredValue(sqlite3* db, const std::string& key, bool& present) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value, typeof(value) FROM key_value WHERE key = ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string value;
    present = sqlite3_step(st) == SQLITE_ROW;
    if (present) {
        std::string type = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        std::string text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        value = type == "integer" ? text : "\"" + text + "\"";
    }
    sqlite3_finalize(st);
    return value;
}

TEST(KilledMidGame, EveryReportedWriteSurvivesAndTheStoreStaysWellFormed) {
    ASSERT_TRUE(fs::exists(kGame));
    const fs::path work = app::MakeTemporaryDataDir();
    const fs::path script = work / "mixed.vxs";
    std::ofstream(script) << MixedScript();
    std::mt19937 random(20261222);

    // Two whole runs: the order of writes the game makes, and the keys whose values depend on the wall clock
    // (reminder times, fetch stamps), which are left out of the comparison.
    std::vector<Write> first = RunTraced(script, work / "whole1", std::nullopt, random);
    std::vector<Write> second = RunTraced(script, work / "whole2", std::nullopt, random);
    ASSERT_GT(first.size(), 100u) << "the script should write a lot";
    std::map<std::string, std::vector<std::string>> a, b;
    for (const Write& w : first)
        a[w.key].push_back(w.value);
    for (const Write& w : second)
        b[w.key].push_back(w.value);
    std::set<std::string> stable;
    for (const auto& [key, values] : a)
        if (b[key] == values) stable.insert(key);
    for (const char* key :
         {"Level", "Gold", "SelectedPlanetID", "SelectedBackgroundID", "Sounds", "Language"})
        ASSERT_TRUE(stable.count(key)) << key << " should be written the same way every run";
    std::vector<Write> order;
    for (const Write& w : first)
        if (stable.count(w.key)) order.push_back(w);

    int checked = 0;
    for (int run = 0; run < kKills; ++run) {
        const fs::path dir = work / ("killed" + std::to_string(run));
        const std::size_t killAfter = std::uniform_int_distribution<std::size_t>(1, first.size())(random);
        std::vector<Write> reported = RunTraced(script, dir, killAfter, random);

        // Restarted on the same folder, the game comes up.
        std::string restart = "'" + kGame.string() + "' --headless --quiet --frames 3 --data-dir '" +
                              dir.string() + "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(restart.c_str()), 0) << "run " << run;

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2((dir / "vexilor.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") << "run " << run;
        sqlite3_finalize(st);

        // The store must equal the state after some prefix of the game's writes that includes every reported
        // one: writes land in order, and none that returned is lost.
        std::size_t reportedStable = 0;
        for (const Write& w : reported)
            reportedStable += stable.count(w.key);
        std::map<std::string, std::string> found;
        std::map<std::string, bool> present;
        for (const std::string& key : stable) {
            bool here = false;
            found[key] = StoredValue(db, key, here);
            present[key] = here;
        }
        sqlite3_close(db);
        std::map<std::string, std::string> state;
        auto matches = [&] {
            for (const std::string& key : stable) {
                auto it = state.find(key);
                if (it != state.end()) {
                    if (!present[key] || found[key] != it->second) return false;
                } else if (key == "Gold") {
                    if (!present[key] || found[key] != std::to_string(kStartingGold)) return false;
                } else if (present[key]) {
                    return false;
                }
            }
            return true;
        };
        bool ok = false;
        for (std::size_t n = 0; n <= order.size(); ++n) {
            if (n > 0) state[order[n - 1].key] = order[n - 1].value;
            if (n >= reportedStable && matches()) {
                ok = true;
                break;
            }
        }
        EXPECT_TRUE(ok) << "run " << run << ": killed after " << reported.size() << " reported writes";
        ++checked;
        fs::remove_all(dir);
    }
    EXPECT_EQ(checked, kKills);
    fs::remove_all(work);
}

} // namespace
} // namespace vx
