/*
 * Turns property-list bytes into Values and back through libplist, with file reading and writing
 * around that. Reading goes through readWholeFile, the bounds check, libplist's parser and
 * fromNode, which copies the node tree; writing goes through toNode, libplist's writer and
 * writeFileAtomically. The bounds check must come before libplist sees the bytes, because libplist
 * recurses into nested lists. What libplist allocates (trees, strings, iterators) is this code's
 * to free. The caller's error pointer may be null, and setError then drops the error.
 */
#include "platform/foundation/PropertyListFile.h"

#include "platform/files/AtomicFileWriter.h"
#include "platform/foundation/PropertyListBounds.h"

#include <plist/plist.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <sstream>

namespace lumigra::platform {

namespace {

// plist_free releases the node and everything below it, so a PlistHandle should hold only a root:
// a child belongs to its parent and would be freed twice.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistHandle = std::unique_ptr<void, PlistDeleter>;

// A C string that libplist allocated for us.
struct PlistString {
    char* text = nullptr;
    ~PlistString() { std::free(text); }
};

// Copies a node and its children into a Value. One unreadable node makes the whole list fail,
// since nullopt is passed up through every container. The root has depth 0, so a leaf inside 512
// nested arrays has depth 512 and is still accepted, in step with kMaximumPropertyListDepth.
std::optional<Value> fromNode(plist_t node, int depth) {
    if (!node || depth > 512) return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return Value(static_cast<long long>(v));  // stored as two's complement 64-bit
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return Value(d);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        PlistString s;
        if (plist_get_node_type(node) == PLIST_STRING) plist_get_string_val(node, &s.text);
        else plist_get_key_val(node, &s.text);
        return Value(std::string(s.text ? s.text : ""));
    }
    case PLIST_DATA: {
        PlistString s;
        uint64_t length = 0;
        plist_get_data_val(node, &s.text, &length);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.text);
        // Without a pointer the length is ignored, which gives empty Data.
        return Value(Data(bytes, bytes + (s.text ? length : 0)));
    }
    case PLIST_DATE: {
        int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // Seconds and microseconds are joined into one number: 10 and 250000 give 10.25.
        return Value(Date{sec + usec / 1e6});
    }
    case PLIST_UID: {
        uint64_t v = 0;
        plist_get_uid_val(node, &v);
        // A UID becomes a plain Integer, so toNode would write it back as an integer and not as a
        // UID.
        return Value(static_cast<long long>(v));
    }
    case PLIST_ARRAY: {
        // By iteration: an indexed get walks the list from its start every time.
        Array array;
        array.reserve(plist_array_get_size(node));
        plist_array_iter it = nullptr;
        plist_array_new_iter(node, &it);
        while (true) {
            plist_t value = nullptr;
            plist_array_next_item(node, it, &value);
            // A null item marks the end of the array. The values belong to the tree and are not
            // freed here; the iterator is, on both ways out.
            if (!value) break;
            auto item = fromNode(value, depth + 1);
            if (!item) {
                std::free(it);
                return std::nullopt;
            }
            array.push_back(std::move(*item));
        }
        std::free(it);
        return Value(std::move(array));
    }
    case PLIST_DICT: {
        Dictionary dict;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        while (true) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            auto item = fromNode(value, depth + 1);
            // The key is a copy made by libplist. It is moved into a std::string and freed before
            // the check of `item`, so the early return does not leak it.
            std::string k = key ? key : "";
            std::free(key);
            if (!item) {
                std::free(it);
                return std::nullopt;
            }
            // When a key is repeated, the later value replaces the earlier one.
            dict[k] = std::move(*item);
        }
        std::free(it);
        return Value(std::move(dict));
    }
    default: return std::nullopt;
    }
}

// Builds a tree that the caller must free. Null gives no node, and the containers skip it: [1,
// null, 2] is written as [1, 2]. An item added to an array or dictionary belongs to that container
// from then on, so only the root needs a handle.
plist_t toNode(const Value& value) {
    switch (value.type()) {
    case Value::Type::Null: return nullptr;
    case Value::Type::Bool: return plist_new_bool(*value.asBool());
    case Value::Type::Integer: return plist_new_uint(static_cast<uint64_t>(*value.asInteger()));
    case Value::Type::Real: return plist_new_real(*value.asReal());
    case Value::Type::String: return plist_new_string(value.asString()->c_str());
    case Value::Type::Data: {
        const Data& d = *value.asData();
        return plist_new_data(reinterpret_cast<const char*>(d.data()), d.size());
    }
    case Value::Type::Date: {
        double s = value.asDate()->secondsSinceReferenceDate;
        // Rounding down keeps the microseconds from being negative, also before the reference
        // date: -1.25 becomes -2 seconds and 750000 microseconds, which fromNode adds up to -1.25
        // again.
        double whole = std::floor(s);
        return plist_new_date(static_cast<int32_t>(whole), static_cast<int32_t>(std::lround((s - whole) * 1e6)));
    }
    case Value::Type::Array: {
        plist_t array = plist_new_array();
        for (const Value& v : *value.asArray())
            if (plist_t item = toNode(v)) plist_array_append_item(array, item);
        return array;
    }
    case Value::Type::Dictionary: {
        plist_t dict = plist_new_dict();
        for (const auto& [k, v] : *value.asDictionary())
            if (plist_t item = toNode(v)) plist_dict_set_item(dict, k.c_str(), item);
        return dict;
    }
    }
    return nullptr;
}

