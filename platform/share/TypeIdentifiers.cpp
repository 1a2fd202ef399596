/*
 * Answers type questions from one process-wide table that maps a type to its direct parents and
 * its file name extensions. The table starts with the public types, and declareType adds or
 * replaces entries. One mutex guards it during each lookup, and results are returned as copies.
 * Parents may be named before they are declared, since the links are followed only when conformsTo
 * walks them.
 */
#include "platform/share/TypeIdentifiers.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>

namespace lumigra::platform::types {
namespace {

struct Declaration {
    std::vector<std::string> parents;
    std::vector<std::string> extensions;
};

struct TypeRegistry {
    std::mutex mutex;
    std::map<std::string, Declaration> declarations;

    TypeRegistry() {
        declarations = {
            {kData, {{kItem}, {}}},
            {kContent, {{kItem}, {}}},
            {kImage, {{kData, kContent}, {}}},
            {kPNG, {{kImage}, {"png"}}},
            {kJPEG, {{kImage}, {"jpeg", "jpg"}}},
            {kTIFF, {{kImage}, {"tiff", "tif"}}},
            {kPSD, {{kImage}, {"psd"}}},
            {kZipArchive, {{kData}, {"zip"}}},
            {kPropertyList, {{kData}, {"plist"}}},
            {kPlainText, {{kData, kContent}, {"txt"}}},
            {kFileURL, {{kItem}, {}}},
            {kFolder, {{kItem}, {}}},
            {kPackage, {{kItem}, {}}},
        };
    }
};

// Created on first use, which the language makes thread-safe, so types may be declared during
// static initialization too.
TypeRegistry& typeRegistry() {
    static TypeRegistry instance;
    return instance;
}

std::string lowercase(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for most negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

void declareType(const std::string& type, std::vector<std::string> parents, std::vector<std::string> extensions) {
    for (auto& extension : extensions) extension = lowercase(extension);
    auto& r = typeRegistry();
    std::lock_guard lock(r.mutex);
    // A repeated declaration replaces the old parents and extensions; nothing is merged.
    r.declarations[type] = {std::move(parents), std::move(extensions)};
}

// public.png reaches public.data through public.image. A type without a declaration conforms only
// to itself.
bool conformsTo(const std::string& type, const std::string& parent) {
    if (type == parent) return true;
    auto& r = typeRegistry();
    std::lock_guard lock(r.mutex);
    // Breadth-first over declared parents; the visited set guards against a cycle that
    // a careless declaration could make.
    std::vector<std::string> pending{type};
    std::set<std::string> visited{type};
    while (!pending.empty()) {
        std::string current = std::move(pending.back());
        pending.pop_back();
        auto found = r.declarations.find(current);
        if (found == r.declarations.end()) continue;
        for (const auto& next : found->second.parents) {
            if (next == parent) return true;
            if (visited.insert(next).second) pending.push_back(next);
        }
    }
    return false;
}

std::string preferredExtension(const std::string& type) {
    auto& r = typeRegistry();
    std::lock_guard lock(r.mutex);
    auto found = r.declarations.find(type);
    if (found == r.declarations.end() || found->second.extensions.empty()) return {};
    return found->second.extensions.front();
}

std::string typeForExtension(const std::string& extension) {
    std::string wanted = lowercase(extension);
    if (!wanted.empty() && wanted.front() == '.') wanted.erase(0, 1);
    auto& r = typeRegistry();
    std::lock_guard lock(r.mutex);
    // The map is ordered by identifier, so when two types declare one extension the first
    // identifier wins. ".JPG" is looked up as "jpg" and gives public.jpeg.
    for (const auto& [type, declaration] : r.declarations) {
        if (std::find(declaration.extensions.begin(), declaration.extensions.end(), wanted) !=
            declaration.extensions.end())
            return type;
    }
    return {};
}

}  // namespace lumigra::platform::types
