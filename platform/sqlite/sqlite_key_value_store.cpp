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
                                                               std::chrono::milliseconds busyTimeout) {
    std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(file));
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

    std::string why;
    const Trouble trouble = store->Connect(busyTimeout, why);
    if (trouble == Trouble::None) return store;
    if (trouble == Trouble::BadFile && Exists(file)) {
        fs::path aside;
        if (!MoveAside(file, aside, ec)) {
            why += "; cannot move it aside: " + ec.message();
        } else if (std::string freshWhy; store->Connect(busyTimeout, freshWhy) != Trouble::None) {
            why += "; moved it aside to " + aside.string() + " but a fresh store fails too: " + freshWhy;
        } else {
            Log::Error("store: " + where + " is unusable (" + why + "); moved it aside to " + aside.string() +
                       " and started a fresh store");
            return store;
        }
    }
    if (trouble == Trouble::NoAccess && Exists(file)) {
        // The progress is there but cannot be written now: play on from it, in memory, and leave the file be.
        std::size_t values = 0;
        if (store->ReadWithoutWriting(values)) {
            Log::Error("store: cannot write to " + where + " (" + why +
                       "); running from memory only, on the " + std::to_string(values) +
                       " values read from it; the file is left as it was");
            return store;
        }
    }
    Log::Error("store: cannot use " + where + " (" + why + ")" + kMemoryOnly);
    return store;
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

SqliteKeyValueStore::~SqliteKeyValueStore() {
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
    std::string journalMode, check;
    std::size_t skipped = 0;
    int rc = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(_db, timeout);
    if (rc == SQLITE_OK) rc = Query(_db, "PRAGMA quick_check", &check);
    if (rc == SQLITE_OK && check != "ok") {
        why = "quick_check: " + check;
        rc = SQLITE_CORRUPT;
    }
    if (rc == SQLITE_OK) rc = Query(_db, kCreateTable);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(_db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &_upsert, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(_db, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &_delete, nullptr);
    if (rc == SQLITE_OK) rc = LoadAll(skipped);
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
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(_db, kSelectAll, -1, &select, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        // Rows edited by hand may hold reals, blobs or 64-bit numbers.
        const int type = sqlite3_column_type(select, 1);
        if (type == SQLITE_TEXT) {
            _cache.insert_or_assign(ColumnText(select, 0), ColumnText(select, 1));
        } else if (const sqlite3_int64 number = sqlite3_column_int64(select, 1);
                   type == SQLITE_INTEGER && number >= INT32_MIN && number <= INT32_MAX) {
            _cache.insert_or_assign(ColumnText(select, 0), static_cast<int32_t>(number));
        } else {
            ++skipped;
        }
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void SqliteKeyValueStore::Commit(sqlite3_stmt* statement, std::string_view key) {
    const int rc = sqlite3_step(statement);
    const std::string error = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(_db);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE) {
        if (_failedWrites > 0)
            Log::Info("store: writes to " + _path.string() + " work again after " +
                      std::to_string(_failedWrites) + " failed");
        _failedWrites = 0;
        return;
    }
    if (_failedWrites++ % kLogEveryNthFailure == 0)
        Log::Error("store: writing key '" + std::string(key) + "' to " + _path.string() + " failed (" +
                   error + "); the value is kept in memory for this run (failure " +
                   std::to_string(_failedWrites) + ", repeats are logged every " +
                   std::to_string(kLogEveryNthFailure) + "th)");
}

int32_t SqliteKeyValueStore::GetInt(std::string_view key, int32_t defaultValue) {
    const auto found = _cache.find(key);
    const int32_t* value = found == _cache.end() ? nullptr : std::get_if<int32_t>(&found->second);
    return value ? *value : defaultValue;
}

void SqliteKeyValueStore::SetInt(std::string_view key, int32_t value) {
    _cache.insert_or_assign(std::string(key), value);
    if (!_db) return;
    BindText(_upsert, 1, key);
    sqlite3_bind_int(_upsert, 2, value);
    Commit(_upsert, key);
}

std::string SqliteKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) {
    const auto found = _cache.find(key);
    const std::string* value = found == _cache.end() ? nullptr : std::get_if<std::string>(&found->second);
    return value ? *value : std::string(defaultValue);
}

void SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
    _cache.insert_or_assign(std::string(key), std::string(value));
    if (!_db) return;
    BindText(_upsert, 1, key);
    BindText(_upsert, 2, value);
    Commit(_upsert, key);
}

bool SqliteKeyValueStore::HasKey(std::string_view key) {
    return _cache.find(key) != _cache.end();
}

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
    if (const auto found = _cache.find(key); found != _cache.end()) _cache.erase(found);
    if (!_db) return;
    BindText(_delete, 1, key);
    Commit(_delete, key);
}

} // namespace vx::platform
