// The key-value store against what happens to a game's save file: odd values, broken files, folders it may
// not write, writes that fail and a process killed mid-write. The in-memory store that other tests use runs
// the same contract cases, so that it answers as the real one does.

#include "platform/log.h"
#include "platform/sqlite/sqlite_key_value_store.h"
#include "platform/testing/memory_key_value_store.h"
#include "support/sleep_counting_vfs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace vx::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A fresh folder per test that an unprivileged child can reach; removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "vx-store-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        _path = pattern;
        fs::permissions(_path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    }
    ~TempDir() {
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(_path, ec))
            if (entry.is_directory(ec))
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    fs::path operator/(const char* name) const { return _path / name; }
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

// A second connection, to look at the file behind the store's back.
class RawDb {
public:
    explicit RawDb(const fs::path& file) { sqlite3_open(file.c_str(), &_db); }
    ~RawDb() { sqlite3_close_v2(_db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // The first column of the first row, or the error.
    std::string Run(const char* sql) {
        std::string first;
        char* error = nullptr;
        auto keepFirst = [](void* out, int, char** values, char**) {
            auto* text = static_cast<std::string*>(out);
            if (text->empty() && values[0]) *text = values[0];
            return 0;
        };
        if (sqlite3_exec(_db, sql, keepFirst, &first, &error) != SQLITE_OK)
            first = "error: " + std::string(error);
        sqlite3_free(error);
        return first;
    }

private:
    sqlite3* _db = nullptr;
};

std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            bytes.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    }
    return bytes;
}

std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Stores moved aside in `folder`, without their side files.
std::vector<fs::path> MovedAside(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const bool side = name.size() > 4 && name[name.size() - 4] == '-';
        if (name.find(".corrupt-") != std::string::npos && !side) found.push_back(entry.path());
    }
    return found;
}

std::string LogLineWith(std::string_view needle) {
    for (const std::string& line : Log::Lines())
        if (line.find(needle) != std::string::npos) return line;
    return {};
}

// ---- The contract, for the file store and the memory store alike -------------------------------------

enum class StoreKind { Sqlite, Memory };

class StoreContractTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        Log::Clear();
        Reopen();
    }
    // Nothing in these cases deserves a word in the log.
    void TearDown() override { EXPECT_EQ(Log::Count("store:"), 0u) << LogLineWith("store:"); }

    // The file store drops its cache and reads the file again; the memory store has nothing to reload.
    void Reopen() {
        if (GetParam() == StoreKind::Memory && store) return;
        store.reset();
        if (GetParam() == StoreKind::Memory)
            store = std::make_unique<MemoryKeyValueStore>();
        else
            store = SqliteKeyValueStore::Open(dir / "save" / "store.db");
    }

    TempDir dir;
    std::unique_ptr<KeyValueStore> store;
};

TEST_P(StoreContractTest, MissingKeysAndOtherKindsReadAsTheDefault) {
    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_EQ(store->GetInt("Level", 7), 7);
    EXPECT_EQ(store->GetString("Language", "en"), "en");

    store->SetInt("Gold", 42);
    store->SetString("Digits", "42");
    store->SetInt("Flip", 1);
    store->SetString("Flip", "one"); // a key holds the kind of its last write
    Reopen();

    EXPECT_TRUE(store->HasKey("Gold"));
    EXPECT_EQ(store->GetString("Gold", "none"), "none");
    EXPECT_EQ(store->GetInt("Digits", -1), -1);
    EXPECT_EQ(store->GetInt("Flip", -1), -1);
    EXPECT_EQ(store->GetString("Flip"), "one");
    EXPECT_EQ(store->GetInt("gold", -1), -1) << "keys are case-sensitive";
}

TEST_P(StoreContractTest, IntsAndTextsRoundTrip) {
    const int32_t ints[] = {0, 1, -1, INT32_MIN, INT32_MAX, 1234567890};
    const std::string texts[] = {
        "",
        "İıŞğ Привет 🚀",
        "it's \"quoted\"",
        "'; DROP TABLE key_value; --",
        std::string("before\0after", 12),
        std::string(100000, 'x'),
    };
    for (std::size_t i = 0; i < std::size(ints); ++i)
        store->SetInt("int" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        store->SetString("text" + std::to_string(i), texts[i]);
        store->SetString("key " + texts[i], "under an odd key");
    }
    store->SetString("empty view", std::string_view{});
    Reopen();

    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(store->GetInt("int" + std::to_string(i)), ints[i]);
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(store->GetString("text" + std::to_string(i), "missing"), texts[i]) << "text " << i;
        EXPECT_EQ(store->GetString("key " + texts[i]), "under an odd key") << "key " << i;
    }
    EXPECT_TRUE(store->HasKey("empty view"));
    EXPECT_EQ(store->GetString("empty view", "missing"), "");
}

