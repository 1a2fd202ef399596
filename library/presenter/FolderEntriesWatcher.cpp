/*
 * Reports entries that were created, moved, deleted, rewritten or changed in attributes inside a
 * set of folders, through one inotify instance. The constructor starts a thread that runs until
 * the destructor wakes it through an eventfd. watch() edits the map from watch descriptor to
 * folder and run() looks events up in it, both under the same mutex. Accepted paths gather on the
 * thread until the folders fall quiet, then go to the main queue as one batch without repeats.
 */
#include "library/presenter/FolderEntriesWatcher.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <set>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace lumigra::library {

namespace {
constexpr std::uint32_t kEntriesMask = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CLOSE_WRITE | IN_ATTRIB | IN_ONLYDIR;
// A quiet time, not a fixed period: each new event restarts the wait, so events at 0, 10 and 20 ms
// go out together at about 35 ms.
constexpr int kGatheringMilliseconds = 15;
}  // namespace

FolderEntriesWatcher::FolderEntriesWatcher(std::function<bool(const std::string&)> wanted, Handler handler)
    : wanted_(std::move(wanted)), handler_(std::make_shared<Handler>(std::move(handler))) {
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (inotify_ < 0 || wake_ < 0) {
        platform::logWarning(std::string("Cannot watch folder entries: ") + std::strerror(errno));
        return;
    }
    thread_ = std::thread([this] { run(); });
}

FolderEntriesWatcher::~FolderEntriesWatcher() {
    // The thread polls both descriptors, so it must end before they close. Paths still gathering
    // are dropped.
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(wake_, &one, sizeof one);
        thread_.join();
    }
    if (inotify_ >= 0) ::close(inotify_);
    if (wake_ >= 0) ::close(wake_);
}

void FolderEntriesWatcher::watch(const std::vector<Path>& folders) {
    if (inotify_ < 0) return;
    const std::set<Path> wanted(folders.begin(), folders.end());
    std::lock_guard lock(mutex_);
    // Folders that stay keep their watch, so none of their events is missed while the set changes.
    for (auto it = folders_.begin(); it != folders_.end();) {
        if (wanted.count(it->second)) {
            ++it;
            continue;
        }
        ::inotify_rm_watch(inotify_, it->first);
        it = folders_.erase(it);
    }
    std::set<Path> held;
    for (const auto& [descriptor, folder] : folders_) held.insert(folder);
    for (const auto& folder : wanted) {
        if (held.count(folder)) continue;
        const int descriptor = ::inotify_add_watch(inotify_, folder.c_str(), kEntriesMask);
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
    alignas(inotify_event) char buffer[16 * 1024];
    const auto flush = [&] {
        gathering = false;
        if (pending.empty()) return;
        // Once per entry, in the order heard.
        std::vector<Path> entries;
        std::set<Path> seen;
        for (auto& path : pending)
            if (seen.insert(path).second) entries.push_back(std::move(path));
        pending.clear();
        // Weak, so a batch that reaches the main queue after the watcher has ended is dropped.
        std::weak_ptr<Handler> handler = handler_;
        platform::DispatchQueue::main()->async([handler, entries = std::move(entries)] {
            if (auto shown = handler.lock(); shown && *shown) (*shown)(entries);
        });
    };
    for (;;) {
        pollfd fds[2] = {{inotify_, POLLIN, 0}, {wake_, POLLIN, 0}};
        const int ready = ::poll(fds, 2, gathering ? kGatheringMilliseconds : -1);
        if (ready < 0 && errno == EINTR) continue;
        if (fds[1].revents & POLLIN) return;
        if (ready == 0) {
            flush();
            continue;
        }
        gathering = true;
        for (;;) {
            const auto length = ::read(inotify_, buffer, sizeof buffer);
            if (length <= 0) break;
            std::lock_guard lock(mutex_);
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // Events vary in size: a 16-byte header is followed by `len` bytes of padded name,
                // so a `len` of 16 moves on by 32.
                at += sizeof(inotify_event) + event->len;
                if (!event->len) continue;
                // Events queued before a folder was let go can still arrive, and their descriptor
                // is no longer in the map.
                const auto folder = folders_.find(event->wd);
                if (folder == folders_.end()) continue;
                const std::string name = event->name;
                // Runs on this thread with mutex_ held, so `wanted` must not call watch(), stop()
                // or watchedFolders(), which take the same lock.
                if (wanted_(name)) pending.push_back(folder->second / name);
            }
        }
    }
}

}  // namespace lumigra::library
