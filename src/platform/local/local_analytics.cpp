/*
 * Keeps logged events in a SQLite table and posts them to a collector as JSON, one batch at a
 * time. LogEvent writes straight to the table when it can and otherwise queues in memory, behind
 * events already there. Pump drives everything else: it opens the file, checks the disk, moves
 * queued events into the table, reads the oldest batch and starts the request. The reply reaches
 * Answered, and only a successful one removes the batch's events, so a failed send loses nothing.
 * Two things guard a batch on its way: the waiting flag with the sent batch's record, and a
 * generation number that changes whenever the table's contents are emptied, replaced or closed.
 */
#include "platform/local/local_analytics.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/build_settings.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/sqlite/sqlite_key_value_store.h"
#include "platform/sqlite/sqlite_statements.h"

namespace vx::platform {
namespace {

using sqlite::ColumnText;
using sqlite::Query;

namespace fs = std::filesystem;
using nlohmann::json;

// AUTOINCREMENT: ids are never given twice, so that the answer to a batch deletes only the rows it carried.
constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS analytics_events ("
                                     "id INTEGER PRIMARY KEY AUTOINCREMENT, time INTEGER NOT NULL, "
                                     "name TEXT NOT NULL, parameters TEXT NOT NULL)";
constexpr const char* kDropTable = "DROP TABLE IF EXISTS analytics_events";
// One row per column in table order, so that row i can be held against kColumns[i]. The quotes are
// needed because NOTNULL is a keyword in SQLite.
constexpr const char* kShape =
    "SELECT name, type, \"notnull\", pk FROM pragma_table_info('analytics_events') ORDER BY cid";
constexpr const char* kInsert = "INSERT INTO analytics_events (time, name, parameters) VALUES (?1, ?2, ?3)";
constexpr const char* kOldest =
    "SELECT id, time, name, parameters FROM analytics_events ORDER BY id LIMIT ?1";
// Both ends are included, so binding the same id twice deletes a single row.
constexpr const char* kDeleteRange = "DELETE FROM analytics_events WHERE id BETWEEN ?1 AND ?2";
constexpr const char* kDropOldest =
    "DELETE FROM analytics_events WHERE id IN (SELECT id FROM analytics_events ORDER BY id LIMIT ?1)";
constexpr const char* kCount = "SELECT count(*) FROM analytics_events";
constexpr const char* kMemoryOnly = "; events are kept in memory for this run only";

struct Column {
    const char* name;
    const char* type;
    int notNull;
    int primaryKey;
};
// Must agree with kCreateTable, or each table just created would be refused by CheckShape. The id
// has notNull 0 because its declaration does not say NOT NULL, and primaryKey is the column's
// place in the key, counted from 1.
constexpr Column kColumns[] = {
    {"id", "INTEGER", 0, 1}, {"time", "INTEGER", 1, 0}, {"name", "TEXT", 1, 0}, {"parameters", "TEXT", 1, 0}};

// An empty view may carry no data pointer, which SQLite would bind as NULL.
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the view need not outlive
    // it.
    sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

// A table made by someone else under our name would take rows it cannot give back in order.
int CheckShape(sqlite3* db, std::string& why) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, kShape, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    std::size_t n = 0;
    bool same = true;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const std::size_t i = n++;
        if (i >= std::size(kColumns)) {
            // Surplus columns are still stepped through, so that the loop ends with SQLITE_DONE
            // and a read error can be told from a wrong shape.
            same = false;
            continue;
        }
        same = same && ColumnText(statement, 0) == kColumns[i].name &&
               ColumnText(statement, 1) == kColumns[i].type &&
               sqlite3_column_int(statement, 2) == kColumns[i].notNull &&
               sqlite3_column_int(statement, 3) == kColumns[i].primaryKey;
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return rc;
    rc = SQLITE_OK;
    int autoIncrement = 0;
    if (same && n == std::size(kColumns))
        rc = sqlite3_table_column_metadata(db, "main", LocalAnalytics::kTable, "id", nullptr, nullptr,
                                           nullptr, nullptr, &autoIncrement);
    if (rc != SQLITE_OK) return rc;
    // SQLITE_MISMATCH is in neither Transient nor Passing, so Open answers it by dropping the
    // table and making a new one.
    if (!same || n != std::size(kColumns) || !autoIncrement) {
        why = "its columns are not the events table's";
        return SQLITE_MISMATCH;
    }
    return SQLITE_OK;
}

// A busy, full or failing disk may work again later; a broken table will not.
bool Transient(int rc) {
    // The low byte is the primary code; extended codes add detail above it. SQLITE_IOERR_WRITE is
    // 778, and 778 & 0xff gives 10, which is SQLITE_IOERR.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
    case SQLITE_INTERRUPT:
        return true;
    default:
        return false;
    }
}

// Held by another program, or a full or failing disk: the file may open a moment later.
bool Passing(int rc) {
    // Narrower than Transient: Open puts off a retry only for these codes, and not for a refused
    // permission or a read-only file. Such a file is still not taken for a broken table.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
        return true;
    default:
        return false;
    }
}

