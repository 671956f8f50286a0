/*
 * Pump drives the work: it hands the token to handlers that have not heard it, then starts a poll
 * when someone listens for messages, none is in flight and the interval has passed. The answer
 * comes back through the HTTP callback into Received, which filters the list against `_delivered`,
 * saves the ids and then calls the handlers. `_delivered` runs from oldest to newest and is what
 * keeps a message from being repeated, also across runs.
 */
#include "platform/local/local_messaging.h"

#include <algorithm>
#include <random>
#include <string_view>
#include <unordered_set>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/json_text.h"
#include "platform/log.h"

namespace vx::platform {

namespace {

using json = nlohmann::json;

std::string Text(const json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string NewToken() {
    // Unguessable enough to name one device to its publisher; not a secret of the game.
    std::random_device device;
    std::mt19937_64 random((static_cast<uint64_t>(device()) << 32) ^ device());
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string token;
    // Four draws of 64 bits, 16 hex digits each, make a token of 64 characters.
    for (int i = 0; i < 4; ++i) {
        uint64_t bits = random();
        for (int d = 0; d < 16; ++d, bits >>= 4)
            token.push_back(kDigits[bits & 0xF]);
    }
    return token;
}

} // namespace

LocalMessaging::LocalMessaging(KeyValueStore& store, Http* http, Options options)
    : _store(store), _http(http), _options(std::move(options)) {
    Load();
}

LocalMessaging::~LocalMessaging() {
    // The callback captures `this`, so a poll still in flight must not outlive the object.
    if (_polling && _http) _http->Cancel(_polling);
}

void LocalMessaging::Load() {
    const json record = LoadStoredObject(_store, kStoreKey, "messaging", "registering afresh");
    if (!record.is_object()) return;
    _token = Text(record, "token");
    if (auto it = record.find("delivered"); it != record.end() && it->is_array())
        for (const json& id : *it)
            if (id.is_string()) _delivered.push_back(id.get<std::string>());
    // With nothing offered, this just trims a stored list to the limits.
    Remember({});
}

void LocalMessaging::Remember(const std::vector<std::string>& offered) {
    // The ids the document offers now move to the newest end, so that only ids it no longer offers are
    // forgotten: a forgotten id that is still offered would be delivered again.
    if (!offered.empty()) {
        const std::unordered_set<std::string_view> now(offered.begin(), offered.end());
        std::deque<std::string> kept;
        // With a, b, c remembered and b, d offered, the list becomes a, c, b, d: the forgettable
        // ids come first, where the trimming below starts.
        for (std::string& id : _delivered)
            if (!now.count(id)) kept.push_back(std::move(id));
        std::unordered_set<std::string_view> added;
        for (const std::string& id : offered)
            if (added.insert(id).second) kept.push_back(id);
        _delivered = std::move(kept);
    }
    std::size_t bytes = 0;
    for (const std::string& id : _delivered)
        bytes += id.size();
    // Either limit can force ids out, and an offered id goes only after those no longer offered.
    while (!_delivered.empty() && (_delivered.size() > kMaxRemembered || bytes > kMaxRememberedBytes)) {
        bytes -= _delivered.front().size();
        _delivered.pop_front();
    }
}

void LocalMessaging::Save() {
    json record = {{"token", _token}, {"delivered", json::array()}};
    for (const std::string& id : _delivered)
        record["delivered"].push_back(id);
    _store.SetString(kStoreKey, record.dump());
}

const std::string& LocalMessaging::Token() {
    if (_token.empty()) {
        _token = NewToken();
        // Saved as soon as it is made, or the next run would make another token.
        Save();
    }
    return _token;
}

MessagingSubscription LocalMessaging::SubscribeTokenReceived(TokenHandler handler) {
    const MessagingSubscription id = _nextId++;
    _tokenHandlers.push_back({id, std::move(handler)});
    return id;
}

MessagingSubscription LocalMessaging::SubscribeMessageReceived(MessageHandler handler) {
    const MessagingSubscription id = _nextId++;
    _messageHandlers.push_back({id, std::move(handler)});
    return id;
}

bool LocalMessaging::Unsubscribe(MessagingSubscription subscription) {
    auto drop = [subscription](auto& list) {
        const std::size_t before = list.size();
        std::erase_if(list, [subscription](const auto& e) { return e.id == subscription; });
        return list.size() != before;
    };
    // Both lists draw their ids from one counter, so an id is in one of them at most and the
    // search can stop at the first hit.
    return drop(_tokenHandlers) || drop(_messageHandlers);
}

bool LocalMessaging::Subscribed(MessagingSubscription id) const {
    auto has = [id](const auto& list) {
        return std::any_of(list.begin(), list.end(), [id](const auto& e) { return e.id == id; });
    };
    return has(_tokenHandlers) || has(_messageHandlers);
}

void LocalMessaging::Pump(double realSeconds) {
    // Each token handler hears the token once; a handler may subscribe or unsubscribe others meanwhile.
    std::vector<std::pair<MessagingSubscription, TokenHandler>> hear;
    for (auto& e : _tokenHandlers)
        if (!e.heardToken) {
            // Marked before the handler runs, and copied with its id, because a handler may change
            // `_tokenHandlers` while the calls below are made.
            e.heardToken = true;
            hear.emplace_back(e.id, e.handler);
        }
    if (!hear.empty()) {
        const TokenReceivedEventArgs args{Token()};
        // An earlier handler in this loop may have unsubscribed this one, so its id is looked up
        // again.
        for (auto& [id, handler] : hear)
            if (Subscribed(id) && handler) handler(*this, args);
    }
    // `_polled` lets the first poll go at once; `_lastPoll` starts at 0 and would otherwise hold
    // it back until the clock reached `pollSeconds`.
    if (!_messageHandlers.empty() && !_polling &&
        (!_polled || realSeconds - _lastPoll >= _options.pollSeconds))
        Poll(realSeconds);
}

void LocalMessaging::Poll(double now) {
    // Noted before the request, so that a failed poll also waits the full interval before the next
    // one.
    _polled = true;
    _lastPoll = now;
    if (!_http) return;
    HttpRequest request = HttpRequest::Get(MessagesUrl());
    request.timeoutSeconds = _options.timeoutSeconds;
    request.connectTimeoutSeconds = std::min(_options.timeoutSeconds, request.connectTimeoutSeconds);
    request.maxResponseBytes = kMaxDocumentBytes;
    _polling = _http->Start(std::move(request), [this](HttpResponse response) {
        // Cleared first: the request is over, so the destructor has nothing to cancel and a later
        // Pump may poll again.
        _polling = 0;
        Received(response);
    });
}

void LocalMessaging::Received(const HttpResponse& response) {
    const std::string url = MessagesUrl();
    if (response.error == HttpError::None && response.status == 404) return; // nothing offered
    // The listeners may have left while the request ran. Returning before the ids are remembered
    // leaves these messages to be delivered later.
    if (_messageHandlers.empty()) return; // asked again when someone listens
    if (response.error != HttpError::None) {
        Log::Warning("messaging: asking " + url + " for messages failed (" + HttpErrorName(response.error) +
                     ": " + response.message + ")");
        return;
    }
    if (!response.ok()) {
        Log::Warning("messaging: " + url + " answered " + std::to_string(response.status));
        return;
    }
    const json doc = ParseJson(response.body);
    auto list = doc.is_object() ? doc.find("messages") : doc.end();
    if (doc.is_discarded() || !doc.is_object() || list == doc.end() || !list->is_array()) {
        Log::Warning("messaging: " + url + " holds no list of messages");
        return;
    }
    std::vector<PushMessage> fresh;
    std::vector<std::string> offered;
    // A working copy that also takes in the ids of this document, so that an id listed twice in it
    // is delivered once.
    std::unordered_set<std::string> delivered(_delivered.begin(), _delivered.end());
    std::size_t unreadable = 0;
    for (const json& m : *list) {
        const std::string id = m.is_object() ? Text(m, "id") : std::string();
        if (id.empty()) {
            ++unreadable;
            continue;
        }
        // Ids already delivered are collected too, since Remember must move them to the newest
        // end.
        offered.push_back(id);
        if (!delivered.insert(id).second) continue;
        PushMessage message;
        message.messageId = id;
        message.from = Text(m, "from");
        // Values that are not strings are passed on as their JSON text: 3 becomes "3" and an
        // object its compact form.
        if (auto data = m.find("data"); data != m.end() && data->is_object())
            for (auto it = data->begin(); it != data->end(); ++it)
                message.data[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
        if (auto note = m.find("notification"); note != m.end() && note->is_object()) {
            message.notificationTitle = Text(*note, "title");
            message.notificationBody = Text(*note, "body");
        }
        fresh.push_back(std::move(message));
    }
    Remember(offered);
    if (unreadable)
        Log::Warning("messaging: " + std::to_string(unreadable) + " message(s) without an id at " + url +
                     " skipped");
    if (fresh.empty()) return;
    // Saved before the handlers run: a crash in one of them loses messages rather than delivering
    // them again in the next run.
    Save();
    // Copied because a handler may subscribe others; one added during the delivery does not get
    // these messages.
    std::vector<std::pair<MessagingSubscription, MessageHandler>> handlers;
    for (const auto& e : _messageHandlers)
        handlers.emplace_back(e.id, e.handler);
    for (const PushMessage& message : fresh) {
        const MessageReceivedEventArgs args{message};
        for (auto& [id, handler] : handlers)
            if (Subscribed(id) && handler) handler(*this, args);
    }
}

} // namespace vx::platform
