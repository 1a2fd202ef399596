/*
 * Keeps each coordinator in two places: a thread-local list, where a nested read finds the one its
 * thread already made, and the mutex-guarded active_, through which cancelAll reaches those of
 * other threads. makeCurrent enters it in both and resign takes it out of both, paired by
 * CurrentScope. A coordinated read whose reader never ran ends in a direct call of that reader.
 */
#include "library/presenter/PresenterCoordination.h"

#include "documents/Document.h"
#include "platform/foundation/Log.h"

#include <algorithm>

namespace lumigra::library {

namespace {

// This thread's current coordinator for each coordination it is reading through.
struct Current {
    const PresenterCoordination* owner;
    platform::FileCoordinator* coordinator;
};
thread_local std::vector<Current> currentOnThread;

std::mutex& openTestMutex() {
    static std::mutex m;
    return m;
}
PresenterCoordination::OpenDocumentTest& openTest() {
    static PresenterCoordination::OpenDocumentTest test;
    return test;
}

}  // namespace

PresenterCoordination::PresenterCoordination(std::weak_ptr<platform::FilePresenter> presenter)
    : presenter_(std::move(presenter)) {}

void PresenterCoordination::setOpenDocumentTest(OpenDocumentTest test) {
    std::lock_guard lock(openTestMutex());
    openTest() = std::move(test);
}

bool PresenterCoordination::isOpenDocument(const Path& url) {
    OpenDocumentTest test;
    {
        // Copied under the lock and called outside it, so a slow test holds up no other thread and
        // one that calls setOpenDocumentTest does not deadlock.
        std::lock_guard lock(openTestMutex());
        test = openTest();
    }
    if (test) return test(url);
    return Document::documentForURL(url) != nullptr;
}

void PresenterCoordination::setReadTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard lock(mutex_);
    readTimeout_ = timeout;
}

platform::FileCoordinator* PresenterCoordination::current() const {
    // The list serves every PresenterCoordination on this thread, hence the owner check. Going
    // from the newest entry back, a batch nested in another finds its own coordinator first.
    for (auto it = currentOnThread.rbegin(); it != currentOnThread.rend(); ++it)
        if (it->owner == this) return it->coordinator;
    return nullptr;
}

PresenterCoordination::Coordinator PresenterCoordination::makeCurrent() {
    auto coordinator = std::make_shared<platform::FileCoordinator>(presenter_.lock());
    {
        std::lock_guard lock(mutex_);
        active_.push_back(coordinator);
    }
    currentOnThread.push_back({this, coordinator.get()});
    return coordinator;
}

// Has to run on the thread that called makeCurrent, since currentOnThread is that thread's own
// list.
void PresenterCoordination::resign(const Coordinator& coordinator) {
    std::erase_if(currentOnThread, [&](const Current& c) { return c.coordinator == coordinator.get(); });
    std::lock_guard lock(mutex_);
    std::erase(active_, coordinator);
}

void PresenterCoordination::coordinateBlock(const std::function<void(platform::FileCoordinator&)>& block) {
    if (auto* coordinator = current()) {
        block(*coordinator);
        return;
    }
    CurrentScope scope(*this);
    block(scope.coordinator());
}

void PresenterCoordination::coordinateReadingItemAtURL(const Path& url, const std::function<void(const Path&)>& reader) {
    if (isOpenDocument(url)) {
        reader(url);
        return;
    }
    std::chrono::milliseconds timeout;
    {
        // The lock ends with the copy: makeCurrent takes the same non-recursive mutex, and
        // cancelAll needs it while this read waits.
        std::lock_guard lock(mutex_);
        timeout = readTimeout_;
    }
    // The fallback goes by this flag and not by result. It is set before the reader starts, so a
    // coordination that reports an error after granting access does not make the reader run twice.
    bool read = false;
    platform::FileResult result;
    coordinateBlock([&](platform::FileCoordinator& coordinator) {
        result = coordinator.coordinateReadingItemAtURL(url, timeout, [&](const Path& granted) {
            read = true;
            reader(granted);
        });
    });
    if (read) return;
    platform::logWarning("Error while reading " + url.string() + ":\n" +
                         (result.error() ? result.error()->localizedDescription() : std::string("no access")) +
                         "; will try without coordinating");
    reader(url);
}

bool PresenterCoordination::coordinateBatch(const std::function<void()>& loads) {
    // Opens a scope even when the thread already has a coordinator, unlike coordinateBlock.
    CurrentScope scope(*this);
    // No time-out for the batch as a whole: each of its reads waits its own tenth of a second.
    const auto result = scope.coordinator().prepareForBatch(platform::FileCoordinator::Timeout(0),
                                                            [&](std::function<void()> completion) {
                                                                loads();
                                                                completion();
                                                            });
    if (!result) {
        platform::logWarning("Error while preparing reading:\n" + result.error()->localizedDescription());
        return false;
    }
    return true;
}

void PresenterCoordination::cancelAll() {
    std::lock_guard lock(mutex_);
    // resign needs the same lock, so no coordinator leaves active_ during the loop.
    for (const auto& coordinator : active_) coordinator->cancel();
}

std::size_t PresenterCoordination::activeCount() const {
    std::lock_guard lock(mutex_);
    return active_.size();
}

}  // namespace lumigra::library
