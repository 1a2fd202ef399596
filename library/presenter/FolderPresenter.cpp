/*
 * Keeps the sections of a folder's screen in step with the disk. Watcher events, thumbnail
 * notifications and callers' reports cancel the coordinated reads in flight, then queue a
 * comparison on one serial worker; each section that changed is reported on the main queue.
 * start() registers, follows and lists; stop() and the app's going to the background end the
 * following, and the return to the foreground restores it. mutex_ guards the folder, the handlers,
 * the watcher and the two state flags, and handlers are copied under it but called after it is
 * released.
 */
#include "library/presenter/FolderPresenter.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/system/ApplicationState.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <set>

namespace lumigra::library {

namespace {

// Makes a UUID-shaped text: a fixed 4 opens the third group, and the fourth is OR-ed with 0x8000
// so that it runs from 8000 to BFFF. Its 36 characters and the closing zero fit the 40-byte
// buffer.
std::string makeIdentifier() {
    std::random_device device;
    std::mt19937_64 random(device());
    const auto a = random(), b = random();
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-4%03X-%04X-%012llX", static_cast<unsigned>(a >> 32),
                  static_cast<unsigned>((a >> 16) & 0xFFFF), static_cast<unsigned>(a & 0xFFF),
                  static_cast<unsigned>(0x8000 | ((b >> 48) & 0x3FFF)),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return text;
}

// So many events at once are compared as one listing, not one by one.
constexpr std::size_t kBatchAsOneListing = 8;

}  // namespace

// Built in two steps because the coordination and the sections' directory callbacks need a
// presenter already owned by a shared_ptr. The callbacks hold it weakly, as the presenter owns the
// sections and a strong pointer would keep both alive for ever; once it is gone they answer an
// empty path.
std::shared_ptr<FolderPresenter> FolderPresenter::make(Path folder, std::vector<Section> sections) {
    auto presenter = std::shared_ptr<FolderPresenter>(new FolderPresenter(std::move(folder), std::move(sections)));
    std::weak_ptr<FolderPresenter> weak = presenter;
    presenter->coordination_ = std::make_shared<PresenterCoordination>(presenter);
    for (auto& section : presenter->sections_) {
        section->setDirectory([weak] {
            auto strong = weak.lock();
            return strong ? strong->presentedItemURL() : Path();
        });
        section->setCoordination(presenter->coordination_);
    }
    return presenter;
}

// sections_ is filled here and not changed again, which is why other methods read it without
// mutex_ and why an index stays valid in a block that runs later. The serial worker runs
// comparisons one at a time, in the order they were queued.
FolderPresenter::FolderPresenter(Path folder, std::vector<Section> sections)
    : folder_(std::move(folder)),
      sections_(std::move(sections)),
      worker_(platform::DispatchQueue::makeSerial("library.presenter")),
      sourceIdentifier_(makeIdentifier()) {}

FolderPresenter::~FolderPresenter() {
    std::unique_ptr<DirectoryWatcher> watcher;
    {
        std::lock_guard lock(mutex_);
        watcher = std::move(watcher_);
    }
}

void FolderPresenter::setChangeHandler(ChangeHandler handler) {
    std::lock_guard lock(mutex_);
    changeHandler_ = std::move(handler);
}

void FolderPresenter::setReloadHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    reloadHandler_ = std::move(handler);
}

void FolderPresenter::setMoveHandler(std::function<void(const Path&)> handler) {
    std::lock_guard lock(mutex_);
    moveHandler_ = std::move(handler);
}

void FolderPresenter::setEntriesHandler(std::function<void(const std::vector<Path>&)> handler) {
    std::lock_guard lock(mutex_);
    entriesHandler_ = std::move(handler);
}

void FolderPresenter::start() {
    // A presenter that is not (or no longer) shared, as while its owner ends, starts nothing.
    auto self = weak_from_this().lock();
    if (!self) return;
    bool follows = false;
    {
        std::lock_guard lock(mutex_);
        if (started_) return;
        started_ = true;
        follows = !inBackground_;
    }
    observeApplication();
    // Following comes before listing, so a change made during the listing is still heard.
    if (follows) follow();
    for (auto& section : sections_) section->reloadData();
    std::function<void()> reloaded;
    {
        std::lock_guard lock(mutex_);
        reloaded = reloadHandler_;
    }
    if (reloaded) reloaded();
}

void FolderPresenter::stop() {
    {
        std::lock_guard lock(mutex_);
        if (!started_) return;
        started_ = false;
        // Started again later, it follows unless told of the background anew.
        inBackground_ = false;
    }
    observers_.clear();
    letGo();
}

bool FolderPresenter::isStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

bool FolderPresenter::isFollowing() const {
    std::lock_guard lock(mutex_);
    return started_ && !inBackground_ && watcher_;
}

