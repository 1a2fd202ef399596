#pragma once

// A property-list dictionary as compact JSON (keys in sorted order, so the same dictionary
// always gives the same text) encoded in base64: the identity of a pattern definition.

#include "platform/foundation/Value.h"

#include <string>

namespace lumigra {

std::string compactJSON(const platform::Value& value);
std::string patternIdentifierForPropertyList(const platform::Dictionary& list);

}  // namespace lumigra