TEST_P(StoreContractTest, DeleteRemovesOnlyThatKey) {
    store->SetInt("Level", 3);
    store->SetString("Language", "tr");
    store->DeleteKey("Level");
    store->DeleteKey("NeverSet");
    Reopen();
    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_EQ(store->GetInt("Level", -1), -1);
    EXPECT_EQ(store->GetString("Language"), "tr");

    store->SetInt("Level", 4);
    Reopen();
    EXPECT_EQ(store->GetInt("Level"), 4);
}

TEST_P(StoreContractTest, KeysAreListedByPrefixInOrder) {
    for (const char* key : {"CrossMarketingUIControllerB", "CrossMarketingUIControllerA", "CrossMarketingUI",
                            "CrossMarketingUIControllers", "Level", "CrossMarketingUIControllerC"})
        store->SetInt(key, 1);
    store->DeleteKey("CrossMarketingUIControllerC");
    Reopen();
    EXPECT_EQ(store->Keys("CrossMarketingUIController"),
              (std::vector<std::string>{"CrossMarketingUIControllerA", "CrossMarketingUIControllerB",
                                        "CrossMarketingUIControllers"}));
    EXPECT_EQ(store->Keys("").size(), 5u);
    EXPECT_TRUE(store->Keys("Nothing").empty());
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContractTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Memory),
                         [](const auto& kind) {
                             return kind.param == StoreKind::Sqlite ? "Sqlite" : "Memory";
                         });

TEST(MemoryKeyValueStoreTest, CountsEveryWriteEvenWhenNothingChanges) {
    MemoryKeyValueStore store;
    store.SetInt("Level", 1);
    store.SetInt("Level", 1);
    store.DeleteKey("Missing");
    EXPECT_EQ(store.WriteCount(), 3u);
}

// ---- The file store on bad ground ---------------------------------------------------------------------

class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::Clear(); }
    TempDir dir;
};

void FillStore(const fs::path& file, int rows) {
    auto store = SqliteKeyValueStore::Open(file);
    for (int i = 0; i < rows; ++i)
        store->SetString("key" + std::to_string(i), std::string(200, 'v'));
}

