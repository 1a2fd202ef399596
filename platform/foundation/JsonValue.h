#pragma once

// JSON text to and from property-list values, for the services that speak JSON. Objects
// become dictionaries, arrays arrays, whole numbers integers, other numbers reals, null
// the null value. Writing turns dates into ISO 8601 text and data into base64.

#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace lumigra::platform {

// The value of a JSON document (an object or an array); nullopt with the parser's reason
// in `error` when the text is not one.
std::optional<Value> valueFromJson(const std::string& text, std::string* error = nullptr);
// Compact JSON of a value: an object for a dictionary, an array for an array, a bare
// JSON value otherwise (`jsonFromValue(Value(3))` is "3").
std::string jsonFromValue(const Value& value);

}  // namespace lumigra::platform
