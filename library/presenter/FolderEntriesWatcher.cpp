#include "library/presenter/FolderEntriesWatcher.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <sys/inotify.h>

namespace lumigra::library {

namespace {
constexpr std::uint32_t kEntriesMask = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CLOSE_WRITE | IN_ATTRIB | IN_ONLYDIR;
constexpr int kGatheringMilliseconds = 15;
}  // namespace

FolderEntriesWatcher::FolderEntriesWatcher(std::function<bool(const std::string&)> wanted, Handler handler)
    : wanted_(std::move(wanted)), handler_(std::make_shared<Handler>(std::move(handler))) {
    if (!inotify_.isOpen()) {
        platform::logWarning(std::string("Cannot watch folder entries: ") + std::strerror(errno));
        return;
    }
    inotify_.start([this] { run(); });
}

void FolderEntriesWatcher::watch(const std::vector<Path>& folders) {
    if (!inotify_.isOpen()) return;
    const std::set<Path> wanted(folders.begin(), folders.end());
    std::lock_guard lock(mutex_);
    for (auto it = folders_.begin(); it != folders_.end();) {
        if (wanted.count(it->second)) {
            ++it;
            continue;
        }
        ::inotify_rm_watch(inotify_.descriptor(), it->first);
        it = folders_.erase(it);
    }
    std::set<Path> held;
    for (const auto& [descriptor, folder] : folders_) held.insert(folder);
    for (const auto& folder : wanted) {
        if (held.count(folder)) continue;
        const int descriptor = ::inotify_add_watch(inotify_.descriptor(), folder.c_str(), kEntriesMask);
        if (descriptor >= 0) folders_[descriptor] = folder;
    }
}

void FolderEntriesWatcher::stop() { watch({}); }

std::vector<Path> FolderEntriesWatcher::watchedFolders() const {
    std::lock_guard lock(mutex_);
    std::vector<Path> out;
    for (const auto& [descriptor, folder] : folders_) out.push_back(folder);
    return out;
}

void FolderEntriesWatcher::run() {
    std::vector<Path> pending;
    bool gathering = false;
    const auto flush = [&] {
        gathering = false;
        if (pending.empty()) return;
        // Once per entry, in the order heard.
        std::vector<Path> entries;
        std::set<Path> seen;
        for (auto& path : pending)
            if (seen.insert(path).second) entries.push_back(std::move(path));
        pending.clear();
        std::weak_ptr<Handler> handler = handler_;
        platform::DispatchQueue::main()->async([handler, entries = std::move(entries)] {
            if (auto shown = handler.lock(); shown && *shown) (*shown)(entries);
        });
    };
    for (;;) {
        const auto heard = inotify_.wait(gathering ? kGatheringMilliseconds : -1);
        if (heard == InotifyThread::Wait::Stopped) return;
        if (heard == InotifyThread::Wait::Timeout) {
            flush();
            continue;
        }
        gathering = true;
        std::lock_guard lock(mutex_);
        inotify_.readEvents([&](const inotify_event& event) {
            if (!event.len) return;
            const auto folder = folders_.find(event.wd);
            if (folder == folders_.end()) return;
            const std::string name = event.name;
            if (wanted_(name)) pending.push_back(folder->second / name);
        });
    }
}

}  // namespace lumigra::library
