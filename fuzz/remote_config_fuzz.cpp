// The remote configuration document as a server might send it, whatever it holds: fetched, activated and read
// key by key as text and as an integer, never a crash, and a corrupt stored record is survived too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/http.h"
#include "platform/local/local_remote_config.h"
#include "platform/log.h"
#include "platform/testing/memory_key_value_store.h"

namespace {

// Answers every request with the fuzzer's bytes as a 200.
class OneAnswer final : public vx::platform::Http {
public:
    explicit OneAnswer(std::string body) : _body(std::move(body)) {}
    vx::platform::HttpRequestId Start(vx::platform::HttpRequest, Done done) override {
        _pending.push_back(std::move(done));
        return ++_next;
    }
    bool Cancel(vx::platform::HttpRequestId) override { return false; }
    std::size_t pending() const override { return _pending.size(); }
    void Answer() {
        auto pending = std::move(_pending);
        _pending.clear();
        for (auto& done : pending) {
            vx::platform::HttpResponse r;
            r.status = 200;
            r.body = _body;
            done(r);
        }
    }

private:
    std::string _body;
    std::vector<Done> _pending;
    vx::platform::HttpRequestId _next = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vx::Log::SetEcho(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    vx::platform::MemoryKeyValueStore store;
    OneAnswer http(text);
    vx::platform::LocalRemoteConfig::Options options;
    options.servicesBase = "https://services.example";
    {
        vx::platform::LocalRemoteConfig remote(store, &http, options);
        remote.FetchAsync(std::chrono::seconds(0));
        for (int i = 0; i < 3; ++i) {
            remote.Pump(i);
            http.Answer();
        }
        remote.Activate();
        for (const std::string& key : remote.Keys()) {
            vx::platform::ConfigValue v = remote.GetValue(key);
            (void)v.text.size();
            (void)v.whole;
        }
        (void)remote.GetValue("PlanetSugar");
    }
    // What it stored must be read back by the next run without trouble; and so must the raw text itself.
    vx::platform::LocalRemoteConfig again(store, &http, options);
    (void)again.GetValue("CrossMarketing");
    store.SetString(vx::platform::LocalRemoteConfig::kStoreKey, text);
    vx::platform::LocalRemoteConfig garbage(store, &http, options);
    (void)garbage.Keys();
    return 0;
}
