#pragma once

// Functional helpers over the app's collections. Blocks run synchronously, in order.
// Where a block may give "nothing", it answers std::optional: map keeps the place
// (nullopt), compactMap drops it.

#include "platform/foundation/Value.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace lumigra {

template <class T, class F>
auto map(const std::vector<T>& items, F f) {
    std::vector<decltype(f(items.front()))> out;
    out.reserve(items.size());
    for (const auto& item : items) out.push_back(f(item));
    return out;
}

template <class T, class F>
auto compactMap(const std::vector<T>& items, F f) {
    using R = typename decltype(f(items.front()))::value_type;
    std::vector<R> out;
    for (const auto& item : items)
        if (auto r = f(item)) out.push_back(std::move(*r));
    return out;
}

template <class T, class F>
std::vector<T> filter(const std::vector<T>& items, F keep) {
    std::vector<T> out;
    for (const auto& item : items)
        if (keep(item)) out.push_back(item);
    return out;
}

// The non-empty results, each kept once (first occurrence, by ==).
template <class T, class F>
auto uniqueMap(const std::vector<T>& items, F f) {
    using R = typename decltype(f(items.front()))::value_type;
    std::vector<R> out;
    for (const auto& item : items) {
        auto r = f(item);
        if (r && std::find(out.begin(), out.end(), *r) == out.end()) out.push_back(std::move(*r));
    }
    return out;
}

// Each element unless one already kept compares as the same (comparator(kept, candidate) == 0).
template <class T, class C>
std::vector<T> filteredUsingUniquenessComparator(const std::vector<T>& items, C compare) {
    std::vector<T> out;
    for (const auto& item : items)
        if (std::none_of(out.begin(), out.end(), [&](const T& kept) { return compare(kept, item) == 0; })) out.push_back(item);
    return out;
}

// In place: an element stays when its first identical occurrence is also the first
// element the comparator calls the same as it; later members of a group go.
template <class T, class C, class Identical = std::equal_to<T>>
void filterUsingUniquenessComparator(std::vector<T>& items, C compare, Identical identical = {}) {
    const std::vector<T> snapshot = items;
    std::vector<T> kept;
    for (std::size_t i = 0; i < snapshot.size(); ++i) {
        std::size_t firstIdentical = 0, firstSame = 0;
        while (!identical(snapshot[firstIdentical], snapshot[i])) ++firstIdentical;
        while (compare(snapshot[firstSame], snapshot[i]) != 0 && firstSame < i) ++firstSame;
        if (firstIdentical == firstSame) kept.push_back(snapshot[i]);
    }
    items = std::move(kept);
}

// Indexes of the elements for which no element of `other` is equal (by `equal`).
template <class T, class E = std::equal_to<T>>
std::set<std::size_t> indexesOfDifference(const std::vector<T>& items, const std::vector<T>& other, E equal = {}) {
    std::set<std::size_t> out;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (std::none_of(other.begin(), other.end(), [&](const T& o) { return equal(items[i], o); })) out.insert(i);
    return out;
}

// Dictionary helpers, in key order.
template <class K, class V, class F>
auto mapValues(const std::map<K, V>& dict, F f) {
    std::map<K, decltype(f(dict.begin()->second))> out;
    for (const auto& [k, v] : dict) out.emplace(k, f(v));
    return out;
}

template <class K, class V, class F>
auto mapKeyValues(const std::map<K, V>& dict, F f) {
    std::map<K, decltype(f(dict.begin()->first, dict.begin()->second))> out;
    for (const auto& [k, v] : dict) out.emplace(k, f(k, v));
    return out;
}

template <class K, class V, class F>
auto compactMapValues(const std::map<K, V>& dict, F f) {
    std::map<K, typename decltype(f(dict.begin()->second))::value_type> out;
    for (const auto& [k, v] : dict)
        if (auto r = f(v)) out.emplace(k, std::move(*r));
    return out;
}

// Property-list flattening: arrays are flattened recursively and dictionaries
// contribute their values; other values are kept. `f` maps each element first
// (a null result is dropped).
platform::Array flatMap(const platform::Array& items, const std::function<platform::Value(const platform::Value&)>& f);
platform::Array flatMap(const platform::Dictionary& dict,
                        const std::function<platform::Value(const std::string&, const platform::Value&)>& f);

}  // namespace lumigra
