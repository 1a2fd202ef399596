#pragma once

// The gallery's grid: three rows scrolling sideways on a wide window, one column
// scrolling down on a narrow one, each drawing with a bar of buttons directly under it.
// `make` picks the layout for the window's kind.

#include "ui/layouts/GridLayout.h"

#include <memory>
#include <string>

namespace lumigra::cloud {

inline const std::string kCommunityButtonsKind = "CommunityFilesCollectionElementKindButtons";

class CommunityFilesLayout : public AnimatedGridLayout {
public:
    static std::shared_ptr<CommunityFilesLayout> make(bool verticalDisplay);
    double aspectRatio() const override { return 4.0 / 3.0; }
    // The height of the bar under each drawing (raises the abstract-method exception here).
    virtual double buttonsBarHeight() const;
    virtual bool isVertical() const = 0;
    void prepareLayout() override;
    LayoutAttributesPtr layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                   IndexPath indexPath) const override;

protected:
    CommunityFilesLayout() = default;
};

class CommunityFilesWideLayout : public CommunityFilesLayout {
public:
    unsigned long lineCount() const override { return 3; }
    double minimumLineSpacing() const override { return 35; }
    double minimumInteritemSpacing() const override { return 60; }
    platform::EdgeInsets sectionInset() const override { return {10, 40, 60, 100}; }
    double buttonsBarHeight() const override { return minimumInteritemSpacing(); }
    bool isVertical() const override { return false; }

protected:
    // The rows fill the height unless the columns they make would be cut at the window's
    // edge: then the drawings shrink until the columns in sight fit whole, the next one
    // starting at the edge.
    platform::Size untruncatedItemSize() const override;
};

class CommunityFilesNarrowLayout : public CommunityFilesLayout {
public:
    unsigned long lineCount() const override { return 1; }
    double minimumLineSpacing() const override { return 60; }
    double minimumInteritemSpacing() const override { return 25; }
    platform::EdgeInsets sectionInset() const override { return {85, 25, 25, 25}; }
    double buttonsBarHeight() const override { return minimumLineSpacing(); }
    bool isVertical() const override { return true; }
};

}  // namespace lumigra::cloud