// Cut at a character's start, so that a cut text is still UTF-8.
std::string Cut(std::string_view text) {
    // Past this line the text is longer than the limit, so text[n] below is within it. With a
    // limit of 5, the six bytes of "abcdé" have the second byte of é at index 5; n steps back to 4
    // and "abcd" is kept.
    if (text.size() <= LocalAnalytics::kMaxTextBytes) return std::string(text);
    std::size_t n = LocalAnalytics::kMaxTextBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return std::string(text.substr(0, n));
}

std::string Dump(const json& value) {
    // Text that is not UTF-8 is sent mended rather than refused.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The stored parameters as sent, or a discarded value when the text is not a list of ours.
json ReadParameters(const std::string& text) {
    // One bad entry discards the whole list, while an empty list is valid and gives an empty
    // array.
    json list = ParseJson(text);
    if (list.is_discarded() || !list.is_array()) return json(json::value_t::discarded);
    json out = json::array();
    for (const json& p : list) {
        if (!p.is_object()) return json(json::value_t::discarded);
        auto name = p.find("name");
        auto value = p.find("value");
        if (name == p.end() || !name->is_string() || value == p.end() ||
            !(value->is_number_integer() || value->is_string()))
            return json(json::value_t::discarded);
        // Only the two known keys are copied, so anything else found in a stored entry is not
        // sent.
        json kept;
        kept["name"] = *name;
        kept["value"] = *value;
        out.push_back(std::move(kept));
    }
    return out;
}

bool IsHttpAddress(const std::string& address) {
    std::string head;
    for (char c : address.substr(0, 8))
        head.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

// Four significant digits without trailing zeros: 30.0 gives "30" and 22.5 gives "22.5".
std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", s);
    return text;
}

} // namespace

LocalAnalytics::LocalAnalytics(const fs::path& databaseFile) : LocalAnalytics(databaseFile, Options()) {}

LocalAnalytics::LocalAnalytics(const fs::path& databaseFile, Options options)
    : _path(databaseFile), _options(std::move(options)) {
    if (!_options.clock) _options.clock = [] { return std::chrono::system_clock::now(); };
    // Both sizes are at least 1. A batch of 0 would read no rows, which ReadBatch takes to mean
    // that the counted rows are gone, and for events in memory it would index before the first
    // one.
    _options.maxEvents = std::max<std::size_t>(_options.maxEvents, 1);
    _options.batchEvents = std::max<std::size_t>(_options.batchEvents, 1);
    // The working limit starts at the configured size; Answered lowers it when the collector finds
    // a batch too large.
    _batchLimit = _options.batchEvents;
    _openPending = _options.openAfterSeconds > 0;
    if (!_openPending) Open();
}

LocalAnalytics::~LocalAnalytics() {
    // The request's callback holds this object's pointer, so it must not be left to run after
    // destruction.
    if (_waiting && _inFlightHttp) _inFlightHttp->Cancel(_inFlight);
    // A run shorter than the wait keeps its events all the same, and one whose file was held may now wait
    // for it, as no frame is waiting any more.
    if (_openPending || (_reopenAt >= 0 && !_db)) {
        _openPending = false;
        _reopenAt = -1;
        // A zero timeout suits a frame that must not block, but here it would give up at once on a
        // file held for a moment, so it becomes one second.
        if (_options.busyTimeout.count() == 0) _options.busyTimeout = std::chrono::milliseconds(1000);
        Open();
        // RealSeconds is never below 0, so this lifts a write delay left by earlier failures and
        // lets the last flush run now.
        _writeRetryAt = 0;
        FlushMemory(); // unless the disk is full, where the store's values come first
    }
    Close();
}

