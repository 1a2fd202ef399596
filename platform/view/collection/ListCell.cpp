/*
 * Keeps a row's content, background and accessories in step with its selected, highlighted and
 * expanded state. Setters store a value and go through updateConfiguration, which lets the handler
 * adjust the cell, resolves the configurations for the state and requests layout; layoutSubviews
 * then divides the width. Accessories and their views are parallel vectors matched by index, so
 * they have to be replaced together.
 */
#include "platform/view/collection/ListCell.h"

#include "platform/view/controls/SystemSymbols.h"
#include "platform/view/input/Touch.h"

#include <cmath>

namespace lumigra::platform {

namespace {
constexpr double kAccessoryWidth = 28;
}

void ListCell::didCreate() {
    CollectionViewCell::didCreate();
    // updateConfiguration dereferences this view unconditionally, so it must exist before any
    // configuration is set. Index 0 puts it behind the other subviews.
    background_ = View::make();
    insertSubview(background_, 0);
}

void ListCell::setContentConfiguration(std::optional<ListContentConfiguration> configuration) {
    contentConfiguration_ = std::move(configuration);
    updateConfiguration();
}

void ListCell::setBackgroundConfiguration(std::optional<BackgroundConfiguration> configuration) {
    backgroundConfiguration_ = std::move(configuration);
    updateConfiguration();
}

CellConfigurationState ListCell::configurationState() const {
    CellConfigurationState state;
    state.selected = isSelected();
    state.highlighted = isHighlighted();
    state.expanded = expanded_;
    return state;
}

void ListCell::updateConfiguration() {
    auto state = configurationState();
    if (configurationUpdateHandler) {
        // The handler may set configurations itself; keep it from coming back here.
        auto handler = std::move(configurationUpdateHandler);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        // Setters called by the handler re-enter this method, find no handler and just apply the
        // configurations.
        configurationUpdateHandler = nullptr;
        handler(*this, state);
        configurationUpdateHandler = std::move(handler);
    }
    if (contentConfiguration_) {
        // The resolved configuration is displayed but not stored back, so each state change starts
        // again from the one the caller set.
        auto shown = contentConfiguration_->updatedForState(state);
        if (!contentView_) {
            contentView_ = ListContentView::create(shown);
            contentView()->addSubview(contentView_);
        } else {
            contentView_->setConfiguration(shown);
        }
    } else if (contentView_) {
        contentView_->removeFromSuperview();
        contentView_ = nullptr;
    }
    BackgroundConfiguration background =
        backgroundConfiguration_ ? backgroundConfiguration_->updatedForState(state) : BackgroundConfiguration::clear();
    background.applyTo(*background_);
    // A quarter turn marks an expanded outline row; other accessory kinds keep their transform.
    for (size_t i = 0; i < accessoryViews_.size() && i < accessories_.size(); ++i)
        if (accessories_[i].kind == CellAccessory::Kind::OutlineDisclosure)
            accessoryViews_[i]->setTransform(expanded_ ? AffineTransform::rotation(M_PI / 2) : AffineTransform::identity());
    setNeedsLayout();
}

void ListCell::setAccessories(std::vector<CellAccessory> accessories) {
    for (auto& view : accessoryViews_) view->removeFromSuperview();
    accessoryViews_.clear();
    accessories_ = std::move(accessories);
    for (auto& accessory : accessories_) {
        auto view = View::make<ImageView>();
        const char* symbol = accessory.kind == CellAccessory::Kind::Checkmark ? "checkmark" : "chevron.right";
        const ViewColor colour = accessory.kind == CellAccessory::Kind::Checkmark ? kListTintColor : ViewColor::gray(0.6);
        view->setImage(systemSymbolImage(symbol, 14, colour));
        view->contentMode = ContentMode::Center;
        addSubview(view);
        accessoryViews_.push_back(view);
    }
    // The new views start unrotated, so this pass also turns the chevron of a cell that is already
    // expanded.
    updateConfiguration();
}

void ListCell::setIndentationLevel(int level) {
    // Negative levels count as 0, which keeps content from shifting past the leading edge.
    indentationLevel_ = std::max(0, level);
    setNeedsLayout();
}

void ListCell::setExpanded(bool expanded) {
    if (expanded_ == expanded) return;
    expanded_ = expanded;
    updateConfiguration();
}

void ListCell::setSelected(bool selected) {
    // The comparison has to come before the base call, which changes the value being compared.
    // Unchanged values skip the handler and the restyling.
    if (selected == isSelected()) return;
    CollectionViewCell::setSelected(selected);
    updateConfiguration();
}

void ListCell::setHighlighted(bool highlighted) {
    if (highlighted == isHighlighted()) return;
    CollectionViewCell::setHighlighted(highlighted);
    updateConfiguration();
}

void ListCell::prepareForReuse() {
    CollectionViewCell::prepareForReuse();
    setAccessories({});
    indentationLevel_ = 0;
    expanded_ = false;
}

void ListCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    Rect b = bounds();
    const auto& insets = backgroundConfiguration_ ? backgroundConfiguration_->backgroundInsets : EdgeInsets{};
    background_->setFrame(Rect(insets.left, insets.top, b.size.width - insets.left - insets.right,
                               b.size.height - insets.top - insets.bottom));
    const double indent = indentationLevel_ * indentationWidth;
    double trailing = b.size.width - 8;
    // Accessories are placed from the last to the first, so the last one sits outermost. At width
    // 320 with two of them, trailing starts at 312, the frames begin at 284 and 256, and content
    // ends at 256; indentation level 2 at 16 each leaves it 224 wide.
    for (size_t i = accessoryViews_.size(); i-- > 0;) {
        auto& view = accessoryViews_[i];
        auto transform = view->transform();
        // The frame is assigned under the identity transform so that a turned chevron gets the
        // same slot as an unturned one; its rotation is put back afterwards.
        view->setTransform(AffineTransform::identity());
        view->setFrame(Rect(trailing - kAccessoryWidth, 0, kAccessoryWidth, b.size.height));
        view->setTransform(transform);
        trailing -= kAccessoryWidth;
    }
    contentView()->setFrame(Rect(indent, 0, std::max(0.0, trailing - indent), b.size.height));
    // Reads the bounds that the line above has just set, so the order matters.
    if (contentView_) contentView_->setFrame(contentView()->bounds());
}

void ListCell::touchesEnded(const TouchSet& touches, const Event& event) {
    CollectionViewCell::touchesEnded(touches, event);
    if (touches.empty()) return;
    // Just one touch of the set is tested. Accessory views are direct subviews, so their frames
    // share the cell's coordinates with this point.
    Point at = (*touches.begin())->locationInView(this);
    for (size_t i = 0; i < accessoryViews_.size(); ++i) {
        if (accessoryViews_[i]->frame().contains(at) && accessories_[i].actionHandler) {
            // The handler is copied because it may call setAccessories, which would destroy the
            // stored function while it runs. Returning right after also avoids going on with
            // vectors that may have changed.
            auto action = accessories_[i].actionHandler;
            action();
            return;
        }
    }
}

}  // namespace lumigra::platform
