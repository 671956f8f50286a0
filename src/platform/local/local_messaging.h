#pragma once
// Push messaging from the services address. The first subscription registers the device: its token is made
// once and kept in the store, so that it stays the same across runs. While someone listens for messages, the
// service asks <services>/vexilor/messages.json for messages now and then and delivers each message once,
// by its id; a services address that offers no such document has no messages.
//
//   {"messages": [{"id": "spring-1", "from": "vexilor", "data": {"k": "v"},
//                  "notification": {"title": "...", "body": "..."}}]}
//
// Not thread-safe: the main loop owns it and pumps it once per frame.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http.h"
#include "platform/key_value_store.h"
#include "platform/messaging.h"
#include "platform/services.h"

namespace vx::platform {

class LocalMessaging final : public Messaging, public Pumped {
public:
    static constexpr std::string_view kMessagesPath = "/vexilor/messages.json";
    // The store key of the service's record: the token and the ids of the messages delivered.
    static constexpr std::string_view kStoreKey = "LocalMessaging";
    static constexpr std::size_t kMaxDocumentBytes = 64u << 10;
    // Delivered ids are remembered as long as the document offers them: as many ids, and as many bytes of
    // ids, as one document of the largest size can hold (its smallest message is {"id":"x"} and a comma).
    // Past that the oldest of those no longer offered go first.
    static constexpr std::size_t kMaxRemembered = kMaxDocumentBytes / 11 + 1;
    static constexpr std::size_t kMaxRememberedBytes = kMaxDocumentBytes;

    struct Options {
        std::string servicesBase;
        double pollSeconds = 15 * 60; // real time between two asks for messages
        double timeoutSeconds = 10;
    };

    // `http` must outlive this service (or be none: no message ever comes).
    LocalMessaging(KeyValueStore& store, Http* http, Options options);
    ~LocalMessaging() override;
    LocalMessaging(const LocalMessaging&) = delete;
    LocalMessaging& operator=(const LocalMessaging&) = delete;

    MessagingSubscription SubscribeTokenReceived(TokenHandler handler) override;
    MessagingSubscription SubscribeMessageReceived(MessageHandler handler) override;
    bool Unsubscribe(MessagingSubscription subscription) override;
    // Hands out the token and asks for messages when it is time.
    void Pump(double realSeconds) override;

    std::string MessagesUrl() const { return _options.servicesBase + std::string(kMessagesPath); }
    std::size_t subscriptions() const { return _tokenHandlers.size() + _messageHandlers.size(); }

private:
    template <class H> struct Entry {
        MessagingSubscription id = 0;
        H handler;
        bool heardToken = false; // token handlers only
    };
    void Load();
    void Save();
    const std::string& Token();
    void Poll(double now);
    void Received(const HttpResponse& response);
    void Remember(const std::vector<std::string>& offered);
    bool Subscribed(MessagingSubscription id) const;

    KeyValueStore& _store;
    Http* _http;
    Options _options;
    std::string _token;
    std::deque<std::string> _delivered;
    std::vector<Entry<TokenHandler>> _tokenHandlers;
    std::vector<Entry<MessageHandler>> _messageHandlers;
    MessagingSubscription _nextId = 1;
    HttpRequestId _polling = 0;
    bool _polled = false;
    double _lastPoll = 0;
};

} // namespace vx::platform
