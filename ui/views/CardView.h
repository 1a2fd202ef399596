#pragma once

// Cards: rounded, clipped content over a separate shadow, so corners clip the content
// while the shadow still shows. Also the size class comparison of trait collections.

#include "platform/graphics/Color.h"
#include "platform/view/core/View.h"

#include <functional>
#include <optional>

namespace lumigra {

class CardView : public platform::View {
public:
    static std::shared_ptr<CardView> create();
    virtual void awakeFromNib() { prepareCard(); }
    // Turns the view into a card once; later calls do nothing.
    void prepareCard();
    std::shared_ptr<platform::View> contentView() const { return contentView_; }
    std::shared_ptr<platform::View> shadowView() const { return shadowView_; }

    // Forwarded to the content view once prepared.
    void setBackgroundColor(std::optional<platform::ViewColor> color) override;
    platform::ViewColor cardBackgroundColor() const;
    double cornerRadius() const;
    void setCornerRadius(double radius);
    std::string maskedCorners() const;
    void setMaskedCorners(const std::optional<std::string>& corners);
    // Forwarded to the shadow view once prepared (opacity in percent).
    double shadowOpacity() const;
    void setShadowOpacity(double percent);
    double shadowRadius() const;
    void setShadowRadius(double radius);

    void layoutSubviews() override;

protected:
    CardView() = default;

private:
    std::shared_ptr<platform::View> contentView_, shadowView_;
    bool namedCorners_ = false;
    friend class platform::View;
};

// Whether two trait collections differ in either size class.
inline bool hasDifferentSizeClasses(const platform::TraitCollection& a, const platform::TraitCollection& b) {
    return a.verticalSizeClass != b.verticalSizeClass || a.horizontalSizeClass != b.horizontalSizeClass;
}

}  // namespace lumigra
