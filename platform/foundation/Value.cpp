/*
 * Reads, prints and compares property-list values across their stored types. The number readings
 * come first: boolValue, integerValue and doubleValue try them and parse text only when the value
 * is not a number. Equality and ordering use them too, so numbers of different kinds compare by
 * amount. Containers are printed and compared by recursing into their elements.
 */
#include "platform/foundation/Value.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <sstream>

namespace lumigra::platform {

Date Date::now() {
    using namespace std::chrono;
    // The system clock counts from the Unix epoch; fromUnixSeconds then shifts the result to the
    // 2001 epoch.
    double unix = duration<double>(system_clock::now().time_since_epoch()).count();
    return fromUnixSeconds(unix);
}

std::optional<double> Value::numberAsDouble() const {
    if (auto b = asBool()) return *b ? 1.0 : 0.0;
    if (auto i = asInteger()) return static_cast<double>(*i);
    if (auto d = asReal()) return *d;
    return std::nullopt;
}

// Reals are cut toward zero, so -2.7 gives -2, and those beyond the 64-bit range are clamped to
// its ends.
std::optional<std::int64_t> Value::numberAsInteger() const {
    if (auto b = asBool()) return *b ? 1 : 0;
    if (auto i = asInteger()) return *i;
    if (auto d = asReal()) {
        // NaN fails both range tests below and would reach the cast, which is undefined for it.
        if (std::isnan(*d)) return 0;
        // This bound is 2 to the 63rd, one more than INT64_MAX, which a double cannot hold
        // exactly. The test therefore includes equality.
        if (*d >= 9.2233720368547758e18) return INT64_MAX;
        if (*d <= -9.2233720368547758e18) return INT64_MIN;
        return static_cast<std::int64_t>(*d);
    }
    return std::nullopt;
}

namespace {

// Leading whitespace, then an optional sign: what the platform's string readings skip.
std::size_t skipSpaceAndSign(const std::string& s, bool* negative) {
    // For " -12" this returns 2 and sets negative. The flag is written only when a sign is found,
    // so the caller must initialise it.
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (negative) *negative = s[i] == '-';
        ++i;
    }
    return i;
}

}  // namespace

bool Value::boolValue() const {
    if (auto n = numberAsDouble()) return *n != 0;
    if (auto s = asString()) {
        // "YES", "true", "1", "007": Y, y, T, t or a non-zero digit after zeros counts as true.
        std::size_t i = skipSpaceAndSign(*s, nullptr);
        while (i < s->size() && (*s)[i] == '0') ++i;
        // Text made up of zeros only, or with nothing after the sign, is false. "0.5" is false as
        // well, since the character after the zeros is a point.
        if (i >= s->size()) return false;
        char c = (*s)[i];
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    return false;
}

// Text is read up to the first character that is not a digit: "12abc" gives 12 and "abc" gives 0.
std::int64_t Value::integerValue() const {
    if (auto n = numberAsInteger()) return *n;
    if (auto s = asString()) {
        bool negative = false;
        std::size_t i = skipSpaceAndSign(*s, &negative);
        std::int64_t result = 0;
        for (; i < s->size() && std::isdigit(static_cast<unsigned char>((*s)[i])); ++i) {
            int digit = (*s)[i] - '0';
            // Tested before multiplying, as signed overflow is undefined. With result at
            // 922337203685477580, a digit 7 still fits and gives exactly INT64_MAX, while an 8
            // returns the limit here.
            if (!negative && result > (INT64_MAX - digit) / 10) return INT64_MAX;
            if (negative && result < (INT64_MIN + digit) / 10) return INT64_MIN;
            // Negative numbers are built downwards, because INT64_MIN has no positive counterpart
            // to negate.
            result = negative ? result * 10 - digit : result * 10 + digit;
        }
        return result;
    }
    return 0;
}

double Value::doubleValue() const {
    if (auto n = numberAsDouble()) return *n;
    if (auto s = asString()) return std::strtod(s->c_str(), nullptr);
    return 0;
}

// The reference points into this dictionary or at the static null, so lookups can be chained
// through missing keys without a check.
const Value& Value::operator[](const std::string& key) const {
    static const Value null;
    if (auto d = asDictionary()) {
        auto it = d->find(key);
        if (it != d->end()) return it->second;
    }
    return null;
}

std::string Value::description() const {
    std::ostringstream out;
    switch (type()) {
    case Type::Null: return "(null)";
    case Type::Bool: return *asBool() ? "1" : "0";
    case Type::Integer: return std::to_string(*asInteger());
    case Type::Real: out << *asReal(); return out.str();
    case Type::String: return *asString();
    case Type::Data: out << "{length = " << asData()->size() << "}"; return out.str();
    case Type::Date: out << "date(" << asDate()->secondsSinceReferenceDate << ")"; return out.str();
    case Type::Array: {
        out << "(";
        bool first = true;
        for (const Value& v : *asArray()) { out << (first ? "" : ", ") << v.description(); first = false; }
        out << ")";
        return out.str();
    }
    case Type::Dictionary: {
        out << "{";
        bool first = true;
        for (const auto& [k, v] : *asDictionary()) {
            out << (first ? "" : "; ") << k << " = " << v.description();
            first = false;
        }
        out << "}";
        return out.str();
    }
    }
    return {};
}

bool operator==(const Value& a, const Value& b) {
    // Numbers compare by value whatever their stored kind, as the platform's numbers do.
    if (a.isNumber() && b.isNumber()) {
        // Two integers are compared directly, since doubles would merge neighbours above 2 to the
        // 53rd, such as 9007199254740992 and 9007199254740993.
        if (a.isInteger() && b.isInteger()) return *a.asInteger() == *b.asInteger();
        return *a.numberAsDouble() == *b.numberAsDouble();
    }
    return a.v_ == b.v_;
}

std::ostream& operator<<(std::ostream& out, const Value& value) { return out << value.description(); }

int compareValues(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) {
        if (a.isInteger() && b.isInteger()) {
            auto x = *a.asInteger(), y = *b.asInteger();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        double x = *a.numberAsDouble(), y = *b.numberAsDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.isString() && b.isString()) {
        int c = a.asString()->compare(*b.asString());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (a.isDate() && b.isDate()) {
        auto x = a.asDate()->secondsSinceReferenceDate, y = b.asDate()->secondsSinceReferenceDate;
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // The order of the Type enumerators decides here, so null sorts before every other type.
    if (a.type() != b.type()) return static_cast<int>(a.type()) < static_cast<int>(b.type()) ? -1 : 1;
    return a == b ? 0 : (a.description() < b.description() ? -1 : 1);
}

}  // namespace lumigra::platform
