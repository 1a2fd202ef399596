#pragma once

// The model under a library screen that shows a folder: its sections, kept in step with
// the disk while the screen is up. start() (the screen appearing) lists every section
// afresh and starts following the folder; stop() lets go. While the app is in the
// background the presenter lets go too, and lists afresh when the app comes back, so a
// screen left open hears nothing it cannot show and misses nothing it should.
// Changes come from the folder's watcher (any process) and from coordinated writers of
// this one; each is compared in every section on the presenter's worker queue, and the
// rows that changed reach the change handler on the main queue, one report per changed
// section. Every change heard first cancels the screen's coordinated reads in flight, so
// a read waiting on a writer reads at once rather than hold up the grid. A thumbnail made
// for one of the folder's drawings ("NSURLDidFetchThumbnailNotification") reloads its
// row with the new picture. The presenter follows its folder when it moves.

#include "library/presenter/DirectoryWatcher.h"
#include "library/presenter/FilePresenterSection.h"
#include "library/presenter/PresenterCoordination.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/files/FileCoordinator.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumigra::platform {
class DispatchQueue;
}

namespace lumigra::library {

class FolderPresenter : public platform::FilePresenter, public std::enable_shared_from_this<FolderPresenter> {
public:
    using Section = std::shared_ptr<FilePresenterSection>;
    using ChangeHandler = std::function<void(std::size_t section, const SectionChange& change)>;

    static std::shared_ptr<FolderPresenter> make(Path folder, std::vector<Section> sections);
    ~FolderPresenter() override;

    const std::vector<Section>& sections() const { return sections_; }
    // Called on the main queue.
    void setChangeHandler(ChangeHandler handler);
    void setReloadHandler(std::function<void()> handler);
    // The folder itself was moved or renamed (by any coordinated writer): its new place,
    // on the main queue, after the sections follow it.
    void setMoveHandler(std::function<void(const Path&)> handler);
    // Entries of the folder that appeared, changed, moved (both places) or went, as the
    // folder's watcher tells them, drawings or not (the folder's appearance file): on
    // the main queue, once per batch.
    void setEntriesHandler(std::function<void(const std::vector<Path>&)> handler);

    void start();
    void stop();
    bool isStarted() const;
    // Registered as the folder's presenter and following it: started, and the app not in
    // the background.
    bool isFollowing() const;
    // The app went to the background: unregistered and deaf until it comes back, when
    // every section lists afresh and the reload handler runs.
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    // Reads values ahead for rows about to come into view: one operation per section on a
    // queue of their own, each one coordinated batch under the section's lock. Header and
    // footer rows are never read; drawings open as documents are read uncoordinated, and
    // a section whose rows are all such drawings reads nothing ahead. `completion` runs
    // (on a worker thread) once every section's batch has ended.
    struct RowPath {
        std::size_t section = 0, row = 0;
    };
    void prefetchRows(const std::vector<RowPath>& rows, std::function<void()> completion = {});
    // The loaded item at a row (the cell's read: what a batch left is used as it is).
    FilePresenterSection::Item loadItem(RowPath path);
    const std::shared_ptr<PresenterCoordination>& coordination() const { return coordination_; }

    // A thumbnail was made for a file: when it is one of the folder's drawings, its row
    // reloads with the picture and its size.
    void urlDidFetchThumbnail(const platform::Notification& notification);

    // Something at `inserting` came or changed and something at `deleting` went (either
    // may be empty): every section compares again, on the worker queue.
    void itemsDidChange(const std::optional<Path>& inserting, const std::optional<Path>& deleting,
                        const std::optional<ResourceValues>& values = std::nullopt);
    // After a section's sort descriptors changed: its moves, on the main queue.
    void reorderSection(std::size_t section, std::function<void(std::vector<std::pair<std::size_t, std::size_t>>)> moves);
    // Runs after every change queued so far has been compared.
    void afterPendingChanges(std::function<void()> block);

    // A per-screen identity carried by the library's notifications, so a screen can
    // ignore what it posted itself.
    const std::string& sourceIdentifier() const { return sourceIdentifier_; }

    // FilePresenter.
    Path presentedItemURL() const override;
    void presentedItemDidChange() override;
    void presentedItemDidMoveToURL(const Path& newPath) override;
    void performPresenterNotification(std::function<void()> notification) override;

    // Posted when a thumbnail was made for a file: "URL" the file, "kImage" the
    // picture (std::shared_ptr<const RasterImage>).
    static constexpr const char* kURLDidFetchThumbnailNotification = "NSURLDidFetchThumbnailNotification";
    static constexpr const char* kThumbnailURLKey = "URL";
    static constexpr const char* kThumbnailImageKey = "kImage";

private:
    FolderPresenter(Path folder, std::vector<Section> sections);
    void watch();
    // Registers and follows, or lets go (the watcher too).
    void follow();
    void letGo();
    void observeApplication();
    bool acceptsThumbnailFor(const Path& url) const;
    void handleEvents(const std::vector<DirectoryEvent>& events);
    // A file written again: its row reloads with what it now holds.
    void fileDidChange(const Path& file);
    void compare(const std::optional<Path>& inserting, const std::optional<Path>& deleting,
                 const std::optional<ResourceValues>& values, bool rewritten);

    mutable std::mutex mutex_;
    Path folder_;
    std::vector<Section> sections_;
    std::shared_ptr<platform::DispatchQueue> worker_;
    std::unique_ptr<DirectoryWatcher> watcher_;
    ChangeHandler changeHandler_;
    std::function<void()> reloadHandler_;
    std::function<void(const Path&)> moveHandler_;
    std::function<void(const std::vector<Path>&)> entriesHandler_;
    bool started_ = false;
    bool inBackground_ = false;
    std::shared_ptr<PresenterCoordination> coordination_;
    std::vector<platform::NotificationObserver> observers_;
    std::string sourceIdentifier_;
};

}  // namespace lumigra::library