// Steady time since this object was made, used for the reopening, write retry and disk check
// delays. A change of the system's clock does not move them, and they need no Pump call to
// advance. The sending delay runs on Pump's own time instead, so the two must not be compared.
double LocalAnalytics::RealSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _born).count();
}

int64_t LocalAnalytics::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(_options.clock().time_since_epoch()).count();
}

// ---- the table ----

void LocalAnalytics::Open() {
    // Ends in one of four ways: the table is ready, the file is tried again later, a fresh table
    // replaces a broken one, or the connection is left null and events gather in memory. The other
    // methods therefore test _db before they touch a statement.
    const std::string where = _path.string();
    if (_path.empty()) {
        // SQLite would open a temporary database that vanishes at close.
        Log::Error(std::string("analytics: no file was given") + kMemoryOnly);
        return;
    }
    // With an error code given, a directory that cannot be made throws nothing; the attempt to
    // open the file then shows whether it matters.
    std::error_code ec;
    if (_path.has_parent_path()) fs::create_directories(_path.parent_path(), ec);
    if (const std::string tooLong = sqlite::PathTooLong(_path); !tooLong.empty()) {
        Log::Error("analytics: cannot use " + where + " (" + tooLong + ")" + kMemoryOnly);
        return;
    }
    // A link there is not followed: the store has moved it aside, or it is not the store's file.
    const fs::file_status status = fs::symlink_status(_path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        Log::Error("analytics: cannot use " + where + " (it is not a regular file)" + kMemoryOnly);
        return;
    }
    // SQLite takes an int of milliseconds, so a negative timeout becomes 0 and a huge one INT_MAX
    // instead of wrapping round.
    const auto timeout = static_cast<int>(
        std::clamp<std::chrono::milliseconds::rep>(_options.busyTimeout.count(), 0, INT_MAX));
    std::string journalMode;
    int rc = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(_db, timeout);
    // The file is the store's: a file that SQLite cannot read is its to move aside, not ours.
    if (rc == SQLITE_OK) rc = Query(_db, "PRAGMA journal_mode = WAL", &journalMode);
    // With a write-ahead log, NORMAL syncs at checkpoints rather than at each commit. A power cut
    // may lose the latest events but does not corrupt the file, and logging an event seldom waits
    // for the disk.
    if (rc == SQLITE_OK) rc = Query(_db, "PRAGMA synchronous = NORMAL");
    if (rc != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before Close. A failed open
        // usually still gives a connection; there is none when memory ran out, and then only the
        // code can be described.
        const std::string why = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        Close();
        if (Passing(rc)) return OpenLater(why);
        Log::Error("analytics: cannot use " + where + " (" + why + ")" + kMemoryOnly);
        return;
    }
    std::string why;
    rc = Prepare(why);
    if (rc == SQLITE_OK) {
        // A value of 0 or more means an earlier attempt was put off, so this success ends that
        // wait.
        if (_reopenAt >= 0)
            Log::Info("analytics: " + where + " takes events again; the " + std::to_string(_memory.size()) +
                      " that waited in memory follow");
        _reopenAt = -1;
        // The log limit belongs to a connection, and this one is new. Forgetting the last state
        // and check time makes CheckDisk look at once and set the limit if the disk is nearly
        // full.
        _shortLog = false;
        _diskCheckedAt = -1;
        CheckDisk();
        return;
    }
    if (Passing(rc)) {
        Close();
        return OpenLater(why);
    }
    // What remains here are codes such as read-only or no permission. The table may be whole, so
    // it must not reach StartAfresh, which would drop it.
    if (Transient(rc)) {
        Close();
        Log::Error("analytics: cannot use " + where + " (" + why + ")" + kMemoryOnly);
        return;
    }
    StartAfresh(why);
}

