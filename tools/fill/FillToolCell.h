#pragma once

// A cell of the fill panel: a picture (a pattern's preview, a shape), or a title in a
// font (a text). The selected cell wears an accent ring. A pattern cell is matched to its
// preview by its tag (section in the high 16 bits, row in the low 16), so a preview that
// arrives after the cell was reused is dropped.

#include "platform/view/collection/CollectionView.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"

#include <cstdint>

namespace lumigra::platform {
class ContextMenuInteraction;
}

namespace lumigra {

class FillToolCell : public platform::CollectionViewCell {
public:
    static std::uint32_t tagFor(long section, long row) {
        return (std::uint32_t(section) << 16) | (std::uint32_t(row) & 0xFFFF);
    }
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    std::uint32_t tag = 0;
    // The long-press menu, attached by the state that first shows a pattern in the cell.
    std::shared_ptr<platform::ContextMenuInteraction> menuInteraction;
    // A colour swatch is round on a clear background; a picture square on white.
    void setRound(bool round);

    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void prepareForReuse() override;
    void layoutSubviews() override;

protected:
    void didCreate() override;
    friend class platform::View;

private:
    void updateRing();
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> titleLabel_;
};

}  // namespace lumigra
