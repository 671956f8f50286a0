/*
 * Answers reads and writes from one ordered map whose entries hold either an integer or a string.
 * A read gives the stored value only when the key exists with the type asked for, while a write
 * replaces the entry whatever its type was.
 */
#include "platform/testing/memory_key_value_store.h"

namespace vx::platform {

int32_t MemoryKeyValueStore::GetInt(std::string_view key, int32_t defaultValue) {
    const auto found = _values.find(key);
    // An entry of the other type counts as absent: after SetString("n", "7"), GetInt("n", 3) gives
    // 3, not 7.
    const int32_t* value = found == _values.end() ? nullptr : std::get_if<int32_t>(&found->second);
    return value ? *value : defaultValue;
}

void MemoryKeyValueStore::SetInt(std::string_view key, int32_t value) {
    _values.insert_or_assign(std::string(key), value);
    ++_writeCount;
}

std::string MemoryKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) {
    const auto found = _values.find(key);
    const std::string* value = found == _values.end() ? nullptr : std::get_if<std::string>(&found->second);
    return value ? *value : std::string(defaultValue);
}

void MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
    _values.insert_or_assign(std::string(key), std::string(value));
    ++_writeCount;
}

bool MemoryKeyValueStore::HasKey(std::string_view key) {
    return _values.find(key) != _values.end();
}

void MemoryKeyValueStore::DeleteKey(std::string_view key) {
    if (const auto found = _values.find(key); found != _values.end()) _values.erase(found);
    ++_writeCount;
}

} // namespace vx::platform