// The first failure is logged and waits the current delay; each further one is silent and doubles
// the delay up to the limit, as in 1, 2, 4 seconds. Only a time is set here: Pump makes the next
// attempt, and it needs _db to be null.
void LocalAnalytics::OpenLater(const std::string& why) {
    if (_reopenAt < 0)
        Log::Error("analytics: cannot use " + _path.string() + " now (" + why +
                   "); events wait in memory and the file is opened again when it takes them");
    else
        _reopenWait = std::min(_reopenWait * 2, kLongestWriteRetrySeconds);
    _reopenAt = RealSeconds() + _reopenWait;
}

void LocalAnalytics::CheckDisk() {
    if (!_db) return;
    const double now = RealSeconds();
    // Pump asks every frame, but the file system is asked only once per interval. A negative check
    // time means the next call looks straight away.
    if (_diskCheckedAt >= 0 && now - _diskCheckedAt < SqliteKeyValueStore::kDiskCheckSeconds) return;
    _diskCheckedAt = now;
    std::error_code ec;
    const fs::space_info space = fs::space(_path.has_parent_path() ? _path.parent_path() : fs::path("."), ec);
    // A disk whose space cannot be read counts as having room.
    const bool nearlyFull = !ec && space.available < SqliteKeyValueStore::kLowDiskBytes;
    if (!nearlyFull && _givingWay) {
        _givingWay = false;
        Log::Info("analytics: the disk of " + _path.string() + " has room again; events are kept in it");
    }
    // The log setting is touched only when the state changes, not at every check.
    if (nearlyFull == _shortLog) return;
    _shortLog = nearlyFull;
    sqlite::KeepLogShort(_db, nearlyFull, SqliteKeyValueStore::kShortLogBytes);
}

// Frees the events' space for the other values in the same file and turns writing off until
// CheckDisk finds room. Returns true when this changed something: rows were dropped, or the mode
// was not on yet. False tells the caller that there is nothing more to gain here.
bool LocalAnalytics::GiveWay() {
    if (!_db) return false;
    const bool was = _givingWay;
    _givingWay = true;
    std::size_t dropped = 0;
    // Rows of a batch on its way stay until its answer has come.
    if (_stored > 0 && !(_waiting && _sending.stored)) {
        // One statement frees every page the events hold for the store's rows to take.
        if (Query(_db, "DELETE FROM analytics_events") == SQLITE_OK) {
            dropped = _stored;
            _stored = 0;
            ++_generation;
        }
    }
    if (!was || dropped > 0)
        Log::Error(
            "analytics: the disk of " + _path.string() + " is full; " +
            (dropped ? "dropped the " + std::to_string(dropped) + " stored events and " : std::string()) +
            "events are kept in memory until it has room again, so that the player's values find room");
    return dropped > 0 || !was;
}

// Each step runs only while rc is SQLITE_OK, so the first failure is the one returned. The table
// must exist before the statements are compiled against it. On failure none of them is left
// behind, so a caller has either the whole set or nothing.
int LocalAnalytics::Prepare(std::string& why) {
    why.clear();
    int rc = Query(_db, kCreateTable);
    if (rc == SQLITE_OK) rc = CheckShape(_db, why);
    for (auto [sql, statement] :
         {std::pair{kInsert, &_insert}, std::pair{kOldest, &_oldest}, std::pair{kDeleteRange, &_deleteRange},
          std::pair{kDropOldest, &_dropOldest}, std::pair{kCount, &_count}})
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    if (rc == SQLITE_OK) {
        std::string error;
        rc = Recount(error);
        if (rc != SQLITE_OK) why = error;
    }
    if (rc != SQLITE_OK) {
        // Read before Finalize, while the message still belongs to the failed call.
        if (why.empty()) why = sqlite3_errmsg(_db);
        Finalize();
    }
    return rc;
}

