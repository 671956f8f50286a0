#pragma once
// The key-value store: 32-bit integers and texts under string keys. A missing key reads as the caller's
// default. Every write is durable before the call returns.

#include <cstdint>
#include <string>
#include <string_view>

namespace vx::platform {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
};

} // namespace vx::platform
