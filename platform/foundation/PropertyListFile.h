#pragma once

// Property-list files: read XML or binary property lists into Values, write XML (or
// binary) atomically. Failures come back as errors of the platform's domain with the
// file path in the user info; nothing is thrown.
//
//   ErrorPtr error;
//   auto list = readPropertyListFile(path, &error);      // nullopt on failure
//   if (!writePropertyListFile(path, value, &error)) ...

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace lumigra::platform {

enum class PropertyListFormat { Xml, Binary };

// Error codes of the platform's domain used for file and property-list failures.
namespace FileErrorCode {
constexpr long ReadUnknown = 256;
constexpr long ReadNoSuchFile = 260;
constexpr long WriteUnknown = 512;
constexpr long WriteOutOfSpace = 640;
constexpr long PropertyListReadCorrupt = 3840;
constexpr long PropertyListWriteInvalid = 3851;
}  // namespace FileErrorCode

// Parses XML or binary bytes (the format is detected). Dates, data, integers (64-bit
// signed), reals, booleans, strings, arrays and dictionaries are supported.
std::optional<Value> parsePropertyList(std::string_view bytes, ErrorPtr* error = nullptr,
                                       PropertyListFormat* format = nullptr);

// Serialises a value; null values inside arrays and dictionaries are left out, since
// property lists cannot hold them. A null root gives an empty result and an error.
std::string serializePropertyList(const Value& value, PropertyListFormat format = PropertyListFormat::Xml,
                                  ErrorPtr* error = nullptr);

std::optional<Value> readPropertyListFile(const std::string& path, ErrorPtr* error = nullptr,
                                          PropertyListFormat* format = nullptr);

bool writePropertyListFile(const std::string& path, const Value& value, ErrorPtr* error = nullptr,
                           PropertyListFormat format = PropertyListFormat::Xml);

// Reads a whole file; nullopt with an error when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path, ErrorPtr* error = nullptr);

// An error of the platform's domain for a failed file operation (errno given).
ErrorPtr fileError(long code, const std::string& path, int errnoValue, const std::string& what);

}  // namespace lumigra::platform