void LocalAnalytics::Finalize() {
    // Finalizing a null statement does nothing, so clearing each pointer lets this run again, or
    // after a Prepare that stopped halfway.
    for (sqlite3_stmt** statement : {&_insert, &_oldest, &_deleteRange, &_dropOldest, &_count}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
}

void LocalAnalytics::Close() {
    Finalize();
    sqlite3_close_v2(_db);
    _db = nullptr;
    _stored = 0;
    // A batch read through this connection no longer matches, so a late answer deletes nothing by
    // its old ids.
    ++_generation;
}

// Replaces the table at most once per run. A second breakdown, or a failure to build the new
// table, closes the connection and leaves events in memory, so a file that keeps breaking cannot
// cause an endless cycle of dropping and creating.
void LocalAnalytics::StartAfresh(const std::string& why) {
    // Kept for the message, since the count is cleared next and then set again by Prepare.
    const std::size_t lost = _stored;
    Finalize();
    _stored = 0;
    ++_generation;
    const std::string where = _path.string();
    std::string freshWhy = "it broke again";
    int rc = SQLITE_ERROR;
    if (!_startedAfresh) {
        _startedAfresh = true;
        rc = Query(_db, kDropTable);
        if (rc == SQLITE_OK)
            rc = Prepare(freshWhy);
        else
            freshWhy = sqlite3_errmsg(_db);
    }
    if (rc == SQLITE_OK) {
        Log::Error("analytics: the events table in " + where + " is unusable (" + why +
                   "); started a fresh one" +
                   (lost ? ", " + std::to_string(lost) + " unsent events are lost" : std::string()));
        return;
    }
    Close();
    Log::Error("analytics: the events table in " + where + " is unusable (" + why +
               ") and a fresh one fails too (" + freshWhy + ")" + kMemoryOnly);
}

// Returns true when the table stands and the work may be tried again, false when the table was
// replaced or given up. In the second case the statements were finalized and _db may be null, so
// callers reset their statement before calling this and check _db afterwards.
bool LocalAnalytics::Failed(int rc, const std::string& error, const char* what) {
    if (Transient(rc)) {
        // A full disk: the store's values come first.
        if ((rc & 0xff) == SQLITE_FULL) GiveWay();
        // Said once for the whole run of failures, and once when they end.
        if (_failedStatements++ == 0)
            Log::Error(std::string("analytics: ") + what + " in " + _path.string() + " failed (" + error +
                       "); the events wait in memory and are tried again later");
        return true;
    }
    StartAfresh(std::string(what) + ": " + error);
    return false;
}

// The message is copied at once because a later call on the connection may replace it.
int LocalAnalytics::Step(sqlite3_stmt* statement, std::string& error) {
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) error = sqlite3_errmsg(_db);
    return rc;
}

// The single row of the count is turned into SQLITE_OK. The value is read before the reset, which
// ends the row; without the reset the statement would keep its read open.
int LocalAnalytics::Recount(std::string& error) {
    int rc = Step(_count, error);
    if (rc == SQLITE_ROW) {
        _stored = static_cast<std::size_t>(std::max<sqlite3_int64>(sqlite3_column_int64(_count, 0), 0));
        rc = SQLITE_OK;
    }
    sqlite3_reset(_count);
    return rc;
}

bool LocalAnalytics::Insert(const Event& event) {
    sqlite3_bind_int64(_insert, 1, event.timeMs);
    BindText(_insert, 2, event.name);
    BindText(_insert, 3, event.parameters);
    std::string error;
    const int rc = Step(_insert, error);
    // Comes before Failed, which may finalize this very statement.
    sqlite3_reset(_insert);
    sqlite3_clear_bindings(_insert);
    if (rc == SQLITE_DONE) {
        if (_failedStatements > 0)
            Log::Info("analytics: " + _path.string() + " takes events again after " +
                      std::to_string(_failedStatements) + " failures");
        _failedStatements = 0;
        ++_stored;
        return true;
    }
    Failed(rc, error, "writing an event");
    return false;
}

bool LocalAnalytics::DropOldestStored() {
    sqlite3_bind_int64(_dropOldest, 1, 1);
    std::string error;
    const int rc = Step(_dropOldest, error);
    sqlite3_reset(_dropOldest);
    if (rc != SQLITE_DONE) {
        Failed(rc, error, "dropping the oldest event");
        return false;
    }
    // Only a row that really went counts as dropped. If the table was empty despite the count, the
    // recount below corrects it and MakeRoom can finish.
    if (sqlite3_changes(_db) > 0) ++_dropped;
    if (Recount(error) != SQLITE_OK) _stored = 0; // rather than loop on a count that cannot be had
    return true;
}

