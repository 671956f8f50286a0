// The local analytics service: events kept in the game's SQLite file beside the store, bounded, sent in
// batches to a real collector on the loopback, deleted only once it took them, and started afresh, without
// the store's values, when its table or the file is unusable.

#include "platform/local/local_analytics.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "game/game_controller.h"
#include "platform/build_settings.h"
#include "platform/curl/curl_http.h"
#include "platform/log.h"
#include "platform/services.h"
#include "platform/sqlite/sqlite_key_value_store.h"
#include "support/loopback_server.h"
#include "support/sleep_counting_vfs.h"

namespace vx::platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using vx::testing::LoopbackServer;
using namespace std::chrono_literals;

// A generous bound: each pass sleeps a millisecond, and the slowest case waits for a short client timeout.
constexpr int kMaxPumps = 20000;
constexpr const char* kCollect = "/collect";

void Exec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AnalyticsService : public ::testing::Test {
public:
    void SetUp() override {
        dir_ = app::MakeTemporaryDataDir();
        Log::SetEcho(false);
        Log::Clear();
        http_ = std::make_unique<CurlHttp>();
        services_.http = http_.get();
    }
    void TearDown() override {
        service_.reset();
        store_.reset();
        http_.reset();
        server_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
        Log::SetEcho(true);
    }

    fs::path File() const { return dir_ / "vexilor.db"; }
    // Opens (or reopens, as a restarted game does) the service on the file.
    void Open() {
        service_.reset();
        options_.clock = [this] {
            return std::chrono::system_clock::time_point(std::chrono::milliseconds(nowMs_));
        };
        service_ = std::make_unique<LocalAnalytics>(File(), options_);
        service_->SetServices(&services_);
    }
    void OpenStore() { store_ = SqliteKeyValueStore::Open(File()); }
    void Collect() {
        if (!server_) server_ = std::make_unique<LoopbackServer>();
        SetCollector(server_->Url(kCollect));
    }
    // The build's collector address, for the service open now and the next ones.
    void SetCollector(const std::string& address) {
        options_.collectorAddress = address;
        if (service_) service_->SetCollectorAddress(address);
    }
    void Level(int level) { service_->LogEvent("level_start", {{"level_name", int64_t{level}}}); }

    // Pumps the service and the HTTP client at the test's time `t_` until `done` holds.
    bool PumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < kMaxPumps && !done(); ++i) {
            service_->Pump(t_);
            EXPECT_LE(http_->pending(), 1u) << "more than one batch on its way";
            http_->Pump(t_);
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }
    // Pumps until the collector has seen `requests` requests and their answers are in.
    bool PumpUntilRequests(std::size_t requests) {
        return PumpUntil([&] { return server_->CountOf(kCollect) >= requests && !service_->Sending(); });
    }
    bool Drain() {
        return PumpUntil([&] { return service_->Pending() == 0 && !service_->Sending(); });
    }
    // The events of the collector's requests from `first` on, in the order they came.
    std::vector<json> Received(std::size_t first = 0) {
        std::vector<json> events;
        std::vector<LoopbackServer::Received> requests = server_->Requests();
        for (std::size_t i = first; i < requests.size(); ++i) {
            json batch = json::parse(requests[i].body, nullptr, false);
            EXPECT_TRUE(batch.is_array()) << requests[i].body;
            if (!batch.is_array()) continue;
            for (json& e : batch)
                events.push_back(std::move(e));
        }
        return events;
    }
    std::vector<int64_t> ReceivedLevels(std::size_t first = 0) {
        std::vector<int64_t> levels;
        for (const json& e : Received(first))
            levels.push_back(e["parameters"][0]["value"].get<int64_t>());
        return levels;
    }

    fs::path dir_;
    LocalAnalytics::Options options_;
    int64_t nowMs_ = 1'700'000'000'000;
    double t_ = 100;
    std::unique_ptr<CurlHttp> http_;
    std::unique_ptr<LoopbackServer> server_;
    std::unique_ptr<SqliteKeyValueStore> store_;
    Services services_; // the run's, for the HTTP client that carries the batches
    std::unique_ptr<LocalAnalytics> service_;
};

