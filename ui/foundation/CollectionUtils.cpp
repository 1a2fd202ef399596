/*
 * Maps each element or dictionary entry to a value, drops null results and flattens the rest into
 * one array through a shared recursive helper.
 */
#include "ui/foundation/CollectionUtils.h"

namespace lumigra {

using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {
// Only a null result as a whole is dropped by the callers; nulls inside it are kept. [1, [2,
// null]] adds 1, 2 and null, and an empty array adds nothing.
void appendFlattened(Array& out, const Value& v) {
    if (auto dict = v.asDictionary()) {
        for (const auto& [k, entry] : *dict) appendFlattened(out, entry);
    } else if (auto array = v.asArray()) {
        for (const auto& item : *array) appendFlattened(out, item);
    } else {
        out.push_back(v);
    }
}
}  // namespace

Array flatMap(const Array& items, const std::function<Value(const Value&)>& f) {
    Array out;
    for (const auto& item : items) {
        Value r = f(item);
        if (!r.isNull()) appendFlattened(out, r);
    }
    return out;
}

Array flatMap(const Dictionary& dict, const std::function<Value(const std::string&, const Value&)>& f) {
    Array out;
    for (const auto& [k, v] : dict) {
        Value r = f(k, v);
        if (!r.isNull()) appendFlattened(out, r);
    }
    return out;
}

}  // namespace lumigra
