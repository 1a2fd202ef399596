/*
 * Keeps one started presenter per folder and turns whatever that presenter reports into one call
 * with the folder and its section's item count. Each call to watch sets the running presenters
 * against the requested list: a folder in both keeps its presenter, a new one gets its own, and
 * the rest are stopped.
 */
#include "library/screens/folders/FolderCountWatcher.h"

#include "documents/DocumentTypes.h"
#include "library/disk/LibraryNames.h"

namespace lumigra::library {

namespace {

std::shared_ptr<FilePresenterSection> drawingsSection() {
    FilePresenterSection::Configuration configuration;
    // What a cover counts: the folder's drawings, placeholders included, not the hidden
    // leftovers of copies under way.
    configuration.predicate = [](const Path& url) {
        if (!isUbiquitous(url) && isHiddenName(url)) return false;
        return filePredicate(syncURL(url));
    };
    configuration.sortDescriptors = {{"lastPathComponent", true}};
    configuration.resourceKeys = kResourceName;
    return std::make_shared<FilePresenterSection>(std::move(configuration));
}

}  // namespace

FolderCountWatcher::~FolderCountWatcher() { stop(); }

void FolderCountWatcher::watch(const std::vector<Path>& folders) {
    std::map<Path, std::shared_ptr<FolderPresenter>> kept;
    for (const auto& folder : folders) {
        // A folder listed twice is handled once. Without this its second turn would no longer find
        // it in presenters_ and would start another presenter.
        if (kept.count(folder)) continue;
        if (auto found = presenters_.find(folder); found != presenters_.end()) {
            kept[folder] = found->second;
            // What is still in presenters_ after the loop is exactly what is no longer listed,
            // ready to be stopped.
            presenters_.erase(found);
            continue;
        }
        auto section = drawingsSection();
        auto presenter = FolderPresenter::make(folder, {section});
        auto changed = changed_;
        std::weak_ptr<FilePresenterSection> weakSection = section;
        auto report = [changed, folder, weakSection] {
            if (auto section = weakSection.lock(); section && changed) changed(folder, section->itemCount());
        };
        // Both handlers are set before start, so a report made while starting is not lost.
        presenter->setChangeHandler([report](std::size_t, const SectionChange&) { report(); });
        presenter->setReloadHandler(report);
        presenter->start();
        kept[folder] = presenter;
    }
    for (auto& [folder, presenter] : presenters_) presenter->stop();
    presenters_ = std::move(kept);
}

void FolderCountWatcher::stop() {
    for (auto& [folder, presenter] : presenters_) presenter->stop();
    presenters_.clear();
}

std::vector<Path> FolderCountWatcher::watchedFolders() const {
    std::vector<Path> folders;
    for (const auto& [folder, presenter] : presenters_) folders.push_back(folder);
    return folders;
}

}  // namespace lumigra::library
