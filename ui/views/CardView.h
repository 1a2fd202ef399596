#pragma once

// Cards: rounded, clipped content over a separate shadow, so corners clip the content
// while the shadow still shows. Also the fading section title headers and the size
// class comparison of trait collections.

#include "platform/graphics/Color.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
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

class CollectionTitlesReusableView : public platform::View {
public:
    std::shared_ptr<platform::Label> titleLabel, subtitleLabel;
    std::optional<std::string> title() const { return titleLabel ? titleLabel->text() : std::nullopt; }
    void setTitle(const std::optional<std::string>& t) { if (titleLabel) titleLabel->setText(t); }
    std::optional<std::string> subtitle() const { return subtitleLabel ? subtitleLabel->text() : std::nullopt; }
    void setSubtitle(const std::optional<std::string>& t) { if (subtitleLabel) subtitleLabel->setText(t); }
    std::optional<platform::Color> textColor() const { return textColor_; }
    // Both labels take the colour.
    virtual void setTextColor(const platform::Color& color);
    // Full alpha when centred in the window, none one header width away.
    void updateAlpha();
    void layoutSubviews() override;
    static double alphaForOffset(double halfWindowWidth, double centerX, double width);

protected:
    CollectionTitlesReusableView() = default;
    friend class platform::View;

private:
    std::optional<platform::Color> textColor_;
};

// A section header with a left and a right button; a button without a click block is
// hidden.
class CollectionTitlesButtonsReusableView : public CollectionTitlesReusableView {
public:
    std::shared_ptr<platform::Button> leftButton, rightButton;
    std::shared_ptr<platform::LayoutConstraint> leftButtonWidthConstraint, rightButtonWidthConstraint;
    static constexpr double margin = 10, minimumWidth = 100;

    std::optional<std::string> leftButtonTitle() const;
    void setLeftButtonTitle(const std::optional<std::string>& title);
    std::optional<std::string> rightButtonTitle() const;
    void setRightButtonTitle(const std::optional<std::string>& title);
    const std::function<void()>& onLeftClick() const { return onLeftClick_; }
    void setOnLeftClick(std::function<void()> block);
    const std::function<void()>& onRightClick() const { return onRightClick_; }
    void setOnRightClick(std::function<void()> block);
    void left() { if (onLeftClick_) onLeftClick_(); }
    void right() { if (onRightClick_) onRightClick_(); }
    // The labels, then the left button's title and border; the right button keeps its colours.
    void setTextColor(const platform::Color& color) override;

protected:
    CollectionTitlesButtonsReusableView() = default;
    friend class platform::View;

private:
    std::function<void()> onLeftClick_, onRightClick_;
};

// Whether two trait collections differ in either size class.
inline bool hasDifferentSizeClasses(const platform::TraitCollection& a, const platform::TraitCollection& b) {
    return a.verticalSizeClass != b.verticalSizeClass || a.horizontalSizeClass != b.horizontalSizeClass;
}

// Width of a header button: fitted width plus margins, at least the minimum.
inline double headerButtonWidth(double fitted, double margin = 10, double minimum = 100) {
    return std::max(fitted + 2 * margin, minimum);
}
// Sets a header button's normal title; its width constraint, when there is one, then
// fits the title.
void setHeaderButtonTitle(platform::Button* button, platform::LayoutConstraint* widthConstraint,
                          const std::optional<std::string>& title, double margin = 10, double minimum = 100);

}  // namespace lumigra
