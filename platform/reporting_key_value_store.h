#pragma once
// A store that tells an observer about every write once the write has returned, that is once it is durable:
// the trace that a crash test compares with what it finds on disk after killing the process.

#include <functional>
#include <memory>
#include <string>

#include "platform/key_value_store.h"

namespace vx::platform {

class ReportingKeyValueStore final : public KeyValueStore {
public:
    // `value` is the integer in decimal, or the text in double quotes; a deletion reports no value at all.
    using Observer = std::function<void(std::string_view key, std::string_view value)>;

    ReportingKeyValueStore(std::unique_ptr<KeyValueStore> inner, Observer observer)
        : _inner(std::move(inner)), _observer(std::move(observer)) {}

    int32_t GetInt(std::string_view key, int32_t defaultValue) override {
        return _inner->GetInt(key, defaultValue);
    }
    void SetInt(std::string_view key, int32_t value) override {
        _inner->SetInt(key, value);
        _observer(key, std::to_string(value));
    }
    std::string GetString(std::string_view key, std::string_view defaultValue) override {
        return _inner->GetString(key, defaultValue);
    }
    void SetString(std::string_view key, std::string_view value) override {
        _inner->SetString(key, value);
        _observer(key, "\"" + std::string(value) + "\"");
    }
    bool HasKey(std::string_view key) override { return _inner->HasKey(key); }
    void DeleteKey(std::string_view key) override {
        _inner->DeleteKey(key);
        _observer(key, {});
    }

private:
    std::unique_ptr<KeyValueStore> _inner;
    Observer _observer;
};

} // namespace vx::platform
