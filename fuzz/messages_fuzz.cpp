// The push-messages document as a server might send it, and the stored record of delivered ids: every
// message is delivered at most once by its id across polls and a restart, and never without an id.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/local/local_messaging.h"
#include "platform/log.h"
#include "platform/testing/memory_key_value_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vx::platform;
    vx::Log::SetEcho(false);
    vx::Log::Clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    MemoryKeyValueStore store;
    vx::fuzz::OneAnswer http(text);
    LocalMessaging::Options options;
    options.servicesBase = "https://services.example";
    options.pollSeconds = 1;
    std::multiset<std::string> delivered;
    auto listen = [&](LocalMessaging& messaging) {
        messaging.SubscribeMessageReceived([&](Messaging&, const MessageReceivedEventArgs& e) {
            if (e.message.messageId.empty()) __builtin_trap();
            delivered.insert(e.message.messageId);
        });
    };
    for (int run = 0; run < 2; ++run) {
        LocalMessaging messaging(store, &http, options);
        listen(messaging);
        for (int poll = 0; poll < 3; ++poll) {
            messaging.Pump(10.0 * poll);
            http.Answer();
        }
    }
    for (const std::string& id : delivered)
        if (delivered.count(id) != 1) __builtin_trap();
    // The same bytes as the stored record.
    store.SetString(LocalMessaging::kStoreKey, text);
    LocalMessaging fromRecord(store, &http, options);
    listen(fromRecord);
    fromRecord.Pump(0);
    http.Answer();
    return 0;
}