TEST_F(SqliteStoreTest, UnusableFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"garbage bytes, with a garbage -wal beside them",
         [](const fs::path& file) {
             std::mt19937 random(7);
             std::string garbage(8192, '\0');
             for (char& c : garbage)
                 c = static_cast<char>(random());
             WriteBytes(file, garbage);
             WriteBytes(fs::path(file) += "-wal", garbage.substr(0, 1000));
         }},
        {"a database cut in half",
         [](const fs::path& file) {
             FillStore(file, 300);
             fs::resize_file(file, fs::file_size(file) / 2);
         }},
        {"a folder",
         [](const fs::path& file) {
             fs::create_directories(file);
             WriteBytes(file / "inside", "x");
         }},
        {"a table of another shape",
         [](const fs::path& file) { RawDb(file).Run("CREATE TABLE key_value (name TEXT, number INTEGER)"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const fs::path file = folder / "store.db";
        c.make(file);
        const bool hadWal = fs::exists(fs::path(file) += "-wal");
        const std::string before = fs::is_regular_file(file) ? FileBytes(file) : "";
        Log::Clear();

        auto store = SqliteKeyValueStore::Open(file);
        EXPECT_TRUE(store->Durable());
        ASSERT_EQ(Log::Count("moved it aside"), 1u);
        EXPECT_EQ(Log::Lines().size(), 1u);
        const std::vector<fs::path> aside = MovedAside(folder.Path());
        ASSERT_EQ(aside.size(), 1u);
        const fs::path& moved = aside[0];
        EXPECT_EQ(moved.filename().string().rfind("store.db.corrupt-", 0), 0u) << moved;
        const std::string line = LogLineWith("moved it aside");
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        EXPECT_NE(line.find(moved.string()), std::string::npos) << line;
        if (!before.empty()) {
            EXPECT_TRUE(FileBytes(moved) == before) << "the file was changed before it went aside";
        }
        if (hadWal) {
            EXPECT_TRUE(fs::exists(fs::path(moved) += "-wal"));
        }

        store->SetInt("Level", 3);
        store.reset();
        store = SqliteKeyValueStore::Open(file);
        EXPECT_EQ(store->GetInt("Level"), 3);
        EXPECT_EQ(Log::Lines().size(), 1u);
    }
}

TEST_F(SqliteStoreTest, AFileLeftForLaterIsMadeByAPumpOrAtCloseWithTheWritesSince) {
    const fs::path file = dir / "vexilor.db";
    {
        auto store = SqliteKeyValueStore::Open(file, SqliteKeyValueStore::kDefaultOpenTimeout, 0.5);
        EXPECT_TRUE(store->Durable());
        store->SetInt("Level", 2);
        store->SetString("Language", "TURKISH");
        store->DeleteKey("Level");
        store->SetInt("Gold", 50);
        EXPECT_TRUE(store->WritesWaiting());
        EXPECT_EQ(store->GetInt("Gold"), 50);
        store->Pump(0.2);
        EXPECT_FALSE(fs::exists(file)) << "made before its time";
        store->Pump(0.5);
        EXPECT_FALSE(store->WritesWaiting());
        RawDb other(file);
        EXPECT_EQ(other.Run("SELECT value FROM key_value WHERE key = 'Gold'"), "50");
        EXPECT_EQ(other.Run("SELECT value FROM key_value WHERE key = 'Language'"), "TURKISH");
        EXPECT_EQ(other.Run("SELECT count(*) FROM key_value"), "2");
    }
    // A file that is there is read at once; a run that ends before the moment keeps its writes.
    auto store = SqliteKeyValueStore::Open(file, SqliteKeyValueStore::kDefaultOpenTimeout, 0.5);
    EXPECT_EQ(store->GetInt("Gold"), 50);
    EXPECT_FALSE(store->WritesWaiting());
    store.reset();
    fs::remove(file);
    fs::remove(fs::path(file) += ".good"); // a first start: nothing to restore
    SqliteKeyValueStore::Open(file, SqliteKeyValueStore::kDefaultOpenTimeout, 0.5)->SetInt("Gold", 70);
    EXPECT_EQ(SqliteKeyValueStore::Open(file)->GetInt("Gold"), 70);
    EXPECT_EQ(Log::Count("store:"), 0u);
}

TEST_F(SqliteStoreTest, HandEditedRowsOfOtherKindsReadAsMissing) {
    const fs::path file = dir / "store.db";
    FillStore(file, 0);
    RawDb(file).Run("INSERT INTO key_value VALUES ('real', 1.5), ('blob', x'00ff'), ('wide', 4294967296), "
                    "('Level', 7)");

    auto store = SqliteKeyValueStore::Open(file);
    EXPECT_TRUE(store->Durable());
    for (const char* key : {"real", "blob", "wide"}) {
        EXPECT_FALSE(store->HasKey(key)) << key;
        EXPECT_EQ(store->GetInt(key, -1), -1) << key;
    }
    EXPECT_EQ(store->GetInt("Level"), 7);
    EXPECT_EQ(Log::Count("3 rows"), 1u);
    EXPECT_TRUE(MovedAside(dir.Path()).empty());
}

// Root may write anywhere, so folder permissions are tried in a child that drops to an ordinary user.
// Gives the body's complaints ("" for none), or "skip" when the child could not drop its privileges.
std::string RunUnprivileged(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const bool dropped =
            geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0);
        const std::string result = dropped ? body() : "skip";
        _exit(write(fds[1], result.data(), result.size()) == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string result = ReadAll(fds[0]);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (child ended badly)";
    return result;
}

TEST_F(SqliteStoreTest, NoUsablePathRunsFromMemory) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& folder)> make; // gives the store's path
    };
    const Case cases[] = {
        {"no path at all", [](const fs::path&) { return fs::path(); }},
        {"the folder's place is taken by a file",
         [](const fs::path& folder) {
             WriteBytes(folder / "save", "not a folder");
             return folder / "save" / "store.db";
         }},
        {"an empty read-only folder",
         [](const fs::path& folder) {
             fs::create_directories(folder / "save");
             fs::permissions(folder / "save", fs::perms::owner_write, fs::perm_options::remove);
             return folder / "save" / "store.db";
         }},
        {"a store of a later format, which SQLite opens for reading only (found by the file fuzz target)",
         [](const fs::path& folder) {
             const fs::path file = folder / "save" / "store.db";
             fs::create_directories(file.parent_path());
             fs::copy_file(fs::path(VX_SOURCE_DIR) / "fuzz/corpus/store_file/later_format.db", file);
             // Folder and file writable by anyone: only the format stands in the way.
             fs::permissions(file.parent_path(), fs::perms::all);
             fs::permissions(file, fs::perms::all);
             return file;
         }},
        {"a path longer than SQLite takes (it said only \"unable to open database file\")",
         [](const fs::path& folder) {
             const fs::path deep = folder / std::string(250, 'a') / std::string(250, 'b');
             fs::create_directories(deep);
             return deep / "store.db";
         }},
        {"a read-only folder holding a store",
         [](const fs::path& folder) {
             FillStore(folder / "save" / "store.db", 5);
             fs::permissions(folder / "save", fs::perms::owner_write, fs::perm_options::remove);
             return folder / "save" / "store.db";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const fs::path file = c.make(folder.Path());
        const std::string before = fs::is_regular_file(file) ? FileBytes(file) : "";

        const std::string complaints = RunUnprivileged([&] {
            Log::Clear();
            std::string result;
            auto store = SqliteKeyValueStore::Open(file);
            if (store->Durable()) result += "claims to be durable; ";
            if (Log::Count("memory only") != 1 || Log::Lines().size() != 1) result += "not one log line; ";
            if (LogLineWith("memory only").find(file.string()) == std::string::npos)
                result += "path not logged; ";
            if (file.string().size() > 500 &&
                !Log::Contains("that SQLite takes; a data folder with a shorter path is needed"))
                result += "the path's length not named; ";
            for (int32_t i = 0; i < 300; ++i)
                store->SetInt("Level", i);
            store->SetString("Language", "ru");
            if (store->GetInt("Level") != 299 || store->GetString("Language") != "ru")
                result += "forgot values; ";
            if (Log::Lines().size() != 1) result += "writes were logged; ";
            return result;
        });
        if (complaints == "skip") GTEST_SKIP() << "cannot drop root privileges here";
        EXPECT_EQ(complaints, "");
        if (!before.empty()) {
            EXPECT_TRUE(FileBytes(file) == before) << "the store was changed";
        }
        if (fs::is_directory(file.parent_path())) {
            EXPECT_TRUE(MovedAside(file.parent_path()).empty());
        }
    }
}

TEST_F(SqliteStoreTest, WritesWaitInMemoryWhileAnotherProgramHoldsTheFileAndLandTogetherWhenItLetsGo) {
    const fs::path file = dir / "store.db";
    testing::SleepCountingVfs vfs;
    auto store = SqliteKeyValueStore::Open(file);
    store->SetInt("Level", 15);
    store->SetString("Language", "en");
    RawDb other(file);
    ASSERT_EQ(other.Run("BEGIN IMMEDIATE"), ""); // holds the write lock

    // Every write returns at once and reads back; the file keeps the point of the game before them. The game
    // clock runs as fast as a headless run's, a thousand times real time: the tries go by real time.
    double now = 0;
    for (int32_t gold = 1; gold <= 201; ++gold) {
        store->SetInt("Gold", gold);
        store->Pump(now += 1);
        std::this_thread::sleep_for(2ms);
    }
    store->SetInt("Level", 16);
    store->DeleteKey("Language");
    EXPECT_TRUE(store->WritesWaiting());
    EXPECT_EQ(store->GetInt("Gold"), 201);
    EXPECT_EQ(store->GetInt("Level"), 16);
    EXPECT_FALSE(store->HasKey("Language"));
    EXPECT_EQ(vfs.sleeps(), 0) << "a write waited for the lock";
    EXPECT_EQ(other.Run("SELECT count(*) FROM key_value WHERE key = 'Gold'"), "0");
    EXPECT_EQ(other.Run("SELECT value FROM key_value WHERE key = 'Level'"), "15");
    // Tried again on later frames, less often after each failure, and said once.
    EXPECT_EQ(Log::Count("writing key 'Gold' to " + file.string() + " failed"), 1u);
    EXPECT_EQ(Log::Count("writing key"), 1u);

    ASSERT_EQ(other.Run("ROLLBACK"), "");
    for (int i = 0; i < 1000 && store->WritesWaiting(); ++i) {
        store->Pump(now += 1);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_FALSE(store->WritesWaiting());
    // Half a second of real time, 400 s of game time: a try after 1/60 s, 1/30 s, ... of real time.
    const std::string worked = LogLineWith("work again after");
    const std::size_t at = worked.find("after ") + 6;
    EXPECT_LE(std::stoi(worked.substr(at)), 12) << worked;
    EXPECT_EQ(other.Run("SELECT value FROM key_value WHERE key = 'Gold'"), "201");
    EXPECT_EQ(other.Run("SELECT value FROM key_value WHERE key = 'Level'"), "16");
    EXPECT_EQ(other.Run("SELECT count(*) FROM key_value WHERE key = 'Language'"), "0");
    store->SetInt("Gold", 500); // straight to the file again
    EXPECT_FALSE(store->WritesWaiting());
    EXPECT_EQ(other.Run("SELECT value FROM key_value WHERE key = 'Gold'"), "500");

    // Still held when the game closes: the last writes may wait then, as no frame is waiting any more.
    ASSERT_EQ(other.Run("BEGIN IMMEDIATE"), "");
    store->SetInt("Gold", 600);
    EXPECT_TRUE(store->WritesWaiting());
    std::thread release([&] {
        std::this_thread::sleep_for(100ms);
        other.Run("ROLLBACK");
    });
    store.reset();
    release.join();
    EXPECT_EQ(SqliteKeyValueStore::Open(file)->GetInt("Gold"), 600);

    // Held past the close's wait: the values wait beside the file, and the next start writes them.
    store = SqliteKeyValueStore::Open(file, 20ms);
    ASSERT_EQ(other.Run("BEGIN IMMEDIATE"), "");
    store->SetInt("Gold", 700);
    store->SetString("Language", "ru");
    Log::Clear();
    store.reset();
    EXPECT_EQ(Log::Count("they wait in " + file.string() + ".waiting for the next start"), 1u)
        << LogLineWith("store:");
    ASSERT_EQ(other.Run("ROLLBACK"), "");
    Log::Clear();
    store = SqliteKeyValueStore::Open(file);
    EXPECT_EQ(store->GetInt("Gold"), 700);
    EXPECT_EQ(store->GetString("Language"), "ru");
    EXPECT_EQ(store->GetInt("Level"), 16);
    EXPECT_EQ(Log::Count("wrote the 3 values left waiting at the last close"), 1u) << LogLineWith("store:");
    EXPECT_FALSE(fs::exists(fs::path(file) += ".waiting"));
    store.reset();
    Log::Clear();
    EXPECT_EQ(SqliteKeyValueStore::Open(file)->GetInt("Gold"), 700);
    EXPECT_EQ(Log::Lines().size(), 0u) << "written once";
}

TEST_F(SqliteStoreTest, ADamagedFileFoundAtOpenGivesWayToTheLastGoodCopy) {
    // Each damage passes SQLite's quick check; the keys' order or a value's cell is wrong inside the page.
    struct Case {
        const char* name;
        const char* find;
        const char* put;
    };
    const Case cases[] = {
        {"a key out of order", "Level", "Aevel"},
        {"a key renamed past its neighbours", "Gold", "Zold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const fs::path file = folder / "store.db";
        {
            auto store = SqliteKeyValueStore::Open(file);
            store->SetInt("Gold", 5250);
            store->SetInt("Level", 16);
            store->SetString("Language", "tr");
        }
        std::string bytes = FileBytes(file);
        const std::size_t at = bytes.find(c.find);
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, std::string(c.put).size(), c.put);
        WriteBytes(file, bytes);
        ASSERT_EQ(RawDb(file).Run("PRAGMA quick_check"), "ok");
        Log::Clear();

        auto store = SqliteKeyValueStore::Open(file);
        EXPECT_TRUE(store->Durable());
        EXPECT_EQ(store->GetInt("Gold"), 5250);
        EXPECT_EQ(store->GetInt("Level"), 16);
        EXPECT_EQ(store->GetString("Language"), "tr");
        EXPECT_EQ(Log::Lines().size(), 1u);
        EXPECT_EQ(Log::Count("restored 3 values from the last good copy"), 1u) << LogLineWith("store:");
        ASSERT_EQ(MovedAside(folder.Path()).size(), 1u);
        EXPECT_TRUE(FileBytes(MovedAside(folder.Path())[0]) == bytes) << "the damaged file is kept as found";

        store->SetInt("Level", 17); // one row per key again
        store.reset();
        EXPECT_EQ(RawDb(file).Run("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(RawDb(file).Run("SELECT count(*) FROM key_value WHERE key = 'Level'"), "1");
        EXPECT_EQ(SqliteKeyValueStore::Open(file)->GetInt("Level"), 17);
    }

    // A good copy that is damaged too is not used: a fresh store, and the line says why.
    TempDir folder;
    const fs::path file = folder / "store.db";
    SqliteKeyValueStore::Open(file)->SetInt("Level", 4);
    WriteBytes(file, std::string(4096, 'x'));
    WriteBytes(fs::path(file) += ".good", std::string(4096, 'y'));
    Log::Clear();
    auto store = SqliteKeyValueStore::Open(file);
    EXPECT_TRUE(store->Durable());
    EXPECT_FALSE(store->HasKey("Level"));
    EXPECT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(Log::Count("started a fresh store"), 1u) << LogLineWith("store:");
}

// Level 9 and 1800 gold, in the file and in its good copy, as eight won levels leave them.
void EightLevelsWon(const fs::path& file) {
    auto store = SqliteKeyValueStore::Open(file);
    store->SetInt("Level", 9);
    store->SetInt("Gold", 1800);
    store->SetString("Language", "tr");
}

int32_t LevelIn(const fs::path& file) {
    const std::string level = RawDb(file).Run("SELECT value FROM key_value WHERE key = 'Level'");
    return level.empty() || level.rfind("error", 0) == 0 ? -1 : std::stoi(level);
}

// Leaves `file` as a process killed while it rewrote it does: a hot journal beside pages half new.
void KilledMidRewrite(const fs::path& file) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 2; BEGIN IMMEDIATE; "
                     "DELETE FROM key_value",
                     nullptr, nullptr, nullptr);
        for (int i = 0; i < 400; ++i) {
            const std::string row = "INSERT INTO key_value VALUES ('junk" + std::to_string(i) + "', '" +
                                    std::string(300, 'x') + "')";
            sqlite3_exec(db, row.c_str(), nullptr, nullptr, nullptr);
        }
        _exit(0);
    }
    waitpid(child, nullptr, 0);
}

TEST_F(SqliteStoreTest, AnEmptiedOrMissingFileComesBackFromTheGoodCopyWhichOnlyFollowsWhatHoldsAsMuch) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> spoil;
        const char* line; // the one line; none when null
        int32_t level;    // read after the start
    };
    const Case cases[] = {
        {"emptied, its side files gone", [](const fs::path& file) { WriteBytes(file, ""); },
         "was empty; restored 3 values from the last good copy", 9},
        {"deleted", [](const fs::path& file) { fs::remove(file); },
         "was missing; restored 3 values from the last good copy", 9},
        {"damaged, and the copy's writer killed half-way, its journal rolling back to level 9",
         [](const fs::path& file) {
             KilledMidRewrite(fs::path(file) += ".good");
             ASSERT_GT(fs::file_size(fs::path(file) += ".good-journal"), 0u);
             WriteBytes(file, std::string(4096, 'x'));
         },
         "restored 3 values from the last good copy", 9},
        {"an older file put back (level 4)",
         [](const fs::path& file) { RawDb(file).Run("UPDATE key_value SET value = 4 WHERE key = 'Level'"); },
         "holds less than its last good copy (Level 4 where the copy has 9)", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const fs::path file = folder / "vexilor.db", copy = folder / "vexilor.db.good";
        EightLevelsWon(file);
        c.spoil(file);
        Log::Clear();
        {
            auto store = SqliteKeyValueStore::Open(file);
            EXPECT_TRUE(store->Durable());
            EXPECT_EQ(store->GetInt("Level"), c.level);
            EXPECT_EQ(Log::Count("store:"), c.line ? 1u : 0u) << LogLineWith("store:");
            if (c.line) {
                EXPECT_EQ(Log::Count(c.line), 1u) << LogLineWith("store:");
            }
            for (int frame = 0; frame < 30; ++frame)
                store->Pump(frame * SqliteKeyValueStore::kGoodCopySeconds);
        }
        // Nothing of this run's play: the copy holds level 9 still, and the file what it came back to.
        EXPECT_EQ(LevelIn(copy), 9);
        EXPECT_EQ(LevelIn(file), c.level);
        EXPECT_EQ(RawDb(copy).Run("PRAGMA integrity_check"), "ok");
    }

    // The player's own play on the older file is what the copy follows then.
    TempDir folder;
    const fs::path file = folder / "vexilor.db";
    EightLevelsWon(file);
    RawDb(file).Run("UPDATE key_value SET value = 4 WHERE key = 'Level'");
    SqliteKeyValueStore::Open(file)->SetInt("Level", 5);
    EXPECT_EQ(LevelIn(folder / "vexilor.db.good"), 5);
}

