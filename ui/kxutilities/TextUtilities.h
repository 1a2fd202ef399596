#pragma once

// The general text utilities: number and text conversions, random strings, localised
// text with an English fallback, byte counts and dates as text. Each operation stands
// alone and keeps no state.

#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumigra::kx {

// A decimal integer: an optional sign, then ASCII digits only, fitting 64 bits; else nullopt.
std::optional<std::int64_t> intValue(std::string_view text);
std::string stringValue(std::int64_t value);
inline double doubleValue(std::int64_t value) { return static_cast<double>(value); }
inline float floatValue(std::int64_t value) { return static_cast<float>(value); }
inline float floatValue(double value) { return static_cast<float>(value); }

enum class RandomType { full = 0, onlyLetters = 1, onlyLowercasedLetters = 2, onlyUppercasedLetters = 3 };

// `length` characters drawn uniformly from the alphabet of `type` (no modulo bias);
// a negative length gives the empty string.
std::string randomString(std::int64_t length, RandomType type);

// The main bundle's text for the key; when there is none and the first preferred
// language is not exactly "en", the English table's text.
std::string localizedWithFallback(const std::string& key);
// The same for a format: the translation filled with the arguments ("%@", "%1$@", "%%");
// the English table is asked only when the filled text equals the key.
std::string localizedWithFallback(const std::string& key, const std::vector<std::string>& arguments);

// printf-style filling of "%@" / "%n$@" / "%%" with text arguments.
std::string formatWithArguments(const std::string& format, const std::vector<std::string>& arguments);

// The byte count in megabytes / kilobytes (decimal units, as file sizes are shown),
// with "." as the decimal mark whatever the locale writes.
std::string sizeInMegabytes(const platform::Data& data);
std::string sizeInKilobytes(const platform::Data& data);

// The date as text with a date-format pattern ("yyyy-MM-dd HH-mm-ss"), in the current
// locale and time zone.
std::string formattedDate(const platform::Date& date, const std::string& pattern);

}  // namespace lumigra::kx
