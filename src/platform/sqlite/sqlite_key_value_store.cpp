#include "platform/sqlite/sqlite_key_value_store.h"

#include "platform/log.h"
#include "platform/sqlite/sqlite_statements.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <system_error>
#include <utility>

namespace vx::platform {
namespace {

using sqlite::ColumnText;
using sqlite::Query;

namespace fs = std::filesystem;

// The value column has no declared type, so SQLite keeps each value's own kind (integer or text) as written.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS key_value (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, value FROM key_value";
// ON CONFLICT (key) does not prepare unless `key` is unique, so a table of the wrong shape shows at open.
constexpr const char* kUpsert = "INSERT INTO key_value (key, value) VALUES (?1, ?2) "
                                "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM key_value WHERE key = ?1";
constexpr const char* kMemoryOnly = "; running from memory only, nothing will be kept after this run";

// An empty view may carry no data pointer, which SQLite would bind as NULL.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
}

// A key and its value, as the upsert takes them.
void BindValue(sqlite3_stmt* statement, std::string_view key,
               const std::variant<int32_t, std::string>& value) {
    BindText(statement, 1, key);
    if (const int32_t* number = std::get_if<int32_t>(&value))
        sqlite3_bind_int(statement, 2, *number);
    else
        BindText(statement, 2, std::get<std::string>(value));
}

// A file that is busy, locked, not ours to write, or on a disk that is full or failing is not broken: leave
// it where it is, with the player's progress in it.
bool LeaveAlone(int rc) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
        return true;
    default:
        return false;
    }
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Moves `file` to `<name>.corrupt-<unix time>`. Its side files keep their suffixes after the new name, so
// that SQLite still pairs them with the moved copy; they are in the same folder, so if the file moved they
// will too.
bool MoveAside(const fs::path& file, fs::path& aside, std::error_code& ec) {
    const std::string base = file.string() + ".corrupt-" + std::to_string(std::time(nullptr));
    aside = base;
    for (int n = 2; Exists(aside) && n < 100; ++n)
        aside = base + "_" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) return false;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path side = file;
        side += suffix;
        fs::path sideAside = aside;
        sideAside += suffix;
        std::error_code sideEc;
        if (Exists(side)) fs::rename(side, sideAside, sideEc);
    }
    return true;
}

} // namespace

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const fs::path& file,
                                                               std::chrono::milliseconds openTimeout,
                                                               double makeAfterSeconds) {
    std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(file));
    store->_openTimeout = openTimeout;
    const std::string where = file.string();
    if (file.empty()) {
        // SQLite would open a temporary database that vanishes at close and call it durable.
        Log::Error(std::string("store: no file was given") + kMemoryOnly);
        return store;
    }
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        Log::Error("store: cannot create the folder of " + where + " (" + ec.message() + ")" + kMemoryOnly);
        return store;
    }

    // Nothing there, nor left waiting beside it: there is nothing to read.
    if (makeAfterSeconds > 0 && !Exists(file) && !Exists(store->WaitingPath())) {
        store->_makeAt = makeAfterSeconds;
        return store;
    }
    std::string why;
    const Trouble trouble = store->Connect(openTimeout, why);
    if (trouble == Trouble::None) {
        store->WriteLeftWaiting();
        // What was found passed the full check: it is the good copy from now on.
        if (!store->_cache.empty()) store->KeepGoodCopy();
        return store;
    }
    if (trouble == Trouble::BadFile && Exists(file)) {
        fs::path aside;
        if (!MoveAside(file, aside, ec)) {
            why += "; cannot move it aside: " + ec.message();
        } else if (std::string freshWhy; store->Connect(openTimeout, freshWhy) != Trouble::None) {
            why += "; moved it aside to " + aside.string() + " but a fresh store fails too: " + freshWhy;
        } else {
            std::string copyWhy;
            const std::optional<std::size_t> restored = store->RestoreGoodCopy(copyWhy);
            if (restored)
                Log::Error("store: " + where + " is damaged (" + why + "); moved it aside to " +
                           aside.string() + " and restored " + std::to_string(*restored) +
                           " values from the last good copy, " + store->GoodCopyPath().string());
            else
                Log::Error("store: " + where + " is unusable (" + why + "); moved it aside to " +
                           aside.string() + " and started a fresh store (" + copyWhy + ")");
            store->WriteLeftWaiting();
            return store;
        }
    }
    if (trouble == Trouble::NoAccess && Exists(file)) {
        // The progress is there but cannot be written now: play on from it, in memory, and leave the file be.
        std::size_t values = 0;
        if (store->ReadWithoutWriting(values)) {
            store->WriteLeftWaiting();
            Log::Error("store: cannot write to " + where + " (" + why +
                       "); running from memory only, on the " + std::to_string(values) +
                       " values read from it; the file is left as it was");
            return store;
        }
    }
    Log::Error("store: cannot use " + where + " (" + why + ")" + kMemoryOnly);
    return store;
}