void FolderPresenter::follow() {
    auto self = weak_from_this().lock();
    if (!self) return;
    platform::FileCoordinator::addFilePresenter(self);
    watch();
}

// Takes the watcher out under the lock but ends it outside, so that its ending does not hold up a
// callback that needs mutex_.
void FolderPresenter::letGo() {
    std::unique_ptr<DirectoryWatcher> watcher;
    {
        std::lock_guard lock(mutex_);
        watcher = std::move(watcher_);
    }
    platform::FileCoordinator::removeFilePresenter(*this);
    watcher.reset();
}

void FolderPresenter::observeApplication() {
    std::weak_ptr<FolderPresenter> weak = weak_from_this();
    auto& center = platform::NotificationCenter::defaultCenter();
    // Cleared first so that a repeated call does not leave two sets of observers. The blocks hold
    // the presenter weakly because it owns the observers.
    observers_.clear();
    observers_.push_back(center.addObserver(platform::kApplicationDidEnterBackgroundNotification, nullptr,
                                            [weak](const platform::Notification&) {
                                                if (auto strong = weak.lock()) strong->applicationDidEnterBackground();
                                            }));
    observers_.push_back(center.addObserver(platform::kApplicationWillEnterForegroundNotification, nullptr,
                                            [weak](const platform::Notification&) {
                                                if (auto strong = weak.lock()) strong->applicationWillEnterForeground();
                                            }));
    observers_.push_back(center.addObserver(kURLDidFetchThumbnailNotification, nullptr,
                                            [weak](const platform::Notification& notification) {
                                                if (auto strong = weak.lock()) strong->urlDidFetchThumbnail(notification);
                                            }));
}

void FolderPresenter::applicationDidEnterBackground() {
    {
        std::lock_guard lock(mutex_);
        // A repeated notification, or one that comes after stop(), changes nothing. Otherwise the
        // observers stay, since one of them hears the return to the foreground.
        if (!started_ || inBackground_) return;
        inBackground_ = true;
    }
    // In the background nothing is shown: no comparisons run, and other writers wait for
    // no presenter of ours.
    letGo();
}

void FolderPresenter::applicationWillEnterForeground() {
    {
        std::lock_guard lock(mutex_);
        if (!started_ || !inBackground_) return;
        inBackground_ = false;
    }
    follow();
    // What changed meanwhile went unheard: every section lists afresh.
    for (auto& section : sections_) section->reloadData();
    std::function<void()> reloaded;
    {
        std::lock_guard lock(mutex_);
        reloaded = reloadHandler_;
    }
    if (reloaded) reloaded();
}

bool FolderPresenter::acceptsThumbnailFor(const Path& url) const {
    if (!isEqualToURL(url.parent_path(), presentedItemURL())) return false;
    return std::any_of(sections_.begin(), sections_.end(),
                       [&](const Section& section) { return section->evaluatePredicate(url); });
}

void FolderPresenter::urlDidFetchThumbnail(const platform::Notification& notification) {
    const auto* url = notification.info<Path>(kThumbnailURLKey);
    const auto* image = notification.info<std::shared_ptr<const RasterImage>>(kThumbnailImageKey);
    if (!url || !image || !*image) return;
    coordination_->cancelAll();
    if (!acceptsThumbnailFor(*url)) return;
    // The entry as it is on disk now: its file, or its placeholder while it is in the cloud.
    Path entry = *url;
    if (!itemExists(entry)) {
        entry = ubiquitousURL(*url);
        if (!itemExists(entry)) return;
    }
    ResourceValues values;
    values.thumbnail = *image;
    values.thumbnailSize = platform::Size{double((*image)->width), double((*image)->height)};
    // `present` tells which fields are filled. Since values are given, compare() passes them on
    // and does not read fresh ones itself.
    values.present = kResourceThumbnail | kResourceThumbnailSize;
    itemsDidChange(entry, std::nullopt, values);
}

