/*
 * Keeps secrets as one JSON object in a file that is read whole for each call and rewritten whole
 * for each change. Changes hold one mutex, shared by all instances, from reading to writing, so
 * threads do not lose each other's entries; write expects its caller to hold it.
 */
#include "cloud/database/KeychainFile.h"

#include "platform/foundation/AppPaths.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace lumigra::cloud {

namespace {

std::mutex keychainMutex;

nlohmann::json readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nlohmann::json::object();
    std::stringstream text;
    text << in.rdbuf();
    // With false the parser does not throw: bad text gives a discarded value, which is no object
    // and reads as empty.
    auto json = nlohmann::json::parse(text.str(), nullptr, false);
    return json.is_object() ? json : nlohmann::json::object();
}

}  // namespace

KeychainFile KeychainFile::standard() {
    return KeychainFile((std::filesystem::path(platform::AppPaths::configDirectory()) / "keychain.json").string());
}

std::optional<std::string> KeychainFile::secret(const std::string& service) const {
    std::lock_guard lock(keychainMutex);
    auto json = readAll(path_);
    auto it = json.find(service);
    if (it == json.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

bool KeychainFile::setSecret(const std::string& service, const std::string& secret) {
    std::lock_guard lock(keychainMutex);
    auto json = readAll(path_);
    json[service] = secret;
    return write(json.dump());
}

bool KeychainFile::removeSecret(const std::string& service) {
    std::lock_guard lock(keychainMutex);
    auto json = readAll(path_);
    json.erase(service);
    return write(json.dump());
}

bool KeychainFile::write(const std::string& text) {
    std::filesystem::path path(path_);
    std::error_code ec;
    // Only a folder made here gets mode 0700; an existing one keeps its own.
    if (!path.parent_path().empty() && !std::filesystem::exists(path.parent_path(), ec)) {
        std::filesystem::create_directories(path.parent_path(), ec);
        ::chmod(path.parent_path().c_str(), 0700);
    }
    std::string temporary = path_ + ".new";
    ::unlink(temporary.c_str());
    // O_EXCL fails on an existing file, so a leftover from an interrupted write is unlinked first.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0;  // whatever the umask
    std::size_t written = 0;
    while (ok && written < text.size()) {
        // One call may write less than asked, so the loop continues from `written`.
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        ok = n > 0;
        if (ok) written += std::size_t(n);
    }
    // The data reaches the disk before the rename puts it in the old file's place.
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that it runs after a failure too.
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.c_str(), path_.c_str()) == 0;
    // The old file is untouched when any step failed.
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

}  // namespace lumigra::cloud
