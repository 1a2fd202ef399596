#include "app/video/TutorialVideoLink.h"

#include <atomic>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace lumigra {

namespace fs = std::filesystem;

namespace {
std::mutex& linkMutex() {
    static std::mutex m;
    return m;
}
bool sameFile(const fs::path& a, const fs::path& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
}  // namespace

std::optional<fs::path> TutorialVideoLink::makeAliasURL(const fs::path& video) {
    fs::path alias = video;
    alias += ".mov";
    // One maker at a time: a second play waits here and then finds the link made.
    std::lock_guard lock(linkMutex());
    if (sameFile(alias, video)) return alias;
    static std::atomic<unsigned> counter{0};
    fs::path temporary = alias;
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    std::error_code error;
    fs::create_hard_link(video, temporary, error);
    if (error) return std::nullopt;
    // Renamed into place: a reader sees either no link or the whole one.
    fs::rename(temporary, alias, error);
    if (error) {
        fs::remove(temporary, error);
        return std::nullopt;
    }
    return alias;
}

void TutorialVideoLink::cleanupAliasURL(const fs::path& alias) {
    std::lock_guard lock(linkMutex());
    std::error_code error;
    fs::remove(alias, error);
}

}  // namespace lumigra
