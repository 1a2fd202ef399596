#pragma once

// One drawing of the gallery or of an author's strip: its picture on a white card with
// rounded corners, moved 5 points down while pressed. The picture comes from the
// preview cache; a cell reused for another drawing ignores a late answer for the old one.

#include "platform/view/collection/CollectionView.h"
#include "platform/view/controls/ImageView.h"

#include <string>

namespace lumigra::cloud {

class CommunityFileCell : public platform::CollectionViewCell {
public:
    static inline const std::string kReuseIdentifier = "CommunityFile";
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    // The picture file shown (decoded behind at the size of the cell on a display of
    // `scale` pixels per point, so drawing it copies pixels without scaling them; asked
    // again when the cell's size changes), or the default picture when empty.
    void showPicture(const std::string& file, double scale = 2);
    const std::string& pictureFile() const { return file_; }
    static platform::ViewImage defaultImage();

    void setHighlighted(bool highlighted) override;
    void prepareForReuse() override;
    void layoutSubviews() override;

protected:
    CommunityFileCell() = default;
    void didCreate() override;
    friend class platform::View;

private:
    platform::Size pixelsFor(double scale) const;
    void showImage(const platform::ViewImage& image);
    // The blank card while the picture is on its way, at the cell's size.
    void showPlaceholder();
    static platform::ViewImage placeholderImage(platform::Size pixels, double scale);

    std::shared_ptr<platform::ImageView> imageView_;
    std::string file_;
    double scale_ = 1;
    platform::Size pixels_;  // the size the picture was asked at
    bool placeholder_ = false;
};

}  // namespace lumigra::cloud