fs::path SqliteKeyValueStore::GoodCopyPath() const {
    fs::path copy = _path;
    copy += ".good";
    return copy;
}

fs::path SqliteKeyValueStore::WaitingPath() const {
    fs::path waiting = _path;
    waiting += ".waiting";
    return waiting;
}

bool SqliteKeyValueStore::WriteSnapshot(const fs::path& file, std::string& error) const {
    // Written from memory, whose values all came from a checked file or from writes since: a copy of the
    // file's pages would carry its damage along. Its own transaction: a kill half-way leaves the old one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // Not synced: it survives a killed process as it is; power lost half-way may damage it, which the
        // check before it is read then finds.
        if (rc == SQLITE_OK) rc = Query(db, "PRAGMA synchronous = OFF");
        if (rc == SQLITE_OK) rc = Query(db, kCreateTable);
        if (rc == SQLITE_OK) rc = Query(db, "BEGIN IMMEDIATE");
        if (rc == SQLITE_OK) rc = Query(db, "DELETE FROM key_value");
        sqlite3_stmt* insert = nullptr;
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kUpsert, -1, &insert, nullptr);
        for (auto it = _cache.begin(); rc == SQLITE_OK && it != _cache.end(); ++it) {
            BindValue(insert, it->first, it->second);
            rc = sqlite3_step(insert) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        if (rc == SQLITE_OK) rc = Query(db, "COMMIT");
        if (rc != SQLITE_OK && db) {
            error = sqlite3_errmsg(db);
            Query(db, "ROLLBACK");
        } else if (rc != SQLITE_OK) {
            error = sqlite3_errstr(rc);
        }
        sqlite3_close_v2(db);
        if (rc == SQLITE_OK) return true;
        if (LeaveAlone(rc)) break;
        // A file that is not a store of ours any more is made again from nothing.
        std::error_code ec;
        fs::remove(file, ec);
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            fs::remove(fs::path(file) += suffix, ec);
    }
    return false;
}

std::optional<SqliteKeyValueStore::Values> SqliteKeyValueStore::ReadSnapshot(const fs::path& file,
                                                                             std::string& why) {
    sqlite3* db = nullptr;
    std::string check;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) rc = Query(db, "PRAGMA integrity_check", &check);
    if (rc == SQLITE_OK && check != "ok") {
        why = "it is damaged: " + check;
        rc = SQLITE_CORRUPT;
    }
    Values values;
    std::size_t skipped = 0;
    if (rc == SQLITE_OK) rc = ReadRows(db, values, skipped);
    if (rc != SQLITE_OK && why.empty()) why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) return std::nullopt;
    return values;
}

bool SqliteKeyValueStore::ReplaceAll(const Values& values, std::string& why) {
    bool ok = Query(_db, "BEGIN IMMEDIATE") == SQLITE_OK && Query(_db, "DELETE FROM key_value") == SQLITE_OK;
    for (auto it = values.begin(); ok && it != values.end(); ++it) {
        BindValue(_upsert, it->first, it->second);
        ok = Step(_upsert, why);
    }
    if (ok) ok = Query(_db, "COMMIT") == SQLITE_OK;
    if (!ok) {
        if (why.empty()) why = sqlite3_errmsg(_db);
        Query(_db, "ROLLBACK");
        return false;
    }
    _cache = values;
    return true;
}

bool SqliteKeyValueStore::KeepGoodCopy() {
    if (!_db || !_waiting.empty()) return false;
    std::string error;
    const bool kept = WriteSnapshot(GoodCopyPath(), error);
    if (kept)
        _changedSinceCopy = false;
    else
        Log::Warning("store: cannot keep a good copy of the values in " + GoodCopyPath().string() + " (" +
                     error + ")");
    _copiedAt = _now; // either way, not again before the next interval
    return kept;
}

