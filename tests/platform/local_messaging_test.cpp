// Push messaging from the services address against a real server on the loopback: the registration token
// (the same across runs, never in the log) and messages delivered once each, by their id.

#include "platform/local/local_messaging.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/curl/curl_http.h"
#include "platform/log.h"
#include "platform/testing/memory_key_value_store.h"
#include "support/loopback_server.h"

namespace vx::platform {
namespace {

using vx::testing::LoopbackServer;
using namespace std::chrono_literals;

// Drives LocalMessaging over real HTTP and checks what its subscribers hear. The fixture owns a
// loopback server, an HTTP client and a store that outlive the service, so Open() can replace the
// service and stand for a restart with the same remembered state. A test puts a document on the
// server, subscribes, then calls PollAt with an invented clock reading, which lets the service ask
// and pumps the client until the answer is in. Received messages collect in received_, so checks
// on them come after a PollAt.
constexpr const char* kPath = "/vexilor/messages.json";
// At a millisecond of sleep per pass this is at least twenty seconds; it turns a lost answer into
// a failed test instead of a hang.
constexpr int kMaxPumps = 20000;
// Seconds on the clock handed to Pump, not real ones: tests step over an interval by passing a
// larger number.
constexpr double kPoll = 600;

class MessagingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Open();
    }
    void TearDown() override {
        messaging_.reset();
        Log::SetEcho(true);
    }
    // The old service goes before the new one is built on the same store and client. Its
    // subscriptions end with it, so a test has to subscribe again after each Open().
    void Open() {
        messaging_.reset();
        LocalMessaging::Options options;
        options.servicesBase = server_.BaseUrl();
        options.pollSeconds = kPoll;
        messaging_ = std::make_unique<LocalMessaging>(store_, &http_, options);
    }
    // received_ is not emptied by Open(), so its size counts deliveries over several runs.
    void ListenForMessages() {
        messaging_->SubscribeMessageReceived(
            [this](Messaging&, const MessageReceivedEventArgs& e) { received_.push_back(e.message); });
    }
    // Pumps at the real time `at` until the server has answered `asks` requests for messages in all (or
    // more: the HTTP client may try a dropped connection once more).
    void PollAt(double at, std::size_t asks) {
        // One pump of the service is enough to send a request that is due. The loop below pumps
        // just the client, so the service's time stays at `at`.
        messaging_->Pump(at);
        // Both conditions are needed: a request the server has counted may still have its answer
        // on the way. When no poll is due and the count is already met, the loop ends at once.
        for (int i = 0; i < kMaxPumps && (server_.CountOf(kPath) < asks || http_.pending() > 0); ++i) {
            http_.Pump(0);
            std::this_thread::sleep_for(1ms);
        }
        // A fatal assertion here leaves PollAt, not the test that called it.
        ASSERT_GE(server_.CountOf(kPath), asks);
        ASSERT_EQ(http_.pending(), 0u);
    }

    LoopbackServer server_;
    CurlHttp http_;
    MemoryKeyValueStore store_;
    // Declared after the client and the store it is given, so it would be destroyed before them
    // even without TearDown.
    std::unique_ptr<LocalMessaging> messaging_;
    std::vector<PushMessage> received_;
};

TEST_F(MessagingTest, TheTokenComesFromTheNextPumpStaysTheSameAcrossRunsAndIsNeverLogged) {
    std::vector<std::string> tokens;
    // The same handler is subscribed three times below, so tokens gains one entry for each
    // subscription, not for each pump.
    auto hear = [&tokens](Messaging&, const TokenReceivedEventArgs& t) { tokens.push_back(t.token); };
    messaging_->SubscribeTokenReceived(hear);
    EXPECT_TRUE(tokens.empty()) << "not inside the call that subscribed";
    messaging_->Pump(0);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_GE(tokens[0].size(), 32u);
    messaging_->Pump(1);
    EXPECT_EQ(tokens.size(), 1u) << "each handler hears a token once";

    // A later listener, and the next run, hear the same token.
    MessagingSubscription late = messaging_->SubscribeTokenReceived(hear);
    messaging_->Pump(2);
    Open();
    messaging_->SubscribeTokenReceived(hear);
    messaging_->Pump(0);
    // One from the first handler, one from the late one, one from the handler of the second run.
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1], tokens[0]);
    EXPECT_EQ(tokens[2], tokens[0]);
    EXPECT_FALSE(messaging_->Unsubscribe(late)) << "that subscription belonged to the last run";
    // The log was last cleared in SetUp, so these lines cover both runs.
    for (const std::string& line : Log::Lines())
        EXPECT_EQ(line.find(tokens[0]), std::string::npos) << line;
    EXPECT_EQ(server_.CountOf(kPath), 0u) << "nobody listens for messages";
}

