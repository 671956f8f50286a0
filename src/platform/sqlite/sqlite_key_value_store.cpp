#include "platform/sqlite/sqlite_key_value_store.h"

#include "platform/file_write.h"
#include "platform/log.h"
#include "platform/sqlite/sqlite_statements.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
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
// Beside the values left waiting at a close: what the store's file held then, so that the next start can
// tell whether the file changed since.
constexpr const char* kCreateBase = "CREATE TABLE waiting_base (digest INTEGER NOT NULL)";
constexpr const char* kMemoryOnly = "; running from memory only, nothing will be kept after this run";
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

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

// Held by another program, or on a disk that is full or failing: it may take writes a moment later.
bool Passing(int rc) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
        return true;
    default:
        return false;
    }
}

// A file that is busy, locked, not ours to write, or on a disk that is full or failing is not broken: leave
// it where it is, with the player's progress in it.
bool LeaveAlone(int rc) {
    switch (rc & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
        return true;
    default:
        return Passing(rc);
    }
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::uintmax_t SizeOf(const fs::path& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

fs::path Beside(const fs::path& file, std::string_view suffix) {
    fs::path side = file;
    side += std::string(suffix);
    return side;
}

void RemoveWithSideFiles(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    for (const char* suffix : kSideSuffixes)
        fs::remove(Beside(file, suffix), ec);
}

// Moves `file` to `<name>.<why>-<unix time>`. Its side files keep their suffixes after the new name, so that
// SQLite still pairs them with the moved copy; they are in the same folder, so if the file moved they will
// too. A link moves as the link, never as what it points to.
bool MoveAside(const fs::path& file, fs::path& aside, std::error_code& ec, const char* why = "corrupt") {
    const std::string base = file.string() + "." + why + "-" + std::to_string(std::time(nullptr));
    aside = base;
    for (int n = 2; Exists(aside) && n < 100; ++n)
        aside = base + "_" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) return false;
    for (const char* suffix : kSideSuffixes) {
        const fs::path side = Beside(file, suffix);
        std::error_code sideEc;
        if (Exists(side)) fs::rename(side, Beside(aside, suffix), sideEc);
    }
    return true;
}

// The newest change to the store's file: its own time, or its log's, where commits land first.
fs::file_time_type LastChange(const fs::path& file) {
    std::error_code ec;
    fs::file_time_type newest = fs::last_write_time(file, ec);
    if (ec) newest = fs::file_time_type::min();
    if (SizeOf(Beside(file, "-wal")) == 0) return newest;
    const fs::file_time_type log = fs::last_write_time(Beside(file, "-wal"), ec);
    return ec ? newest : std::max(newest, log);
}

std::string ValueText(const std::variant<int32_t, std::string>& value) {
    if (const int32_t* number = std::get_if<int32_t>(&value)) return std::to_string(*number);
    return "\"" + Printable(std::get<std::string>(value), 40) + "\"";
}

// A private folder for a copy of a file, removed with what it holds.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "vexilor-copy-XXXXXX").string();
        if (mkdtemp(pattern.data())) _path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!_path.empty()) fs::remove_all(_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return _path; }

private:
    fs::path _path;
};

} // namespace

SqliteKeyValueStore::SqliteKeyValueStore(fs::path path) : _path(std::move(path)) {}

double SqliteKeyValueStore::RealSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _born).count();
}