// Makes room for one more event before it is added: with a bound of 3 and 3 waiting, one is
// dropped and the new event makes 3 again. Stored rows go first because they are older than those
// in memory.
void LocalAnalytics::MakeRoom() {
    while (Pending() >= _options.maxEvents) {
        if (!_dropping) {
            _dropping = true;
            // Without a collector the bound is the plan, not trouble.
            const bool collector = !_options.collectorAddress.empty();
            Log::Write(collector ? LogLevel::Warning : LogLevel::Info,
                       "analytics: " + std::to_string(Pending()) +
                           " events are waiting to be sent; the oldest are dropped from now on");
        }
        if (_db && _stored > 0) {
            // A failed drop may still have emptied, replaced or closed the table. A changed
            // generation shows that, and the loop goes round with the new counts.
            const uint64_t generation = _generation;
            if (DropOldestStored() || _generation != generation) continue;
            break; // the disk refuses: over the bound for a while rather than stuck here
        }
        if (_memory.empty()) break;
        _memory.pop_front();
        ++_dropped;
    }
}

void LocalAnalytics::FlushMemory() {
    // Events of the batch on its way must stay where its answer will look for them.
    if (_waiting && !_sending.stored) return;
    if (!_db || _memory.empty() || _givingWay || RealSeconds() < _writeRetryAt) return;
    while (_db && !_memory.empty()) {
        // An event leaves memory only once it is in the table, and a refused one stays at the
        // front, so neither a failure nor a retry changes the order.
        if (!Insert(_memory.front())) {
            // Not again this frame: a later one tries, and later still after each failure.
            _writeRetryAt = RealSeconds() + _writeRetryWait;
            _writeRetryWait = std::min(_writeRetryWait * 2, kLongestWriteRetrySeconds);
            return;
        }
        _memory.pop_front();
    }
    // Reached when no insert was refused, so the next trouble starts again from the shortest
    // delay.
    _writeRetryWait = kFirstWriteRetrySeconds;
}

// Takes the time and builds the JSON text here, so an event reads the same whether it is stored
// now, stored later or sent from memory.
void LocalAnalytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    Event event;
    event.timeMs = NowMs();
    event.name = Cut(name);
    json list = json::array();
    for (const AnalyticsParameter& p : parameters) {
        json entry;
        entry["name"] = Cut(p.name);
        if (const auto* number = std::get_if<int64_t>(&p.value))
            entry["value"] = *number;
        else
            entry["value"] = Cut(std::get<std::string>(p.value));
        list.push_back(std::move(entry));
    }
    event.parameters = Dump(list);
    MakeRoom();
    // Behind events that wait in memory, so that the order stays the order of logging.
    if (_db && _memory.empty() && !_givingWay && Insert(event)) return;
    // Memory ids are a sequence of their own and may equal row ids; a batch's stored flag says
    // which of the two its range means.
    event.id = ++_memorySeq;
    _memory.push_back(std::move(event));
}

// ---- sending ----