void FolderPresenter::prefetchRows(const std::vector<RowPath>& rows, std::function<void()> completion) {
    std::map<std::size_t, std::vector<std::size_t>> bySection;
    // Rows of a section that does not exist are dropped; when none are left, `completion` runs at
    // once on the caller's thread.
    for (const auto& path : rows)
        if (path.section < sections_.size()) bySection[path.section].push_back(path.row);
    if (bySection.empty()) {
        if (completion) completion();
        return;
    }
    // A queue of this call's own: batches of an earlier prefetch still reading do not
    // hold these back.
    auto queue = platform::DispatchQueue::makeConcurrent("library.prefetch");
    // Counts the batches still to end. With two sections it starts at 2; the first to end sees 2,
    // the second sees 1 and runs `completion`.
    auto remaining = std::make_shared<std::atomic<std::size_t>>(bySection.size());
    std::weak_ptr<FolderPresenter> weak = weak_from_this();
    for (auto& [index, sectionRows] : bySection) {
        queue->async([weak, index, sectionRows, remaining, completion] {
            if (auto strong = weak.lock()) {
                const auto& section = strong->sections_[index];
                section->withItemsLocked([&] {
                    const auto H = section->headerCount(), N = section->itemCount();
                    bool any = false;
                    for (auto row : sectionRows)
                        if (auto item = section->itemAtRow(row); item && !PresenterCoordination::isOpenDocument(item->url()))
                            any = true;
                    if (!any) return;
                    strong->coordination_->coordinateBatch([&] {
                        // With 1 header row and 5 items, rows 1 to 5 are loaded, while 0 and 6 are
                        // passed over.
                        for (auto row : sectionRows)
                            if (row >= H && row < H + N) section->loadItemAtRow(row);
                    });
                });
            }
            // Outside the test above, so the count goes down and `completion` runs even if the
            // presenter is gone.
            if (remaining->fetch_sub(1) == 1 && completion) completion();
        });
    }
}

FilePresenterSection::Item FolderPresenter::loadItem(RowPath path) {
    if (path.section >= sections_.size()) return nullptr;
    return sections_[path.section]->loadItemAtRow(path.row);
}

// Called again after a move, this replaces the old watcher. The new one is built before the lock
// is taken, because presentedItemURL() takes mutex_ itself and the mutex is not recursive.
void FolderPresenter::watch() {
    std::weak_ptr<FolderPresenter> weak = weak_from_this();
    auto watcher = std::make_unique<DirectoryWatcher>(presentedItemURL(), [weak](std::vector<DirectoryEvent> events) {
        if (auto strong = weak.lock()) strong->handleEvents(events);
    });
    std::lock_guard lock(mutex_);
    watcher_ = std::move(watcher);
}

void FolderPresenter::handleEvents(const std::vector<DirectoryEvent>& events) {
    // A writer is at the folder: reads waiting on it read at once.
    coordination_->cancelAll();
    // One change per entry: an entry that appeared in this batch is read whole anyway,
    // so its later writes add nothing.
    std::vector<DirectoryEvent> entries;
    std::set<Path> appeared;
    for (const auto& event : events) {
        if (event.kind == DirectoryEvent::Kind::FolderGone) continue;
        // Appeared then Changed for one path leaves only the Appeared. If the file is already
        // gone, the Changed is kept, and in a small batch it becomes a deletion below.
        if (event.kind == DirectoryEvent::Kind::Changed && appeared.count(event.path) && itemExists(event.path)) continue;
        if (event.kind != DirectoryEvent::Kind::Changed) appeared.insert(event.path);
        entries.push_back(event);
    }
    std::function<void(const std::vector<Path>&)> told;
    {
        std::lock_guard lock(mutex_);
        told = entriesHandler_;
    }
    // Posted before this batch's comparisons are queued, so the handler hears of the entries
    // before the change handler reports their rows.
    if (told && !entries.empty()) {
        std::vector<Path> paths;
        for (const auto& event : entries) {
            paths.push_back(event.path);
            if (event.from) paths.push_back(*event.from);
        }
        platform::DispatchQueue::main()->async([told, paths = std::move(paths)] { told(paths); });
    }
    const bool lost = std::any_of(entries.begin(), entries.end(),
                                  [](const DirectoryEvent& e) { return e.kind == DirectoryEvent::Kind::Lost; });
    if (lost || entries.size() > kBatchAsOneListing) {
        // One listing shows every arrival and departure; changed files still reload. A
        // rename in the batch is still told as its row's move (a listing each, while they
        // are few), not as a departure and an arrival.
        std::vector<const DirectoryEvent*> moves;
        for (const auto& event : entries)
            if (event.kind == DirectoryEvent::Kind::Moved) moves.push_back(&event);
        // Moves are queued ahead of the full listing, which would otherwise take them up as a
        // departure and an arrival. Of 12 entries with 3 moves, this makes 3 comparisons, one
        // listing and then one comparison per changed file that still exists.
        if (!lost && moves.size() <= kBatchAsOneListing)
            for (const auto* move : moves) itemsDidChange(move->path, move->from);
        itemsDidChange(std::nullopt, std::nullopt);
        for (const auto& event : entries)
            if (event.kind == DirectoryEvent::Kind::Changed && itemExists(event.path)) fileDidChange(event.path);
        return;
    }
    for (const auto& event : entries) {
        switch (event.kind) {
        case DirectoryEvent::Kind::Appeared: itemsDidChange(event.path, std::nullopt); break;
        case DirectoryEvent::Kind::Moved: itemsDidChange(event.path, event.from); break;
        case DirectoryEvent::Kind::Changed:
            if (itemExists(event.path)) fileDidChange(event.path);
            else itemsDidChange(std::nullopt, event.path);
            break;
        // Neither gets here: FolderGone was dropped above and Lost took the listing path.
        case DirectoryEvent::Kind::FolderGone:
        case DirectoryEvent::Kind::Lost: break;
        }
    }
}

