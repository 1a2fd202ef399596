#pragma once

// One drawing's tile: its preview fitted into the tile (a placeholder while it is being
// read, the display's built-in thumbnail and a note when it cannot be), its name under it on wide screens, a check mark while
// selected, a ring while it has the keyboard's focus, and a cloud badge while the drawing
// is only in the synced folder's cloud, not yet on this machine.

#include "ui/layouts/GridLayout.h"

#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"

namespace lumigra::library {

class FileCell : public AnimatedCollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "File";
    enum class Preview { Loading, Ready, Failed };

    void configure(const std::string& name, const platform::ViewImage& image, Preview preview, bool showsName);
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void setFocused(bool focused);
    void setUbiquitous(bool ubiquitous);
    bool isUbiquitous() const { return !syncBadge_->isHidden(); }
    const std::shared_ptr<platform::Label>& syncBadge() const { return syncBadge_; }
    bool isFocused() const { return focused_; }
    Preview preview() const { return preview_; }
    // The frame the drawing's picture takes in the cell.
    platform::Rect pictureFrame() const;
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }

    void layoutSubviews() override;
    void prepareForReuse() override;

protected:
    friend class platform::View;
    void didCreate() override;

private:
    std::shared_ptr<platform::View> paper_;  // the placeholder and shadow under the picture
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> nameLabel_, noteLabel_, checkLabel_, syncBadge_;
    Preview preview_ = Preview::Loading;
    bool showsName_ = true, focused_ = false;
};

}  // namespace lumigra::library
