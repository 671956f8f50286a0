#pragma once
// Push messaging: subscribing registers the device, the registration token arrives, then messages as the
// publisher sends them. Notifications come from the service's pump on the main loop.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace vx::platform {

struct TokenReceivedEventArgs {
    std::string token; // identifies this device to the publisher: never written to a log
};

struct PushMessage {
    std::string messageId;
    std::string from; // the sender
    std::map<std::string, std::string> data;
    std::string notificationTitle;
    std::string notificationBody;
};

struct MessageReceivedEventArgs {
    PushMessage message;
};

using MessagingSubscription = uint64_t; // never 0

class Messaging {
public:
    using TokenHandler = std::function<void(Messaging& sender, const TokenReceivedEventArgs&)>;
    using MessageHandler = std::function<void(Messaging& sender, const MessageReceivedEventArgs&)>;

    virtual ~Messaging() = default;
    // A token handler hears the current token from a later pump, and each new one after that.
    virtual MessagingSubscription SubscribeTokenReceived(TokenHandler handler) = 0;
    virtual MessagingSubscription SubscribeMessageReceived(MessageHandler handler) = 0;
    // False when the subscription is unknown or already ended.
    virtual bool Unsubscribe(MessagingSubscription subscription) = 0;
};

} // namespace vx::platform
