#include "library/presenter/DirectoryWatcher.h"

#include "platform/foundation/Log.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <sys/inotify.h>
#include <utility>

namespace lumigra::library {

namespace {

constexpr std::uint32_t kMask = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CLOSE_WRITE | IN_ATTRIB |
                                IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

DirectoryWatcher::DirectoryWatcher(Path folder, Handler handler, std::chrono::milliseconds debounce)
    : folder_(std::move(folder)), handler_(std::move(handler)), debounce_(debounce) {
    if (inotify_.isOpen()) watch_ = ::inotify_add_watch(inotify_.descriptor(), folder_.c_str(), kMask);
    if (watch_ < 0) {
        platform::logWarning("Cannot watch " + folder_.string() + ": " + std::strerror(errno));
        return;
    }
    inotify_.start([this] { run(); });
}

void DirectoryWatcher::run() {
    std::vector<DirectoryEvent> pending;
    std::map<std::uint32_t, Path> movedFrom;  // by cookie, waiting for their other half
    std::optional<std::chrono::steady_clock::time_point> gatheringSince;
    bool heldForMove = false;

    const auto flush = [&] {
        // The two halves of a rename are queued one after the other, and a read can land
        // between them: a half still alone gets one more gathering to find its pair, so a
        // rename is not told as a departure and an arrival.
        if (!movedFrom.empty() && !heldForMove) {
            heldForMove = true;
            gatheringSince = std::chrono::steady_clock::now();
            return;
        }
        heldForMove = false;
        // A move out whose other half never came: the entry left the folder.
        for (auto& [cookie, path] : movedFrom) pending.push_back({DirectoryEvent::Kind::Changed, path, std::nullopt});
        movedFrom.clear();
        gatheringSince.reset();
        if (pending.empty()) return;
        handler_(std::exchange(pending, {}));
    };

    for (;;) {
        // Events are gathered for the debounce after the first one, however many follow.
        int timeout = -1;
        if (gatheringSince) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *gatheringSince + debounce_ - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        }
        const auto heard = inotify_.wait(timeout);
        if (heard == InotifyThread::Wait::Stopped) return;
        if (heard == InotifyThread::Wait::Timeout) {
            flush();
            continue;
        }
        if (!gatheringSince) gatheringSince = std::chrono::steady_clock::now();
        inotify_.readEvents([&](const inotify_event& event) {
            const Path path = event.len ? folder_ / event.name : folder_;
            if (event.mask & IN_Q_OVERFLOW) {
                pending.push_back({DirectoryEvent::Kind::Lost, folder_, std::nullopt});
            } else if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF))
                    pending.push_back({DirectoryEvent::Kind::FolderGone, folder_, std::nullopt});
            } else if (event.mask & IN_MOVED_FROM) {
                movedFrom[event.cookie] = path;
            } else if (event.mask & IN_MOVED_TO) {
                if (auto found = movedFrom.find(event.cookie); found != movedFrom.end()) {
                    pending.push_back({DirectoryEvent::Kind::Moved, path, found->second});
                    movedFrom.erase(found);
                } else {
                    pending.push_back({DirectoryEvent::Kind::Appeared, path, std::nullopt});
                }
            } else if (event.mask & IN_CREATE) {
                pending.push_back({DirectoryEvent::Kind::Appeared, path, std::nullopt});
            } else if (event.mask & (IN_DELETE | IN_CLOSE_WRITE | IN_ATTRIB)) {
                pending.push_back({DirectoryEvent::Kind::Changed, path, std::nullopt});
            }
        });
    }
}

}  // namespace lumigra::library
