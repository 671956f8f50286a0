// The store with arbitrary keys and values: what is written reads back the same, in memory and after
// reopening.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "platform/log.h"
#include "platform/sqlite/sqlite_key_value_store.h"

namespace {

std::filesystem::path StoreFile() {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vexilor-fuzz-" + std::to_string(getpid()) + ".db");
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vx::Log::SetEcho(false);
    std::map<std::string, std::string> texts;
    std::map<std::string, int32_t> ints;
    {
        auto store = vx::platform::SqliteKeyValueStore::Open(StoreFile());
        // Records: [kind][key length][key][value length][value], lengths one byte each.
        for (size_t i = 0; i + 3 <= size;) {
            const uint8_t kind = data[i];
            const size_t keyLength = data[i + 1];
            if (i + 2 + keyLength + 1 > size) break;
            std::string key(reinterpret_cast<const char*>(data + i + 2), keyLength);
            const size_t valueLength = data[i + 2 + keyLength];
            const size_t at = i + 3 + keyLength;
            if (at + valueLength > size) break;
            std::string value(reinterpret_cast<const char*>(data + at), valueLength);
            i = at + valueLength;
            if (kind % 3 == 0) {
                store->SetString(key, value);
                texts[key] = value;
                ints.erase(key);
            } else if (kind % 3 == 1) {
                int32_t v = 0;
                for (char c : value)
                    v = static_cast<int32_t>(static_cast<uint32_t>(v) * 31u + static_cast<uint8_t>(c));
                store->SetInt(key, v);
                ints[key] = v;
                texts.erase(key);
            } else {
                store->DeleteKey(key);
                texts.erase(key);
                ints.erase(key);
            }
        }
        for (const auto& [k, v] : texts)
            if (store->GetString(k, "\x01missing") != v) __builtin_trap();
        for (const auto& [k, v] : ints)
            if (store->GetInt(k, ~v) != v) __builtin_trap();
    }
    {
        auto reopened = vx::platform::SqliteKeyValueStore::Open(StoreFile());
        for (const auto& [k, v] : texts)
            if (reopened->GetString(k, "\x01missing") != v) __builtin_trap();
        for (const auto& [k, v] : ints)
            if (reopened->GetInt(k, ~v) != v) __builtin_trap();
    }
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(StoreFile().string() + suffix, ec);
    return 0;
}
