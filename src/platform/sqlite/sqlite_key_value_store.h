#pragma once
// The key-value store on SQLite: one table, read whole into memory at open, every write committed before the
// call returns (WAL with synchronous=NORMAL survives a killed process). Reads never touch the disk.
// Trouble with the file never stops the game: a damaged file (found by a full integrity check at open) is
// moved aside and the values come back from the last good copy, kept beside the file as `<file>.good`; with
// no usable file at all the store keeps its values in memory for the rest of the run. A write never waits
// for a file that another program holds: it waits in memory and the pump writes it when the file is free.
// Not thread-safe: the main loop owns it.

#include "platform/key_value_store.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vx::platform {

class SqliteKeyValueStore final : public KeyValueStore {
public:
    // How long opening the file waits for another connection's lock: once, before the game runs.
    static constexpr std::chrono::milliseconds kDefaultOpenTimeout{1000};
    // A failing disk fails every try: log the first failure and then every this many.
    static constexpr std::uint64_t kLogEveryNthFailure = 100;
    // Waiting writes are tried again after this long, doubled after each failed try up to the longest.
    static constexpr double kFirstRetrySeconds = 1.0 / 60;
    static constexpr double kLongestRetrySeconds = 2;
    // The good copy is brought up to date at most this often, from the pump, when values changed.
    static constexpr double kGoodCopySeconds = 20;

    // Never fails and never throws; at worst the store runs from memory, with one log line saying why.
    // With `makeAfterSeconds`, a file not there yet (a first start, whose values are known: none) is made by
    // the first pump that many seconds into the run rather than now, so that the start does not wait for
    // the database; writes until then wait in memory, as writes to a busy file do.
    static std::unique_ptr<SqliteKeyValueStore>
    Open(const std::filesystem::path& file, std::chrono::milliseconds openTimeout = kDefaultOpenTimeout,
         double makeAfterSeconds = 0);

    // Makes the waiting writes durable if it can within the open timeout, and brings the good copy up to
    // date.
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) override;
    void SetInt(std::string_view key, int32_t value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) override;
    void DeleteKey(std::string_view key) override;
    std::vector<std::string> Keys(std::string_view prefix) override { return KeysWithPrefix(_cache, prefix); }
    bool WritesWaiting() const override { return !_waiting.empty(); }
    void Pump(double realSeconds) override;

    const std::filesystem::path& Path() const { return _path; }
    // Where the last good copy of the values is kept.
    std::filesystem::path GoodCopyPath() const;
    // False when running from memory only: nothing written now outlives the process.
    bool Durable() const { return _db != nullptr || _makeAt >= 0; }
    // Writes the current values to the good copy now (they are all durable): true when it was written.
    bool KeepGoodCopy();

private:
    enum class Trouble { None, BadFile, NoAccess };
    using Value = std::variant<int32_t, std::string>;

    explicit SqliteKeyValueStore(std::filesystem::path path) : _path(std::move(path)) {}
    Trouble Connect(std::chrono::milliseconds busyTimeout, std::string& why);
    // Makes the file that Open left for later, with the values written since waiting for it.
    void MakeFile(std::chrono::milliseconds busyTimeout);
    void Disconnect();
    int LoadAll(std::size_t& skipped);
    // Reads the file's values without writing anything beside it (no lock, no WAL index), into memory.
    bool ReadWithoutWriting(std::size_t& values);
    using Values = std::map<std::string, Value, std::less<>>;
    static int ReadRows(sqlite3* db, Values& into, std::size_t& skipped);
    // The values as a store file of their own beside this one (the good copy, or values left waiting at a
    // close), and back.
    bool WriteSnapshot(const std::filesystem::path& file, std::string& error) const;
    static std::optional<Values> ReadSnapshot(const std::filesystem::path& file, std::string& why);
    // The file's rows made `values`, in one transaction.
    bool ReplaceAll(const Values& values, std::string& why);
    // Puts the good copy's values into the fresh file after a damaged one went aside: how many, or none.
    std::optional<std::size_t> RestoreGoodCopy(std::string& why);
    // Writes the values that waited for the file when the game last closed, if it left some.
    void WriteLeftWaiting();
    std::filesystem::path WaitingPath() const;
    void Write(std::string_view key);
    bool Step(sqlite3_stmt* statement, std::string& error);
    bool WriteWaiting(std::string& error);
    void Failed(std::string_view key, const std::string& error);

    std::filesystem::path _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    Values _cache;
    std::set<std::string, std::less<>> _waiting; // keys whose value (or absence) in _cache is not on disk yet
    std::uint64_t _failedWrites = 0;
    double _now = 0;
    double _retryAt = 0;
    double _retryWait = kFirstRetrySeconds;
    bool _changedSinceCopy = false;
    bool _removeWaitingFile = false; // the values of vexilor.db.waiting are among those waiting
    double _copiedAt = 0;
    double _makeAt = -1; // when the file left for later is made; negative: none is

    std::chrono::milliseconds _openTimeout = kDefaultOpenTimeout;
};

} // namespace vx::platform
