#pragma once
// The key-value store on SQLite: one table, read whole into memory at open, every write committed before the
// call returns (WAL with synchronous=NORMAL survives a killed process). Reads never touch the disk.
// Trouble with the file never stops the game: a broken file is moved aside and a fresh one started, and
// with no usable file at all the store keeps its values in memory for the rest of the run.
// Not thread-safe: the main loop owns it.

#include "platform/key_value_store.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace vx::platform {

class SqliteKeyValueStore final : public KeyValueStore {
public:
    // How long a write waits for another connection's lock before it counts as failed.
    static constexpr std::chrono::milliseconds kDefaultBusyTimeout{1000};
    // A failing disk fails every write: log the first failure and then every this many.
    static constexpr std::uint64_t kLogEveryNthFailure = 100;

    // Never fails and never throws; at worst the store runs from memory, with one log line saying why.
    static std::unique_ptr<SqliteKeyValueStore>
    Open(const std::filesystem::path& file, std::chrono::milliseconds busyTimeout = kDefaultBusyTimeout);

    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) override;
    void SetInt(std::string_view key, int32_t value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) override;
    void DeleteKey(std::string_view key) override;

    const std::filesystem::path& Path() const { return _path; }
    // False when running from memory only: nothing written now outlives the process.
    bool Durable() const { return _db != nullptr; }

private:
    enum class Trouble { None, BadFile, NoAccess };
    using Value = std::variant<int32_t, std::string>;

    explicit SqliteKeyValueStore(std::filesystem::path path) : _path(std::move(path)) {}
    Trouble Connect(std::chrono::milliseconds busyTimeout, std::string& why);
    void Disconnect();
    int LoadAll(std::size_t& skipped);
    // Reads the file's values without writing anything beside it (no lock, no WAL index), into memory.
    bool ReadWithoutWriting(std::size_t& values);
    void Commit(sqlite3_stmt* statement, std::string_view key);

    std::filesystem::path _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    std::map<std::string, Value, std::less<>> _cache;
    std::uint64_t _failedWrites = 0;
};

} // namespace vx::platform