uint64_t SqliteKeyValueStore::Digest(const Values& values) {
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 0x100000001b3ull;
        }
    };
    for (const auto& [key, value] : values) {
        const uint64_t keySize = key.size();
        mix(&keySize, sizeof keySize);
        mix(key.data(), key.size());
        if (const int32_t* number = std::get_if<int32_t>(&value)) {
            mix("i", 1);
            mix(number, sizeof *number);
        } else {
            const std::string& text = std::get<std::string>(value);
            const uint64_t size = text.size();
            mix("t", 1);
            mix(&size, sizeof size);
            mix(text.data(), text.size());
        }
    }
    return h;
}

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
    if (const std::string tooLong = sqlite::PathTooLong(file); !tooLong.empty()) {
        Log::Error("store: cannot use " + where + ": " + tooLong + kMemoryOnly);
        return store;
    }
    store->RefuseLinks();

    // Nothing there, nor beside it: there is nothing to read.
    if (makeAfterSeconds > 0 && !Exists(file) && !Exists(store->WaitingPath()) &&
        !Exists(store->GoodCopyPath())) {
        store->_makeAt = makeAfterSeconds;
        return store;
    }
    store->OpenAtStart(openTimeout);
    return store;
}

void SqliteKeyValueStore::RefuseLinks() {
    // A link there would have SQLite add the game's rows to whatever file it points to.
    if (std::string target; IsLink(_path, &target)) {
        fs::path aside;
        std::error_code ec;
        // Said with what the start then finds in its place.
        if (MoveAside(_path, aside, ec, "link"))
            _linkAside = _path.string() + " was a link to " + Printable(target) +
                         ", which the store is not written through: moved the link aside to " +
                         aside.string();
        else
            Log::Error("store: " + _path.string() + " is a link to " + Printable(target) +
                       " and cannot be moved aside (" + ec.message() + ")");
    }
    // SQLite refuses links at its side files, and with one there it cannot write at all; the copies would be
    // written through. None holds anything of ours: they go.
    std::vector<fs::path> others = {GoodCopyPath(), WaitingPath(), Beside(GoodCopyPath(), ".part"),
                                    Beside(WaitingPath(), ".part")};
    for (const char* suffix : kSideSuffixes)
        others.push_back(Beside(_path, suffix));
    for (const fs::path& other : others)
        if (std::string target; IsLink(other, &target)) {
            std::error_code ec;
            fs::remove(other, ec);
            Log::Error("store: " + other.string() + " was a link to " + Printable(target) +
                       "; removed it rather than writing through it");
        }
}

void SqliteKeyValueStore::OpenAtStart(std::chrono::milliseconds busyTimeout) {
    const std::string where = _path.string();
    const bool missing = !Exists(_path);
    _fileChangedAt = LastChange(_path); // before opening it makes a log beside it
    std::string why;
    const Trouble trouble = Connect(busyTimeout, why);
    if (trouble == Trouble::None) {
        if (_cache.empty() && Exists(GoodCopyPath())) {
            // An emptied or deleted file starting over would lose everything, and then overwrite the copy.
            std::string copyWhy;
            const std::string found =
                !_linkAside.empty() ? _linkAside : where + (missing ? " was missing" : " was empty");
            if (const std::optional<std::size_t> restored = RestoreGoodCopy(copyWhy))
                Log::Error("store: " + found + "; restored " + std::to_string(*restored) +
                           " values from the last good copy, " + GoodCopyPath().string());
            else
                Log::Error("store: " + found + " and its last good copy cannot be used (" + copyWhy +
                           "); a fresh store starts");
        } else if (!_linkAside.empty()) {
            Log::Error("store: " + _linkAside + "; a fresh store starts");
        }
        WriteLeftWaiting();
        KeepGoodCopyAtOpen();
        return;
    }
    if (trouble == Trouble::BadFile && Exists(_path)) {
        fs::path aside;
        std::error_code ec;
        if (!MoveAside(_path, aside, ec)) {
            why += "; cannot move it aside: " + ec.message();
        } else if (std::string freshWhy; Connect(busyTimeout, freshWhy) != Trouble::None) {
            why += "; moved it aside to " + aside.string() + " but a fresh store fails too: " + freshWhy;
        } else {
            std::string copyWhy;
            const std::optional<std::size_t> restored = RestoreGoodCopy(copyWhy);
            if (restored)
                Log::Error("store: " + where + " is damaged (" + why + "); moved it aside to " +
                           aside.string() + " and restored " + std::to_string(*restored) +
                           " values from the last good copy, " + GoodCopyPath().string());
            else
                Log::Error("store: " + where + " is unusable (" + why + "); moved it aside to " +
                           aside.string() + " and started a fresh store (" + copyWhy + ")");
            WriteLeftWaiting();
            return;
        }
    }
    if (trouble == Trouble::Busy || trouble == Trouble::NoAccess) {
        // The progress is there but cannot be written now: play on from it, in memory, and leave the file be.
        std::size_t values = 0;
        const bool read = !missing && ReadWithoutWriting(values);
        const bool fromCopy = _cache.empty() && Exists(GoodCopyPath());
        if (fromCopy) {
            std::string copyWhy;
            if (std::optional<Values> copy = ReadSnapshot(GoodCopyPath(), copyWhy)) _cache = std::move(*copy);
        }
        if (trouble == Trouble::Busy) {
            // Opened again from the pump; what is played meanwhile waits for it.
            if (fromCopy)
                for (const auto& [key, value] : _cache)
                    _waiting.insert(key);
            _reopenAt = RealSeconds() + _reopenWait;
            WriteLeftWaiting();
            Log::Error("store: cannot write to " + where + " now (" + why + "); playing on from the " +
                       std::to_string(_cache.size()) + " values " +
                       (fromCopy ? "of its last good copy" : "read from it") +
                       ", in memory, and opening it again when it takes writes");
            return;
        }
        if (read || fromCopy) {
            WriteLeftWaiting();
            Log::Error("store: cannot write to " + where + " (" + why +
                       "); running from memory only, on the " + std::to_string(_cache.size()) + " values " +
                       (fromCopy ? "of its last good copy" : "read from it") +
                       "; the file is left as it was");
            return;
        }
        _cache.clear();
    }
    Log::Error("store: cannot use " + where + " (" + why + ")" + kMemoryOnly);
}

