#pragma once

// The grid of a folder's drawings. Each tile takes its drawing's orientation, and
// tiles of mixed orientation pack without holes.
//
// Compact (a narrow window) scrolls down with one full-width landscape tile or two tiles
// side by side a row: a pair's height is chosen so both fill the width exactly. A natural
// size as wide as the row is a full-width row of its own height (the new-drawing row); a
// zero size takes no room.
//
// Wide windows scroll down too (a desktop scrolls with the wheel), in rows of one fixed
// height: each tile's width follows its orientation, a row takes tiles while they fit,
// and when what is left over is less than a tile, the row's gaps share it so the row
// ends flush with the right edge.
//
// Sizes come from `naturalSize` (the drawing's thumbnail size); a zero size before the
// thumbnail is known is laid out as a default landscape tile and marked estimated.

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
    static constexpr double kWideRowHeight = 170;
    static constexpr double kWideSpacing = 30;
    // Under each wide tile: the drawing's name.
    static constexpr double kCaptionHeight = 24;
    static constexpr double kCompactSpacing = 25;
    // The Activities folder: rows this far apart, the gap under each tile holding its
    // activity's link view (sideways, tiles keep the usual spacing on a narrow window).
    static constexpr double kActivitySpacing = 80;

    explicit FilesLayout(bool compact) : compact_(compact) {}
    static std::shared_ptr<FilesLayout> make(bool compact) { return std::make_shared<FilesLayout>(compact); }
    bool isCompact() const { return compact_; }

    // The item's natural size; zero while unknown.
    std::function<platform::Size(long item)> naturalSize;
    // The compact screen's insets and header (its new-drawing row sits inside the items).
    std::function<platform::EdgeInsets()> sectionInsetProvider;

    unsigned long lineCount() const override { return 2; }
    double aspectRatio() const override { return kAspectRatio; }
    double minimumLineSpacing() const override;
    double minimumInteritemSpacing() const override;
    void setShowsActivityLinks(bool shows) { activityLinks_ = shows; }
    bool showsActivityLinks() const { return activityLinks_; }
    // The link view of a tile fills the gap under it.
    LayoutAttributesPtr layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                   IndexPath indexPath) const override;
    platform::EdgeInsets sectionInset() const override;
    std::vector<platform::Rect> layoutFrames() const override;
    platform::Size layoutContentSize() const override { return result_.contentSize; }
    void reload() override;
    const std::set<long>& estimatedItems() const { return estimated_; }

    // The packing itself, for any list of natural sizes (zero: unknown).
    static FilesLayoutResult packCompact(const std::vector<platform::Size>& sizes, double width, platform::Size itemSize,
                                         double lineSpacing, double interitemSpacing, double minimumHeight);
    static FilesLayoutResult packWide(const std::vector<platform::Size>& sizes, double width, double rowHeight,
                                      double lineSpacing, double interitemSpacing);

private:
    std::vector<platform::Size> sizes() const;

    bool compact_;
    bool activityLinks_ = false;
    mutable std::set<long> estimated_;
    FilesLayoutResult result_;
};

}  // namespace lumigra::library
