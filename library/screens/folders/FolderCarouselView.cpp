/*
 * Shows folder covers as a paging carousel, horizontal or vertical, with views in place for just
 * the covers in sight. Offset changes and new sizes lead to tile, which recycles views that left
 * the visible range, fills in new ones and updates transforms and titles. Contents are read
 * through content_ and kept in cache_ by index. laidOutSize_ records the size the offset belongs
 * to: while it differs from the bounds, tile does nothing and scrollToIndex leaves its index in
 * pendingIndex_ for layoutSubviews. As the carousel moves, prepareAhead gets the next cover ready
 * in stages.
 */
#include "library/screens/folders/FolderCarouselView.h"

#include "ui/views/CollectionTitlesButtonsReusableView.h"

#include "platform/view/core/Window.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "platform/view/input/Touch.h"
#include "platform/view/render/OwnSizeContents.h"

#include <QFont>
#include <cmath>

namespace lumigra::library {

void FolderCarouselView::didCreate() {
    ScrollView::didCreate();
    setClipsToBounds(true);
    bounces = true;
    decelerationRate = 0.99;
    // A cover sinks as soon as it is pressed, and rises again once the press turns
    // out to be a scroll (the scroll cancels the cover's touches).
    setDelaysContentTouches(false);
    // The callbacks are held by this view or its recognizer, so they take a weak pointer: a strong
    // one would make the view keep itself alive.
    std::weak_ptr<FolderCarouselView> weak = std::static_pointer_cast<FolderCarouselView>(shared_from_this());
    willEndDragging = [weak](platform::ScrollView&, platform::Point velocity, platform::Point& target) {
        auto self = weak.lock();
        if (!self || self->count_ == 0) return;
        const auto l = self->layout();
        const double along = l.isVertical() ? velocity.y : velocity.x;
        // Velocities come in points per second; the paging rule counts in points per millisecond.
        const auto index = l.restingIndex(target, self->centredIndex(), along / 1000.0, self->count_);
        target = l.offsetForIndex(index);
    };
    auto tap = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& tap) {
        if (auto self = weak.lock()) self->tapped(tap.locationInView(self.get()));
    });
    // A tap on a cover's button or title is the cover's own, not a choice of the folder.
    tap->shouldReceiveTouch = [](platform::GestureRecognizer&, const platform::Touch& touch) {
        // The walk starts at the innermost view touched, so the nearest title view or cover
        // decides; a touch that meets neither is let through to the tap.
        for (auto view = touch.view.lock(); view; view = view->superview()) {
            // The title views' buttons are theirs too.
            if (std::dynamic_pointer_cast<CollectionTitlesReusableView>(view)) return false;
            if (auto cover = std::dynamic_pointer_cast<FolderCoverView>(view))
                return !cover->takesTapAt(touch.locationInView(cover.get()));
        }
        return true;
    };
    addGestureRecognizer(tap);
}

void FolderCarouselView::setVertical(bool vertical) {
    if (vertical == vertical_) return;
    vertical_ = vertical;
    // A change of direction need not change the size, and layoutSubviews returns early for an
    // unchanged size; the empty value forces the new direction through.
    laidOutSize_ = {};
    setNeedsLayout();
}

FoldersLayout FolderCarouselView::layout() const { return FoldersLayout(bounds().size, vertical_); }

void FolderCarouselView::reloadData(std::size_t count, std::function<FolderCoverContent(std::size_t)> content) {
    // Read before count_ and the covers change, so that the same index can be centred again
    // afterwards. With 7 centred and a new count of 5, min(7, 4) brings cover 4 to the middle.
    const std::size_t centred = count_ ? centredIndex() : pendingIndex_.value_or(0);
    count_ = count;
    content_ = std::move(content);
    cache_.clear();
    for (auto& [index, cover] : covers_) {
        cover->removeFromSuperview();
        spareCovers_.push_back(cover);
    }
    for (auto& [index, title] : titles_) {
        title->removeFromSuperview();
        spareTitles_.push_back(title);
    }
    covers_.clear();
    titles_.clear();
    while (!titleViews_.empty()) recycleTitleView(titleViews_.begin()->first);
    // These are keyed by index, and an index may stand for another folder after the reload.
    pushed_.clear();
    appearing_.clear();
    dropAhead();
    lastAlong_.reset();
    laidOutSize_ = {};
    // No real index equals SIZE_MAX, so the next tile of a list with covers reports its centred
    // index even if the number is the same as before.
    lastCentred_ = SIZE_MAX;
    layoutSubviews();
    if (count_) scrollToIndex(std::min(centred, count_ - 1), false);
}