TEST_F(SqliteStoreTest, LinksPlantedAtTheStoresNamesAreNeverWrittenThrough) {
    struct Case {
        const char* name;
        const char* planted; // a name beside the folder's store
        const char* line;
    };
    const Case cases[] = {
        {"the store itself", "vexilor.db", "which the store is not written through: moved the link aside to"},
        {"the good copy", "vexilor.db.good", "removed it rather than writing through it"},
        {"the values left waiting", "vexilor.db.waiting", "removed it rather than writing through it"},
        {"the store's log", "vexilor.db-wal", "removed it rather than writing through it"},
        {"the store's journal", "vexilor.db-journal", "removed it rather than writing through it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder, elsewhere;
        const fs::path file = folder / "vexilor.db", victim = elsewhere / "victim.db";
        EightLevelsWon(file);
        RawDb(victim).Run("CREATE TABLE mine (x); INSERT INTO mine VALUES ('theirs')");
        const std::string before = FileBytes(victim);
        const fs::path planted = folder.Path() / c.planted;
        std::error_code ec;
        fs::remove(planted, ec);
        fs::create_symlink(victim, planted);
        Log::Clear();
        {
            auto store = SqliteKeyValueStore::Open(file);
            EXPECT_TRUE(store->Durable());
            EXPECT_EQ(store->GetInt("Level"), 9);
            store->SetInt("Level", 10);
            EXPECT_FALSE(store->WritesWaiting());
        }
        EXPECT_TRUE(FileBytes(victim) == before) << "the victim was written";
        EXPECT_FALSE(fs::is_symlink(file));
        EXPECT_FALSE(fs::is_symlink(folder / "vexilor.db.good"));
        EXPECT_EQ(LevelIn(file), 10);
        EXPECT_EQ(LevelIn(folder / "vexilor.db.good"), 10);
        EXPECT_EQ(Log::Count(c.line), 1u) << LogLineWith("store:");
        EXPECT_EQ(Log::Count("store:"), 1u) << LogLineWith("store:");
    }
}

TEST_F(SqliteStoreTest, AFileHeldAsTheGameStartsIsOpenedAgainFromThePumpAndGetsWhatWaited) {
    for (const bool letGoDuringTheRun : {true, false}) {
        SCOPED_TRACE(letGoDuringTheRun ? "let go during the run" : "let go as the game closes");
        TempDir folder;
        const fs::path file = folder / "vexilor.db";
        EightLevelsWon(file);
        auto other = std::make_unique<RawDb>(file);
        ASSERT_EQ(other->Run("PRAGMA locking_mode = EXCLUSIVE"), "exclusive");
        ASSERT_EQ(other->Run("BEGIN EXCLUSIVE"), "");
        ASSERT_EQ(other->Run("COMMIT"), ""); // the lock stays until the connection closes, in this mode
        Log::Clear();
        auto store = SqliteKeyValueStore::Open(file, 200ms);
        EXPECT_TRUE(store->Durable());
        EXPECT_EQ(store->GetInt("Level"), 9) << "read from the held file";
        EXPECT_EQ(Log::Count("opening it again when it takes writes"), 1u) << LogLineWith("store:");
        double now = 0;
        for (int32_t level = 10; level <= 14; ++level) {
            store->SetInt("Level", level);
            store->Pump(now += 1);
        }
        EXPECT_TRUE(store->WritesWaiting());
        std::thread release([&] {
            std::this_thread::sleep_for(letGoDuringTheRun ? 0ms : 50ms);
            other.reset();
        });
        if (letGoDuringTheRun) {
            release.join();
            for (int i = 0; i < 1000 && store->WritesWaiting(); ++i) {
                store->Pump(now += 1);
                std::this_thread::sleep_for(2ms);
            }
            EXPECT_FALSE(store->WritesWaiting());
            EXPECT_EQ(LevelIn(file), 14);
        }
        store.reset();
        if (!letGoDuringTheRun) release.join();
        EXPECT_EQ(SqliteKeyValueStore::Open(file)->GetInt("Level"), 14);
        EXPECT_FALSE(fs::exists(folder / "vexilor.db.waiting"));
    }
}

TEST_F(SqliteStoreTest, ValuesLeftWaitingAreWrittenOnlyWhenNewerThanTheFileAndOfAStoresSize) {
    // A close while another program held the file leaves level 11 waiting.
    auto leaveWaiting = [](const fs::path& file) {
        EightLevelsWon(file);
        auto store = SqliteKeyValueStore::Open(file, 10ms);
        RawDb other(file);
        other.Run("BEGIN IMMEDIATE");
        store->SetInt("Level", 11);
        store.reset();
        other.Run("ROLLBACK");
        ASSERT_TRUE(fs::exists(fs::path(file) += ".waiting"));
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> make;
        int32_t level;    // after the next start
        const char* line; // that start's one line; none when null
    };
    const Case cases[] = {
        {"left by the last close", leaveWaiting, 11, nullptr},
        {"the file went on since (a later run, another program)",
         [&](const fs::path& file) {
             leaveWaiting(file);
             RawDb(file).Run("UPDATE key_value SET value = 12 WHERE key = 'Level'");
         },
         12, "are not used (they are older than what the store holds since)"},
        {"of the old kind, with no digest, older than the file",
         [&](const fs::path& file) {
             EightLevelsWon(file);
             fs::copy_file(fs::path(file) += ".good", fs::path(file) += ".waiting");
             RawDb(fs::path(file) += ".waiting").Run("UPDATE key_value SET value = 4 WHERE key = 'Level'");
             fs::last_write_time(fs::path(file) += ".waiting",
                                 fs::last_write_time(file) - std::chrono::hours(1));
         },
         9, "are not used (they are older than what the store holds since)"},
        {"empty, as a close on a full disk left it",
         [](const fs::path& file) {
             EightLevelsWon(file);
             WriteBytes(fs::path(file) += ".waiting", "");
         },
         9, nullptr},
        {"larger than any store's values",
         [](const fs::path& file) {
             EightLevelsWon(file);
             const fs::path waiting = fs::path(file) += ".waiting";
             RawDb big(waiting);
             big.Run("CREATE TABLE key_value (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID");
             big.Run("INSERT INTO key_value VALUES ('Level', 4)");
             big.Run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 90) "
                     "INSERT INTO key_value SELECT 'pad' || i, printf('%.100000c', 'x') FROM n");
             ASSERT_GT(fs::file_size(waiting), SqliteKeyValueStore::kMaxCopyBytes);
         },
         9, "a copy of the values may be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const fs::path file = folder / "vexilor.db";
        c.make(file);
        Log::Clear();
        auto store = SqliteKeyValueStore::Open(file);
        EXPECT_EQ(store->GetInt("Level"), c.level);
        EXPECT_EQ(Log::Count("store:") - Log::Count("store: wrote the"), c.line ? 1u : 0u)
            << LogLineWith("store:");
        if (c.line) {
            EXPECT_EQ(Log::Count(c.line), 1u) << LogLineWith("store:");
        }
        store.reset();
        EXPECT_FALSE(fs::exists(folder / "vexilor.db.waiting")) << "read, or set aside, once";
        EXPECT_EQ(LevelIn(file), c.level);
    }
}

