/*
 * Keeps the cover shown beside the folder's tiles in step with its folder. The content is read
 * from the folder and compared with the look last applied: the same look is updated in place, a
 * new one replaces it and may cross-fade from a copy of the old. Layout is a separate step that
 * sizes the cover from the area given, moves a fading copy along with it and tells where the grid
 * may begin.
 */
#include "library/screens/files/FilesFolderCover.h"

#include "library/disk/LibraryNames.h"
#include "library/screens/cloudsettings/CloudSettingsViewController.h"
#include "library/sync/CloudBadge.h"
#include "platform/view/core/View.h"

#include <algorithm>

namespace lumigra::library {

namespace {

// The carousel's covers, 502 by 378 at its design size; the ratio is their design width.
constexpr double kCoverAspect = 502.0 / 378.0;
// The cover takes a quarter of the area's width, up to the maximum below, unless the height left
// between the margins allows less.
constexpr double kWidthShare = 0.25;
constexpr double kMaximumWidth = 420;
constexpr double kVerticalMargin = 24;
// Between the cover and the first tiles.
constexpr double kGridGap = 16;

}  // namespace

FilesFolderCover::FilesFolderCover() {
    view_ = platform::View::make<FolderCoverView>();
    // While hidden, a new look is set without a cross-fade, as apply fades only a visible cover.
    view_->setHidden(true);
}

// The special folders are tested first, because whatever reaches the last line is read as a user's
// folder.
FolderCoverContent FilesFolderCover::read(const Path& folder) {
    if (isTrashFolder(folder)) return FolderCoverContent::read(FolderItem::trash());
    if (isActivitiesFolder(folder)) {
        // The drawings the community gave: the community's look, under the folder's name.
        FolderCoverContent content;
        content.kind = FolderItem::Kind::Community;
        const auto name = splitFolderName(folder.filename().string());
        content.title = name.title;
        content.owner = name.owner;
        return content;
    }
    return FolderCoverContent::read(FolderItem::userFolder(folder));
}

bool FilesFolderCover::reload(const Path& folder, bool animated) { return apply(folder, read(folder), animated); }

// Returns true only when the look changed; a new drawing count alone gives false.
bool FilesFolderCover::apply(const Path& folder, FolderCoverContent content, bool animated) {
    // Done before the comparison, since the badge can change while the look stays the same.
    refreshCloudBadge(folder, content);
    // The drawing count is left out on purpose of the comparison: with it, each drawing added or
    // removed would replace the whole cover.
    Look look{content.kind, content.title, content.owner, content.settings};
    if (applied_ && *applied_ == look) {
        // Drawings came or went: the count and the stack of pages follow, in place.
        if (content.drawingCount != view_->content().drawingCount) view_->setContent(std::move(content));
        view_->setNeedsLayout();
        return false;
    }
    applied_ = look;
    auto superview = view_->superview();
    // A fade needs a parent to hold the copy and an old cover that is visible and already has a
    // width. An earlier copy still fading is removed first, so that no more than one lies over the
    // cover.
    if (animated && superview && !view_->isHidden() && view_->bounds().size.width > 0) {
        // The old look stays on top and fades away, uncovering the new one.
        if (auto previous = fading_.lock()) previous->removeFromSuperview();
        // Has to be taken before setContent below, while the view still shows the old look.
        auto old = view_->copy();
        // The copy must appear exactly over the cover at once; inside a running animation its
        // frame would otherwise move into place.
        platform::View::performWithoutAnimation([&] {
            old->setFrame(view_->frame());
            old->layoutWithRatio(view_->bounds().size.width / FolderCoverMetrics::designWidth(false));
            old->setUserInteractionEnabled(false);
            superview->insertSubviewAbove(old, view_);
        });
        // Held weakly here: the parent view and the animation's closures keep the copy alive until
        // the fade is over.
        fading_ = old;
        platform::View::animate(kCrossFadeDuration, [old] { old->setAlpha(0); },
                                [old](bool) { old->removeFromSuperview(); });
    }
    // Read before the content is moved into the view below.
    const bool userFolder = content.kind == FolderItem::Kind::UserFolder;
    view_->setOwnerTextColor(Qt::white);
    // Another machine's folders read in a warmer white, as in the carousel.
    view_->setTextColor(userFolder ? QColor(255, 226, 170) : QColor(Qt::white));
    view_->setContent(std::move(content));
    view_->setNeedsDisplay();
    view_->setNeedsLayout();
    return true;
}

void FilesFolderCover::refreshCloudBadge(const Path& folder, const FolderCoverContent& content) {
    // All three must hold: a user's folder, an action to run and sharing being available. Without
    // a badge the handler is emptied too, so no action stays behind an absent button.
    const bool shareable = content.kind == FolderItem::Kind::UserFolder && cloudAction &&
                           CloudSettingsViewController::isFolderSharingAvailable();
    const auto badge = shareable ? CloudBadge::folderSettingsImageName(folder) : std::nullopt;
    view_->setCloudImageName(badge);
    view_->setCloudHandler(badge ? cloudAction : std::function<void()>());
}

// A copy taken off its parent may still be alive in the animation's closures, so it counts as
// fading only while it has a parent.
std::shared_ptr<FolderCoverView> FilesFolderCover::fadingCover() const {
    auto old = fading_.lock();
    return old && old->superview() ? old : nullptr;
}

// In an area of 1200 × 800 the width allows min(420, 300) = 300 and the height (800 - 48) × 1.328,
// about 999, so the cover is 300 wide and about 226 tall, centred vertically. An area no taller
// than 48 gives a cover of no size, never a negative one.
platform::Rect FilesFolderCover::frameIn(const platform::Rect& area, double leadingOffset) {
    const double byWidth = std::min(kMaximumWidth, area.width() * kWidthShare);
    const double byHeight = std::max(0.0, area.height() - 2 * kVerticalMargin) * kCoverAspect;
    const double width = std::max(0.0, std::min(byWidth, byHeight));
    const double height = width / kCoverAspect;
    return {area.minX() + kLeadingLine + leadingOffset, area.minY() + (area.height() - height) / 2, width, height};
}

// Measured from the area's left edge, not in the area's own coordinates, and held at zero when a
// negative offset pushes the cover out to the left.
double FilesFolderCover::gridStartIn(const platform::Rect& area, double leadingOffset) {
    return std::max(0.0, frameIn(area, leadingOffset).maxX() - area.minX() + kGridGap);
}

void FilesFolderCover::layout(const platform::Rect& area) {
    const auto frame = frameIn(area, leadingOffset_);
    view_->setFrame(frame);
    // Corner, fonts and buttons at the cover's scale of the wide design.
    view_->layoutWithRatio(folderRatio(frame.width(), false));
    view_->layoutIfNeeded();
    // The fading copy follows the new frame, so that the two looks stay aligned if the area
    // changes during the fade.
    if (auto old = fadingCover()) old->setFrame(frame);
}

}  // namespace lumigra::library
