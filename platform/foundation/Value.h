#pragma once

// A property-list value: the one dynamic value type of the app. User defaults,
// preference definitions, property-list files, error user info and the object store's
// attributes all hold these. Dictionaries keep their keys sorted, as property lists
// carry no order that anybody relies on.

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lumigra::platform {

class Value;
using Array = std::vector<Value>;
using Dictionary = std::map<std::string, Value>;
using Data = std::vector<std::uint8_t>;

// A point in time as seconds since 2001-01-01 00:00:00 UTC, the epoch property lists use.
struct Date {
    double secondsSinceReferenceDate = 0;
    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;

    static constexpr double kUnixOffset = 978307200.0;  // 2001-01-01 in Unix seconds
    static Date now();
    static Date fromUnixSeconds(double s) { return {s - kUnixOffset}; }
    double unixSeconds() const { return secondsSinceReferenceDate + kUnixOffset; }
};

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(std::int64_t{i}) {}
    Value(long i) : v_(std::int64_t{i}) {}
    Value(long long i) : v_(std::int64_t{i}) {}
    Value(unsigned i) : v_(std::int64_t{i}) {}
    Value(unsigned long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(Data d) : v_(std::move(d)) {}
    Value(Date d) : v_(d) {}
    Value(Array a) : v_(std::move(a)) {}
    Value(Dictionary d) : v_(std::move(d)) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isBool() || isInteger() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    // Exact accessors: nullptr when the value is of another type.
    const bool* asBool() const { return std::get_if<bool>(&v_); }
    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&v_); }
    const double* asReal() const { return std::get_if<double>(&v_); }
    const std::string* asString() const { return std::get_if<std::string>(&v_); }
    const Data* asData() const { return std::get_if<Data>(&v_); }
    const Date* asDate() const { return std::get_if<Date>(&v_); }
    const Array* asArray() const { return std::get_if<Array>(&v_); }
    const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&v_); }
    Array* asArray() { return std::get_if<Array>(&v_); }
    Dictionary* asDictionary() { return std::get_if<Dictionary>(&v_); }

    // Number readings: booleans count as 0/1, integers and reals convert; nullopt otherwise.
    std::optional<double> numberAsDouble() const;
    std::optional<std::int64_t> numberAsInteger() const;

    // The readings that user defaults give (a string is parsed the way the platform's
    // string-to-number conversions do, anything else reads as false / 0).
    bool boolValue() const;
    std::int64_t integerValue() const;
    double doubleValue() const;

    // Dictionary member, or a shared null value when absent or not a dictionary.
    const Value& operator[](const std::string& key) const;

    // A short readable form for logs and descriptions ("(null)" for null).
    std::string description() const;

    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Data, Date, Array, Dictionary> v_;
};

std::ostream& operator<<(std::ostream& out, const Value& value);

// Ordering used by sorts: numbers by value, strings, dates, then by type.
int compareValues(const Value& a, const Value& b);

}  // namespace lumigra::platform