// ---- Killed mid-write ---------------------------------------------------------------------------------

// Write i of a round goes to one of kSlots keys, even slots ints and odd slots texts, so later writes
// overwrite earlier ones and each stored value names the write it came from.
constexpr uint32_t kSlots = 80;
const std::string kTextPrefix = "ü'; DROP TABLE key_value; -- #";

std::string SlotKey(int round, uint32_t slot) {
    return "r" + std::to_string(round) + "/" + std::to_string(slot);
}

void WriteNth(KeyValueStore& store, int round, uint32_t i) {
    const std::string key = SlotKey(round, i % kSlots);
    if (i % 2 == 0)
        store.SetInt(key, static_cast<int32_t>(i));
    else
        store.SetString(key, kTextPrefix + std::to_string(i));
}

// Which write the slot's value came from; -1 when missing, -2 when it is no value any write made.
int64_t WriteInSlot(KeyValueStore& store, int round, uint32_t slot) {
    const std::string key = SlotKey(round, slot);
    if (!store.HasKey(key)) return -1;
    if (slot % 2 == 0) return store.GetInt(key, -2);
    const std::string text = store.GetString(key);
    int64_t i = -2;
    if (text.rfind(kTextPrefix, 0) == 0)
        std::from_chars(text.data() + kTextPrefix.size(), text.data() + text.size(), i);
    return i;
}