std::optional<std::size_t> SqliteKeyValueStore::RestoreGoodCopy(std::string& why) {
    if (!Exists(GoodCopyPath())) {
        why = "no good copy was kept";
        return std::nullopt;
    }
    std::string readWhy;
    std::optional<Values> values = ReadSnapshot(GoodCopyPath(), readWhy);
    if (!values) {
        why = "the good copy cannot be used: " + readWhy;
        return std::nullopt;
    }
    const std::size_t count = values->size();
    if (!ReplaceAll(*values, readWhy)) {
        why = "the good copy cannot be written into the fresh store: " + readWhy;
        return std::nullopt;
    }
    return count;
}

void SqliteKeyValueStore::WriteLeftWaiting() {
    // The values that another program's lock kept from the file when the game last closed.
    const fs::path waiting = WaitingPath();
    if (!Exists(waiting)) return;
    std::string why;
    std::optional<Values> values = ReadSnapshot(waiting, why);
    if (!values) {
        Log::Error("store: the values left waiting at the last close, in " + waiting.string() +
                   ", cannot be read (" + why + "); they are lost");
    } else if (!_db) {
        // Still no file to write to: play on from them, in memory, and keep them for a later start.
        _cache = std::move(*values);
        return;
    } else if (const std::size_t count = values->size(); !ReplaceAll(*values, why)) {
        // Play on from them: they wait with this run's writes, and the file beside goes once they land.
        for (const auto& [key, value] : _cache)
            _waiting.insert(key);
        _cache = std::move(*values);
        for (const auto& [key, value] : _cache)
            _waiting.insert(key);
        _removeWaitingFile = true;
        _retryAt = 0;
        Log::Error("store: the " + std::to_string(count) +
                   " values left waiting at the last close cannot be written to " + _path.string() +
                   " now (" + why +
                   "); the game plays on from them and writes them when the file takes writes");
        return;
    } else {
        Log::Info("store: wrote the " + std::to_string(count) + " values left waiting at the last close");
    }
    std::error_code ec;
    fs::remove(waiting, ec);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        fs::remove(fs::path(waiting) += suffix, ec);
}

bool SqliteKeyValueStore::ReadWithoutWriting(std::size_t& values) {
    // An immutable read takes no lock and needs no WAL index, so a full disk or a read-only folder does not
    // stop it; writes still waiting in a -wal file are not seen, which only costs the last moments before a
    // crash.
    std::string uri = "file:";
    for (char c : _path.string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xf];
            uri += hex[static_cast<unsigned char>(c) & 0xf];
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    int rc = sqlite3_open_v2(uri.c_str(), &_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::size_t skipped = 0;
    if (rc == SQLITE_OK) rc = LoadAll(skipped);
    decltype(_cache) kept;
    if (rc == SQLITE_OK) kept = _cache;
    Disconnect(); // writes from now on stay in memory
    _cache = std::move(kept);
    values = _cache.size();
    return rc == SQLITE_OK;
}

void SqliteKeyValueStore::MakeFile(std::chrono::milliseconds busyTimeout) {
    _makeAt = -1;
    Values values = std::move(_cache);
    std::string why;
    if (Connect(busyTimeout, why) != Trouble::None) {
        _cache = std::move(values);
        _waiting.clear();
        Log::Error("store: cannot make " + _path.string() + " (" + why + ")" + kMemoryOnly);
        return;
    }
    // Whatever the file holds (nothing, unless another program made it meanwhile), with this run's writes
    // over it; they wait no longer than the next try.
    for (const std::string& key : _waiting) {
        if (const auto found = values.find(key); found != values.end())
            _cache.insert_or_assign(key, found->second);
        else
            _cache.erase(key);
    }
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    if (_makeAt >= 0) MakeFile(_openTimeout); // a run shorter than the wait keeps its writes too
    if (_db && !_waiting.empty()) {
        // No frame is waiting any more: the file may be waited for a while.
        sqlite3_busy_timeout(_db, static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(
                                      _openTimeout.count(), 0, INT_MAX)));
        std::string error, copyError;
        if (WriteWaiting(error)) {
        } else if (WriteSnapshot(WaitingPath(), copyError)) {
            Log::Warning("store: " + std::to_string(_waiting.size()) + " values could not be written to " +
                         _path.string() + " before it closed (" + error + "); they wait in " +
                         WaitingPath().string() + " for the next start");
        } else {
            Log::Error("store: " + std::to_string(_waiting.size()) + " values could not be written to " +
                       _path.string() + " before it closed (" + error + "), nor beside it (" + copyError +
                       "); they are lost");
        }
    }
    if (_changedSinceCopy) KeepGoodCopy();
    Disconnect();
}