TEST_F(AnalyticsService, EventsOutliveARestartBesideTheStoreAndGoOutAsOneJsonBatch) {
    OpenStore();
    store_->SetInt("Level", 12);
    store_->SetString("Language", "TURKISH");
    Open();
    EXPECT_TRUE(service_->Durable());
    service_->LogEvent("level_end", {{"level_name", int64_t{11}}, {"success", std::string("True")}});
    nowMs_ += 1500;
    service_->LogEvent("ad_impression", {{"ad_source", std::string("CrossMarketingShow")},
                                         {"ad_platform", std::string("Linux")},
                                         {"ad_unit_name", std::string("Moon \"Run\" \xC3\xA7")}});
    service_->LogEvent("select_content", {{"content_type", std::string("restart")}});
    EXPECT_EQ(service_->Pending(), 3u);

    // Nothing is sent without a collector address, and everything is kept across a restart.
    service_->Pump(t_);
    EXPECT_FALSE(service_->Sending());
    service_.reset();
    store_.reset();
    OpenStore();
    Open();
    EXPECT_EQ(service_->Pending(), 3u);

    Collect();
    ASSERT_TRUE(Drain());
    ASSERT_EQ(server_->CountOf(kCollect), 1u);
    const LoopbackServer::Received request = server_->Requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.Header("Content-Type"), "application/json");
    const json expected = json::parse(R"([
        {"name": "level_end", "time": 1700000000000,
         "parameters": [{"name": "level_name", "value": 11}, {"name": "success", "value": "True"}]},
        {"name": "ad_impression", "time": 1700000001500,
         "parameters": [{"name": "ad_source", "value": "CrossMarketingShow"}, {"name": "ad_platform", "value": "Linux"},
                        {"name": "ad_unit_name", "value": "Moon \"Run\" \u00e7"}]},
        {"name": "select_content", "time": 1700000001500,
         "parameters": [{"name": "content_type", "value": "restart"}]}])");
    EXPECT_EQ(json::parse(request.body, nullptr, false), expected) << request.body;

    // Delivered events are gone for good; the store's values were never touched.
    Open();
    EXPECT_EQ(service_->Pending(), 0u);
    EXPECT_EQ(store_->GetInt("Level"), 12);
    EXPECT_EQ(store_->GetString("Language"), "TURKISH");
    EXPECT_EQ(Log::Count("analytics:"), 0u);
}

TEST_F(AnalyticsService, TheBoundDropsTheOldestFirstWithOneLogLine) {
    options_.maxEvents = 5;
    Open();
    for (int level = 1; level <= 9; ++level)
        Level(level);
    EXPECT_EQ(service_->Pending(), 5u);
    EXPECT_EQ(Log::Count("the oldest are dropped"), 1u);

    Open();
    EXPECT_EQ(service_->Pending(), 5u);
    Collect();
    ASSERT_TRUE(Drain());
    EXPECT_EQ(ReceivedLevels(), (std::vector<int64_t>{5, 6, 7, 8, 9}));
    EXPECT_EQ(Log::Count("were dropped unsent"), 0u) << "a restart forgets the count, not the bound";
}

