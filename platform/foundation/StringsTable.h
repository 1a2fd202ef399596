#pragma once

// Strings tables: the "key" = "value"; files of a localisation folder (UTF-8, or UTF-16
// with a byte-order mark), with /* */ and // comments and the escapes \" \\ \n \t \r
// \Uxxxx. A table written as an XML or binary property-list dictionary is read too.

#include "platform/foundation/Error.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lumigra::platform {

using StringsTable = std::map<std::string, std::string>;

// nullopt with an error naming the line when the text is malformed.
std::optional<StringsTable> parseStringsTable(std::string_view bytes, ErrorPtr* error = nullptr);

}  // namespace lumigra::platform
