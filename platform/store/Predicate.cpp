/*
 * Builds filter conditions as trees and answers them in two ways: evaluate() tests a dictionary in
 * memory, and sql() writes the tree as a condition with its constants set aside as parameters.
 * Both recurse through the tree, where comparisons hold a key and a constant and connectives hold
 * parts. A change to what an operator means has to be made in both. compareBySortDescriptors()
 * orders records in memory and reads missing keys as null, as evaluate() does.
 */
#include "platform/store/Predicate.h"

#include "platform/foundation/LikePattern.h"

namespace lumigra::platform {

namespace {
// A missing key reads as null. The null is static because the result is a reference and must
// outlive the call.
const Value& lookup(const Dictionary& values, const std::string& key) {
    static const Value null;
    auto it = values.find(key);
    return it == values.end() ? null : it->second;
}

// Numbers compare with each other whatever their exact type; otherwise the types must match. Null
// compares with nothing, so an ordering test on a missing attribute is false, just as a NULL
// column does not satisfy < in SQL.
bool comparable(const Value& a, const Value& b) {
    return (a.isNumber() && b.isNumber()) || (a.type() == b.type() && !a.isNull());
}

// A LIKE pattern (`*`, `?`) as a GLOB pattern, where `[` opens a class and must be escaped.
std::string toGlob(const std::string& pattern) {
    std::string out;
    for (char c : pattern) {
        // A class holding just the bracket matches it literally: "a[1]*" becomes "a[[]1]*". GLOB
        // reads * and ? the same way, so they pass through.
        if (c == '[') out += "[[]";
        else out += c;
    }
    return out;
}

// A LIKE pattern as an SQL LIKE pattern with '\' as the escape character.
std::string toSqlLike(const std::string& pattern) {
    std::string out;
    for (char c : pattern) {
        switch (c) {
        case '*': out += '%'; break;
        case '?': out += '_'; break;
        // Characters special to LIKE are escaped as they are copied: "5%_*" becomes "5\%\_%",
        // where only the last % is a wildcard.
        case '%': case '_': case '\\': out += '\\'; out += c; break;
        default: out += c;
        }
    }
    return out;
}
}  // namespace

Predicate Predicate::compare(Op op, std::string key, Value v) {
    Predicate p;
    p.op_ = op;
    p.key_ = std::move(key);
    p.value_ = std::move(v);
    return p;
}

Predicate Predicate::like(std::string key, std::string pattern, bool caseInsensitive) {
    Predicate p = compare(Op::Like, std::move(key), Value(std::move(pattern)));
    p.caseInsensitive_ = caseInsensitive;
    return p;
}

Predicate Predicate::in(std::string key, Array values) { return compare(Op::In, std::move(key), Value(std::move(values))); }

Predicate Predicate::allOf(std::vector<Predicate> parts) {
    Predicate p;
    p.op_ = Op::And;
    p.parts_ = std::move(parts);
    return p;
}

Predicate Predicate::anyOf(std::vector<Predicate> parts) {
    Predicate p;
    p.op_ = Op::Or;
    p.parts_ = std::move(parts);
    return p;
}

Predicate Predicate::negation(Predicate part) {
    Predicate p;
    p.op_ = Op::Not;
    // evaluate() and sql() read parts_.front(), so a Not must hold its one part.
    p.parts_.push_back(std::move(part));
    return p;
}

bool Predicate::evaluate(const Dictionary& values) const {
    const Value& v = lookup(values, key_);
    switch (op_) {
    case Op::True: return true;
    case Op::Equal: return v == value_;
    case Op::NotEqual: return !(v == value_);
    case Op::Less: return comparable(v, value_) && compareValues(v, value_) < 0;
    case Op::LessEqual: return comparable(v, value_) && compareValues(v, value_) <= 0;
    case Op::Greater: return comparable(v, value_) && compareValues(v, value_) > 0;
    case Op::GreaterEqual: return comparable(v, value_) && compareValues(v, value_) >= 0;
    case Op::Like: return v.isString() && matchesLikePattern(*value_.asString(), *v.asString(), caseInsensitive_);
    case Op::In:
        for (const Value& candidate : *value_.asArray())
            if (candidate == v) return true;
        return false;
    case Op::And:
        // An empty And is true and an empty Or is false; joined() gives the same answers as "1"
        // and "0".
        for (const auto& p : parts_)
            if (!p.evaluate(values)) return false;
        return true;
    case Op::Or:
        for (const auto& p : parts_)
            if (p.evaluate(values)) return true;
        return false;
    case Op::Not: return !parts_.front().evaluate(values);
    }
    return false;
}

std::optional<std::string> Predicate::sql(
    std::vector<Value>& parameters, const std::function<std::optional<std::string>(const std::string&)>& column) const {
    // Each group is bracketed so that an OR inside an AND keeps its meaning: "(a IS ? AND (b IS ?
    // OR c IS ?))". Parts are converted left to right, which keeps the parameters in the order of
    // their question marks.
    auto joined = [&](const char* glue, const char* empty) -> std::optional<std::string> {
        if (parts_.empty()) return std::string(empty);
        std::string out = "(";
        for (std::size_t i = 0; i < parts_.size(); ++i) {
            auto part = parts_[i].sql(parameters, column);
            if (!part) return std::nullopt;
            out += (i ? glue : "") + *part;
        }
        return out + ")";
    };
    switch (op_) {
    case Op::True: return std::string("1");
    case Op::And: return joined(" AND ", "1");
    case Op::Or: return joined(" OR ", "0");
    case Op::Not: {
        auto part = parts_.front().sql(parameters, column);
        if (!part) return std::nullopt;
        return "NOT (" + *part + ")";
    }
    default: break;
    }
    auto col = column(key_);
    if (!col) return std::nullopt;
    switch (op_) {
    // IS also matches when both sides are NULL, where = would yield NULL and select nothing.
    case Op::Equal: parameters.push_back(value_); return *col + " IS ?";
    case Op::NotEqual: parameters.push_back(value_); return *col + " IS NOT ?";
    case Op::Less: parameters.push_back(value_); return *col + " < ?";
    case Op::LessEqual: parameters.push_back(value_); return *col + " <= ?";
    case Op::Greater: parameters.push_back(value_); return *col + " > ?";
    case Op::GreaterEqual: parameters.push_back(value_); return *col + " >= ?";
    case Op::Like:
        if (caseInsensitive_) {
            parameters.push_back(Value(toSqlLike(*value_.asString())));
            return *col + " LIKE ? ESCAPE '\\'";
        }
        parameters.push_back(Value(toGlob(*value_.asString())));
        return *col + " GLOB ?";
    case Op::In: {
        const Array& values = *value_.asArray();
        // No candidates means no match, as in evaluate(). The column was looked up first, so an
        // unknown attribute still fails.
        if (values.empty()) return std::string("0");
        std::string out = *col + " IN (";
        for (std::size_t i = 0; i < values.size(); ++i) {
            out += i ? ", ?" : "?";
            parameters.push_back(values[i]);
        }
        return out + ")";
    }
    default: return std::nullopt;
    }
}

void Predicate::collectKeys(std::vector<std::string>& keys) const {
    // Connectives have an empty key and add only the keys of their parts; a key used twice is
    // listed twice.
    if (!key_.empty()) keys.push_back(key_);
    for (const auto& p : parts_) p.collectKeys(keys);
}

int compareBySortDescriptors(const Dictionary& a, const Dictionary& b, const std::vector<SortDescriptor>& sort) {
    for (const auto& d : sort) {
        const Value& x = lookup(a, d.key);
        const Value& y = lookup(b, d.key);
        // Nulls first in ascending order, as the store sorts them.
        int c = x.isNull() != y.isNull() ? (x.isNull() ? -1 : 1) : compareValues(x, y);
        // The first differing key decides. Descending order flips the null rule too: a null x
        // gives c = -1, returned as 1, so nulls come last.
        if (c != 0) return d.ascending ? c : -c;
    }
    return 0;
}

}  // namespace lumigra::platform