SqliteKeyValueStore::Trouble SqliteKeyValueStore::Connect(std::chrono::milliseconds busyTimeout,
                                                          std::string& why) {
    why.clear();
    std::error_code ec;
    const fs::file_status status = fs::status(_path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        why = "it is not a regular file";
        return Trouble::BadFile;
    }

    const int timeout =
        static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(busyTimeout.count(), 0, INT_MAX));
    std::string journalMode, check = "ok";
    std::size_t skipped = 0;
    // A file that is not there yet, or empty, has nothing to check (the check of nothing costs a web page
    // 20 ms of its first visit).
    const bool fresh = !fs::exists(status) || fs::file_size(_path, ec) == 0;
    int rc = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(_db, timeout);
    // The full check, not quick_check: a damaged index order passes the quick one, and then an upsert misses
    // the row it should replace and adds a second one. At this size it costs about a millisecond.
    if (rc == SQLITE_OK && !fresh) rc = Query(_db, "PRAGMA integrity_check", &check);
    if (rc == SQLITE_OK && check != "ok") {
        why = "integrity_check: " + check;
        rc = SQLITE_CORRUPT;
    }
    if (rc == SQLITE_OK) rc = Query(_db, kCreateTable);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(_db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &_upsert, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(_db, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &_delete, nullptr);
    if (rc == SQLITE_OK) rc = LoadAll(skipped);
    // SQLite opens a file it may not write (a read-only file, a format of a later version) for reading
    // without a word once it has read the header, and only the first write fails: such a file is read, not
    // written.
    if (rc == SQLITE_OK && sqlite3_db_readonly(_db, "main") == 1) {
        why = "the file can only be read";
        rc = SQLITE_READONLY;
    }
    // Only a file found usable is switched to WAL, so that a rejected one goes aside as it was found.
    if (rc == SQLITE_OK) rc = Query(_db, "PRAGMA journal_mode = WAL", &journalMode);
    if (rc == SQLITE_OK) rc = Query(_db, "PRAGMA synchronous = NORMAL");
    if (rc != SQLITE_OK) {
        if (why.empty()) why = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        // Closing would delete the -wal beside a broken file; keep it to go aside with the file.
        int keepWal = 1;
        if (_db) sqlite3_file_control(_db, "main", SQLITE_FCNTL_PERSIST_WAL, &keepWal);
        Disconnect();
        return LeaveAlone(rc) ? Trouble::NoAccess : Trouble::BadFile;
    }

    // From now on a write never waits for another program's lock: it waits in memory instead.
    sqlite3_busy_timeout(_db, 0);
    // Still durable across a killed process without WAL, only slower to write; a library built without WAL
    // (the web page's, whose file system cannot share WAL's index between connections) is no news.
    if (journalMode != "wal" && !sqlite3_compileoption_used("OMIT_WAL"))
        Log::Warning("store: " + _path.string() + " runs in journal mode '" + journalMode + "', not WAL");
    if (skipped > 0)
        Log::Warning("store: " + _path.string() + " has " + std::to_string(skipped) +
                     " rows holding neither a 32-bit integer nor a text; they read as missing");
    return Trouble::None;
}

void SqliteKeyValueStore::Disconnect() {
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    sqlite3_close_v2(_db);
    _upsert = _delete = nullptr;
    _db = nullptr;
    _cache.clear();
}

int SqliteKeyValueStore::LoadAll(std::size_t& skipped) {
    return ReadRows(_db, _cache, skipped);
}

