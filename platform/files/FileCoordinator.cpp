/*
 * Grants read and write claims on canonical paths from one process-wide registry, and computes
 * fingerprints that reveal changes on disk. The public coordinate calls all end in coordinate(),
 * which waits for conflicting claims to go, records its own, runs the accessor without the lock,
 * releases, and after a write notifies presenters. Claims, presenters and the cancellation flags
 * share the registry's mutex, and its condition variable wakes waiters on a release or a
 * cancellation. Moves recorded during a write are delivered when that write ends.
 */
#include "platform/files/FileCoordinator.h"

#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace lumigra::platform {

namespace {

// Paths are canonical by the time they get here. The owner is compared by address and not
// dereferenced.
struct Claim {
    std::filesystem::path path;
    bool writing;
    const FileCoordinator* owner;
};

// One registry for the process: live claims and registered presenters.
struct Registry {
    std::mutex mutex;
    // Waiters wait for different paths, so changes use notify_all and each waiter checks its own
    // condition again.
    std::condition_variable changed;
    // A list keeps the iterators held by running calls valid while other claims come and go.
    std::list<Claim> claims;
    std::vector<std::weak_ptr<FilePresenter>> presenters;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// True when `inner` is `outer` or lies inside it (both canonical).
bool isSameOrInside(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    auto o = outer.begin();
    auto i = inner.begin();
    // Whole components are compared, not characters: "/a/b/c" lies inside "/a/b", but "/a/bc" does
    // not. An inner path that ends first, such as "/a", is outside.
    for (; o != outer.end(); ++o, ++i) {
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

// Checked both ways, so a claim on a folder blocks its files and a claim on a file blocks the
// folders that hold it.
bool overlaps(const std::filesystem::path& a, const std::filesystem::path& b) {
    return isSameOrInside(a, b) || isSameOrInside(b, a);
}

// The caller must hold the registry's mutex. Two reads do not conflict, since at least one side
// has to be writing.
bool conflicts(const Registry& state, const std::filesystem::path& path, bool writing, const FileCoordinator* owner) {
    return std::any_of(state.claims.begin(), state.claims.end(), [&](const Claim& claim) {
        // A coordinator's own claims never block each other, so an accessor may nest
        // a read or write of the same item through its own coordinator.
        return claim.owner != owner && (writing || claim.writing) && overlaps(path, claim.path);
    });
}

// Call with the registry's mutex held. Expired entries are dropped on the way, and the returned
// pointers keep the presenters alive after the lock is released.
std::vector<std::shared_ptr<FilePresenter>> livePresenters(Registry& state) {
    std::vector<std::shared_ptr<FilePresenter>> live;
    std::erase_if(state.presenters, [&](const std::weak_ptr<FilePresenter>& weak) {
        auto presenter = weak.lock();
        if (!presenter) return true;
        live.push_back(std::move(presenter));
        return false;
    });
    return live;
}

void mix(std::uint64_t& hash, std::uint64_t value) {
    // FNV-1a over the eight bytes of the value.
    for (int i = 0; i < 8; ++i) {
        // Bytes are taken lowest first by shifting, so the order does not depend on the machine's
        // byte order.
        hash ^= (value >> (i * 8)) & 0xFF;
        // The product is meant to wrap modulo 2^64, which is well defined for unsigned values.
        hash *= 1099511628211ull;
    }
}

// The inode number shows a file replaced by rename even if size and modification time match; the
// change time shows a rewrite whose modification time was set back.
void mixStat(std::uint64_t& hash, const struct stat& info) {
    mix(hash, info.st_dev);
    mix(hash, info.st_ino);
    mix(hash, static_cast<std::uint64_t>(info.st_size));
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    mix(hash, static_cast<std::uint64_t>(info.st_mtim.tv_sec) * 1'000'000'000ull + static_cast<std::uint64_t>(info.st_mtim.tv_nsec));
    mix(hash, static_cast<std::uint64_t>(info.st_ctim.tv_sec) * 1'000'000'000ull + static_cast<std::uint64_t>(info.st_ctim.tv_nsec));
}

}  // namespace

std::filesystem::path canonicalFilePath(const std::filesystem::path& path) {
    std::error_code error;
    // The weak form accepts a path whose last parts do not exist yet, as when a new file is about
    // to be written.
    auto canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    // When resolving fails, the path is only tidied as text, so links in it stay unresolved.
    if (error) canonical = std::filesystem::absolute(path, error).lexically_normal();
    // "folder/" and "folder" name the same item.
    if (!canonical.has_filename() && canonical.has_parent_path() && canonical != canonical.root_path()) {
        // "/a/folder/" has an empty file name and becomes "/a/folder"; the root also has none and
        // is left alone.
        canonical = canonical.parent_path();
    }
    return canonical;
}

FileCoordinator::FileCoordinator(std::shared_ptr<FilePresenter> filePresenter) : filePresenter_(std::move(filePresenter)) {}

FileCoordinator::~FileCoordinator() = default;

FileResult FileCoordinator::coordinateReadingItemAtURL(const std::filesystem::path& path, Timeout timeout,
                                                       const std::function<void(const std::filesystem::path&)>& accessor) {
    return coordinate({{path, false}}, timeout, [&] {
        // The accessor gets the path as the caller spelled it; the canonical form is used for
        // claims only. With no accessor the call still waits for its claim.
        if (accessor) accessor(path);
    });
}

FileResult FileCoordinator::coordinateWritingItemAtURL(const std::filesystem::path& path, Timeout timeout,
                                                       const std::function<void(const std::filesystem::path&)>& accessor) {
    return coordinate({{path, true}}, timeout, [&] {
        if (accessor) accessor(path);
    });
}

FileResult FileCoordinator::coordinateWritingItemsAtURLs(const std::filesystem::path& first,
                                                         const std::filesystem::path& second, Timeout timeout,
                                                         const PairAccessor& accessor) {
    return coordinate({{first, true}, {second, true}}, timeout, [&] {
        if (accessor) accessor(first, second);
    });
}

FileResult FileCoordinator::coordinateReadingItemAtURLWritingItemAtURL(const std::filesystem::path& read,
                                                                       const std::filesystem::path& write,
                                                                       Timeout timeout, const PairAccessor& accessor) {
    return coordinate({{read, false}, {write, true}}, timeout, [&] {
        if (accessor) accessor(read, write);
    });
}

FileResult FileCoordinator::prepareForBatch(Timeout timeout, const BatchAccessor& accessor) {
    // Cancellation is not reset, so a coordinator cancelled once refuses later batches too.
    if (isCancelled()) return cancelledFileError("batch");
    // The batch itself claims nothing: its items claim one by one. The watchdog ends the
    // batch at the deadline unless the accessor reported it complete.
    struct Watch {
        std::mutex mutex;
        std::condition_variable done;
        bool complete = false;
    };
    // Shared ownership is needed because the completion may be kept by the accessor and the
    // watchdog is detached; either can outlast this call.
    auto watch = std::make_shared<Watch>();
    auto completion = [watch] {
        std::lock_guard lock(watch->mutex);
        watch->complete = true;
        watch->done.notify_all();
    };
    if (timeout.count() > 0) {
        // The thread captures shared state and not the coordinator, which may be gone by the
        // deadline. The deadline is computed here, before the thread starts running.
        std::thread([watch, cancellation = cancellation_, deadline = std::chrono::steady_clock::now() + timeout] {
            std::unique_lock lock(watch->mutex);
            // True means that the completion arrived in time; false means that the deadline passed
            // with the batch unfinished.
            if (watch->done.wait_until(lock, deadline, [&] { return watch->complete; })) return;
            // Released before the registry's mutex is taken, so the two are not held together and
            // no lock order arises between them.
            lock.unlock();
            auto& state = registry();
            std::lock_guard registryLock(state.mutex);
            cancellation->cancelled = true;
            state.changed.notify_all();
        }).detach();
    }
    if (accessor) accessor(completion);
    else completion();
    // Success means that the batch was started. Items cancelled later report that through their
    // own calls.
    return {};
}

FileResult FileCoordinator::coordinate(const std::vector<Item>& items, Timeout timeout,
                                       const std::function<void()>& accessor) {
    std::vector<Claim> wanted;
    // Resolving a path reads the file system, so it is done before the registry's mutex is taken.
    for (const auto& item : items) wanted.push_back(Claim{canonicalFilePath(item.path), item.writing, this});
    // Builds the text for the error, for example "read /a, write /b".
    const auto describe = [&] {
        std::string what;
        for (const auto& item : items) what += std::string(what.empty() ? "" : ", ") + (item.writing ? "write " : "read ") + item.path.string();
        return what;
    };
    auto& state = registry();
    std::vector<std::list<Claim>::iterator> claims;
    {
        std::unique_lock lock(state.mutex);
        const auto blocked = [&] {
            return std::any_of(wanted.begin(), wanted.end(),
                               [&](const Claim& c) { return conflicts(state, c.path, c.writing, this); });
        };
        // Cancellation also ends the wait, even while another claim still blocks.
        const auto ready = [&] { return cancellation_->cancelled || !blocked(); };
        if (timeout.count() > 0) {
            state.changed.wait_until(lock, std::chrono::steady_clock::now() + timeout, ready);
        } else {
            state.changed.wait(lock, ready);
        }
        // The wait's result is not needed: under the same lock, this check tells a grant from a
        // time-out or a cancellation.
        if (cancellation_->cancelled || blocked()) return cancelledFileError(describe());
        // All claims go in under one lock, so no other caller sees half of a pair. A waiting call
        // has no entry yet, so a waiting writer does not hold back new readers.
        for (const auto& claim : wanted) claims.push_back(state.claims.insert(state.claims.end(), claim));
    }

    const auto release = [&] {
        std::lock_guard lock(state.mutex);
        // Erasing by iterator removes exactly the claims of this call; an outer call by the same
        // coordinator on the same path keeps its own.
        for (auto claim : claims) state.claims.erase(claim);
        state.changed.notify_all();
    };
    try {
        if (accessor) accessor();
    } catch (...) {
        // The claims must go even when the accessor throws, or others would wait for them forever.
        // Presenters are not notified on this path.
        release();
        throw;
    }
    release();
    if (std::none_of(wanted.begin(), wanted.end(), [](const Claim& c) { return c.writing; })) return {};

    // Tell the other presenters once the claim is gone, so that they may read at once.
    std::vector<std::shared_ptr<FilePresenter>> presenters;
    {
        std::lock_guard lock(state.mutex);
        // Only the list is taken under the lock. The callbacks run without it, because a presenter
        // that calls back into the coordinator would otherwise block on the same mutex.
        presenters = livePresenters(state);
    }
    // Emptied before the callbacks run, so a later write does not report the same moves again.
    const auto moves = std::exchange(pendingMoves_, {});
    for (const auto& presenter : presenters) {
        if (presenter == filePresenter_) continue;
        const auto shown = canonicalFilePath(presenter->presentedItemURL());
        bool moved = false;
        for (const auto& [from, to] : moves) {
            // Only the moved path itself counts as moved. After a move of "/lib/a", a presenter of
            // "/lib/a/x" is told of a change instead, as it lies inside a written path.
            if (shown == from) {
                // The presenter and path are captured by value because the notification may run
                // later on another queue.
                presenter->performPresenterNotification([presenter, to] { presenter->presentedItemDidMoveToURL(to); });
                moved = true;
            }
        }
        const bool touched = std::any_of(wanted.begin(), wanted.end(), [&](const Claim& c) {
            return c.writing && isSameOrInside(shown, c.path);
        });
        if (!moved && touched) {
            presenter->performPresenterNotification([presenter] { presenter->presentedItemDidChange(); });
        }
    }
    return {};
}

void FileCoordinator::itemAtURLDidMoveToURL(const std::filesystem::path& oldPath, const std::filesystem::path& newPath) {
    // Stored in canonical form so that it can be compared with the presenters' paths. No lock is
    // taken, as the list belongs to the one thread using this coordinator.
    pendingMoves_.emplace_back(canonicalFilePath(oldPath), canonicalFilePath(newPath));
}

void FileCoordinator::cancel() {
    auto& state = registry();
    std::lock_guard lock(state.mutex);
    // Set under the mutex so that a waiter cannot miss it between testing its condition and going
    // to sleep.
    cancellation_->cancelled = true;
    state.changed.notify_all();
}

bool FileCoordinator::isCancelled() const {
    std::lock_guard lock(registry().mutex);
    return cancellation_->cancelled;
}

void FileCoordinator::addFilePresenter(const std::shared_ptr<FilePresenter>& presenter) {
    if (!presenter) return;
    auto& state = registry();
    std::lock_guard lock(state.mutex);
    for (const auto& existing : state.presenters) {
        // An expired entry locks to null, which cannot match because a null presenter was turned
        // away above.
        if (existing.lock() == presenter) return;
    }
    state.presenters.push_back(presenter);
}

void FileCoordinator::removeFilePresenter(const FilePresenter& presenter) {
    auto& state = registry();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.presenters, [&](const std::weak_ptr<FilePresenter>& weak) {
        const auto live = weak.lock();
        // Expired entries go as well, so this also works from a presenter's destructor, when its
        // weak pointer no longer locks.
        return !live || live.get() == &presenter;
    });
}

std::vector<std::shared_ptr<FilePresenter>> FileCoordinator::filePresenters() {
    auto& state = registry();
    std::lock_guard lock(state.mutex);
    return livePresenters(state);
}

std::optional<FileVersion> fileVersionOfItemAtPath(const std::filesystem::path& path) {
    struct stat info {};
    // A link is fingerprinted as itself, not as the file it leads to.
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    std::uint64_t hash = 14695981039346656037ull;
    mixStat(hash, info);
    if (S_ISDIR(info.st_mode)) {
        // Files inside a package change without touching the package folder itself.
        std::error_code error;
        std::vector<std::filesystem::path> inside;
        for (auto it = std::filesystem::recursive_directory_iterator(path, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            inside.push_back(it->path());
        }
        // Directory order is unspecified, so without sorting an unchanged folder could give
        // different fingerprints.
        std::sort(inside.begin(), inside.end());
        for (const auto& item : inside) {
            struct stat itemInfo {};
            // An entry that vanished since the listing is left out of the hash.
            if (::lstat(item.c_str(), &itemInfo) != 0) continue;
            // The relative name is hashed too, so a rename inside the folder counts as a change.
            // The cast keeps a byte such as 0xC3 at 195 where char is signed.
            for (const char c : item.lexically_relative(path).string()) mix(hash, static_cast<unsigned char>(c));
            mixStat(hash, itemInfo);
        }
    }
    return FileVersion{hash};
}

}  // namespace lumigra::platform
