#pragma once

// One row of the layers panel. A layer row shows the layer's thumbnail over the paper
// colour, a bar at its left edge (the accent when it is the current layer, the group
// colour for a clipped layer, dashes of it for the base of a clipping group), and four buttons along its bottom: lock transparency,
// show or hide, blend mode and options (the paper shows only hide and options), the
// first three showing a picture of the layer's state. The guides row has a title and a
// hide button; the new-layer row a title. A row shown as a merge target during a drag
// gets a border.

#include "canvas/layerspanel/LayerRows.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace lumigra {

class LayerRowView : public platform::View {
public:
    static std::shared_ptr<LayerRowView> create(LayerRow::Kind kind);

    LayerRow::Kind kind() const { return kind_; }
    // State shown.
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setLayerState(bool alphaLocked, bool grouped, bool clippingBase, bool hidden, int compositingMode);
    void setPaperColor(platform::ViewColor color);
    void setThumbnail(const QImage& image);
    void setTitle(const std::string& title);
    void setMerging(bool merging);
    bool isMerging() const;

    // Button actions; a missing handler hides its button.
    void setHandlers(std::function<void()> alphaLock, std::function<void()> hide, std::function<void()> compositing,
                     std::function<void()> settings);

    // The buttons (for tests and the help bubble).
    std::shared_ptr<platform::Button> alphaLockButton, hideButton, compositingButton, settingsButton;
    std::shared_ptr<platform::ImageView> imageView;
    std::shared_ptr<platform::Label> titleLabel;

    // The initials of a blend mode's name: the button's title where its picture is missing.
    static std::string compositingSymbol(int mode);

    // The pictures the buttons show for a layer's state (LayerGlyphs.h draws them).
    struct ButtonImageNames {
        std::string normal, highlighted;
        friend bool operator==(const ButtonImageNames&, const ButtonImageNames&) = default;
    };
    static ButtonImageNames alphaLockImageNames(bool alphaLocked, bool grouped, bool clippingBase);
    static ButtonImageNames hideImageNames(bool hidden);
    // Modes the interface does not offer (from an imported file) show the normal picture.
    static std::string compositingImageName(int mode);
    // The picture a button shows now, by name; empty for a button showing a title.
    std::string imageName(const std::shared_ptr<platform::Button>& button) const;

    void layoutSubviews() override;

protected:
    LayerRowView() = default;
    friend class platform::View;

private:
    void build(LayerRow::Kind kind);
    void updateBar();
    void showImages(const std::shared_ptr<platform::Button>& button, const ButtonImageNames& names,
                    const std::string& fallbackTitle);
    LayerRow::Kind kind_ = LayerRow::Kind::layer;
    std::shared_ptr<platform::View> bar_, buttonStrip_;
    std::shared_ptr<platform::ImageView> maskStripe_;
    bool selected_ = false, grouped_ = false, clipping_ = false;
    std::function<void()> handlers_[4];
    std::map<const platform::Button*, std::string> imageNames_;
};

}  // namespace lumigra
