#pragma once

// The grid of a folder's drawings. Each tile takes its drawing's orientation, and tiles
// of mixed orientation pack without holes. A wide window scrolls sideways in two rows
// (`FilesIPadLayout`); a narrow one scrolls down (`FilesIPhoneLayout`). `make` picks the
// one for the display; the screen makes a new layout when the display changes and
// carries the spacings over.
//
// Sizes come from `naturalSize` (the drawing's thumbnail size). A zero size before the
// thumbnail is known is laid out as the default tile and marked estimated; while an
// estimated tile is on screen, once the current pass is over the grid lays it out again
// with the size known by then and makes its cell anew. A pass told which items changed
// asks only their sizes again and keeps the frames before the first of them.

#include "ui/layouts/GridLayout.h"

#include <functional>
#include <set>

namespace lumigra::library {

struct FilesLayoutResult {
    std::vector<platform::Rect> frames;
    platform::Size contentSize;
};

class FilesLayout : public AnimatedGridLayout {
public:
    static constexpr double kAspectRatio = 4.0 / 3.0;
    // Under each wide tile: the drawing's name.
    static constexpr double kCaptionHeight = 24;
    // The Activities folder: rows this far apart, the gap under each tile holding its
    // activity's link view (sideways, tiles keep the usual spacing on a narrow window).
    static constexpr double kActivitySpacing = 80;

    // Rows scrolling down on a vertical display, two rows scrolling sideways otherwise.
    static std::shared_ptr<FilesLayout> make(bool verticalDisplay);
    virtual bool isCompact() const = 0;

    // The item's natural size; zero while unknown.
    std::function<platform::Size(long item)> naturalSize;
    // The narrow screen's insets (its new-drawing row sits inside the items).
    std::function<platform::EdgeInsets()> sectionInsetProvider;

    // Spacings of each kind of layout; 0 or less means the kind's own default. Both
    // kinds keep all four so a layout made for a new display can take them over.
    double iPadLineSpacing = 0;
    double iPadInteritemSpacing = 0;
    double iPhoneLineSpacing = 0;
    double iPhoneInteritemSpacing = 0;
    void copySpacingsFrom(const FilesLayout& other);
    // The Activities folder's wider gaps (they hold the link views), or the defaults.
    void setShowsActivityLinks(bool shows);
    bool showsActivityLinks() const { return activityLinks_; }

    unsigned long lineCount() const override { return 2; }
    double aspectRatio() const override { return kAspectRatio; }
    // The link view of a tile fills the gap under it.
    LayoutAttributesPtr layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                   IndexPath indexPath) const override;
    std::vector<LayoutAttributesPtr> layoutAttributesForElementsInRect(const platform::Rect& rect) const override;
    std::vector<platform::Rect> layoutFrames() const override { return result_.frames; }
    platform::Size layoutContentSize() const override { return result_.contentSize; }
    void reload() override;
    const std::set<long>& estimatedItems() const { return estimated_; }

    // How many natural sizes the passes so far asked for (every item on a whole pass,
    // only the changed ones when the grid said which items changed).
    long naturalSizeQueries() const { return naturalSizeQueries_; }

protected:
    FilesLayout() = default;
    // The frames and content size for the natural sizes (unknown ones already replaced
    // by the default tile).
    virtual FilesLayoutResult pack(const std::vector<platform::Size>& sizes) const = 0;
    // The same after the sizes from item `first` on changed: `previous` (the last pass,
    // for the same count and metrics) keeps what comes before. By default all again.
    virtual FilesLayoutResult repack(const std::vector<platform::Size>& sizes, std::size_t first,
                                     FilesLayoutResult previous) const {
        (void)first, (void)previous;
        return pack(sizes);
    }
    // Everything besides the natural sizes that the frames depend on: while it stays the
    // same, a pass for a few changed items may keep the rest of the last one.
    virtual std::vector<double> metrics() const;
    // Which ways the grid bounces.
    virtual void setBounces(platform::CollectionView& grid) const = 0;

private:
    std::vector<platform::Size> naturalSizes();
    platform::Size naturalSizeOf(long item, platform::Size fallback);
    // Asks again only for the items the grid said changed; false when the last pass
    // cannot be kept (counts or metrics changed), true when it was kept or updated.
    bool updateChangedItems();
    void queueReloadIfEstimatedItemsShow() const;

    bool activityLinks_ = false;
    std::set<long> estimated_;
    // Estimated rows a queued reload already looked at: while they stay unknown (a
    // drawing without a thumbnail) they do not queue reload after reload.
    mutable std::set<long> reloadTried_;
    mutable bool reloadQueued_ = false;
    long itemCount_ = 0;
    FilesLayoutResult result_;
    // The last pass's natural sizes (unknown ones replaced) and the metrics it used.
    std::vector<platform::Size> sizes_;
    std::vector<double> metrics_;
    long naturalSizeQueries_ = 0;
};

}  // namespace lumigra::library