TEST_F(MessagingTest, EachMessageIsDeliveredOnceByItsIdAcrossPollsAndRuns) {
    // The entry without an id sits between two good ones: skipping it must not end the reading of
    // the list. The level is a JSON number and arrives as the text "12".
    server_.Put(kPath, R"({"messages": [
        {"id": "m1", "from": "vexilor-news", "data": {"level": 12, "theme": "mars"},
         "notification": {"title": "New skins", "body": "Mars is open"}},
        {"from": "nobody"},
        {"id": "m2", "from": "vexilor-events"}]})");
    ListenForMessages();
    PollAt(0, 1);
    ASSERT_EQ(received_.size(), 2u);
    EXPECT_EQ(received_[0].messageId, "m1");
    EXPECT_EQ(received_[0].from, "vexilor-news");
    EXPECT_EQ(received_[0].data.at("level"), "12");
    EXPECT_EQ(received_[0].data.at("theme"), "mars");
    EXPECT_EQ(received_[0].notificationTitle, "New skins");
    EXPECT_EQ(received_[0].notificationBody, "Mars is open");
    EXPECT_EQ(received_[1].from, "vexilor-events");
    EXPECT_EQ(Log::Count("messaging:"), 1u) << "the message without an id";

    // Not again before the poll interval; at it, only what is new.
    PollAt(kPoll / 2, 1);
    EXPECT_EQ(server_.CountOf(kPath), 1u);
    // m1 is known and m3 is new, so one message is added to the two already received.
    server_.Put(kPath, R"({"messages": [{"id": "m1", "from": "vexilor-news"}, {"id": "m3", "from": "x"}]})");
    PollAt(kPoll + 1, 2);
    ASSERT_EQ(received_.size(), 3u);
    EXPECT_EQ(received_[2].messageId, "m3");

    Open();
    ListenForMessages();
    // A new service polls at once, even at time 0: this is the third request. Both ids in the
    // document were remembered in store_, so nothing is added.
    PollAt(0, 3);
    EXPECT_EQ(received_.size(), 3u) << "a restart delivers nothing twice";
}

TEST_F(MessagingTest, EveryMessageOfALargeDocumentIsDeliveredOnceOverManyPollsAndRuns) {
    // A document of 250 messages, and one as full of messages as the size cap allows (the shortest ids);
    // then a newer document that keeps the later half of them and adds a quarter as many new ones: the
    // kept ones still come only once, whatever the new ones push out.
    auto document = [](int first, int count, bool shortest) {
        std::string doc = R"({"messages":[)";
        for (int i = first; i < first + count; ++i) {
            if (i > first) doc += ",";
            doc += shortest ? R"({"id":")" + std::to_string(i) + R"("})"
                            : R"({"id":"spring-)" + std::to_string(i) + R"(","from":"vexilor"})";
        }
        return doc + "]}";
    };
    // Grows until one more message would pass the cap, so document(0, full) is the largest that
    // still fits.
    int full = 0;
    while (document(0, full + 1, true).size() <= LocalMessaging::kMaxDocumentBytes)
        ++full;
    struct Case {
        const char* name;
        int count;
        bool shortest;
    };
    for (const Case& c : {Case{"250 messages", 250, false}, Case{"a full document", full, true}}) {
        SCOPED_TRACE(c.name);
        store_ = MemoryKeyValueStore();
        received_.clear();
        Open();
        ListenForMessages();
        server_.Put(kPath, document(0, c.count, c.shortest));
        double at = 0;
        // Four polls of an unchanged document, at 0, 601, 1202 and 1803; `at` ends at 2404 for the
        // poll after the restart.
        for (int poll = 0; poll < 4; ++poll, at += kPoll + 1)
            PollAt(at, server_.CountOf(kPath) + 1);
        Open(); // a restart remembers as much
        ListenForMessages();
        PollAt(at, server_.CountOf(kPath) + 1);
        EXPECT_EQ(received_.size(), static_cast<std::size_t>(c.count));

        // For 250 messages this is 187 of them, ids 125 to 311: 125 already delivered and 62 new,
        // so 312 in all.
        server_.Put(kPath, document(c.count / 2, c.count - c.count / 2 + c.count / 4, c.shortest));
        for (int poll = 0; poll < 3; ++poll)
            PollAt(at += kPoll + 1, server_.CountOf(kPath) + 1);
        // The count alone could hide one message lost and another doubled; distinct ids rule that
        // out.
        std::set<std::string> ids;
        for (const PushMessage& m : received_)
            ids.insert(m.messageId);
        EXPECT_EQ(received_.size(), static_cast<std::size_t>(c.count + c.count / 4));
        EXPECT_EQ(ids.size(), received_.size()) << "a message came twice";
        // Ends the service before the next case assigns a new store over the one it was using.
        messaging_.reset();
    }
}

TEST_F(MessagingTest, NoDocumentMeansNoMessagesAndABadOneIsOneLogLine) {
    ListenForMessages();
    PollAt(0, 1);
    EXPECT_TRUE(received_.empty());
    EXPECT_EQ(Log::Count("messaging:"), 0u) << "a services address without messages is normal";

    const LoopbackServer::Fault faults[] = {LoopbackServer::Garbage(), LoopbackServer::Status(500),
                                            LoopbackServer::Dropped()};
    // Polls at 600, 1200 and 1800, exactly one interval apart: a poll is due at the interval
    // itself, not just after it.
    int poll = 1;
    for (const LoopbackServer::Fault& fault : faults) {
        server_.SetFault(kPath, fault);
        Log::Clear();
        PollAt(kPoll * poll++, server_.CountOf(kPath) + 1);
        EXPECT_TRUE(received_.empty());
        EXPECT_EQ(Log::Count("messaging:"), 1u);
    }
}

TEST_F(MessagingTest, AnEndedSubscriptionHearsNothing) {
    server_.Put(kPath, R"({"messages": [{"id": "m1", "from": "a"}]})");
    int heard = 0;
    MessagingSubscription s = messaging_->SubscribeMessageReceived(
        [&heard](Messaging&, const MessageReceivedEventArgs&) { ++heard; });
    // A second listener keeps the poll going; with no listener the service would send no request
    // and PollAt would fail.
    ListenForMessages();
    EXPECT_TRUE(messaging_->Unsubscribe(s));
    EXPECT_FALSE(messaging_->Unsubscribe(s));
    PollAt(0, 1);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(received_.size(), 1u);
}

} // namespace
} // namespace vx::platform