fs::path SqliteKeyValueStore::GoodCopyPath() const {
    return Beside(_path, ".good");
}

fs::path SqliteKeyValueStore::WaitingPath() const {
    return Beside(_path, ".waiting");
}

bool SqliteKeyValueStore::WriteSnapshot(const fs::path& file, const std::optional<uint64_t>& base,
                                        std::string& error) const {
    // Written from memory, whose values all came from a checked file or from writes since: a copy of the
    // file's pages would carry its damage along. Made whole beside the file and renamed over it, so that a
    // kill half-way, or a disk that fills, leaves the old copy and no part of a new one; a link at either
    // name is replaced, never written through.
    const fs::path part = Beside(file, ".part");
    RemoveWithSideFiles(part);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(part.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Not synced, no journal: the rename makes it whole or not at all; power lost may still damage it, which
    // the check before it is read then finds.
    if (rc == SQLITE_OK) rc = Query(db, "PRAGMA journal_mode = OFF");
    if (rc == SQLITE_OK) rc = Query(db, "PRAGMA synchronous = OFF");
    if (rc == SQLITE_OK) rc = Query(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = Query(db, kCreateTable);
    sqlite3_stmt* insert = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kUpsert, -1, &insert, nullptr);
    for (auto it = _cache.begin(); rc == SQLITE_OK && it != _cache.end(); ++it) {
        BindValue(insert, it->first, it->second);
        rc = sqlite3_step(insert) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (rc == SQLITE_OK && base) {
        rc = Query(db, kCreateBase);
        const std::string insertBase =
            "INSERT INTO waiting_base VALUES (" + std::to_string(static_cast<int64_t>(*base)) + ")";
        if (rc == SQLITE_OK) rc = Query(db, insertBase.c_str());
    }
    if (rc == SQLITE_OK) rc = Query(db, "COMMIT");
    if (rc != SQLITE_OK) error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    if (rc == SQLITE_OK) {
        // A hot journal of a copy written the old way would roll the new one back into the old pages.
        std::error_code ec;
        for (const char* suffix : kSideSuffixes)
            fs::remove(Beside(file, suffix), ec);
        if (::rename(part.c_str(), file.c_str()) == 0) return true;
        error = std::string("cannot replace ") + file.string() + " (" + std::strerror(errno) + ")";
    }
    RemoveWithSideFiles(part);
    return false;
}

std::optional<SqliteKeyValueStore::Values>
SqliteKeyValueStore::ReadSnapshot(const fs::path& file, std::string& why, std::optional<uint64_t>* base) {
    if (IsLink(file)) {
        why = "it is a link, which is not followed";
        return std::nullopt;
    }
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        why = "it is not a regular file";
        return std::nullopt;
    }
    const std::uintmax_t size = SizeOf(file);
    if (size > kMaxCopyBytes) {
        why = "it is " + std::to_string(size) + " bytes, more than the " + std::to_string(kMaxCopyBytes) +
              " a copy of the values may be";
        return std::nullopt;
    }
    // A copy whose writer was killed half-way has a hot journal beside it, which a read-only connection
    // cannot roll back: a copy of both is opened for writing instead, where it can, and the file itself is
    // left as it was.
    fs::path read = file;
    std::optional<ScratchFolder> scratch;
    int flags = SQLITE_OPEN_READONLY;
    if (const fs::path journal = Beside(file, "-journal"); SizeOf(journal) > 0) {
        if (scratch.emplace().path().empty()) {
            why = "its journal cannot be rolled back: no folder for a copy";
            return std::nullopt;
        }
        read = scratch->path() / "copy.db";
        fs::copy_file(file, read, ec);
        if (!ec) fs::copy_file(journal, Beside(read, "-journal"), ec);
        if (ec) {
            why = "its journal cannot be rolled back in a copy (" + ec.message() + ")";
            return std::nullopt;
        }
        flags = SQLITE_OPEN_READWRITE;
    }
    sqlite3* db = nullptr;
    std::string check;
    int rc = sqlite3_open_v2(read.c_str(), &db, flags, nullptr);
    if (rc == SQLITE_OK) rc = Query(db, "PRAGMA integrity_check", &check);
    if (rc == SQLITE_OK && check != "ok") {
        why = "it is damaged: " + check;
        rc = SQLITE_CORRUPT;
    }
    Values values;
    std::size_t skipped = 0;
    if (rc == SQLITE_OK) rc = ReadRows(db, values, skipped);
    if (rc == SQLITE_OK && base) {
        std::string digest;
        base->reset();
        if (Query(db, "SELECT digest FROM waiting_base", &digest) == SQLITE_OK && !digest.empty())
            *base = static_cast<uint64_t>(std::stoll(digest));
    }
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
    _durable = values;
    return true;
}

bool SqliteKeyValueStore::KeepGoodCopy() {
    if (!_db || !_waiting.empty()) return false;
    std::string error;
    const bool kept = WriteSnapshot(GoodCopyPath(), std::nullopt, error);
    if (kept) {
        _changedSinceCopy = false;
        _copyFailing = false;
    } else if (!_copyFailing) {
        _copyFailing = true; // said once, until a copy is kept again
        Log::Warning("store: cannot keep a good copy of the values in " + GoodCopyPath().string() + " (" +
                     error + "); trying again later");
    }
    _copiedAt = _now; // either way, not again before the next interval
    return kept;
}

void SqliteKeyValueStore::KeepGoodCopyAtOpen() {
    if (_cache.empty()) return;
    // What was found passed the full check: it is the good copy from now on, unless the copy holds more (a
    // key the file lacks, a higher number: the file is older than the copy) and no play of this run accounts
    // for it.
    std::string why;
    const std::optional<Values> copy =
        Exists(GoodCopyPath()) ? ReadSnapshot(GoodCopyPath(), why) : std::nullopt;
    if (copy && *copy == _cache) return;
    if (copy) {
        for (const auto& [key, value] : *copy) {
            const auto found = _cache.find(key);
            const int32_t* was = std::get_if<int32_t>(&value);
            const int32_t* is = found == _cache.end() ? nullptr : std::get_if<int32_t>(&found->second);
            if (found == _cache.end() || (was && is && *was > *is)) {
                Log::Info("store: " + _path.string() + " holds less than its last good copy (" +
                          Printable(key, 40) +
                          (found == _cache.end() ? " missing" : " " + ValueText(found->second)) +
                          " where the copy has " + ValueText(value) +
                          "); the copy is kept until this run's play changes the values");
                return;
            }
        }
    }
    KeepGoodCopy();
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
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(waiting, ec)) && SizeOf(waiting) == 0) {
        // A close on a full disk, before such files were made whole beside the file: it holds nothing.
        RemoveWithSideFiles(waiting);
        return;
    }
    std::string why;
    std::optional<uint64_t> base;
    std::optional<Values> values = ReadSnapshot(waiting, why, &base);
    // Only what is newer than the file: values left while another program held it, not ones that a later
    // run, or another program, has since gone past. The digest of the file as it was then says so; a file
    // left without one goes by the times of the two files.
    const bool newer = base ? *base == Digest(_durable) : fs::last_write_time(waiting, ec) >= _fileChangedAt;
    if (!values || !newer) {
        fs::path aside;
        const std::string whyNot = values ? "they are older than what the store holds since" : why;
        if (MoveAside(waiting, aside, ec, values ? "stale" : "corrupt"))
            Log::Error("store: the values left waiting at a close, in " + waiting.string() +
                       ", are not used (" + whyNot + "); moved them aside to " + aside.string());
        else
            Log::Error("store: the values left waiting at a close, in " + waiting.string() +
                       ", are not used (" + whyNot + ")");
        return;
    }
    if (!_db) {
        // Still no file to write to: play on from them, in memory; they wait for the file with this run's
        // writes, or for a later start.
        _cache = std::move(*values);
        if (_reopenAt >= 0) {
            for (const auto& [key, value] : _cache)
                _waiting.insert(key);
            _removeWaitingFile = true;
        }
        return;
    }
    if (const std::size_t count = values->size(); !ReplaceAll(*values, why)) {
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
    RemoveWithSideFiles(waiting);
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
    Values kept;
    if (rc == SQLITE_OK) kept = _cache;
    Disconnect(); // writes from now on stay in memory
    _cache = kept;
    _durable = std::move(kept);
    values = _cache.size();
    return rc == SQLITE_OK;
}