bool LocalAnalytics::ReadBatch(std::string& body, Batch& batch) {
    // Fills one batch from the table or from memory, never from both, with the table first because
    // its events are older. Nothing that will be sent is removed here. False means nothing to send
    // now, or a failure already handled.
    json events = json::array();
    if (_db && _stored > 0) {
        sqlite3_bind_int64(_oldest, 1, static_cast<sqlite3_int64>(_batchLimit));
        // Gathered first and deleted after the reset, so that rows are not removed under the
        // running query.
        std::vector<int64_t> unreadable;
        std::string error;
        int rc;
        while ((rc = Step(_oldest, error)) == SQLITE_ROW) {
            const int64_t id = sqlite3_column_int64(_oldest, 0);
            // SQLite does not hold a column to its declared type: a TEXT column can contain a
            // blob. The type is checked before the text is read.
            json parameters = sqlite3_column_type(_oldest, 3) == SQLITE_TEXT
                                  ? ReadParameters(ColumnText(_oldest, 3))
                                  : json(json::value_t::discarded);
            const std::string name =
                sqlite3_column_type(_oldest, 2) == SQLITE_TEXT ? ColumnText(_oldest, 2) : "";
            if (parameters.is_discarded() || name.empty() ||
                sqlite3_column_type(_oldest, 1) != SQLITE_INTEGER) {
                unreadable.push_back(id);
                continue;
            }
            // The range spans readable rows. If 5 is unreadable among rows 4 to 7, the batch is 4
            // to 7 with a count of 3, and row 5 is deleted below before anything is sent.
            if (events.empty()) batch.first = id;
            batch.last = id;
            json event;
            event["name"] = name;
            event["time"] = sqlite3_column_int64(_oldest, 1);
            event["parameters"] = std::move(parameters);
            events.push_back(std::move(event));
        }
        sqlite3_reset(_oldest);
        sqlite3_clear_bindings(_oldest);
        if (rc != SQLITE_DONE) {
            Failed(rc, error, "reading events");
            return false;
        }
        // Rows edited by hand, or left by another program.
        for (int64_t id : unreadable) {
            sqlite3_bind_int64(_deleteRange, 1, id);
            sqlite3_bind_int64(_deleteRange, 2, id);
            rc = Step(_deleteRange, error);
            sqlite3_reset(_deleteRange);
            if (rc != SQLITE_DONE) {
                Failed(rc, error, "dropping an unreadable event");
                return false;
            }
        }
        if (!unreadable.empty()) {
            Log::Warning("analytics: " + std::to_string(unreadable.size()) + " stored events in " +
                         _path.string() + " are unreadable and were dropped");
            // Without a fresh count the known deletions are subtracted; min keeps the unsigned
            // count from wrapping below zero.
            if (Recount(error) != SQLITE_OK) _stored -= std::min(_stored, unreadable.size());
        }
        if (events.empty()) {
            if (unreadable.empty()) _stored = 0; // counted rows that are not there
            return false;
        }
        batch.stored = true;
    } else if (!_memory.empty()) {
        const std::size_t n = std::min(_batchLimit, _memory.size());
        for (std::size_t i = 0; i < n; ++i) {
            const Event& e = _memory[i];
            json event;
            event["name"] = e.name;
            event["time"] = e.timeMs;
            // Parsed back from text so that the parameters go out as a JSON array and not as a
            // quoted string.
            event["parameters"] = ReadParameters(e.parameters);
            events.push_back(std::move(event));
        }
        batch.stored = false;
        batch.first = _memory.front().id;
        batch.last = _memory[n - 1].id;
    } else {
        return false;
    }
    batch.generation = _generation;
    batch.count = events.size();
    body = Dump(events);
    return true;
}

void LocalAnalytics::Delivered(const Batch& batch) {
    if (!batch.stored) {
        // Matched by id and not by position, because MakeRoom may have taken events from the front
        // while the batch was away.
        std::erase_if(_memory, [&](const Event& e) { return e.id >= batch.first && e.id <= batch.last; });
        return;
    }
    // The table started afresh while the batch was away: its rows are gone already.
    if (batch.generation != _generation || !_db) return;
    sqlite3_bind_int64(_deleteRange, 1, batch.first);
    sqlite3_bind_int64(_deleteRange, 2, batch.last);
    std::string error;
    const int rc = Step(_deleteRange, error);
    sqlite3_reset(_deleteRange);
    // Left in the table, the batch goes again: twice is better than never.
    if (rc != SQLITE_DONE && !Failed(rc, error, "deleting delivered events")) return;
    if (_db && Recount(error) != SQLITE_OK) _stored -= std::min(_stored, batch.count);
}

