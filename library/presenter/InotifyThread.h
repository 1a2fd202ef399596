#pragma once

// One inotify instance read by a thread of its own, and a way to end that thread: what
// every watcher of the library's folders shares. The owner adds its watches on
// descriptor(), starts its loop, and in that loop waits and reads; the destructor wakes
// the loop (wait answers Stopped), joins the thread and closes both descriptors, so an
// owner that declares this last has its thread ended before its other members go.

#include <functional>
#include <thread>

struct inotify_event;

namespace lumigra::library {

class InotifyThread {
public:
    enum class Wait { Events, Timeout, Stopped };

    // Opens the inotify instance and the wake-up descriptor; isOpen() says whether both
    // could be had (errno tells why not).
    InotifyThread();
    ~InotifyThread();
    InotifyThread(const InotifyThread&) = delete;
    InotifyThread& operator=(const InotifyThread&) = delete;

    bool isOpen() const { return inotify_ >= 0 && wake_ >= 0; }
    int descriptor() const { return inotify_; }
    void start(std::function<void()> loop);

    // Waits for events, at most `timeoutMilliseconds` (-1: for as long as it takes).
    Wait wait(int timeoutMilliseconds) const;
    // Hands over every event queued now, one by one.
    void readEvents(const std::function<void(const inotify_event&)>& event) const;

private:
    int inotify_ = -1;
    int wake_ = -1;  // an eventfd that ends the loop
    std::thread thread_;
};

}  // namespace lumigra::library
