#pragma once

// Small readers shared by the help lists: a key's value with the list's default.

#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lumigra::help_list {

inline const platform::Value* find(const platform::Dictionary& list, const char* key) {
    auto it = list.find(key);
    return it == list.end() ? nullptr : &it->second;
}

inline std::optional<std::string> text(const platform::Dictionary& list, const char* key) {
    auto* v = find(list, key);
    return v && v->isString() ? std::optional<std::string>(*v->asString()) : std::nullopt;
}

inline bool flag(const platform::Dictionary& list, const char* key, bool absent) {
    auto* v = find(list, key);
    return v ? v->boolValue() : absent;
}

inline double number(const platform::Dictionary& list, const char* key, double absent) {
    auto* v = find(list, key);
    return v && v->isNumber() ? v->doubleValue() : absent;
}

// Counts are 32-bit in the list, widened with their sign.
inline std::int64_t count(const platform::Dictionary& list, const char* key, std::int64_t absent) {
    auto* v = find(list, key);
    if (!v || !v->isNumber()) return absent;
    return static_cast<std::int64_t>(static_cast<std::int32_t>(v->integerValue()));
}

// A dictionary under `key` of the list, or an empty one.
inline const platform::Dictionary& section(const platform::Dictionary& list, const char* key) {
    static const platform::Dictionary empty;
    auto* v = find(list, key);
    auto* d = v ? v->asDictionary() : nullptr;
    return d ? *d : empty;
}

}  // namespace lumigra::help_list
