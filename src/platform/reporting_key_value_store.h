#pragma once
// A store that tells an observer about every write once it is durable: the trace that a crash test compares
// with what it finds on disk after killing the process. A write that waits for a busy file is told about
// when the pump has written it, after the writes before it and in their order.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>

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
        Written(key, std::to_string(value));
    }
    std::string GetString(std::string_view key, std::string_view defaultValue) override {
        return _inner->GetString(key, defaultValue);
    }
    void SetString(std::string_view key, std::string_view value) override {
        _inner->SetString(key, value);
        Written(key, "\"" + std::string(value) + "\"");
    }
    bool HasKey(std::string_view key) override { return _inner->HasKey(key); }
    void DeleteKey(std::string_view key) override {
        _inner->DeleteKey(key);
        Written(key, {});
    }
    std::vector<std::string> Keys(std::string_view prefix) override { return _inner->Keys(prefix); }
    bool WritesWaiting() const override { return _inner->WritesWaiting(); }
    void Pump(double realSeconds) override {
        _inner->Pump(realSeconds);
        if (!_inner->WritesWaiting()) TellWaiting();
    }

private:
    void Written(std::string_view key, std::string value) {
        _waiting.emplace_back(std::string(key), std::move(value));
        if (!_inner->WritesWaiting()) TellWaiting();
    }
    void TellWaiting() {
        while (!_waiting.empty()) {
            const auto [key, value] = std::move(_waiting.front());
            _waiting.pop_front();
            _observer(key, value);
        }
    }

    std::unique_ptr<KeyValueStore> _inner;
    Observer _observer;
    std::deque<std::pair<std::string, std::string>> _waiting; // written, not yet durable
};

} // namespace vx::platform
