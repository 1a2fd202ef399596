#pragma once

// Hears what happens to the entries of one folder, from this process or any other,
// through inotify: an entry created or moved in has appeared; an entry renamed inside
// the folder has moved; an entry deleted, moved out, written and closed, or changed in
// its attributes has changed. Events are gathered for a short while (the debounce) and
// handed over together, on the watcher's own thread. The folder itself moved or gone
// is reported too, so its presenter can follow or let go.

#include "library/disk/LibraryURL.h"
#include "library/presenter/InotifyThread.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace lumigra::library {

struct DirectoryEvent {
    // Lost: the kernel dropped events (too many at once); compare everything again.
    enum class Kind { Appeared, Moved, Changed, FolderGone, Lost };
    Kind kind;
    Path path;                // the entry (its new path for a move)
    std::optional<Path> from;  // a move's old path
};

class DirectoryWatcher {
public:
    using Handler = std::function<void(std::vector<DirectoryEvent>)>;

    // Starts watching at once; a folder that cannot be watched logs and stays silent.
    DirectoryWatcher(Path folder, Handler handler,
                     std::chrono::milliseconds debounce = std::chrono::milliseconds(15));
    ~DirectoryWatcher() = default;
    DirectoryWatcher(const DirectoryWatcher&) = delete;
    DirectoryWatcher& operator=(const DirectoryWatcher&) = delete;

    bool isWatching() const { return watch_ >= 0; }
    const Path& folder() const { return folder_; }

private:
    void run();

    Path folder_;
    Handler handler_;
    std::chrono::milliseconds debounce_;
    int watch_ = -1;
    InotifyThread inotify_;  // last: its thread ends before the members above go
};

}  // namespace lumigra::library
