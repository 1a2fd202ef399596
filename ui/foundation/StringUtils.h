#pragma once

// Text helpers of the toolkit: templates with "${key.path}" tokens, notifications posted
// by name with a source identifier, iCloud placeholder names, SHA-1 names and the text
// key of an index path.

#include "platform/foundation/NotificationCenter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lumigra {

// Key-value access for token filling: an object answers the value of a key as nothing,
// a text, or another object to continue the key path on.
class KeyValueCoding;
using KeyValue = std::variant<std::monostate, std::string, std::shared_ptr<const KeyValueCoding>>;

class KeyValueCoding {
public:
    virtual ~KeyValueCoding() = default;
    virtual KeyValue valueForKey(const std::string& key) const = 0;
    // How the object prints when a key path ends on it.
    virtual std::string description() const { return "<object>"; }
};

// The translated template with each "${a.b}" token replaced by the description of the
// object's value at that key path, "(null)" when there is none.
std::string tokenizedString(const std::string& templateKey, const KeyValueCoding* object);

// The user-info key naming who caused a change, so the sender can skip its own notification.
constexpr const char* kSourceIdentifierKey = "SourceIdentifier";

void post(const std::string& name);
void postWithObject(const std::string& name, const void* object);
// Without an identifier (empty) the extra entries are not sent either.
void postWithObject(const std::string& name, const void* object, const platform::UserInfo& infos,
                    const std::string& sourceIdentifier);
void postWithSourceIdentifier(const std::string& name, const std::string& sourceIdentifier);

// iCloud placeholders: "photo.lmt" not downloaded yet is ".photo.lmt.icloud".
bool isUbiquitous(const std::string& nameOrPath);
std::string syncPathExtension(const std::string& nameOrPath);
std::string ubiquitousPath(const std::string& path);
std::string syncPath(const std::string& path);

// The SHA-1 of the UTF-8 bytes, 40 upper-case hexadecimal digits.
std::string sha1(const std::string& text);

// "[]" for an empty path, else "[0;12]".
std::string indexPathKey(const std::vector<std::int64_t>& indexes);

}  // namespace lumigra
