#pragma once

// Folds the votes' lines of change into the drawings' and authors' counters a few times a
// second, on a thread of its own, until it is destroyed. Counts are exact whether or not
// it ran (a read adds the lines not folded yet): folding keeps those lines few.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace lumigra::gallery {

class GalleryStore;

class VoteCountFolder {
public:
    VoteCountFolder(GalleryStore& store, std::chrono::milliseconds interval);
    ~VoteCountFolder();
    VoteCountFolder(const VoteCountFolder&) = delete;
    VoteCountFolder& operator=(const VoteCountFolder&) = delete;

private:
    void run();

    GalleryStore& store_;
    std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace lumigra::gallery
