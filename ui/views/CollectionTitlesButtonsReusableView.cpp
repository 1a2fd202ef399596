/*
 * Extends the titles header with a row of two buttons and places everything by frames. Titles and
 * click blocks feed the layout: a title changes its button's stored width, a block shows or hides
 * its button, and both ask for a new layout pass. That pass treats texts and buttons as one block,
 * lets the base class lay out the labels in what the buttons leave, and fades the lot at the end.
 */
#include "ui/views/CollectionTitlesButtonsReusableView.h"

#include "ui/views/ToolkitSupport.h"
#include "ui/views/ViewUtils.h"

namespace lumigra {

using namespace platform;

namespace {
constexpr double kButtonsGap = 12, kButtonsTop = 8;
}

std::shared_ptr<CollectionTitlesButtonsReusableView> CollectionTitlesButtonsReusableView::create() {
    return View::make<CollectionTitlesButtonsReusableView>();
}

void CollectionTitlesButtonsReusableView::didCreate() {
    CollectionTitlesReusableView::didCreate();
    // The header owns the buttons and they own these actions, so a strong reference here would
    // keep the header alive for good.
    std::weak_ptr<CollectionTitlesButtonsReusableView> weak =
        std::static_pointer_cast<CollectionTitlesButtonsReusableView>(shared_from_this());
    auto makeButton = [&](bool isLeft) {
        auto button = Button::create(ButtonType::System);
        // The left button is outlined in the texts' colour (setTextColor), the right one
        // filled: the right is the header's main action.
        if (isLeft) {
            button->setTitleColor(ViewColor::white(), ControlStateNormal);
            button->setBackgroundColor(ViewColor::clear());
            button->layer()->setBorderWidth(1.5);
            ViewUtils::setBorderColor(*button, Color::white());
        } else {
            button->setTitleColor(ViewColor::black(), ControlStateNormal);
            button->setBackgroundColor(ViewColor::white().withAlpha(0.9));
        }
        // Half the height makes the ends full half circles: 34 high gives a radius of 17.
        button->layer()->setCornerRadius(buttonHeight / 2);
        button->addAction(
            [weak, isLeft](Control&) {
                if (auto self = weak.lock()) isLeft ? self->left() : self->right();
            },
            ControlEventTouchUpInside);
        // No block yet: nothing to offer.
        button->setHidden(true);
        addSubview(button);
        return button;
    };
    leftButton = makeButton(true);
    rightButton = makeButton(false);
    // Held, not activated: the header places its buttons itself and reads their widths here.
    auto width = [](const std::shared_ptr<Button>& button) {
        return LayoutConstraint::create(button, LayoutAttribute::Width, LayoutRelation::Equal, nullptr,
                                        LayoutAttribute::NotAnAttribute, 1, minimumWidth);
    };
    leftButtonWidthConstraint = width(leftButton);
    rightButtonWidthConstraint = width(rightButton);
    setUserInteractionEnabled(true);
}

// The title is set before measuring, so the width fits the new text. With a margin of 10 and a
// minimum of 100, a fitted width of 95 gives 115, while 60 gives 80 and is raised to 100.
void setHeaderButtonTitle(Button* button, LayoutConstraint* widthConstraint, const std::optional<std::string>& title,
                          double margin, double minimum) {
    if (!button) return;
    button->setTitle(title, ControlStateNormal);
    if (widthConstraint) widthConstraint->setConstant(headerButtonWidth(button->sizeThatFits({}).width, margin, minimum));
}

std::optional<std::string> CollectionTitlesButtonsReusableView::leftButtonTitle() const {
    return leftButton ? leftButton->titleForState(ControlStateNormal) : std::nullopt;
}

void CollectionTitlesButtonsReusableView::setLeftButtonTitle(const std::optional<std::string>& title) {
    setHeaderButtonTitle(leftButton.get(), leftButtonWidthConstraint.get(), title, margin, minimumWidth);
    // The width constraint is not active, so changing its constant moves nothing until
    // layoutSubviews reads it.
    setNeedsLayout();
}

std::optional<std::string> CollectionTitlesButtonsReusableView::rightButtonTitle() const {
    return rightButton ? rightButton->titleForState(ControlStateNormal) : std::nullopt;
}

void CollectionTitlesButtonsReusableView::setRightButtonTitle(const std::optional<std::string>& title) {
    setHeaderButtonTitle(rightButton.get(), rightButtonWidthConstraint.get(), title, margin, minimumWidth);
    setNeedsLayout();
}

void CollectionTitlesButtonsReusableView::setOnLeftClick(std::function<void()> block) {
    onLeftClick_ = std::move(block);
    // Tests the member, since the parameter has been moved from. An empty function hides the
    // button, and the new layout pass then centres the other one.
    if (leftButton) leftButton->setHidden(!onLeftClick_);
    setNeedsLayout();
}

void CollectionTitlesButtonsReusableView::setOnRightClick(std::function<void()> block) {
    onRightClick_ = std::move(block);
    if (rightButton) rightButton->setHidden(!onRightClick_);
    setNeedsLayout();
}

void CollectionTitlesButtonsReusableView::setTextColor(const Color& color) {
    CollectionTitlesReusableView::setTextColor(color);
    if (!leftButton) return;
    leftButton->setTitleColor(toViewColor(color, traitCollection().interfaceStyle), ControlStateNormal);
    ViewUtils::setBorderColor(*leftButton, color);
}

// The button row is counted even while both buttons are hidden, so the height does not change when
// a click block arrives. Labels 60 high give 60 + 8 + 34 = 102.
double CollectionTitlesButtonsReusableView::preferredHeight() const {
    return labelsHeight() + kButtonsTop + buttonHeight;
}

void CollectionTitlesButtonsReusableView::layoutSubviews() {
    // The texts above the row of buttons, the whole block placed as the texts alone are.
    const Rect b = bounds();
    // In a header 200 high that needs 102, bottom placement starts the block at 98; the texts end
    // at 158 and the buttons run from 166 to 200.
    const double block = std::min(b.height(), preferredHeight());
    const double top = placement() == Placement::Bottom ? b.maxY() - block : b.minY();
    // Skips the direct base class on purpose: its version would lay the labels out over the full
    // bounds, leaving no room for the buttons. Its alpha update is therefore repeated at the end
    // of this method.
    CollectionReusableView::layoutSubviews();
    // The height is held at zero when the header is too short for even the button row.
    const Rect texts = layoutLabels({b.minX(), top, b.width(), std::max(0.0, block - kButtonsTop - buttonHeight)});
    const double y = texts.maxY() + kButtonsTop;
    auto widthOf = [](const std::shared_ptr<LayoutConstraint>& constraint) {
        return constraint ? constraint->constant() : minimumWidth;
    };
    const double leftWidth = widthOf(leftButtonWidthConstraint), rightWidth = widthOf(rightButtonWidthConstraint);
    // Side by side about the middle; one button alone stands in the middle.
    const bool both = leftButton && rightButton && !leftButton->isHidden() && !rightButton->isHidden();
    if (leftButton)
        leftButton->setFrame({both ? b.midX() - kButtonsGap / 2 - leftWidth : b.midX() - leftWidth / 2, y, leftWidth,
                              buttonHeight});
    if (rightButton)
        rightButton->setFrame({both ? b.midX() + kButtonsGap / 2 : b.midX() - rightWidth / 2, y, rightWidth, buttonHeight});
    updateAlpha();
}

}  // namespace lumigra