// Every reported write is there, and the one write after them may have landed unreported. Gives the slots
// where that fails.
std::string LostWrites(KeyValueStore& store, int round, uint32_t reported) {
    std::string lost;
    for (uint32_t slot = 0; slot < kSlots; ++slot) {
        const int64_t lastReported =
            reported > slot ? static_cast<int64_t>(slot + (reported - 1 - slot) / kSlots * kSlots) : -1;
        const int64_t inFlight = reported % kSlots == slot ? reported : lastReported;
        const int64_t found = WriteInSlot(store, round, slot);
        if (found != lastReported && found != inFlight)
            lost += "round " + std::to_string(round) + " slot " + std::to_string(slot) + " holds write " +
                    std::to_string(found) + ", not " + std::to_string(lastReported) + "; ";
    }
    return lost;
}

TEST_F(SqliteStoreTest, KeepsEveryReportedWriteWhenKilled) {
    const fs::path file = dir / "store.db";
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMs(1, 50);
    std::vector<uint32_t> reported;

    for (int round = 0; round < 20; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            auto store = SqliteKeyValueStore::Open(file);
            for (uint32_t i = 0;; ++i) {
                WriteNth(*store, round, i);
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;
        const std::string reports = ReadAll(fds[0]);
        close(fds[0]);
        reported.push_back(static_cast<uint32_t>(reports.size() / sizeof(uint32_t)));

        // No connection may live across the next fork, so each look is opened and closed here.
        auto store = SqliteKeyValueStore::Open(file);
        ASSERT_TRUE(store->Durable());
        for (int r = 0; r <= round; ++r)
            ASSERT_EQ(LostWrites(*store, r, reported[static_cast<std::size_t>(r)]), "");
        EXPECT_EQ(RawDb(file).Run("PRAGMA integrity_check"), "ok") << "round " << round;
    }
    EXPECT_EQ(Log::Count("store:"), 0u) << LogLineWith("store:");
    uint32_t total = 0;
    for (uint32_t n : reported)
        total += n;
    EXPECT_GT(total, 20 * kSlots) << "the child hardly wrote anything";
}

} // namespace
} // namespace vx::platform
