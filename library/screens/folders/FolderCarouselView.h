#pragma once

// The folders carousel: a scroll view that pages one cover at a time (sideways on a
// wide screen, up and down on a narrow one). Only the covers in sight have views; they
// are reused as the carousel moves, so a library of any size pages at the same cost.
// A tap on the centred cover chooses it; a tap on another brings it to the centre.
// While it pages, the cover about to come in on the side it moves towards is made
// ready a step per frame (its content read, its view set up, its picture drawn) in
// frames where no cover comes into sight, so no frame pays for a whole cover.

#include "library/screens/folders/FolderCoverView.h"
#include "library/screens/folders/FoldersLayout.h"
#include "platform/view/controls/Label.h"
#include "platform/view/controls/ScrollView.h"
#include "ui/views/CollectionTitlesReusableView.h"

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <vector>

namespace lumigra::library {

class FolderCarouselView : public platform::ScrollView {
public:
    void setVertical(bool vertical);
    bool isVertical() const { return vertical_; }

    // The covers: how many, and how each one is drawn (asked when it comes in sight).
    void reloadData(std::size_t count, std::function<FolderCoverContent(std::size_t)> content);
    // Drops the cached content of one cover (its folder changed).
    void reloadItem(std::size_t index);
    // The same covers again: those in sight (and the one made ready ahead) keep their
    // views, contents and pictures unless `isCurrent` says otherwise, and are then read
    // again; contents kept for covers out of sight are forgotten, to be read when they
    // come in. Returns the indexes read again or forgotten.
    std::vector<std::size_t> refreshContents(const std::function<bool(std::size_t, const FolderCoverContent&)>& isCurrent);
    std::size_t count() const { return count_; }

    FoldersLayout layout() const;
    std::size_t centredIndex() const;
    void scrollToIndex(std::size_t index, bool animated);
    // The view of a cover in sight (nullptr otherwise).
    std::shared_ptr<FolderCoverView> coverViewAtIndex(std::size_t index) const;
    std::vector<std::size_t> visibleIndexes() const;

    // The content of a cover (cached while it is in sight).
    FolderCoverContent contentAtIndex(std::size_t index);
    // The content kept for a cover, without reading it (nullptr when none is kept).
    const FolderCoverContent* cachedContentAtIndex(std::size_t index) const;

    std::function<void(std::size_t index)> didSelect;
    // The centred cover changed (while scrolling too).
    std::function<void(std::size_t index)> centredIndexDidChange;
    // Every move of the carousel (the screen's background follows it).
    std::function<void()> didScroll;
    // A cover view now shows the cover at the index: the screen sets its handlers
    // (each time, so a reused view keeps none of the folder it showed before).
    std::function<void(FolderCoverView& cover, std::size_t index)> configureCover;
    // The title under a cover; without it every cover is titled with its own title.
    std::function<std::string(std::size_t index)> titleAt;
    // Whether a cover has a title view above it, whether that view is the kind with
    // buttons, and how the screen fills one (each time it shows another cover).
    std::function<bool(std::size_t index)> hasTitleView;
    std::function<bool(std::size_t index)> titleViewNeedsButtons;
    std::function<void(CollectionTitlesReusableView& view, std::size_t index)> configureTitleView;
    // The title view above a cover in sight (nullptr otherwise).
    std::shared_ptr<CollectionTitlesReusableView> titleViewAtIndex(std::size_t index) const;

    // The delete animation: the cover slides away (inside an animation block) and
    // comes back; it stays away until it comes back or the data is reloaded.
    void pushDeleteAnimation(std::size_t index);
    void popDeleteAnimation(std::size_t index);
    bool isPushedAway(std::size_t index) const { return pushed_.contains(index); }
    // Draws the picture of one cover in sight whose picture is not current at `scale`
    // pixels per point (a transition hiding the carousel draws them a frame at a time
    // before it shows it again); false when none is left to draw.
    bool drawNextCoverPicture(double scale);
    // A new cover grows from nothing and fades in over `duration`, then `completion`.
    void animateAppearance(std::size_t index, double duration, std::function<void()> completion);

    void layoutSubviews() override;

protected:
    FolderCarouselView() = default;
    void didCreate() override;
    void contentOffsetDidChange() override;
    friend class platform::View;

private:
    void tile();
    // Takes the next step in making the cover ahead ready (one per frame).
    void prepareAhead(std::size_t index);
    // A cover view taken from the pool, or a new one.
    std::shared_ptr<FolderCoverView> dequeueCover();
    void dropAhead();
    void tapped(platform::Point point);
    void applyTransform(std::size_t index, FolderCoverView& cover);
    void recycleTitleView(std::size_t index);
    std::optional<std::size_t> indexOfCover(const FolderCoverView& cover) const;

    bool vertical_ = false;
    std::size_t count_ = 0;
    std::function<FolderCoverContent(std::size_t)> content_;
    std::map<std::size_t, FolderCoverContent> cache_;
    std::map<std::size_t, std::shared_ptr<FolderCoverView>> covers_;
    std::map<std::size_t, std::shared_ptr<platform::Label>> titles_;
    std::vector<std::shared_ptr<FolderCoverView>> spareCovers_;
    std::vector<std::shared_ptr<platform::Label>> spareTitles_;
    std::shared_ptr<CollectionTitlesReusableView> dequeueTitleView(bool withButtons);
    std::map<std::size_t, std::shared_ptr<CollectionTitlesReusableView>> titleViews_;
    // One pool per kind, as a collection view keeps one per reuse identifier.
    std::vector<std::shared_ptr<CollectionTitlesReusableView>> spareTitleViews_, spareButtonsTitleViews_;
    platform::Size laidOutSize_;
    std::size_t lastCentred_ = SIZE_MAX;
    // A cover asked for before the carousel had a size, centred once it has one.
    std::optional<std::size_t> pendingIndex_;
    std::map<std::size_t, bool> pushed_;
    std::map<std::size_t, double> appearing_;
    // The cover being made ready before it comes into sight, and how far it is.
    enum class AheadStage { ContentRead, ViewSetUp, PictureDrawn };
    struct Ahead {
        std::size_t index = 0;
        AheadStage stage = AheadStage::ContentRead;
        std::shared_ptr<FolderCoverView> cover;
    };
    std::optional<Ahead> ahead_;
    std::optional<double> lastAlong_;
};

}  // namespace lumigra::library
