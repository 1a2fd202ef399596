/*
 * A button stores titles, colours, images and underlining in maps keyed by control state, and
 * resolves them for the current state into one label and one image view. Setters and state changes
 * both end in updateContent, which refreshes those two subviews and asks for new measuring and
 * layout. Measuring and layout place the image before the title as one centred group. When a touch
 * ends, the shared observer runs first, then the control's own actions, and last the menu if a tap
 * should open it.
 */
#include "platform/view/controls/Button.h"

#include "platform/view/menus/MenuViewController.h"

#include <algorithm>

namespace lumigra::platform {

std::shared_ptr<Button> Button::create(ButtonType type) { return View::make<Button>(type); }

Button::Button(ButtonType type) : type_(type) {}

void Button::didCreate() {
    Control::didCreate();
    titleLabel_ = View::make<Label>();
    titleLabel_->setFont(systemFont(17));
    imageView_ = View::make<ImageView>();
    imageView_->contentMode = ContentMode::Center;
    addSubview(imageView_);
    addSubview(titleLabel_);
    updateContent();
}

void Button::setTitle(std::optional<std::string> title, unsigned state) {
    // An empty string is still a title of its own and shows blank; only nullopt removes the entry
    // and brings back the normal state's title.
    if (title) titles_[state] = *title;
    else titles_.erase(state);
    updateContent();
}

std::optional<std::string> Button::titleForState(unsigned state) const {
    // The key is the exact combination of state bits. A button both highlighted and selected looks
    // for that pair and then falls to normal, without trying highlighted or selected alone.
    if (auto it = titles_.find(state); it != titles_.end()) return it->second;
    if (auto it = titles_.find(ControlStateNormal); it != titles_.end()) return it->second;
    return std::nullopt;
}

void Button::setTitleColor(std::optional<ViewColor> color, unsigned state) {
    auto it = titleColors_.find(state);
    if (color && it != titleColors_.end() && it->second == *color) return;
    if (color) titleColors_[state] = *color;
    else titleColors_.erase(state);
    updateContent();
}

// An explicit colour for the state wins unchanged. A normal colour is dimmed only for a
// highlighted system button, so alpha 0.8 becomes 0.24. With neither set, the tint or white is
// used, and disabled (0.35) is tested before highlighted (0.3).
ViewColor Button::titleColorForState(unsigned state) const {
    if (auto it = titleColors_.find(state); it != titleColors_.end()) return it->second;
    if (auto it = titleColors_.find(ControlStateNormal); it != titleColors_.end()) {
        if (type_ == ButtonType::System && (state & ControlStateHighlighted)) return it->second.withAlpha(it->second.a * 0.3);
        return it->second;
    }
    ViewColor base = type_ == ButtonType::System ? tintColor() : ViewColor::white();
    if (state & ControlStateDisabled) return base.withAlpha(0.35);
    if (type_ == ButtonType::System && (state & ControlStateHighlighted)) return base.withAlpha(0.3);
    return base;
}

void Button::setImage(const ViewImage& image, unsigned state) {
    if (image.isNull()) images_.erase(state);
    else images_[state] = image;
    updateContent();
}

ViewImage Button::imageForState(unsigned state) const {
    if (auto it = images_.find(state); it != images_.end()) return it->second;
    if (auto it = images_.find(ControlStateNormal); it != images_.end()) return it->second;
    return {};
}

void Button::setTitleUnderlined(bool underlined, unsigned state) {
    // False is stored rather than erased, so a state can switch off underlining that the normal
    // state has on.
    underlined_[state] = underlined;
    updateContent();
}

void Button::stateDidChange() {
    Control::stateDidChange();
    updateContent();
}

void Button::updateContent() {
    // State changes can arrive before didCreate has made the label; didCreate calls this again
    // once both subviews exist.
    if (!titleLabel_) return;
    const unsigned s = state();
    // What is shown, not what a subclass answers as the title (a button may answer its
    // raw text key and show the translation).
    titleLabel_->setText(Button::titleForState(s));
    titleLabel_->setTextColor(titleColorForState(s));
    auto u = underlined_.find(s);
    if (u == underlined_.end()) u = underlined_.find(ControlStateNormal);
    titleLabel_->setUnderlinesText(u != underlined_.end() && u->second);
    ViewImage image = imageForState(s);
    if (!(image == imageView_->image())) imageView_->setImage(image);
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

// Widths add up and the taller part sets the height. A 60 by 20 title with a 16 by 16 image and
// content insets of 8 on each side gives 92 by 36. Title and image insets don't count here.
Size Button::intrinsicContentSize() const {
    Size title = titleLabel_ ? titleLabel_->intrinsicContentSize() : Size{};
    Size image = imageView_ && !imageView_->image().isNull() ? imageView_->image().size() : Size{};
    double w = title.width + image.width + contentEdgeInsets.left + contentEdgeInsets.right;
    double h = std::max(title.height, image.height) + contentEdgeInsets.top + contentEdgeInsets.bottom;
    return {w, h};
}

Size Button::sizeThatFits(Size) const { return intrinsicContentSize(); }

void Button::layoutSubviews() {
    Control::layoutSubviews();
    Rect content = bounds().inset(contentEdgeInsets);
    Size title = titleLabel_->intrinsicContentSize();
    Size image = imageView_->image().isNull() ? Size{} : imageView_->image().size();
    double total = title.width + image.width;
    // With content 120 wide from 0, a 16 wide image and a 60 wide title total 76, so the image
    // starts at 22 and the title at 38.
    double x = content.midX() - total / 2;
    Rect imageRect{x, content.midY() - image.height / 2, image.width, image.height};
    Rect titleRect{x + image.width, content.midY() - title.height / 2, std::min(title.width, content.size.width - image.width),
                   title.height};
    // These insets apply after both places are settled, so changing one part's insets leaves the
    // other where it is.
    imageView_->setFrame(imageRect.inset(imageEdgeInsets));
    titleLabel_->setFrame(titleRect.inset(titleEdgeInsets));
}

double Button::baselineOffsetFromTop(bool last) const {
    return titleLabel_->frame().origin.y + titleLabel_->baselineOffsetFromTop(last);
}

std::function<void(Button&)>& Button::touchesWillEndObserver() {
    // One slot serves all buttons, so installing an observer replaces the previous one.
    static std::function<void(Button&)> observer;
    return observer;
}

void Button::touchesEnded(const TouchSet& touches, const Event& event) {
    if (auto& observer = touchesWillEndObserver()) observer(*this);
    // Read before the base call, because the actions it sends may disable the button. The inside
    // flag is still the one left by the last touch down or move.
    const bool tapped = isTouchInside() && isEnabled();
    Control::touchesEnded(touches, event);
    if (tapped && showsMenuAsPrimaryAction && menu) presentMenu();
}

void Button::presentMenu() {
    if (!menu || menuPresented_) return;
    // Set before the callback, so a nested presentMenu from onMenuPresented returns at once.
    menuPresented_ = true;
    if (onMenuPresented) onMenuPresented(*this);
    // The closing callback holds the button weakly, so an open menu doesn't keep it alive.
    std::weak_ptr<Button> weak = std::static_pointer_cast<Button>(shared_from_this());
    MenuViewController::presentFromView(menu, std::static_pointer_cast<View>(shared_from_this()), bounds(), [weak] {
        if (auto self = weak.lock()) self->closeMenu();
    });
}

void Button::closeMenu() {
    if (!menuPresented_) return;
    // Cleared first, so menuDidClose runs once per presentation and may present the menu again.
    menuPresented_ = false;
    menuDidClose();
}

}  // namespace lumigra::platform
