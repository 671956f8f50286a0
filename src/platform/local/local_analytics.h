#pragma once
// The analytics service of a desktop, built the way an SDK's queue works. Every event is written at once to a
// table of its own in the game's SQLite file (beside the key-value store, on a connection of its own), so
// that it survives a restart. When the build names a collector address, the oldest events are sent there in
// batches, a JSON array per HTTP POST, and deleted only once the collector answered 2xx. One batch at most is
// on its way; a failed one is sent again later, waiting longer after each failure, or as long as a throttled
// answer asks. The queue is bounded: past the limit the oldest events are dropped.
// A batch, oldest first: [{"name": "level_end", "time": <ms since 1970>, "parameters": [{"name":
// "level_name", "value": 3}, {"name": "success", "value": "True"}]}, ...]. An answer lost on the way sends
// its batch again. A table it cannot use is started afresh, and with no usable file the events are kept in
// memory for this run; a file held by another program, or on a full disk, is opened again from the pump. On a
// full disk the events give way to the store's values. It never touches the store's own table, and never
// stops the game. Not thread-safe: the main loop owns it and pumps it once per frame.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics.h"
#include "platform/http.h"
#include "platform/services.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vx::platform {

class LocalAnalytics final : public Analytics, public Pumped {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr const char* kTable = "analytics_events";
    // Events kept at most; past it, the oldest are dropped first.
    static constexpr std::size_t kDefaultMaxEvents = 5000;
    static constexpr std::size_t kDefaultBatchEvents = 100;
    // Longer names and texts are cut, so that one odd text cannot swell every batch.
    static constexpr std::size_t kMaxTextBytes = 1024;
    // The wait after the first failed batch, doubled after each further one up to the longest.
    static constexpr double kFirstRetrySeconds = 2;
    static constexpr double kLongestRetrySeconds = 600;
    // Events that wait in memory for a busy file, and a file that could not be opened, are tried again after
    // this long of real time, doubled after each failed try up to the longest.
    static constexpr double kFirstWriteRetrySeconds = 1.0 / 60;
    static constexpr double kLongestWriteRetrySeconds = 2;
    // A throttled answer is believed up to this long.
    static constexpr double kLongestRetryAfterSeconds = 3600;

    struct Options {
        Clock clock; // the times stamped on events; empty: the system's wall clock
        std::size_t maxEvents = kDefaultMaxEvents;
        std::size_t batchEvents = kDefaultBatchEvents;
        double requestTimeoutSeconds = 30;
        // How long a write waits for another process holding the file: not at all, as a frame is waiting;
        // the event waits in memory instead and is written from a later pump.
        std::chrono::milliseconds busyTimeout{0};
        // The table is opened by the first pump this many seconds into the run rather than at construction
        // (0): a game's start leaves it for a moment so that its first picture does not wait for a second
        // connection and its statements. Events logged before then wait in memory; nothing is sent before.
        double openAfterSeconds = 0;
        // Where the batches go (the build's setting); empty: nowhere, the events stay in the table.
        std::string collectorAddress;
    };

    // Opens `databaseFile` (the store's file) on a connection of its own. Never fails and never throws.
    explicit LocalAnalytics(const std::filesystem::path& databaseFile);
    LocalAnalytics(const std::filesystem::path& databaseFile, Options options);
    // Where the next batches go from now on (Options::collectorAddress).
    void SetCollectorAddress(std::string address) { _options.collectorAddress = std::move(address); }
    // Drops the batch in flight without its answer; the HTTP client that carries it must still be there.
    ~LocalAnalytics() override;
    LocalAnalytics(const LocalAnalytics&) = delete;
    LocalAnalytics& operator=(const LocalAnalytics&) = delete;

    // The run whose HTTP client carries the batches; none: nothing is sent.
    void SetServices(const Services* run) { _run = run; }

    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;
    // Sends the next batch when one is due, through the HTTP client of the run's services, to the build's
    // collector address. `realSeconds` is the clock that the waits between attempts are counted on.
    void Pump(double realSeconds) override;

    // Events kept and not yet delivered.
    std::size_t Pending() const { return _stored + _memory.size(); }
    // False when the events live in memory only: nothing kept now outlives the process.
    bool Durable() const { return _db != nullptr; }
    // A batch is on its way.
    bool Sending() const { return _waiting; }
    // The disk of the file is full: drops the stored events, so that the store's values find room, and keeps
    // new events in memory until the disk has room again. True when it freed anything.
    bool GiveWay();
    // No batch is sent before this point of the pump's clock.
    double NextAttemptAt() const { return _nextAttemptAt; }

private:
    struct Event {
        int64_t id = 0; // its place in memory; rows of the table go by their own id
        int64_t timeMs = 0;
        std::string name;
        std::string parameters; // JSON array of {"name", "value"}, as sent
    };
    struct Batch {
        bool stored = false; // rows of the table, else events in memory
        uint64_t generation = 0;
        int64_t first = 0, last = 0;
        std::size_t count = 0;
    };

    void Open();
    // The open failed for a reason that may pass (the file held, the disk full): tried again later.
    void OpenLater(const std::string& why);
    void CheckDisk();
    double RealSeconds() const;
    int Prepare(std::string& why);
    void Finalize();
    void Close();
    int Step(sqlite3_stmt* statement, std::string& error);
    int Recount(std::string& error);
    // A statement failed: true when it may work later; a broken table is started afresh here.
    bool Failed(int rc, const std::string& error, const char* what);
    void StartAfresh(const std::string& why);
    bool Insert(const Event& event);
    bool DropOldestStored();
    void MakeRoom();
    void FlushMemory();
    bool ReadBatch(std::string& body, Batch& batch);
    void Delivered(const Batch& batch);
    void Answered(HttpResponse response, Batch batch, const std::string& address);
    int64_t NowMs() const;

    std::filesystem::path _path;
    Options _options;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _insert = nullptr;
    sqlite3_stmt* _oldest = nullptr;
    sqlite3_stmt* _deleteRange = nullptr;
    sqlite3_stmt* _dropOldest = nullptr;
    sqlite3_stmt* _count = nullptr;
    bool _openPending = false;
    uint64_t _generation = 0; // counts fresh starts of the table, so that a late answer deletes nothing new
    bool _startedAfresh = false;
    std::size_t _stored = 0;
    // Events not in the table: all of them without a usable file, else those whose write failed, which are
    // newer than every row and written again from the pump.
    std::deque<Event> _memory;
    int64_t _memorySeq = 0;
    uint64_t _failedStatements = 0;
    bool _dropping = false;
    uint64_t _dropped = 0;

    double _now = 0;
    std::chrono::steady_clock::time_point _born = std::chrono::steady_clock::now();
    double _reopenAt = -1; // real time of the next try to open the table; negative: none is due
    double _reopenWait = kFirstWriteRetrySeconds;
    bool _givingWay = false; // the disk filled: events stay in memory until it has room again
    bool _shortLog = false;
    double _diskCheckedAt = -1;
    double _nextAttemptAt = 0;
    double _writeRetryAt = 0;
    double _writeRetryWait = kFirstWriteRetrySeconds;
    int _failures = 0;
    std::size_t _batchLimit = 0;
    std::string _refusedAddress; // an address that cannot be sent to, named once in the log
    bool _waiting = false;       // for the answer to `_sending`
    Batch _sending;
    Http* _inFlightHttp = nullptr;
    HttpRequestId _inFlight = 0;
    const Services* _run = nullptr;
};

} // namespace vx::platform