// Content is read again at once for a cover in sight; for other indexes dropping the cache entry
// is enough, as the next request reads it. A cover made ready ahead may carry the old content and
// goes back to the pool.
void FolderCarouselView::reloadItem(std::size_t index) {
    cache_.erase(index);
    if (ahead_ && ahead_->index == index) dropAhead();
    if (auto found = covers_.find(index); found != covers_.end() && content_) {
        cache_[index] = content_(index);
        found->second->setContent(cache_[index]);
        if (configureCover) configureCover(*found->second, index);
    }
}

// Entries for covers neither in sight nor ahead are dropped without asking isCurrent. With 2 to 6
// cached, 3 and 4 in sight and 5 ahead, 2 and 6 go; if isCurrent then rejects 3, the result is 2
// and 6 followed by 3.
std::vector<std::size_t> FolderCarouselView::refreshContents(
    const std::function<bool(std::size_t, const FolderCoverContent&)>& isCurrent) {
    std::vector<std::size_t> changed, stale;
    for (auto cached = cache_.begin(); cached != cache_.end();) {
        const std::size_t index = cached->first;
        if (!covers_.contains(index) && !(ahead_ && ahead_->index == index)) {
            changed.push_back(index);
            cached = cache_.erase(cached);
            continue;
        }
        // Reloading waits until the loop is over, because reloadItem erases from cache_ and would
        // invalidate the iterator.
        if (!isCurrent(index, cached->second)) stale.push_back(index);
        ++cached;
    }
    for (auto index : stale) reloadItem(index);
    changed.insert(changed.end(), stale.begin(), stale.end());
    return changed;
}

// Looks without reading: nullptr means not cached. The pointer goes into cache_, so it must not be
// kept across reloadData, reloadItem or refreshContents.
const FolderCoverContent* FolderCarouselView::cachedContentAtIndex(std::size_t index) const {
    const auto cached = cache_.find(index);
    return cached == cache_.end() ? nullptr : &cached->second;
}

FolderCoverContent FolderCarouselView::contentAtIndex(std::size_t index) {
    if (auto cached = cache_.find(index); cached != cache_.end()) return cached->second;
    // An index out of range gives an empty content that is not cached, so it cannot linger once
    // the list grows.
    if (index >= count_ || !content_) return {};
    return cache_.emplace(index, content_(index)).first->second;
}

// Covers are reused for different folders, so the index is looked up by address at the moment it
// is needed. A cover in the pool or ahead has none.
std::optional<std::size_t> FolderCarouselView::indexOfCover(const FolderCoverView& cover) const {
    for (const auto& [index, view] : covers_)
        if (view.get() == &cover) return index;
    return std::nullopt;
}

// Builds the whole transform from scroll position, press, deletion push and appearance each time,
// so a caller can change one of them and call this without losing the others.
void FolderCarouselView::applyTransform(std::size_t index, FolderCoverView& cover) {
    const auto l = layout();
    platform::Point push;
    if (pushed_.contains(index)) {
        const auto w = window();
        push = l.deletePush(w ? w->bounds().size : bounds().size);
    }
    const auto appearing = appearing_.find(index);
    cover.setTransform(FoldersLayout::coverTransform(l.scaleForIndex(index, contentOffset()),
                                                     cover.isHighlighted() && !vertical_, push,
                                                     appearing == appearing_.end() ? 1 : appearing->second));
}

void FolderCarouselView::pushDeleteAnimation(std::size_t index) {
    // Recorded even with no cover in sight: tile applies the push when the cover comes in.
    pushed_[index] = true;
    if (auto cover = coverViewAtIndex(index)) applyTransform(index, *cover);
}

void FolderCarouselView::popDeleteAnimation(std::size_t index) {
    pushed_.erase(index);
    if (auto cover = coverViewAtIndex(index)) applyTransform(index, *cover);
}

void FolderCarouselView::animateAppearance(std::size_t index, double duration, std::function<void()> completion) {
    auto cover = coverViewAtIndex(index);
    if (!cover) {
        if (completion) completion();
        return;
    }
    platform::View::performWithoutAnimation([&] {
        // Factor 0 and alpha 0 are the starting state, set outside any animation so that the one
        // below runs from them.
        appearing_[index] = 0;
        applyTransform(index, *cover);
        cover->setAlpha(0);
    });
    std::weak_ptr<FolderCarouselView> weak = std::static_pointer_cast<FolderCarouselView>(shared_from_this());
    platform::View::animate(
        duration,
        [&] {
            appearing_.erase(index);
            applyTransform(index, *cover);
            cover->setAlpha(1);
        },
        [completion = std::move(completion)](bool) {
            if (completion) completion();
        });
}