// The cancel comes before the queueing, so that a comparison waiting on a writer gives way and the
// worker can reach this one. If the presenter goes first, the queued block does nothing.
void FolderPresenter::itemsDidChange(const std::optional<Path>& inserting, const std::optional<Path>& deleting,
                                     const std::optional<ResourceValues>& values) {
    coordination_->cancelAll();
    std::weak_ptr<FolderPresenter> weak = weak_from_this();
    worker_->async([weak, inserting, deleting, values] {
        if (auto strong = weak.lock()) strong->compare(inserting, deleting, values, false);
    });
}

// Passes the file as inserted with `rewritten` set, so that compare() reads its values anew even
// though the entry itself is not new.
void FolderPresenter::fileDidChange(const Path& file) {
    coordination_->cancelAll();
    std::weak_ptr<FolderPresenter> weak = weak_from_this();
    worker_->async([weak, file] {
        if (auto strong = weak.lock()) strong->compare(file, std::nullopt, std::nullopt, true);
    });
}

// Runs on the worker queue. Each section gets the same two paths and answers for its own rows; an
// empty answer is not reported, so one event can give no report, one or several.
void FolderPresenter::compare(const std::optional<Path>& inserting, const std::optional<Path>& deleting,
                              const std::optional<ResourceValues>& values, bool rewritten) {
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        auto& section = sections_[i];
        // A file written again brings its new values (its new thumbnail) with it.
        std::optional<ResourceValues> fresh = values;
        // Given values win. Otherwise only a section whose predicate accepts the file reads it,
        // and only for that section's own keys.
        if (!fresh && rewritten && inserting && section->evaluatePredicate(*inserting))
            fresh = section->resourceValuesAtURL(*inserting, section->resourceKeys());
        auto change = section->reloadItems(inserting, deleting, fresh);
        if (!change) continue;
        std::weak_ptr<FolderPresenter> weak = weak_from_this();
        // The handler is looked up when the block runs, so a report queued earlier goes to
        // whichever handler is set by then.
        platform::DispatchQueue::main()->async([weak, i, change = *change] {
            auto strong = weak.lock();
            if (!strong) return;
            ChangeHandler handler;
            {
                std::lock_guard lock(strong->mutex_);
                handler = strong->changeHandler_;
            }
            if (handler) handler(i, change);
        });
    }
}

// Goes through the worker so that the moves are worked out after the comparisons already queued.
// The blocks hold the section, not the presenter. An index out of range is ignored and `moves` is
// not called.
void FolderPresenter::reorderSection(std::size_t index,
                                     std::function<void(std::vector<std::pair<std::size_t, std::size_t>>)> moves) {
    if (index >= sections_.size()) return;
    auto section = sections_[index];
    worker_->async([section, moves = std::move(moves)] {
        auto result = section->reorderData();
        platform::DispatchQueue::main()->async([moves, result = std::move(result)] {
            if (moves) moves(result);
        });
    });
}

// The block goes through both queues: earlier comparisons have by then posted their reports to the
// main queue, so it runs behind those reports and not only behind the comparisons.
void FolderPresenter::afterPendingChanges(std::function<void()> block) {
    worker_->async([block = std::move(block)] { platform::DispatchQueue::main()->async(block); });
}

Path FolderPresenter::presentedItemURL() const {
    std::lock_guard lock(mutex_);
    return folder_;
}

void FolderPresenter::presentedItemDidChange() {
    // The watcher tells which entries changed; the message itself only ends the waits.
    coordination_->cancelAll();
}

void FolderPresenter::presentedItemDidMoveToURL(const Path& newPath) {
    coordination_->cancelAll();
    bool started = false;
    std::function<void(const Path&)> moved;
    {
        // The folder is set first, because the sections' directory callbacks and watch() read it.
        // The lock ends before they run, since both take it again through presentedItemURL().
        std::lock_guard lock(mutex_);
        folder_ = newPath;
        started = started_;
        moved = moveHandler_;
    }
    for (auto& section : sections_) section->parentDidMoveToURL(newPath);
    if (started) watch();  // the old watch may not follow a move across folders
    if (moved) platform::DispatchQueue::main()->async([moved, newPath] { moved(newPath); });
}

void FolderPresenter::performPresenterNotification(std::function<void()> notification) {
    // Reads waiting on the writer that sends it give up at once, not when the worker
    // gets to the message.
    coordination_->cancelAll();
    // On the same serial worker, so it runs after the comparisons queued before it.
    worker_->async(std::move(notification));
}

}  // namespace lumigra::library
