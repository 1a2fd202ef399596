/*
 * Polls the inotify descriptor together with an eventfd, so a loop blocked in poll can be ended
 * from another thread by a single write. Nothing reads the eventfd back, so once it is written
 * each later wait answers Stopped too.
 */
#include "library/presenter/InotifyThread.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace lumigra::library {

InotifyThread::InotifyThread() {
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ >= 0) wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

InotifyThread::~InotifyThread() {
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(wake_, &one, sizeof one);
        thread_.join();
    }
    if (inotify_ >= 0) ::close(inotify_);
    if (wake_ >= 0) ::close(wake_);
}

void InotifyThread::start(std::function<void()> loop) { thread_ = std::thread(std::move(loop)); }

InotifyThread::Wait InotifyThread::wait(int timeoutMilliseconds) const {
    for (;;) {
        pollfd fds[2] = {{inotify_, POLLIN, 0}, {wake_, POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeoutMilliseconds);
        if (ready < 0 && errno == EINTR) continue;
        // Asked before the events, so a stop wins even when inotify data became ready in the same
        // poll.
        if (fds[1].revents & POLLIN) return Wait::Stopped;
        return ready == 0 ? Wait::Timeout : Wait::Events;
    }
}

void InotifyThread::readEvents(const std::function<void(const inotify_event&)>& event) const {
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const auto length = ::read(inotify_, buffer, sizeof buffer);
        if (length <= 0) return;
        for (char* at = buffer; at < buffer + length;) {
            const auto* read = reinterpret_cast<const inotify_event*>(at);
            // len counts the padded name bytes that follow the 16-byte header: a record with len
            // 16 moves at on by 32.
            at += sizeof(inotify_event) + read->len;
            event(*read);
        }
    }
}

}  // namespace lumigra::library
