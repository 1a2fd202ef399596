#pragma once

// The header of a collection section: a title over a subtitle that fade out as the
// header moves away from the middle of what shows it (full when centred, gone one
// header width away). The library's carousel puts one above each special cover and
// the learning pages one above and one under each item.

#include "platform/graphics/Color.h"
#include "platform/view/collection/CollectionView.h"
#include "platform/view/controls/Label.h"

#include <memory>
#include <optional>
#include <string>

namespace lumigra {

class CollectionTitlesReusableView : public platform::CollectionReusableView {
public:
    // Which labels a header has: a row that shows only one text (the learning pages'
    // title row and subtitle row) has no label for the other.
    enum class Labels { TitleAndSubtitle, TitleOnly, SubtitleOnly };
    static std::shared_ptr<CollectionTitlesReusableView> create(Labels labels = Labels::TitleAndSubtitle);

    // Null when the header has no such label.
    std::shared_ptr<platform::Label> titleLabel, subtitleLabel;

    std::optional<std::string> title() const { return titleLabel ? titleLabel->text() : std::nullopt; }
    void setTitle(const std::optional<std::string>& text);
    std::optional<std::string> subtitle() const { return subtitleLabel ? subtitleLabel->text() : std::nullopt; }
    void setSubtitle(const std::optional<std::string>& text);
    std::optional<platform::Color> textColor() const { return textColor_; }
    // Both labels take the colour.
    virtual void setTextColor(const platform::Color& color);

    // Where the texts stand in a header taller than they are: at the bottom they stay
    // just above what they title, at the top just under it.
    enum class Placement { Top, Bottom };
    Placement placement() const { return placement_; }
    void setPlacement(Placement placement);
    // The height the texts (and, in the buttons form, the buttons) take.
    virtual double preferredHeight() const;

    // The view whose visible middle counts as the centre; the window when none is set.
    // A strip beside the sidebar is centred on itself, not on the window.
    void setCentringView(const std::shared_ptr<platform::View>& view) { centringView_ = view; }
    // Full alpha when centred, none one header width away; applied to every subview.
    void updateAlpha();
    // The alpha the last `updateAlpha` gave the subviews (the header itself stays opaque).
    double titlesAlpha() const { return titlesAlpha_; }
    static double alphaForOffset(double halfWindowWidth, double centerX, double width);

    void layoutSubviews() override;

protected:
    CollectionTitlesReusableView() = default;
    void didCreate() override;
    // Lays the labels out in `bounds` and answers the rectangle they took.
    platform::Rect layoutLabels(const platform::Rect& bounds);
    double labelsHeight() const;
    friend class platform::View;

private:
    std::optional<platform::Color> textColor_;
    Placement placement_ = Placement::Bottom;
    std::weak_ptr<platform::View> centringView_;
    double titlesAlpha_ = 1;
};

}  // namespace lumigra
