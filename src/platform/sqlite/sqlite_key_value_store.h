#pragma once
// The key-value store on SQLite: one table, read whole into memory at open, every write committed before the
// call returns (WAL with synchronous=NORMAL survives a killed process). Reads never touch the disk.
// Trouble with the file never stops the game: a damaged, emptied or missing file (found by a full integrity
// check at open) is set aside and the values come back from the last good copy, kept beside the file as
// `<file>.good`, which only ever follows values that hold as much as it does or this run's own play. A write
// never waits for a file that another program holds, nor for a full disk: it waits in memory and the pump
// writes it when the file takes writes again; a file that cannot be opened for such a reason is opened again
// from the pump. Links planted at the store's names are never followed. Not thread-safe: the main loop owns
// it.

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
    // Waiting writes, and a file that could not be opened, are tried again after this long of real time,
    // doubled after each failed try up to the longest; a run of failures is logged once, and its end.
    static constexpr double kFirstRetrySeconds = 1.0 / 60;
    static constexpr double kLongestRetrySeconds = 2;
    // The good copy is brought up to date at most this often, from the pump, when values changed.
    static constexpr double kGoodCopySeconds = 20;
    // A good copy or values left waiting are read only up to this size: a larger file is no copy of a
    // player's values, and reading it would hold the start for seconds.
    static constexpr std::uintmax_t kMaxCopyBytes = 8u << 20;
    // Below this much free space the file keeps its write-ahead log short (checkpointed every few pages and
    // cut back to kShortLogBytes), so that it lives on a disk that is nearly full; checked this often.
    static constexpr std::uintmax_t kLowDiskBytes = 16u << 20;
    static constexpr long kShortLogBytes = 32 << 10;
    static constexpr double kDiskCheckSeconds = 5;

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
    bool Durable() const { return _db != nullptr || _makeAt >= 0 || _reopenAt >= 0; }
    // Writes the current values to the good copy now (they are all durable): true when it was written.
    bool KeepGoodCopy();
    // Called when a write finds the disk full, before the write is tried again: another user of the file
    // (the analytics events) frees what it can and says whether it freed anything.
    void SetMakeRoom(std::function<bool()> makeRoom) { _makeRoom = std::move(makeRoom); }

private:
    // None: usable; BadFile: not a store of ours (damaged, another shape); Busy: held by another program, or
    // on a disk that is full or failing, which may pass; NoAccess: ours to read but not to write.
    enum class Trouble { None, BadFile, Busy, NoAccess };
    using Value = std::variant<int32_t, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    explicit SqliteKeyValueStore(std::filesystem::path path);
    // Opens the file at start, with everything a start may find there.
    void OpenAtStart(std::chrono::milliseconds busyTimeout);
    Trouble Connect(std::chrono::milliseconds busyTimeout, std::string& why);
    // Opens the file that the start could not (or left for later), with the values of this run waiting for
    // it.
    void Reconnect(std::chrono::milliseconds busyTimeout);
    void Disconnect();
    int LoadAll(std::size_t& skipped);
    // Reads the file's values without writing anything beside it (no lock, no WAL index), into memory.
    bool ReadWithoutWriting(std::size_t& values);
    static int ReadRows(sqlite3* db, Values& into, std::size_t& skipped);
    // The values as a store file of their own beside this one (the good copy, or values left waiting at a
    // close, with a digest of what the store's file held then), and back.
    bool WriteSnapshot(const std::filesystem::path& file, const std::optional<uint64_t>& base,
                       std::string& error) const;
    static std::optional<Values> ReadSnapshot(const std::filesystem::path& file, std::string& why,
                                              std::optional<uint64_t>* base = nullptr);
    // The file's rows made `values`, in one transaction.
    bool ReplaceAll(const Values& values, std::string& why);
    // Puts the good copy's values into the fresh file after a damaged one went aside: how many, or none.
    std::optional<std::size_t> RestoreGoodCopy(std::string& why);
    // Writes the values that waited for the file when the game last closed, if it left some that are newer
    // than the file.
    void WriteLeftWaiting();
    // Brings the good copy up to date at open, unless it holds more than the file.
    void KeepGoodCopyAtOpen();
    // Links at the store's names, which SQLite would follow (the file) or fail on (its side files).
    void RefuseLinks();
    std::filesystem::path WaitingPath() const;
    void Write(std::string_view key);
    bool Step(sqlite3_stmt* statement, std::string& error);
    bool WriteWaiting(std::string& error);
    // A failed write: a full disk is checkpointed and the other users of the file asked to make room.
    bool WriteWaitingMakingRoom(std::string& error);
    void Failed(std::string_view key, const std::string& error);
    // Keeps the write-ahead log short while the disk is nearly full.
    void CheckDisk();
    double RealSeconds() const;
    static uint64_t Digest(const Values& values);

    std::filesystem::path _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    Values _cache;
    Values _durable;                             // what the file holds, as far as this run knows
    std::set<std::string, std::less<>> _waiting; // keys whose value (or absence) in _cache is not on disk yet
    std::uint64_t _failedWrites = 0;
    double _failingSince = 0;
    double _now = 0;
    double _retryAt = 0; // real time, as the back-off is
    double _retryWait = kFirstRetrySeconds;
    bool _changedSinceCopy = false;
    bool _copyFailing = false;
    bool _removeWaitingFile = false; // the values of vexilor.db.waiting are among those waiting
    double _copiedAt = 0;
    double _makeAt = -1;   // when the file left for later is made; negative: none is
    double _reopenAt = -1; // real time of the next try to open a file that was held or full; negative: none
    double _reopenWait = kFirstRetrySeconds;
    std::uint64_t _reopenTries = 0;
    bool _shortLog = false;
    bool _diskFullSaid = false;
    double _diskCheckedAt = -1;
    std::function<bool()> _makeRoom;
    int _lastRc = 0;                                // of the last statement that failed
    std::filesystem::file_time_type _fileChangedAt; // when the file last changed before this run opened it
    std::string
        _linkAside; // what RefuseLinks did with a link at the file, said with what stands in its place
    std::chrono::steady_clock::time_point _born = std::chrono::steady_clock::now();

    std::chrono::milliseconds _openTimeout = kDefaultOpenTimeout;
};

} // namespace vx::platform
