#pragma once

// Fetch predicates, built as values rather than parsed from text: comparisons of an
// attribute with a constant, LIKE patterns, and their conjunctions. A predicate is
// evaluated in memory (unsaved objects) and turned into SQL for the store, where every
// constant becomes a bound parameter; attribute names come from the model only.

#include "platform/foundation/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::platform {

struct SortDescriptor {
    std::string key;
    bool ascending = true;
};

class Predicate {
public:
    enum class Op { True, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Like, In, And, Or, Not };

    Predicate() = default;  // matches everything

    static Predicate equal(std::string key, Value v) { return compare(Op::Equal, std::move(key), std::move(v)); }
    static Predicate notEqual(std::string key, Value v) { return compare(Op::NotEqual, std::move(key), std::move(v)); }
    static Predicate less(std::string key, Value v) { return compare(Op::Less, std::move(key), std::move(v)); }
    static Predicate lessOrEqual(std::string key, Value v) { return compare(Op::LessEqual, std::move(key), std::move(v)); }
    static Predicate greater(std::string key, Value v) { return compare(Op::Greater, std::move(key), std::move(v)); }
    static Predicate greaterOrEqual(std::string key, Value v) { return compare(Op::GreaterEqual, std::move(key), std::move(v)); }
    // `*` any run, `?` one character; case-sensitive unless asked.
    static Predicate like(std::string key, std::string pattern, bool caseInsensitive = false);
    static Predicate in(std::string key, Array values);
    static Predicate allOf(std::vector<Predicate> parts);
    static Predicate anyOf(std::vector<Predicate> parts);
    static Predicate negation(Predicate part);

    Op op() const { return op_; }
    bool evaluate(const Dictionary& values) const;

    // The SQL condition; constants are appended to `parameters`. `column` maps an
    // attribute name to its quoted column, or nullopt when the entity has no such
    // attribute (the whole conversion then fails).
    std::optional<std::string> sql(std::vector<Value>& parameters,
                                   const std::function<std::optional<std::string>(const std::string&)>& column) const;

    // The keys the predicate reads.
    void collectKeys(std::vector<std::string>& keys) const;

private:
    static Predicate compare(Op op, std::string key, Value v);

    Op op_ = Op::True;
    std::string key_;
    Value value_;
    bool caseInsensitive_ = false;
    std::vector<Predicate> parts_;
};

// Orders two records by the descriptors (-1, 0, 1).
int compareBySortDescriptors(const Dictionary& a, const Dictionary& b, const std::vector<SortDescriptor>& sort);

}  // namespace lumigra::platform
