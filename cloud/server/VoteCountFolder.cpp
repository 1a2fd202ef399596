#include "cloud/server/VoteCountFolder.h"

#include "cloud/server/GalleryStore.h"

namespace lumigra::gallery {

VoteCountFolder::VoteCountFolder(GalleryStore& store, std::chrono::milliseconds interval)
    : store_(store), interval_(interval), thread_([this] { run(); }) {}

VoteCountFolder::~VoteCountFolder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void VoteCountFolder::run() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, interval_, [this] { return stopping_; })) {
        lock.unlock();
        // A failure (the database restarting) is tried again at the next turn: nothing is
        // lost, the lines stay until folded.
        store_.foldVoteCounts();
        lock.lock();
    }
}

}  // namespace lumigra::gallery