void SqliteKeyValueStore::Reconnect(std::chrono::milliseconds busyTimeout) {
    const bool made = _makeAt >= 0;
    _makeAt = -1;
    Values values = std::move(_cache);
    std::string why;
    const Trouble trouble = Connect(busyTimeout, why);
    if (trouble == Trouble::None) {
        // Whatever the file holds (what was read at start, unless another program wrote it meanwhile), with
        // this run's writes over it; they wait no longer than the next try.
        for (const std::string& key : _waiting) {
            if (const auto found = values.find(key); found != values.end())
                _cache.insert_or_assign(key, found->second);
            else
                _cache.erase(key);
        }
        _retryAt = 0;
        if (_reopenAt >= 0)
            Log::Info("store: " + _path.string() + " takes writes again after " +
                      std::to_string(_reopenTries) + " tries; the " + std::to_string(_waiting.size()) +
                      " values that waited for it follow");
        _reopenAt = -1;
        CheckDisk();
        return;
    }
    _cache = std::move(values);
    if (trouble == Trouble::Busy) {
        ++_reopenTries;
        _reopenWait = std::min(_reopenWait * 2, kLongestRetrySeconds);
        _reopenAt = RealSeconds() + _reopenWait;
        return;
    }
    _reopenAt = -1;
    _waiting.clear();
    Log::Error("store: cannot " + std::string(made ? "make " : "use ") + _path.string() + " (" + why + ")" +
               kMemoryOnly);
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    // A run shorter than the wait keeps its writes too, and one that never had its file tries once more.
    if ((_makeAt >= 0 || _reopenAt >= 0) && !_db) Reconnect(_openTimeout);
    if (!_db && _reopenAt >= 0 && !_waiting.empty()) {
        std::string copyError;
        if (WriteSnapshot(WaitingPath(), Digest(_durable), copyError))
            Log::Warning("store: " + _path.string() +
                         " could not be opened for writing during this run; its " +
                         std::to_string(_cache.size()) + " values wait in " + WaitingPath().string() +
                         " for the next start");
        else
            Log::Error("store: " + _path.string() + " could not be opened for writing during this run, nor " +
                       "its values kept beside it (" + copyError + "); this run's " +
                       std::to_string(_waiting.size()) + " changes are lost");
    }
    if (_db && !_waiting.empty()) {
        // No frame is waiting any more: the file may be waited for a while.
        sqlite3_busy_timeout(_db, static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(
                                      _openTimeout.count(), 0, INT_MAX)));
        std::string error, copyError;
        if (WriteWaitingMakingRoom(error)) {
        } else if (WriteSnapshot(WaitingPath(), Digest(_durable), copyError)) {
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
    const fs::file_status status = fs::symlink_status(_path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        why = fs::is_symlink(status) ? "it is a link, which is not followed" : "it is not a regular file";
        return Trouble::BadFile;
    }

    const int timeout =
        static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(busyTimeout.count(), 0, INT_MAX));
    std::string journalMode, check = "ok";
    std::size_t skipped = 0;
    // A file that is not there yet, or empty with nothing in a log beside it, has nothing to check (the check
    // of nothing costs a web page 20 ms of its first visit).
    const bool fresh = !fs::exists(status) || (SizeOf(_path) == 0 && SizeOf(Beside(_path, "-wal")) == 0);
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
        if (Passing(rc)) return Trouble::Busy;
        return LeaveAlone(rc) ? Trouble::NoAccess : Trouble::BadFile;
    }
    _durable = _cache;

    // From now on a write never waits for another program's lock: it waits in memory instead.
    sqlite3_busy_timeout(_db, 0);
    _shortLog = false;
    _diskCheckedAt = -1;
    CheckDisk();
    // Still durable across a killed process without WAL, only slower to write; a library built without WAL
    // (the web page's, whose file system cannot share WAL's index between connections) is no news.
    if (journalMode != "wal" && !sqlite3_compileoption_used("OMIT_WAL"))
        Log::Warning("store: " + _path.string() + " runs in journal mode '" + journalMode + "', not WAL");
    if (skipped > 0)
        Log::Warning("store: " + _path.string() + " has " + std::to_string(skipped) +
                     " rows holding neither a 32-bit integer nor a text; they read as missing");
    return Trouble::None;
}