void LocalAnalytics::Answered(HttpResponse response, Batch batch, const std::string& address) {
    // Cleared before anything else, so that the handling below, and the next Pump, no longer treat
    // the batch as being on its way.
    _waiting = false;
    _inFlight = 0;
    _inFlightHttp = nullptr;
    if (response.ok()) {
        Delivered(batch);
        if (_failures > 0)
            Log::Info("analytics: the collector takes events again after " + std::to_string(_failures) +
                      " failed attempts");
        _failures = 0;
        // The next Pump may send again at once, so a backlog drains batch after batch without a
        // delay.
        _nextAttemptAt = _now;
        // Ends a spell of dropping once there is room: the total is logged one time, and a later
        // spell is announced and counted anew.
        if (_dropping && Pending() < _options.maxEvents) {
            Log::Info("analytics: " + std::to_string(_dropped) + " events were dropped unsent");
            _dropping = false;
            _dropped = 0;
        }
        return;
    }
    switch (response.error) {
    case HttpError::BadAddress:
    case HttpError::RefusedScheme:
    case HttpError::RefusedPath:
        // Sending again cannot help; the events wait for a run with an address that works.
        _refusedAddress = address;
        Log::Error(std::string("analytics: the collector address cannot be used (") +
                   HttpErrorName(response.error) + ": " + response.message +
                   "); events are kept and not sent");
        return;
    default:
        break;
    }
    // A batch too large for the collector is sent in halves from now on.
    if (response.status == 413 && batch.count > 1) _batchLimit = std::max<std::size_t>(1, batch.count / 2);
    // The wait doubles with each failure in a row: the first delay, then 2, 4 and 8 times it, up
    // to the limit. Capping the exponent at 30 keeps the power a modest number however long the
    // failures last.
    double wait = std::min(kFirstRetrySeconds * std::pow(2.0, std::min(_failures, 30)), kLongestRetrySeconds);
    // The collector's own delay replaces the computed one, even when it is shorter, but is kept
    // between 0 and the limit.
    if (response.status == 429 && response.retryAfterSeconds)
        wait = std::clamp(*response.retryAfterSeconds, 0.0, kLongestRetryAfterSeconds);
    // Raised after the wait is computed, so the first failure uses the power 0 and waits exactly
    // the first delay.
    ++_failures;
    _nextAttemptAt = _now + wait;
    if (_failures == 1) {
        const std::string why = response.error != HttpError::None
                                    ? std::string(HttpErrorName(response.error)) + ": " + response.message
                                    : "status " + std::to_string(response.status);
        Log::Warning("analytics: sending " + std::to_string(batch.count) + " events failed (" + why +
                     "); trying again in " + Seconds(wait) +
                     " s, and later failures are not logged until one works");
    }
}

void LocalAnalytics::Pump(double realSeconds) {
    // The argument is a running time, not the length of a frame: it is compared directly with the
    // times set for opening and for the next attempt.
    _now = realSeconds;
    if (_openPending) {
        if (realSeconds < _options.openAfterSeconds) return;
        _openPending = false;
        Open();
    }
    if (!_db && _reopenAt >= 0 && RealSeconds() >= _reopenAt) Open();
    // Comes before the flush because it may end the time of giving way, and the waiting events can
    // then be written in this same call.
    CheckDisk();
    // Comes before reading a batch, so that waiting events join the table behind the older rows
    // and are sent in order.
    FlushMemory();
    if (_waiting || Pending() == 0 || realSeconds < _nextAttemptAt) return;
    const std::string& address = _options.collectorAddress;
    if (address.empty() || address == _refusedAddress) return;
    Http* http = _run ? _run->http : nullptr;
    if (!http) return;
    if (!IsHttpAddress(address)) {
        _refusedAddress = address;
        Log::Error(
            "analytics: the collector address is neither http nor https; events are kept and not sent");
        return;
    }
    std::string body;
    Batch batch;
    if (!ReadBatch(body, batch)) return;
    HttpRequest request = HttpRequest::Post(address, std::move(body));
    request.timeoutSeconds = _options.requestTimeoutSeconds;
    // Connecting may not take longer than the whole request is allowed.
    request.connectTimeoutSeconds = std::min(request.connectTimeoutSeconds, request.timeoutSeconds);
    // Set before Start, since the answer may come inside that call and Answered must find this
    // state in place to clear it.
    _sending = batch;
    _waiting = true;
    _inFlightHttp = http;
    // The batch and the address are captured as copies: Answered needs the range and the address
    // this request used, whatever the members hold by then.
    const HttpRequestId id = http->Start(std::move(request), [this, batch, address](HttpResponse response) {
        Answered(std::move(response), batch, address);
    });
    // A client that answered inside Start has nothing left to cancel.
    if (_waiting) _inFlight = id;
}

} // namespace vx::platform
