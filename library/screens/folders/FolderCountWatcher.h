#pragma once

// Keeps the covers on screen current while drawings come and go in their folders (any
// process: a copy, a move, a save): one presenter per watched folder, whose section of
// drawings reports how many it holds after every change. Only the covers in sight are
// watched, so a library of any size costs the same few watchers.

#include "library/presenter/FolderPresenter.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace lumigra::library {

class FolderCountWatcher {
public:
    // On the main queue: the folder and the number of drawings it now holds.
    using Changed = std::function<void(const Path& folder, std::size_t count)>;
    explicit FolderCountWatcher(Changed changed) : changed_(std::move(changed)) {}
    ~FolderCountWatcher();
    FolderCountWatcher(const FolderCountWatcher&) = delete;
    FolderCountWatcher& operator=(const FolderCountWatcher&) = delete;

    // Follows exactly these folders; those no longer listed are let go.
    void watch(const std::vector<Path>& folders);
    void stop();
    std::vector<Path> watchedFolders() const;

private:
    Changed changed_;
    std::map<Path, std::shared_ptr<FolderPresenter>> presenters_;
};

}  // namespace lumigra::library