void SqliteKeyValueStore::CheckDisk() {
    if (!_db) return;
    const double now = RealSeconds();
    if (_diskCheckedAt >= 0 && now - _diskCheckedAt < kDiskCheckSeconds) return;
    _diskCheckedAt = now;
    std::error_code ec;
    const fs::space_info space = fs::space(_path.has_parent_path() ? _path.parent_path() : fs::path("."), ec);
    const bool nearlyFull = !ec && space.available < kLowDiskBytes;
    if (nearlyFull == _shortLog) return;
    _shortLog = nearlyFull;
    sqlite::KeepLogShort(_db, nearlyFull, kShortLogBytes);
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
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(_db);
        _lastRc = rc;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

void SqliteKeyValueStore::Write(std::string_view key) {
    if (!_db && (_makeAt >= 0 || _reopenAt >= 0)) { // the file is made, or opened, later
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
    if (Step(statement, error)) {
        if (found == _cache.end())
            _durable.erase(std::string(key));
        else
            _durable.insert_or_assign(std::string(key), found->second);
        return;
    }
    _waiting.emplace(key);
    // A full disk may have room again at once, once the log is checkpointed and others made room.
    if ((_lastRc & 0xff) == SQLITE_FULL && WriteWaitingMakingRoom(error)) return;
    _retryWait = kFirstRetrySeconds;
    _retryAt = RealSeconds() + _retryWait;
    Failed(key, error);
}

bool SqliteKeyValueStore::WriteWaiting(std::string& error) {
    // All at once: the file goes from one point of the game to a later one, never to a mix.
    if (const int rc = Query(_db, "BEGIN IMMEDIATE"); rc != SQLITE_OK) {
        error = sqlite3_errmsg(_db);
        _lastRc = rc;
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
    if (const int rc = ok ? Query(_db, "COMMIT") : SQLITE_OK; rc != SQLITE_OK) {
        error = sqlite3_errmsg(_db);
        _lastRc = rc;
        ok = false;
    }
    if (!ok) {
        Query(_db, "ROLLBACK");
        return false;
    }
    for (const std::string& key : _waiting) {
        if (const auto found = _cache.find(key); found != _cache.end())
            _durable.insert_or_assign(key, found->second);
        else
            _durable.erase(key);
    }
    if (_removeWaitingFile) {
        // What the last close left beside the file is in it now.
        RemoveWithSideFiles(WaitingPath());
        _removeWaitingFile = false;
    }
    if (_failedWrites > 0)
        Log::Info("store: writes to " + _path.string() + " work again after " +
                  std::to_string(_failedWrites) + " failed tries over " +
                  std::to_string(static_cast<int>(RealSeconds() - _failingSince + 0.5)) + " s; " +
                  std::to_string(_waiting.size()) + " waiting values written");
    _failedWrites = 0;
    _diskFullSaid = false;
    _waiting.clear();
    return true;
}

bool SqliteKeyValueStore::WriteWaitingMakingRoom(std::string& error) {
    if (WriteWaiting(error)) return true;
    if ((_lastRc & 0xff) != SQLITE_FULL) return false;
    if (!_diskFullSaid) {
        _diskFullSaid = true;
        Log::Error("store: the disk of " + _path.string() +
                   " is full; the analytics events give way first, " +
                   "and the player's values wait in memory until the file takes them");
    }
    // The log is checkpointed into the file and started again from its beginning, so that it takes the next
    // writes in the room it already has; kept short from now on.
    _diskCheckedAt = -1;
    _shortLog = true;
    sqlite::KeepLogShort(_db, true, kShortLogBytes);
    Query(_db, "PRAGMA wal_checkpoint(RESTART)");
    if (WriteWaiting(error)) return true;
    if (_makeRoom && _makeRoom()) {
        Query(_db, "PRAGMA wal_checkpoint(RESTART)");
        if (WriteWaiting(error)) return true;
    }
    return false;
}

void SqliteKeyValueStore::Failed(std::string_view key, const std::string& error) {
    if (_failedWrites++ > 0) return; // said once for the whole run of failures
    _failingSince = RealSeconds();
    Log::Error(
        "store: writing key '" + Printable(key, 60) + "' to " + _path.string() + " failed (" + error +
        "); it waits in memory, is tried again from the pump and is written when the file takes writes");
}

void SqliteKeyValueStore::Pump(double realSeconds) {
    _now = realSeconds;
    if (_makeAt >= 0 && realSeconds >= _makeAt) Reconnect(std::chrono::milliseconds(0));
    const double now = RealSeconds();
    if (!_db && _reopenAt >= 0 && now >= _reopenAt) Reconnect(std::chrono::milliseconds(0));
    if (!_db) return;
    CheckDisk();
    if (!_waiting.empty() && now >= _retryAt) {
        std::string error;
        if (!WriteWaitingMakingRoom(error)) {
            Failed(*_waiting.begin(), error);
            _retryWait = std::min(_retryWait * 2, kLongestRetrySeconds);
            _retryAt = now + _retryWait;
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