int SqliteKeyValueStore::ReadRows(sqlite3* db, Values& into, std::size_t& skipped) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &select, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        // Rows edited by hand may hold reals, blobs or 64-bit numbers.
        const int type = sqlite3_column_type(select, 1);
        if (type == SQLITE_TEXT) {
            into.insert_or_assign(ColumnText(select, 0), ColumnText(select, 1));
        } else if (const sqlite3_int64 number = sqlite3_column_int64(select, 1);
                   type == SQLITE_INTEGER && number >= INT32_MIN && number <= INT32_MAX) {
            into.insert_or_assign(ColumnText(select, 0), static_cast<int32_t>(number));
        } else {
            ++skipped;
        }
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool SqliteKeyValueStore::Step(sqlite3_stmt* statement, std::string& error) {
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(_db);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

void SqliteKeyValueStore::Write(std::string_view key) {
    if (!_db && _makeAt >= 0) { // the file is made later
        _changedSinceCopy = true;
        _waiting.emplace(key);
        return;
    }
    if (!_db) return;
    _changedSinceCopy = true;
    // Behind writes that wait, so that the file only ever holds the values of some point of the game.
    if (!_waiting.empty()) {
        _waiting.emplace(key);
        return;
    }
    const auto found = _cache.find(key);
    sqlite3_stmt* statement = found == _cache.end() ? _delete : _upsert;
    if (found == _cache.end())
        BindText(statement, 1, key);
    else
        BindValue(statement, key, found->second);
    std::string error;
    if (Step(statement, error)) return;
    _waiting.emplace(key);
    _retryWait = kFirstRetrySeconds;
    _retryAt = _now + _retryWait;
    Failed(key, error);
}

bool SqliteKeyValueStore::WriteWaiting(std::string& error) {
    // All at once: the file goes from one point of the game to a later one, never to a mix.
    if (Query(_db, "BEGIN IMMEDIATE") != SQLITE_OK) {
        error = sqlite3_errmsg(_db);
        return false;
    }
    bool ok = true;
    for (auto key = _waiting.begin(); ok && key != _waiting.end(); ++key) {
        const auto found = _cache.find(*key);
        sqlite3_stmt* statement = found == _cache.end() ? _delete : _upsert;
        if (found == _cache.end())
            BindText(statement, 1, *key);
        else
            BindValue(statement, *key, found->second);
        ok = Step(statement, error);
    }
    if (ok && Query(_db, "COMMIT") != SQLITE_OK) {
        error = sqlite3_errmsg(_db);
        ok = false;
    }
    if (!ok) {
        Query(_db, "ROLLBACK");
        return false;
    }
    if (_removeWaitingFile) {
        // What the last close left beside the file is in it now.
        std::error_code ec;
        fs::remove(WaitingPath(), ec);
        _removeWaitingFile = false;
    }
    if (_failedWrites > 0)
        Log::Info("store: writes to " + _path.string() + " work again after " +
                  std::to_string(_failedWrites) + " failed tries; " + std::to_string(_waiting.size()) +
                  " waiting values written");
    _failedWrites = 0;
    _waiting.clear();
    return true;
}

void SqliteKeyValueStore::Failed(std::string_view key, const std::string& error) {
    if (_failedWrites++ % kLogEveryNthFailure == 0)
        Log::Error("store: writing key '" + Printable(key, 60) + "' to " + _path.string() + " failed (" +
                   error + "); it waits in memory and is written when the file takes writes again (failure " +
                   std::to_string(_failedWrites) + ", repeats are logged every " +
                   std::to_string(kLogEveryNthFailure) + "th)");
}

void SqliteKeyValueStore::Pump(double realSeconds) {
    _now = realSeconds;
    if (_makeAt >= 0 && realSeconds >= _makeAt) MakeFile(std::chrono::milliseconds(0));
    if (!_db) return;
    if (!_waiting.empty() && realSeconds >= _retryAt) {
        std::string error;
        if (!WriteWaiting(error)) {
            Failed(*_waiting.begin(), error);
            _retryWait = std::min(_retryWait * 2, kLongestRetrySeconds);
            _retryAt = realSeconds + _retryWait;
        }
    }
    if (_waiting.empty() && _changedSinceCopy && realSeconds - _copiedAt >= kGoodCopySeconds) KeepGoodCopy();
}

int32_t SqliteKeyValueStore::GetInt(std::string_view key, int32_t defaultValue) {
    const auto found = _cache.find(key);
    const int32_t* value = found == _cache.end() ? nullptr : std::get_if<int32_t>(&found->second);
    return value ? *value : defaultValue;
}

void SqliteKeyValueStore::SetInt(std::string_view key, int32_t value) {
    _cache.insert_or_assign(std::string(key), value);
    Write(key);
}

std::string SqliteKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) {
    const auto found = _cache.find(key);
    const std::string* value = found == _cache.end() ? nullptr : std::get_if<std::string>(&found->second);
    return value ? *value : std::string(defaultValue);
}

void SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
    _cache.insert_or_assign(std::string(key), std::string(value));
    Write(key);
}

bool SqliteKeyValueStore::HasKey(std::string_view key) {
    return _cache.find(key) != _cache.end();
}

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
    if (const auto found = _cache.find(key); found != _cache.end()) _cache.erase(found);
    Write(key);
}

} // namespace vx::platform
