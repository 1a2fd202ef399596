#pragma once

// Hears a few kinds of entries inside many folders at once (any process: another
// machine writing through the synced folder included): the folders' own presenters see
// only their drawings, and the documents folder's presenter sees the folders but not
// what lies inside them. One inotify instance and one thread serve every folder, so
// following all of another machine's folders costs one watcher, not one per folder.
// Only entries whose name `wanted` accepts are reported, on the main queue, gathered
// for a short while.

#include "library/disk/LibraryURL.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumigra::library {

class FolderEntriesWatcher {
public:
    // The entries that came, went or were written again (each once per gathering).
    using Handler = std::function<void(const std::vector<Path>& entries)>;
    FolderEntriesWatcher(std::function<bool(const std::string& name)> wanted, Handler handler);
    ~FolderEntriesWatcher();
    FolderEntriesWatcher(const FolderEntriesWatcher&) = delete;
    FolderEntriesWatcher& operator=(const FolderEntriesWatcher&) = delete;

    // Follows exactly these folders from now on; folders that cannot be watched are
    // skipped (they come back when asked again).
    void watch(const std::vector<Path>& folders);
    void stop();
    std::vector<Path> watchedFolders() const;

private:
    void run();

    std::function<bool(const std::string&)> wanted_;
    // Shared with the main-queue blocks, which may outlive the watcher.
    std::shared_ptr<Handler> handler_;
    int inotify_ = -1;
    int wake_ = -1;
    mutable std::mutex mutex_;
    std::map<int, Path> folders_;  // by watch descriptor
    std::thread thread_;
};

}  // namespace lumigra::library
