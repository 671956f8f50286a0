#pragma once
// A key-value store that lives in a map: for tests, which want the real store's answers without a file.
// It counts writes, so that a test can tell "stored again" from "left alone".

#include "platform/key_value_store.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace vx::platform {

class MemoryKeyValueStore final : public KeyValueStore {
public:
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) override;
    void SetInt(std::string_view key, int32_t value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) override;
    void DeleteKey(std::string_view key) override;
    std::vector<std::string> Keys(std::string_view prefix) override {
        return KeysWithPrefix(_values, prefix);
    }

    // Set and Delete calls so far, whether or not they changed anything.
    std::size_t WriteCount() const { return _writeCount; }

private:
    std::map<std::string, std::variant<int32_t, std::string>, std::less<>> _values;
    std::size_t _writeCount = 0;
};

} // namespace vx::platform
