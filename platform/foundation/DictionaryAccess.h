#pragma once

// Reading a property-list dictionary entry by key, for the readers of built-in lists and
// stored records: the value when the key is there, the text when it holds one.

#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace lumigra::platform {

inline const Value* valueForKey(const Dictionary& dictionary, const std::string& key) {
    auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : &found->second;
}

inline std::optional<std::string> stringForKey(const Dictionary& dictionary, const std::string& key) {
    const Value* value = valueForKey(dictionary, key);
    return value && value->isString() ? std::optional<std::string>(*value->asString()) : std::nullopt;
}

}  // namespace lumigra::platform
