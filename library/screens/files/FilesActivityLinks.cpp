/*
 * Supplies the grid's link views through two callbacks: one says whether an item has a link view,
 * the other dequeues and fills it. Both reach the drawing through fileAtItem_, and the activities
 * read from files are kept in read_ until forgotten.
 */
#include "library/screens/files/FilesActivityLinks.h"

#include "library/screens/files/FilesLinkView.h"

namespace lumigra::library {

// The grid's callbacks hold the result only weakly, so the caller must keep it; once it is gone
// the grid gets no link views.
std::shared_ptr<FilesActivityLinks> FilesActivityLinks::install(platform::CollectionView& grid, FileAtItem fileAtItem) {
    auto links = std::shared_ptr<FilesActivityLinks>(new FilesActivityLinks(std::move(fileAtItem)));
    grid.registerSupplementaryView(FilesLinkView::kKind, FilesLinkView::kReuseIdentifier,
                                   [] { return platform::View::make<FilesLinkView>(); });
    std::weak_ptr<FilesActivityLinks> weak = links;
    grid.kindsOfSupplementaryViewAtIndexPath = [weak](platform::CollectionView&, platform::CollectionViewLayout&,
                                                      platform::IndexPath path) {
        auto self = weak.lock();
        // shown_ is read at each request, so setShown takes effect when the grid next asks.
        if (!self || !self->shown_ || !self->fileAtItem_(path.item)) return std::vector<std::string>{};
        return std::vector<std::string>{FilesLinkView::kKind};
    };
    grid.supplementaryViewProvider = [weak](platform::CollectionView& view, const std::string& kind,
                                            platform::IndexPath path) -> std::shared_ptr<platform::CollectionReusableView> {
        auto self = weak.lock();
        if (!self || kind != FilesLinkView::kKind) return nullptr;
        return self->viewForItem(view, path);
    };
    return links;
}

const std::optional<ActivityInfo>& FilesActivityLinks::activityForFile(const std::filesystem::path& file) {
    auto found = read_.find(file);
    // A file without an activity is stored as well, so it is not read again. References into the
    // map stay valid while others are added, until forget erases that entry.
    if (found == read_.end()) found = read_.emplace(file, activityForDocumentAtURL(file)).first;
    return found->second;
}

std::shared_ptr<platform::CollectionReusableView> FilesActivityLinks::viewForItem(platform::CollectionView& grid,
                                                                                platform::IndexPath path) {
    auto view = std::static_pointer_cast<FilesLinkView>(
        grid.dequeueReusableSupplementaryView(FilesLinkView::kKind, FilesLinkView::kReuseIdentifier, path));
    const auto file = fileAtItem_(path.item);
    // The conditional makes a temporary optional, which the const reference keeps alive to the end
    // of the method.
    const auto& activity = file ? activityForFile(*file) : std::nullopt;
    // A reused view may still show another drawing's activity, so both branches configure it.
    if (activity)
        view->configure(activity->localizedTitle.value_or(activity->title), activity->author, activity->link);
    else
        view->configure(std::nullopt, std::nullopt, {});
    return view;
}

}  // namespace lumigra::library
