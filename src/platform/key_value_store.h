#pragma once
// The key-value store: 32-bit integers and texts under string keys. A missing key reads as the caller's
// default. A write is durable when the call returns, unless the file cannot take it now (another program
// holds it, the disk refuses): then it is kept in memory, reads back as written, and is made durable by a
// later pump, all waiting writes at once, without ever waiting for the file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pumped.h"

namespace vx::platform {

class KeyValueStore : public Pumped {
public:
    virtual ~KeyValueStore() = default;

    virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    // Every key that starts with `prefix`, in order.
    virtual std::vector<std::string> Keys(std::string_view prefix) = 0;

    // True while some write is only in memory, waiting for the file.
    virtual bool WritesWaiting() const { return false; }
    // Tries the waiting writes again when it is time.
    void Pump(double) override {}
};

// The keys of an ordered map that start with `prefix`: the stores' Keys().
template <class Map> std::vector<std::string> KeysWithPrefix(const Map& values, std::string_view prefix) {
    std::vector<std::string> keys;
    for (auto it = values.lower_bound(prefix); it != values.end() && it->first.starts_with(prefix); ++it)
        keys.push_back(it->first);
    return keys;
}

} // namespace vx::platform