TEST_F(AnalyticsService, AFailedBatchStaysUntilA2xxAndThenArrivesExactlyOnce) {
    options_.batchEvents = 2;
    Open();
    for (int level = 1; level <= 5; ++level)
        Level(level);
    Collect();
    LoopbackServer::Fault once = LoopbackServer::Status(500);
    once.times = 1;
    server_->SetFault(kCollect, once);

    ASSERT_TRUE(PumpUntilRequests(1));
    EXPECT_EQ(service_->Pending(), 5u);
    EXPECT_DOUBLE_EQ(service_->NextAttemptAt(), t_ + LocalAnalytics::kFirstRetrySeconds);
    EXPECT_EQ(Log::Count("analytics: sending 2 events failed (status 500)"), 1u);
    // Not before its time, and still there after a restart.
    for (int i = 0; i < 50; ++i) {
        service_->Pump(t_ + 1.9);
        http_->Pump(t_ + 1.9);
    }
    EXPECT_EQ(server_->CountOf(kCollect), 1u);
    Open();
    EXPECT_EQ(service_->Pending(), 5u);

    t_ += LocalAnalytics::kFirstRetrySeconds;
    ASSERT_TRUE(Drain());
    EXPECT_EQ(ReceivedLevels(1), (std::vector<int64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(server_->CountOf(kCollect), 4u);
    // A late pump sends nothing more.
    for (int i = 0; i < 50; ++i)
        service_->Pump(t_ + 1000);
    EXPECT_EQ(http_->pending(), 0u);
}

TEST_F(AnalyticsService, FailuresWaitLongerEachTimeAndAThrottledAnswerWaitsAsAsked) {
    options_.requestTimeoutSeconds = 0.3;
    Open();
    Level(1);
    Collect();
    struct Row {
        const char* what;
        LoopbackServer::Fault fault;
        double wait;
    };
    const Row rows[] = {
        {"a server error", LoopbackServer::Status(503), 2},
        {"a dropped connection", LoopbackServer::Dropped(), 4},
        {"no answer in time", LoopbackServer::Delay(5), 8},
        {"a wrong collector path", LoopbackServer::Status(404), 16},
        {"a throttled answer", LoopbackServer::Throttled("7"), 7},
        {"a throttled answer without a time", LoopbackServer::Throttled("soon"), 64},
        {"a throttled answer asking too much", LoopbackServer::Throttled("999999"),
         LocalAnalytics::kLongestRetryAfterSeconds},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // For every request: the client may try a dead kept-alive connection again on its own.
        server_->SetFault(kCollect, row.fault);
        t_ = service_->NextAttemptAt();
        ASSERT_TRUE(PumpUntilRequests(server_->CountOf(kCollect) + 1));
        server_->ClearFaults();
        EXPECT_EQ(service_->Pending(), 1u);
        EXPECT_DOUBLE_EQ(service_->NextAttemptAt() - t_, row.wait);
        // Nothing goes before the wait is over.
        service_->Pump(service_->NextAttemptAt() - 0.01);
        EXPECT_FALSE(service_->Sending());
    }
    EXPECT_EQ(Log::Count("analytics: sending"), 1u) << "one line for the whole run of failures";

    t_ = service_->NextAttemptAt();
    const std::size_t requests = server_->CountOf(kCollect);
    ASSERT_TRUE(Drain());
    EXPECT_EQ(Log::Count("the collector takes events again"), 1u);
    EXPECT_EQ(ReceivedLevels(requests), (std::vector<int64_t>{1}));
}

TEST_F(AnalyticsService, ABatchTooLargeForTheCollectorIsSentInHalves) {
    options_.batchEvents = 4;
    Open();
    for (int level = 1; level <= 4; ++level)
        Level(level);
    Collect();
    LoopbackServer::Fault once = LoopbackServer::Status(413);
    once.times = 1;
    server_->SetFault(kCollect, once);
    ASSERT_TRUE(PumpUntilRequests(1));
    t_ = service_->NextAttemptAt();
    ASSERT_TRUE(Drain());
    ASSERT_EQ(server_->CountOf(kCollect), 3u);
    EXPECT_EQ(Received(0).size(), 8u);
    EXPECT_EQ(ReceivedLevels(1), (std::vector<int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(json::parse(server_->Requests()[1].body).size(), 2u);
}

TEST_F(AnalyticsService, AnAddressThatCannotWorkIsNamedOnceAndTheEventsWait) {
    Open();
    Level(1);
    SetCollector("ftp://127.0.0.1/collect");
    for (int i = 0; i < 20; ++i)
        service_->Pump(t_ + i);
    EXPECT_EQ(http_->pending(), 0u);
    EXPECT_EQ(service_->Pending(), 1u);
    EXPECT_EQ(Log::Count("analytics: the collector address"), 1u);
}

// A file or a table that the service cannot use: one log line, a fresh start that keeps working across a
// restart, the store's values left as they were.
TEST_F(AnalyticsService, EventsWaitInMemoryWhileAnotherProgramHoldsTheFileWithoutHoldingAFrame) {
    testing::SleepCountingVfs vfs;
    Open();
    Level(1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // A level's worth of frames with events, all while the file is held, on a clock as fast as a headless
    // run's: the tries go by real time, and the failure is said once.
    for (int frame = 0; frame < 300; ++frame) {
        if (frame % 30 == 0) Level(2 + frame / 30);
        service_->Pump(t_ += 1);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(vfs.sleeps(), 0) << "a frame waited for the lock";
    EXPECT_EQ(service_->Pending(), 11u);
    EXPECT_EQ(Log::Count("analytics: writing an event"), 1u);

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    for (int frame = 0; frame < 1000 && !Log::Contains("takes events again"); ++frame) {
        service_->Pump(t_ += 1);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(Log::Count("takes events again"), 1u);
    std::string again;
    for (const std::string& line : Log::Lines())
        if (line.find("takes events again") != std::string::npos) again = line;
    EXPECT_LE(std::stoi(again.substr(again.find("after ") + 6)), 12) << again;
    // Written to the table, in order: they outlive a restart and go out as one batch.
    Open();
    EXPECT_EQ(service_->Pending(), 11u);
    Collect();
    ASSERT_TRUE(Drain());
    EXPECT_EQ(ReceivedLevels(), (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(AnalyticsService, ATableOpenedAMomentIntoTheRunKeepsTheEventsOfThatMoment) {
    options_.openAfterSeconds = 0.5;
    t_ = 0;
    Open();
    EXPECT_FALSE(service_->Durable());
    EXPECT_FALSE(fs::exists(File())) << "opened before its time";
    Level(1);
    Collect();
    for (; t_ < 0.4; t_ += 1.0 / 60)
        service_->Pump(t_);
    EXPECT_EQ(server_->CountOf(kCollect), 0u) << "sent before the table was open";
    service_->Pump(t_ = 0.5);
    EXPECT_TRUE(service_->Durable());
    ASSERT_TRUE(Drain());
    EXPECT_EQ(ReceivedLevels(), (std::vector<int64_t>{1}));

    // A run that ends before the moment still keeps its events.
    t_ = 0;
    Open();
    Level(2);
    service_.reset();
    options_.openAfterSeconds = 0;
    Open();
    EXPECT_EQ(service_->Pending(), 1u);
    EXPECT_EQ(Log::Count("analytics:"), 0u);
}

TEST_F(AnalyticsService, AFileHeldAsTheTableOpensIsOpenedAgainAndKeepsTheRunsEvents) {
    OpenStore(); // the store made the file, as the game's does
    for (const bool releasedInTheRun : {true, false}) {
        SCOPED_TRACE(releasedInTheRun ? "let go during the run" : "let go as the run closes");
        Exec(File(), "DROP TABLE IF EXISTS analytics_events");
        options_.openAfterSeconds = 0.5;
        Log::Clear();
        t_ = 0;
        Open();
        Level(1);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        for (; t_ < 1; t_ += 1.0 / 60)
            service_->Pump(t_);
        Level(2);
        EXPECT_EQ(Log::Count("events wait in memory and the file is opened again"), 1u);
        std::thread release([&] {
            std::this_thread::sleep_for(releasedInTheRun ? 0ms : 200ms);
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        });
        if (releasedInTheRun) {
            release.join();
            for (int i = 0; i < 1000 && !service_->Durable(); ++i) {
                service_->Pump(t_ += 1.0 / 60);
                std::this_thread::sleep_for(2ms);
            }
            EXPECT_TRUE(service_->Durable());
            Level(3);
        }
        service_.reset();
        if (!releasedInTheRun) release.join();
        sqlite3_close(other);
        options_.openAfterSeconds = 0;
        Open();
        EXPECT_EQ(service_->Pending(), releasedInTheRun ? 3u : 2u);
        service_.reset();
    }
}

TEST_F(AnalyticsService, AnUnusableTableOrFileStartsAfreshWithoutTouchingTheStore) {
    const auto notADatabase = [](AnalyticsService& t) {
        std::ofstream(t.File(), std::ios::binary) << std::string(8192, '\x5a');
    };
    struct Row {
        const char* what;
        std::function<void(AnalyticsService&)> spoil;
        bool withStore;      // the store opened the file first, as the game does
        bool storeIntact;    // the file was a database: the store's values are there after
        std::size_t pending; // events held after the spoiling and one more
        std::size_t sent;    // of them, those that can be read
        bool durable;        // a fresh start in the file, else in memory for the run
        const char* logLine; // the analytics service's one line, sending included; none when null
    };
    const Row rows[] = {
        {"a table of another shape under its name",
         [](AnalyticsService& t) {
             Exec(t.File(),
                  "CREATE TABLE analytics_events (what TEXT); INSERT INTO analytics_events VALUES ('x')");
         },
         true, true, 1, 1, true, "its columns are not the events table's); started a fresh one"},
        {"rows edited by hand",
         [](AnalyticsService& t) {
             t.Open();
             t.Level(1);
             t.service_.reset();
             Exec(t.File(), "INSERT INTO analytics_events (time, name, parameters) VALUES "
                            "(1, 'level_start', 'not json'), (2, '', '[]'), "
                            "(3, 'level_end', '[{\"name\": \"success\", \"value\": 1.5}]'), "
                            "('later', 'level_end', '[]')");
             t.Open();
             t.Level(2);
         },
         true, true, 7, 3, true, "4 stored events in"},
        {"the table dropped while the game runs",
         [](AnalyticsService& t) {
             t.Open();
             t.Level(1);
             Exec(t.File(), "DROP TABLE analytics_events");
             t.Level(2);
             t.service_->Pump(t.t_);
         },
         true, true, 2, 2, true,
         "no such table: analytics_events); started a fresh one, 1 unsent events are lost"},
        {"a file that is not a database, moved aside by the store", notADatabase, true, false, 1, 1, true,
         nullptr},
        {"a file that is not a database, with no store to move it", notADatabase, false, false, 1, 1, false,
         "(file is not a database); events are kept in memory for this run only"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        service_.reset();
        store_.reset();
        SetCollector("");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Log::Clear();
        if (row.withStore) {
            OpenStore();
            store_->SetInt("Gold", 350);
            store_.reset();
        }
        row.spoil(*this);
        service_.reset();
        const std::string bytesBefore = ReadBytes(File());
        if (row.withStore) OpenStore();
        Open();
        service_->Pump(t_);
        Level(3);
        service_->Pump(t_);

        EXPECT_EQ(service_->Durable(), row.durable);
        EXPECT_EQ(service_->Pending(), row.pending);
        if (row.storeIntact) {
            EXPECT_EQ(store_->GetInt("Gold"), 350);
        }
        if (!row.withStore) {
            EXPECT_EQ(ReadBytes(File()), bytesBefore) << "the store's file is not ours to change";
        }
        if (row.durable) {
            Open();
            EXPECT_EQ(service_->Pending(), row.pending);
        }
        // What can be read still goes out; unreadable rows are dropped on the way.
        const std::size_t requests = server_ ? server_->CountOf(kCollect) : 0;
        Collect();
        ASSERT_TRUE(Drain());
        EXPECT_EQ(Received(requests).size(), row.sent);
        EXPECT_EQ(ReceivedLevels(requests).back(), 3);
        std::string lines;
        for (const std::string& line : Log::Lines())
            lines += line + "\n";
        EXPECT_EQ(Log::Count("analytics:"), row.logLine ? 1u : 0u) << lines;
        if (row.logLine) {
            EXPECT_TRUE(Log::Contains(row.logLine)) << lines;
        }
    }
}

// The game's own session: events from the scene reach the collector, and those of a run without one are sent
// by the next run that has it.
TEST_F(AnalyticsService, TheGameSessionKeepsAndSendsTheGamesEvents) {
    services_.http = nullptr;
    http_.reset();
    app::SessionConfig config;
    config.dataDir = dir_;
    config.device = *app::ParseDeviceProfile("phone");
    config.seed = 1;
    {
        app::GameSession session(config);
        session.Step();
        ASSERT_NE(session.services().analytics, nullptr);
        session.game()->GameStart();
        session.StepFrames(3);
    }

    server_ = std::make_unique<LoopbackServer>();
    Collect();
    config.build.collectorAddress = options_.collectorAddress;
    app::GameSession session(config);
    const auto levelStarts = [&] {
        std::size_t n = 0;
        for (const json& e : Received())
            n += e["name"] == "level_start" &&
                 e["parameters"][0] == json({{"name", "level_name"}, {"value", 1}});
        return n;
    };
    for (int i = 0; i < kMaxPumps && levelStarts() < 1; ++i) {
        session.Step();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(levelStarts(), 1u);
}

} // namespace
} // namespace vx::platform
