// The remote configuration document as a server might send it, whatever it holds: fetched, activated and read
// key by key as text and as an integer, never a crash, and a corrupt stored record is survived too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/http.h"
#include "platform/local/local_remote_config.h"
#include "platform/log.h"
#include "platform/testing/memory_key_value_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vx::Log::SetEcho(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    vx::platform::MemoryKeyValueStore store;
    vx::fuzz::OneAnswer http(text);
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