void FolderCarouselView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (bounds().size == laidOutSize_) return;
    // The offset still belongs to the old size: the cover centred under it is the one to
    // centre again, not the one the old offset lands on in the new layout.
    std::size_t centred = count_ ? centredIndex() : 0;
    // A pending index is used up only at a real size; at zero width or height it waits for a later
    // layout.
    if (pendingIndex_ && bounds().size.width > 0 && bounds().size.height > 0) {
        centred = *pendingIndex_;
        pendingIndex_.reset();
    }
    // Must come before setContentOffset: tile returns while the bounds differ from laidOutSize_.
    laidOutSize_ = bounds().size;
    const auto l = layout();
    setContentInset(l.contentInset());
    setContentSize(l.contentSize(count_));
    alwaysBounceHorizontal = !vertical_;
    alwaysBounceVertical = vertical_;
    if (count_) setContentOffset(l.offsetForIndex(std::min(centred, count_ - 1)));
    tile();
}

// The offset is read against the size it was set for, which between a resize and its layout is the
// old one. A pending index wins over both, as the place the carousel is about to go.
std::size_t FolderCarouselView::centredIndex() const {
    if (pendingIndex_) return *pendingIndex_;
    if (bounds().size != laidOutSize_ && laidOutSize_.width > 0 && laidOutSize_.height > 0)
        return FoldersLayout(laidOutSize_, vertical_).centredIndex(contentOffset(), count_);
    return layout().centredIndex(contentOffset(), count_);
}

void FolderCarouselView::scrollToIndex(std::size_t index, bool animated) {
    if (index >= count_) return;
    // Not laid out at this size yet (hidden, or resized since): the layout that comes
    // centres it, since an offset from either size would land on another cover.
    if (bounds().size.width <= 0 || bounds().size.height <= 0 || bounds().size != laidOutSize_) {
        pendingIndex_ = index;
        setNeedsLayout();
        return;
    }
    setContentOffset(layout().offsetForIndex(index), animated);
    tile();
}

std::shared_ptr<FolderCoverView> FolderCarouselView::coverViewAtIndex(std::size_t index) const {
    auto found = covers_.find(index);
    return found == covers_.end() ? nullptr : found->second;
}

std::vector<std::size_t> FolderCarouselView::visibleIndexes() const {
    std::vector<std::size_t> indexes;
    for (const auto& [index, cover] : covers_) indexes.push_back(index);
    return indexes;
}

void FolderCarouselView::contentOffsetDidChange() { tile(); }

std::shared_ptr<CollectionTitlesReusableView> FolderCarouselView::titleViewAtIndex(std::size_t index) const {
    const auto found = titleViews_.find(index);
    return found == titleViews_.end() ? nullptr : found->second;
}

void FolderCarouselView::recycleTitleView(std::size_t index) {
    const auto found = titleViews_.find(index);
    if (found == titleViews_.end()) return;
    found->second->removeFromSuperview();
    // The two kinds go to separate pools, so that dequeueTitleView can hand out a view with or
    // without buttons as asked.
    const bool withButtons = std::dynamic_pointer_cast<CollectionTitlesButtonsReusableView>(found->second) != nullptr;
    (withButtons ? spareButtonsTitleViews_ : spareTitleViews_).push_back(found->second);
    titleViews_.erase(found);
}

std::shared_ptr<CollectionTitlesReusableView> FolderCarouselView::dequeueTitleView(bool withButtons) {
    auto& spares = withButtons ? spareButtonsTitleViews_ : spareTitleViews_;
    if (spares.empty()) {
        std::shared_ptr<CollectionTitlesReusableView> view;
        if (withButtons) view = CollectionTitlesButtonsReusableView::create();
        else view = CollectionTitlesReusableView::create();
        // Fading against the carousel's own middle: beside the sidebar that is not the window's.
        view->setCentringView(std::static_pointer_cast<platform::View>(shared_from_this()));
        return view;
    }
    auto view = spares.back();
    spares.pop_back();
    return view;
}