void setError(ErrorPtr* out, ErrorPtr error) {
    if (out) *out = std::move(error);
}

}  // namespace

// An errnoValue of 0 means that no system error is known: the message then ends after the quoted
// path and there is no underlying error.
ErrorPtr fileError(long code, const std::string& path, int errnoValue, const std::string& what) {
    std::string message = what + " \"" + path + "\"";
    if (errnoValue) message += ": " + std::string(std::strerror(errnoValue));
    Dictionary info{{Error::kLocalizedDescriptionKey, message}, {Error::kFilePathKey, path}};
    ErrorPtr underlying;
    if (errnoValue) underlying = Error::make("NSPOSIXErrorDomain", errnoValue, std::strerror(errnoValue));
    return std::make_shared<const Error>(Error::kCocoaDomain, code, std::move(info), std::move(underlying));
}

std::optional<Value> parsePropertyList(std::string_view bytes, ErrorPtr* error, PropertyListFormat* format) {
    // libplist takes a 32-bit length, so a larger size would be cut by the casts below: 4294967297
    // bytes would be passed as 1.
    if (bytes.empty() || bytes.size() > UINT32_MAX) {
        setError(error, Error::make(Error::kCocoaDomain, FileErrorCode::PropertyListReadCorrupt,
                                    "The data is not a property list."));
        return std::nullopt;
    }
    bool binary = plist_is_binary(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (!isWithinPropertyListBounds(bytes, binary)) {
        setError(error, Error::make(Error::kCocoaDomain, FileErrorCode::PropertyListReadCorrupt,
                                    "The property list is damaged, nested too deeply or holds too many values."));
        return std::nullopt;
    }
    plist_t root = nullptr;
    if (binary) plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    else plist_from_xml(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    PlistHandle handle(root);
    // A failed parse leaves root null, which fromNode turns into nullopt, so the check below
    // covers both a parse failure and a node that cannot be converted.
    auto value = fromNode(root, 0);
    if (!value) {
        setError(error, Error::make(Error::kCocoaDomain, FileErrorCode::PropertyListReadCorrupt,
                                    "The data couldn't be read because it isn't in the correct format."));
        return std::nullopt;
    }
    // Set only on success; after a failure the caller's format is unchanged.
    if (format) *format = binary ? PropertyListFormat::Binary : PropertyListFormat::Xml;
    return value;
}

std::string serializePropertyList(const Value& value, PropertyListFormat format, ErrorPtr* error) {
    PlistHandle root(toNode(value));
    if (!root) {
        setError(error, Error::make(Error::kCocoaDomain, FileErrorCode::PropertyListWriteInvalid,
                                    "A null value cannot be written as a property list."));
        return {};
    }
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == PropertyListFormat::Binary) plist_to_bin(static_cast<plist_t>(root.get()), &bytes, &length);
    else plist_to_xml(static_cast<plist_t>(root.get()), &bytes, &length);
    // The length is passed explicitly because binary output can hold zero bytes, where a plain C
    // string would end.
    std::string out(bytes ? bytes : "", bytes ? length : 0);
    std::free(bytes);
    return out;
}

// An empty file gives an empty string rather than an error here; parsePropertyList is what refuses
// it.
std::optional<std::string> readWholeFile(const std::string& path, ErrorPtr* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // errno is saved at once, before building the message can change it.
        int err = errno;
        setError(error, fileError(err == ENOENT ? FileErrorCode::ReadNoSuchFile : FileErrorCode::ReadUnknown, path,
                                  err, "The file couldn't be opened"));
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        setError(error, fileError(FileErrorCode::ReadUnknown, path, errno, "The file couldn't be read"));
        return std::nullopt;
    }
    return buffer.str();
}

std::optional<Value> readPropertyListFile(const std::string& path, ErrorPtr* error, PropertyListFormat* format) {
    auto bytes = readWholeFile(path, error);
    if (!bytes) return std::nullopt;
    // A local error is used because the caller's pointer may be null, while the code below needs
    // the parse error's domain and code to build one that names the file.
    ErrorPtr parseError;
    auto value = parsePropertyList(*bytes, &parseError, format);
    if (!value) {
        Dictionary info = parseError->userInfo();
        info[Error::kFilePathKey] = path;
        info[Error::kLocalizedDescriptionKey] =
            "The file \"" + path + "\" couldn't be opened because it isn't in the correct format.";
        setError(error, std::make_shared<const Error>(parseError->domain(), parseError->code(), std::move(info)));
    }
    return value;
}

bool writePropertyListFile(const std::string& path, const Value& value, ErrorPtr* error, PropertyListFormat format) {
    auto bytes = serializePropertyList(value, format, error);
    if (bytes.empty()) return false;
    std::error_code ec;
    std::filesystem::path target(path);
    // A failure to create the directories is not reported from `ec`; the result of the write below
    // decides.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    FileResult written = writeFileAtomically(target, data);
    if (!written) {
        const Error& failure = *written.error();
        // Only a POSIX-domain code is an errno. Any other failure becomes 0, which gives
        // WriteUnknown and a message without a system reason.
        int err = failure.domain() == kPOSIXErrorDomain ? static_cast<int>(failure.code()) : 0;
        setError(error, fileError(err == ENOSPC || err == EDQUOT ? FileErrorCode::WriteOutOfSpace : FileErrorCode::WriteUnknown,
                                  path, err, "The file couldn't be saved"));
        return false;
    }
    return true;
}

}  // namespace lumigra::platform
