/*
 * Works out the app's folders and creates them when asked for. The folder getters end up in
 * resolve, where a home from AppPaths::home wins over the XDG variable and its default; home in
 * turn prefers the override to LUMIGRA_HOME. Nothing is cached, so a changed override or variable
 * takes effect with the next call. The override is shared by all threads and touched only under
 * overrideMutex.
 */
#include "platform/foundation/AppPaths.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>

namespace lumigra::platform {

namespace {
constexpr const char* kAppFolder = "lumigra";

std::mutex& overrideMutex() { static std::mutex m; return m; }
std::optional<std::string>& homeOverride() { static std::optional<std::string> h; return h; }

std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

std::string userHome() { return envOr("HOME", "/tmp"); }

std::string ensured(std::string path) {
    std::error_code ec;
    // The error code is dropped, so a returned path does not prove that the folder exists.
    std::filesystem::create_directories(path, ec);
    return path;
}

std::string resolve(const char* homeSubfolder, const char* xdgVariable, const std::string& xdgDefault) {
    // With the home /t the cache folder is /t/cache; without a home, XDG_CACHE_HOME=/c gives
    // /c/lumigra.
    if (auto h = AppPaths::home()) return ensured(*h + "/" + homeSubfolder);
    return ensured(envOr(xdgVariable, xdgDefault) + "/" + kAppFolder);
}
}  // namespace

std::optional<std::string> AppPaths::home() {
    {
        std::lock_guard lock(overrideMutex());
        if (homeOverride()) return homeOverride();
    }
    const char* v = std::getenv("LUMIGRA_HOME");
    if (v && *v) return std::string(v);
    return std::nullopt;
}

void AppPaths::setHomeOverride(std::optional<std::string> home) {
    std::lock_guard lock(overrideMutex());
    homeOverride() = std::move(home);
}

std::string AppPaths::dataDirectory() { return resolve("data", "XDG_DATA_HOME", userHome() + "/.local/share"); }
std::string AppPaths::configDirectory() { return resolve("config", "XDG_CONFIG_HOME", userHome() + "/.config"); }
std::string AppPaths::cacheDirectory() { return resolve("cache", "XDG_CACHE_HOME", userHome() + "/.cache"); }
std::string AppPaths::stateDirectory() { return resolve("state", "XDG_STATE_HOME", userHome() + "/.local/state"); }
std::string AppPaths::temporaryDirectory() { return ensured(cacheDirectory() + "/tmp"); }

std::string AppPaths::makeTemporarySubdirectory(const std::string& prefix) {
    static std::mutex m;
    static std::mt19937_64 random{std::random_device{}()};
    std::string base = temporaryDirectory();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate;
        {
            std::lock_guard lock(m);
            candidate = base + "/" + prefix + "-" + std::to_string(random());
        }
        std::error_code ec;
        // create_directory returns true only when it made the folder itself, so a name already
        // taken leads to another draw. After 100 failed attempts the result is an empty string,
        // which callers must check for.
        if (std::filesystem::create_directory(candidate, ec)) return candidate;
    }
    return {};
}

void AppPaths::clearTemporaryDirectory() {
    std::error_code ec;
    // If the folder cannot be opened, the iterator starts at its end and nothing is removed.
    // Folders from makeTemporarySubdirectory go too, even those still in use.
    for (const auto& entry : std::filesystem::directory_iterator(temporaryDirectory(), ec))
        std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace lumigra::platform