void FolderCarouselView::tile() {
    if (bounds().size.width <= 0 || bounds().size.height <= 0) return;
    // Between a resize and the layout that follows, the offset is the old size's: tiling
    // then would place covers, and report a centred one, the new layout does not have.
    if (bounds().size != laidOutSize_) return;
    const auto l = layout();
    const auto offset = contentOffset();
    // The range is half open: 3 to 6 means covers 3, 4 and 5, and 6 is the next one ahead.
    const auto [from, to] = l.visibleRange(offset, count_);
    // Views out of sight go back to the pool.
    for (auto it = covers_.begin(); it != covers_.end();) {
        if (it->first < from || it->first >= to) {
            it->second->removeFromSuperview();
            spareCovers_.push_back(it->second);
            if (auto title = titles_.find(it->first); title != titles_.end()) {
                title->second->removeFromSuperview();
                spareTitles_.push_back(title->second);
                titles_.erase(title);
            }
            recycleTitleView(it->first);
            it = covers_.erase(it);
        } else {
            ++it;
        }
    }
    bool cameIntoSight = false;
    for (std::size_t index = from; index < to; ++index) {
        auto& cover = covers_[index];
        if (!cover) {
            cameIntoSight = true;
            // The cover made ready ahead comes in as it is.
            const bool ready = ahead_ && ahead_->index == index && ahead_->cover;
            // Content and configureCover were already applied in prepareAhead. At the ContentRead
            // stage there is no cover yet, and the other branch finds the content in cache_.
            if (ready) {
                cover = ahead_->cover;
                ahead_.reset();
            } else {
                cover = dequeueCover();
                auto cached = cache_.find(index);
                if (cached == cache_.end() && content_) cached = cache_.emplace(index, content_(index)).first;
                if (cached != cache_.end()) cover->setContent(cached->second);
                if (configureCover) configureCover(*cover, index);
            }
            // Set once per view and kept through recycling, which is why the handler looks up the
            // index rather than capturing it.
            if (!cover->highlightDidChange) {
                cover->highlightDidChange = [weak = std::weak_ptr<FolderCarouselView>(
                                                 std::static_pointer_cast<FolderCarouselView>(shared_from_this()))](
                                                FolderCoverView& pressed) {
                    auto self = weak.lock();
                    if (!self) return;
                    if (auto at = self->indexOfCover(pressed)) self->applyTransform(*at, pressed);
                };
            }
            addSubview(cover);
            // titleAt, when set, overrides the title in the content; an empty text or a vertical
            // carousel gets no label.
            const std::string text = titleAt ? titleAt(index) : cover->content().title;
            if (!vertical_ && !text.empty()) {
                std::shared_ptr<platform::Label> title;
                if (!spareTitles_.empty()) {
                    title = spareTitles_.back();
                    spareTitles_.pop_back();
                } else {
                    title = platform::View::make<platform::Label>();
                    QFont font;
                    font.setPixelSize(17);
                    font.setWeight(QFont::DemiBold);
                    title->setFont(font);
                    title->setTextColor(platform::ViewColor::white());
                    title->textAlignment = platform::TextAlignment::Center;
                }
                title->setText(text);
                titles_[index] = title;
                addSubview(title);
            }
            if (hasTitleView && hasTitleView(index)) {
                auto view = dequeueTitleView(titleViewNeedsButtons && titleViewNeedsButtons(index));
                if (configureTitleView) configureTitleView(*view, index);
                titleViews_[index] = view;
                addSubview(view);
            }
        }
        const auto frame = l.frameForIndex(index);
        // The frame is set with the transform at identity, since a frame assigned under a scale
        // would not give the cover its plain size; applyTransform then puts the scale back for the
        // current offset.
        cover->setTransform(platform::AffineTransform::identity());
        cover->setFrame(frame);
        cover->layoutWithRatio(frame.width() / FolderCoverMetrics::designWidth(vertical_));
        applyTransform(index, *cover);
        if (auto title = titles_.find(index); title != titles_.end()) {
            const auto titleFrame = l.titleFrameForIndex(index);
            title->second->setFrame({titleFrame.minX(), titleFrame.minY(), titleFrame.width(), 24});
            // Titles fade out one cover width away from the centre.
            const double distance = std::abs(frame.midX() - offset.x - bounds().size.width / 2) / frame.width();
            // At a width of 200 and 50 off the middle, the distance is 0.25 and the alpha 0.75;
            // from 200 on it is 0.
            title->second->setAlpha(std::clamp(1.0 - distance, 0.0, 1.0));
        }
        if (auto view = titleViews_.find(index); view != titleViews_.end()) {
            // Above the cover, as wide, fading like the titles under covers (the view
            // fades its own texts).
            auto& title = *view->second;
            const double spacing = 16 * l.ratio();
            // The width goes in first so that preferredHeight is asked at the final width. With a
            // ratio of 0.5 the spacing is 8: a cover starting at 100 and a height of 40 put the
            // title's top at 52 and its bottom at 92.
            title.setFrame({frame.minX(), frame.minY(), frame.width(), 0});
            const double height = title.preferredHeight();
            title.setFrame({frame.minX(), frame.minY() - spacing - height, frame.width(), height});
            title.layoutIfNeeded();
            title.updateAlpha();
        }
    }
    // The side the carousel moves towards, and the cover that comes in next from there.
    const double along = vertical_ ? offset.y : offset.x;
    // Work ahead is left to passes in which no new cover had to be set up, and it needs an earlier
    // offset to tell the direction. to is the first cover past the range, from - 1 the last one
    // before it.
    if (lastAlong_ && along != *lastAlong_ && !cameIntoSight) {
        if (along > *lastAlong_ && to < count_) prepareAhead(to);
        else if (along < *lastAlong_ && from > 0) prepareAhead(from - 1);
    }
    lastAlong_ = along;
    const auto centred = l.centredIndex(offset, count_);
    if (centred != lastCentred_ && count_) {
        // Stored before the callback, so that a tile started from within it does not report the
        // same index again.
        lastCentred_ = centred;
        if (centredIndexDidChange) centredIndexDidChange(centred);
    }
    if (didScroll) didScroll();
}

