// The store's file as it may be found on disk (edited by hand, damaged, another program's): opened, read,
// written and opened again. Whatever the file held, the store never crashes, and a value it took while
// durable is read back by the next open (a damaged index once made the upsert add a second row, and the
// stale one won). With the first byte odd, the same bytes stand as the good copy too.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/log.h"
#include "platform/sqlite/sqlite_key_value_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vx::platform::SqliteKeyValueStore;
    vx::Log::SetEcho(false);
    vx::Log::Clear();
    const std::filesystem::path folder = vx::fuzz::FreshFolder("store_file");
    const std::filesystem::path file = folder / "vexilor.db";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary) << bytes;
    if (size > 0 && (data[0] & 1)) std::ofstream(folder / "vexilor.db.good", std::ios::binary) << bytes;

    bool durable = false;
    {
        auto store = SqliteKeyValueStore::Open(file, std::chrono::milliseconds(0));
        for (const std::string& key : store->Keys("")) {
            (void)store->GetInt(key, 0);
            (void)store->GetString(key, "");
        }
        durable = store->Durable();
        store->SetInt("Level", 16);
        store->SetString("Language", "tr");
        store->DeleteKey("Gold");
        if (store->GetInt("Level") != 16 || store->GetString("Language") != "tr" || store->HasKey("Gold"))
            __builtin_trap();
        store->Pump(1);
    }
    auto again = SqliteKeyValueStore::Open(file, std::chrono::milliseconds(0));
    if (durable && again->Durable() &&
        (again->GetInt("Level") != 16 || again->GetString("Language") != "tr" || again->HasKey("Gold")))
        __builtin_trap();
    return 0;
}
