#include "app/services/Keychain.h"

#include "platform/files/AtomicFileWriter.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyListFile.h"
#include "platform/foundation/SetAsideFiles.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace lumigra {

namespace fs = std::filesystem;

namespace {
// A service name becomes a file name: anything but letters, digits, '.', '-' and '_' is
// replaced, so no service can name a path elsewhere.
std::string fileNameFor(const std::string& service) {
    std::string name;
    for (char c : service) name += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_') ? c : '_';
    if (name.empty() || name[0] == '.') name = "_" + name;
    return name + ".plist";
}

std::string folderOrDefault(std::string directory) {
    return directory.empty() ? platform::AppPaths::stateDirectory() + "/keychain" : directory;
}

// The items stored at `path`; none when there is no file. A file that cannot be read is
// set aside rather than overwritten by the next write: it keeps what it holds for
// inspection, and cannot stop the app from starting.
platform::Dictionary readItems(const std::string& path) {
    std::error_code error;
    if (!fs::exists(path, error)) return {};
    platform::ErrorPtr readError;
    auto stored = platform::readPropertyListFile(path, &readError);
    if (stored && stored->isDictionary()) return *stored->asDictionary();
    platform::SetAsideFiles::setAside(path, "The keychain file",
                                      readError ? readError->localizedDescription() : "not a dictionary");
    return {};
}
}  // namespace

Keychain::Keychain(std::string service, std::string directory) {
    directory = folderOrDefault(std::move(directory));
    std::error_code error;
    fs::create_directories(directory, error);
    ::chmod(directory.c_str(), 0700);
    path_ = (fs::path(directory) / fileNameFor(service)).string();
    items_ = readItems(path_);
}

void Keychain::setAsideDamagedFiles(std::string directory) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folderOrDefault(std::move(directory)), error))
        if (entry.path().extension() == ".plist" && entry.is_regular_file(error)) readItems(entry.path().string());
}

std::optional<platform::Value> Keychain::item(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto found = items_.find(key);
    if (found == items_.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> Keychain::stringForKey(const std::string& key) const {
    auto value = item(key);
    if (!value || !value->isString()) return std::nullopt;
    return *value->asString();
}

std::optional<std::int64_t> Keychain::integerForKey(const std::string& key) const {
    auto value = item(key);
    if (!value || !value->isInteger()) return std::nullopt;
    return *value->asInteger();
}

bool Keychain::setString(const std::string& key, const std::string& value) { return set(key, platform::Value(value)); }
bool Keychain::setInteger(const std::string& key, std::int64_t value) {
    return set(key, platform::Value(static_cast<long long>(value)));
}

bool Keychain::set(const std::string& key, platform::Value value) {
    std::lock_guard lock(mutex_);
    items_[key] = std::move(value);
    return persistLocked();
}

bool Keychain::removeObject(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (items_.erase(key) == 0) return true;
    return persistLocked();
}

bool Keychain::removeAll() {
    std::lock_guard lock(mutex_);
    items_.clear();
    std::error_code error;
    fs::remove(path_, error);
    return !error;
}

bool Keychain::persistLocked() {
    // Made private before anything is in it; the atomic write keeps the file's permissions.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    const std::string text = platform::serializePropertyList(platform::Value(items_));
    const auto result = platform::writeFileAtomically(
        path_, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!result) platform::logWarning("The keychain file " + path_ + " could not be written");
    return bool(result);
}

}  // namespace lumigra
