/*
 * Fills text templates from key paths, posts notifications, converts between file names and their
 * iCloud placeholder names, and makes text keys. Template filling translates the text first and
 * then resolves each token by walking from object to object. The placeholder functions share the
 * path helpers at the top, which split off the folder first so that dots in folder names do not
 * count as extensions.
 */
#include "ui/foundation/StringUtils.h"

#include "ui/foundation/Localization.h"

#include <QCryptographicHash>
#include <QByteArray>

#include <regex>

namespace lumigra {

namespace {
std::string describeKeyPath(const KeyValueCoding* object, const std::string& keyPath) {
    if (!object) return "(null)";
    // The deleter does nothing because the object is only borrowed from the caller, which must
    // keep it alive during the walk.
    KeyValue current = std::shared_ptr<const KeyValueCoding>(object, [](const KeyValueCoding*) {});
    std::size_t start = 0;
    // With "a.b" the first pass reads "a" and sets start to 2, and the second finds no dot, reads
    // "b" and stops. Using <= lets an empty path still ask once, for the empty key.
    while (start <= keyPath.size()) {
        auto end = keyPath.find('.', start);
        std::string key = keyPath.substr(start, end == std::string::npos ? std::string::npos : end - start);
        auto holder = std::get_if<std::shared_ptr<const KeyValueCoding>>(&current);
        if (!holder || !*holder) {
            // A text has no keys of its own: the path ends in nothing.
            current = std::monostate{};
            break;
        }
        // holder points into current, so it must not be used after this assignment; the next pass
        // fetches it anew.
        current = (*holder)->valueForKey(key);
        if (std::holds_alternative<std::monostate>(current) || end == std::string::npos) break;
        start = end + 1;
    }
    if (auto text = std::get_if<std::string>(&current)) return *text;
    if (auto obj = std::get_if<std::shared_ptr<const KeyValueCoding>>(&current); obj && *obj) return (*obj)->description();
    return "(null)";
}

// Last path component and the folder part (with its trailing slash).
std::pair<std::string, std::string> splitPath(const std::string& path) {
    // The folder comes first in the pair: "a/b.lmt" gives "a/" and "b.lmt", and joining the two
    // restores the path.
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string extensionOf(const std::string& name) {
    auto [folder, last] = splitPath(name);
    auto dot = last.rfind('.');
    // A dot at the very start marks a hidden name, not an extension, so ".lmt" has none.
    if (dot == std::string::npos || dot == 0) return "";
    return last.substr(dot + 1);
}

// Expects a bare name without folders, since it searches the whole text for the last dot.
std::string withoutExtension(const std::string& name) {
    auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}
}  // namespace

std::string tokenizedString(const std::string& templateKey, const KeyValueCoding* object) {
    const std::string text = localizedValue(templateKey);
    // Only word characters and dots may stand between the braces; something like "${a-b}" does not
    // match and stays in the text as written.
    static const std::regex token(R"(\$\{([\w.]*)\})");
    std::string out;
    std::size_t last = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it) {
        out.append(text, last, static_cast<std::size_t>(it->position()) - last);
        out += describeKeyPath(object, (*it)[1].str());
        last = static_cast<std::size_t>(it->position() + it->length());
    }
    out.append(text, last, std::string::npos);
    return out;
}

void post(const std::string& name) { platform::NotificationCenter::defaultCenter().post(name); }

void postWithObject(const std::string& name, const void* object) {
    platform::NotificationCenter::defaultCenter().post(name, object);
}

void postWithObject(const std::string& name, const void* object, const platform::UserInfo& infos,
                    const std::string& sourceIdentifier) {
    if (sourceIdentifier.empty()) {
        postWithObject(name, object);
        return;
    }
    platform::UserInfo info{{kSourceIdentifierKey, sourceIdentifier}};
    for (const auto& [k, v] : infos) info[k] = v;  // an extra "SourceIdentifier" wins
    platform::NotificationCenter::defaultCenter().post(name, object, std::move(info));
}

void postWithSourceIdentifier(const std::string& name, const std::string& sourceIdentifier) {
    postWithObject(name, nullptr, {}, sourceIdentifier);
}

bool isUbiquitous(const std::string& nameOrPath) { return extensionOf(nameOrPath) == "icloud"; }

std::string syncPathExtension(const std::string& nameOrPath) {
    if (!isUbiquitous(nameOrPath)) return extensionOf(nameOrPath);
    // For ".photo.lmt.icloud" the outer extension is removed first, leaving ".photo.lmt", whose
    // extension "lmt" is the answer.
    return extensionOf(withoutExtension(splitPath(nameOrPath).second));
}

std::string ubiquitousPath(const std::string& path) {
    auto [folder, name] = splitPath(path);
    // A name that is already a placeholder is returned as it is, so applying this twice does not
    // wrap it twice.
    if (isUbiquitous(name)) return path;
    return folder + "." + name + ".icloud";
}

std::string syncPath(const std::string& path) {
    auto [folder, name] = splitPath(path);
    if (!isUbiquitous(name)) return path;
    std::string synced = withoutExtension(name);
    // Drops the dot that ubiquitousPath put in front: "a/.photo.lmt.icloud" becomes "a/photo.lmt".
    // The empty test matters because substr(1) throws on an empty string.
    return folder + (synced.empty() ? synced : synced.substr(1));
}

std::string sha1(const std::string& text) {
    QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha1);
    return digest.toHex().toUpper().toStdString();
}

std::string indexPathKey(const std::vector<std::int64_t>& indexes) {
    std::string out = "[";
    for (std::size_t i = 0; i < indexes.size(); ++i) out += (i ? ";" : "") + std::to_string(indexes[i]);
    return out + "]";
}

}  // namespace lumigra