std::shared_ptr<FolderCoverView> FolderCarouselView::dequeueCover() {
    if (spareCovers_.empty()) return platform::View::make<FolderCoverView>();
    auto cover = spareCovers_.back();
    spareCovers_.pop_back();
    // A cover back from the pool may have been faded for its last folder (a deletion
    // waiting on the user's answer): the next folder shows whole.
    cover->setAlpha(1);
    return cover;
}

// The cover was not yet added as a subview, so it needs no removal; its content stays in cache_.
void FolderCarouselView::dropAhead() {
    if (ahead_ && ahead_->cover) spareCovers_.push_back(ahead_->cover);
    ahead_.reset();
}

// Does one stage per call: with cover 5 ahead, the first pass reads its content, the second sets
// up and lays out the view, the third draws the picture, and later ones do nothing.
void FolderCarouselView::prepareAhead(std::size_t index) {
    // Another cover is ahead now (the carousel turned back): the one made ready waits
    // in the pool.
    if (ahead_ && ahead_->index != index) dropAhead();
    if (!ahead_) {
        ahead_ = Ahead{index, AheadStage::ContentRead, nullptr};
        if (content_ && !cache_.contains(index)) cache_.emplace(index, content_(index));
        return;
    }
    if (ahead_->stage == AheadStage::ContentRead) {
        auto cover = dequeueCover();
        if (auto cached = cache_.find(index); cached != cache_.end()) cover->setContent(cached->second);
        if (configureCover) configureCover(*cover, index);
        const auto frame = layout().frameForIndex(index);
        cover->setTransform(platform::AffineTransform::identity());
        cover->setFrame(frame);
        cover->layoutWithRatio(frame.width() / FolderCoverMetrics::designWidth(vertical_));
        cover->layoutIfNeeded();
        ahead_->cover = cover;
        ahead_->stage = AheadStage::ViewSetUp;
        return;
    }
    if (ahead_->stage == AheadStage::ViewSetUp) {
        // At the scale the covers in sight are drawn at (none drawn yet: nothing to match).
        double scale = 0;
        for (const auto& [shown, cover] : covers_) scale = std::max(scale, platform::OwnSizeContents::keptScale(*cover));
        if (scale > 0) platform::OwnSizeContents::prepare(*ahead_->cover, scale);
        ahead_->stage = AheadStage::PictureDrawn;
    }
}

// Draws at most one picture per call and answers whether it did, so a caller can repeat it until
// it answers false. Covers that need no display and were kept within 1e-6 of the scale are passed
// over.
bool FolderCarouselView::drawNextCoverPicture(double scale) {
    for (const auto& [index, cover] : covers_) {
        if (!cover->layer()->needsDisplay() && std::abs(platform::OwnSizeContents::keptScale(*cover) - scale) < 1e-6) continue;
        cover->layoutIfNeeded();
        platform::OwnSizeContents::prepare(*cover, scale);
        return true;
    }
    return false;
}

// The first cover whose frame holds the point takes the tap: the centred one is selected, another
// is scrolled to the middle.
void FolderCarouselView::tapped(platform::Point point) {
    for (const auto& [index, cover] : covers_) {
        if (!cover->frame().contains(point)) continue;
        if (index == centredIndex()) {
            if (didSelect) didSelect(index);
        } else {
            scrollToIndex(index, true);
        }
        // Leaving here also matters for the loop: scrollToIndex may run tile, which can erase from
        // covers_.
        return;
    }
}

}  // namespace lumigra::library
