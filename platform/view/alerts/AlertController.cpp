/*
 * Builds an alert's box and carries out the one action chosen in it. Actions, text fields and
 * content are only stored until the view loads; from then on, each change made through the adding
 * and setting methods goes through `rebuild`, which recreates the labels and buttons and ends in
 * `layoutBox`, which stacks the contents and sizes the box. Buttons, Return and Escape all lead to
 * `performAction`. `buttons_` runs parallel to `actions_`, and both the layout and
 * `buttonForAction` rely on equal indexes.
 */
#include "platform/view/alerts/AlertController.h"

#include "platform/view/alerts/AlertPresentation.h"
#include "platform/view/core/Window.h"
#include "platform/view/presentation/PresentationController.h"

#include <algorithm>

namespace lumigra::platform {

std::shared_ptr<AlertAction> AlertAction::actionWithTitle(std::string title, AlertActionStyle style, Handler handler) {
    auto action = std::shared_ptr<AlertAction>(new AlertAction());
    action->title = std::move(title);
    action->style = style;
    action->handler = std::move(handler);
    return action;
}

// A null button just removes the current one. Passing the same button again leaves it where it is.
void AlertView::setAuxiliaryButton(const std::shared_ptr<View>& button) {
    if (auxiliary_ && auxiliary_ != button) auxiliary_->removeFromSuperview();
    auxiliary_ = button;
    if (button && button->superview().get() != this) addSubview(button);
}

// A hidden or disabled auxiliary button is passed over, so the touch goes to the box as usual.
std::shared_ptr<View> AlertView::hitTest(Point point) {
    // The auxiliary button first, even outside the box.
    if (auxiliary_ && !auxiliary_->isHidden() && auxiliary_->isUserInteractionEnabled())
        if (auto hit = auxiliary_->hitTest(auxiliary_->convertPointFrom(point, this))) return hit;
    return View::hitTest(point);
}

// The loaded view of an alert: lays its contents out through the controller.
class AlertBoxView : public AlertView {
public:
    // Weak, so that the box does not keep its controller alive.
    std::weak_ptr<AlertController> controller;
    void layoutSubviews() override {
        if (auto c = controller.lock()) c->layoutBox();
        AlertView::layoutSubviews();
    }
};

AlertController::AlertController() {
    modalPresentationStyle = ModalPresentationStyle::Custom;
    transitioningDelegate = alertTransitioningDelegate();
}

std::shared_ptr<AlertController> AlertController::alertControllerWithTitle(std::optional<std::string> title,
                                                                           std::optional<std::string> message,
                                                                           AlertControllerStyle style) {
    auto alert = ViewController::make<AlertController>();
    // These are plain fields: changing one after the view has loaded shows only at the next
    // `rebuild`.
    alert->alertTitle = std::move(title);
    alert->message = std::move(message);
    alert->style_ = style;
    return alert;
}

void AlertController::addAction(const std::shared_ptr<AlertAction>& action) {
    if (!action) return;
    actions_.push_back(action);
    if (isViewLoaded()) rebuild();
}

void AlertController::setPreferredAction(const std::shared_ptr<AlertAction>& action) {
    // Only one of the alert's own actions can be preferred.
    if (action && std::find(actions_.begin(), actions_.end(), action) == actions_.end()) return;
    // Held weakly, as `actions_` owns the action; null clears the preference.
    preferred_ = action;
    if (isViewLoaded()) rebuild();
}

void AlertController::addTextFieldWithConfigurationHandler(std::function<void(TextField&)> configure) {
    auto field = TextField::create();
    field->borderStyle = TextBorderStyle::RoundedRect;
    field->setFont(systemFont(13));
    // The alert owns the field, so a strong reference in the field's closure would keep both alive
    // forever.
    std::weak_ptr<AlertController> weak = std::static_pointer_cast<AlertController>(shared_from_this());
    field->shouldReturn = [weak](TextField&) {
        if (auto alert = weak.lock())
            if (auto preferred = alert->preferredAction()) alert->performAction(preferred);
        return false;
    };
    // Runs after the defaults, so the caller can replace the font, the border or even the Return
    // handler.
    if (configure) configure(*field);
    textFields_.push_back(field);
    if (isViewLoaded()) rebuild();
}

void AlertController::setContentViewController(const std::shared_ptr<ViewController>& content) {
    if (content_) {
        // Asks only for a view that already exists, so old content is not loaded just to be
        // removed.
        if (auto v = content_->viewIfLoaded()) v->removeFromSuperview();
        content_->removeFromParentViewController();
    }
    content_ = content;
    if (content_) addChildViewController(content_);
    if (isViewLoaded()) rebuild();
}

std::shared_ptr<Button> AlertController::buttonForAction(const AlertAction& action) {
    // The buttons exist only once the view has loaded. An action that is not in this alert gives
    // null.
    loadViewIfNeeded();
    for (size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i].get() == &action) return buttons_[i];
    return nullptr;
}

std::shared_ptr<AlertAction> AlertController::cancelAction() const {
    // The explicit Escape action wins while it still exists; otherwise the first Cancel-style
    // action in the order added is used.
    if (auto escape = escape_.lock()) return escape;
    for (auto& action : actions_)
        if (action->style == AlertActionStyle::Cancel) return action;
    return nullptr;
}

void AlertController::loadView() {
    auto box = View::make<AlertBoxView>();
    box->controller = std::static_pointer_cast<AlertController>(shared_from_this());
    box->setBackgroundColor(ViewColor::gray(0.97));
    box->layer()->setCornerRadius(14);
    // The view must be set before `rebuild`, which fetches it to fill it.
    setView(box);
    rebuild();
}

// Text fields and content are taken out and put back as the same objects, so they keep their
// state; labels and buttons are made anew. The auxiliary button stays in place.
void AlertController::rebuild() {
    auto box = view();
    auto keepAuxiliary = alertView()->auxiliaryButton();
    // Goes through a copy, because removing a view changes the box's own list.
    for (auto& sub : std::vector<std::shared_ptr<View>>(box->subviews()))
        if (sub != keepAuxiliary) sub->removeFromSuperview();
    titleLabel_ = messageLabel_ = nullptr;
    if (alertTitle) {
        titleLabel_ = View::make<Label>();
        titleLabel_->setFont(systemFont(17, true));
        titleLabel_->setNumberOfLines(0);
        titleLabel_->textAlignment = TextAlignment::Center;
        titleLabel_->setText(alertTitle);
        box->addSubview(titleLabel_);
    }
    if (message) {
        messageLabel_ = View::make<Label>();
        messageLabel_->setFont(systemFont(13));
        messageLabel_->setNumberOfLines(0);
        messageLabel_->textAlignment = TextAlignment::Center;
        messageLabel_->setText(message);
        box->addSubview(messageLabel_);
    }
    for (auto& field : textFields_) box->addSubview(field);
    if (content_) box->addSubview(content_->view());
    buttons_.clear();
    std::weak_ptr<AlertController> weak = std::static_pointer_cast<AlertController>(shared_from_this());
    auto preferred = preferredAction();
    for (auto& action : actions_) {
        auto button = Button::create(ButtonType::System);
        button->setTitle(action->title, ControlStateNormal);
        // A preferred action is the only bold one; without it, Cancel-style actions are bold.
        const bool bold = preferred ? action == preferred : action->style == AlertActionStyle::Cancel;
        button->titleLabel()->setFont(systemFont(17, bold));
        if (action->style == AlertActionStyle::Destructive)
            button->setTitleColor(ViewColor::rgb(255, 59, 48), ControlStateNormal);
        // Copied at this moment: a later change of `enabled` shows at the next `rebuild`, though
        // `performAction` checks the action itself.
        button->setEnabled(action->enabled);
        std::weak_ptr<AlertAction> weakAction = action;
        button->addTarget(nullptr, "performAction", ControlEventTouchUpInside, [weak, weakAction](Control&) {
            auto alert = weak.lock();
            auto chosen = weakAction.lock();
            if (alert && chosen) alert->performAction(chosen);
        });
        buttons_.push_back(button);
        box->addSubview(button);
    }
    // The views just added lie above the auxiliary button and would cover it where they overlap.
    if (keepAuxiliary) box->bringSubviewToFront(keepAuxiliary);
    layoutBox();
}

void AlertController::layoutBox() {
    auto box = viewIfLoaded();
    if (!box) return;
    // Margins of 16 on both sides leave 238 of the 270.
    const double inner = width - 32;
    double y = 20;
    auto place = [&](const std::shared_ptr<View>& v, double height, double gap) {
        v->setFrame(Rect(16, y, inner, height));
        y += height + gap;
    };
    // The huge height is in effect no limit: the label wraps at the inner width and reports the
    // height it needs.
    if (titleLabel_) place(titleLabel_, titleLabel_->sizeThatFits(Size(inner, 1e6)).height, 4);
    if (messageLabel_) place(messageLabel_, messageLabel_->sizeThatFits(Size(inner, 1e6)).height, 4);
    y += 12;
    for (auto& field : textFields_) place(field, 28, 8);
    if (content_) {
        auto v = content_->view();
        v->setFrame(Rect(0, y, width, content_->preferredContentSize.height));
        y += content_->preferredContentSize.height + 8;
    }
    // Two actions sit side by side (cancel first) when both titles fit half the box with
    // a margin; otherwise, and with more, they stack with cancel last.
    bool pair = style_ == AlertControllerStyle::Alert && actions_.size() == 2;
    for (const auto& button : buttons_)
        if (pair && button->intrinsicContentSize().width > width / 2 - 16) pair = false;
    std::vector<size_t> order(actions_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indexes, not the actions, and keeps the order within each group. Cancel, Save, Delete
    // when stacked gives 1, 2, 0, which puts Cancel at the bottom.
    std::stable_partition(order.begin(), order.end(), [&](size_t i) {
        return pair ? actions_[i]->style == AlertActionStyle::Cancel : actions_[i]->style != AlertActionStyle::Cancel;
    });
    for (size_t k = 0; k < order.size(); ++k) {
        auto& button = buttons_[order[k]];
        if (pair) button->setFrame(Rect(k * width / 2, y, width / 2, buttonHeight));
        else button->setFrame(Rect(0, y + k * buttonHeight, width, buttonHeight));
    }
    // With only a title 20 high and a pair of buttons, y goes 20, 44, 56 and ends at 100.
    y += pair ? buttonHeight : buttonHeight * double(order.size());
    preferredContentSize = Size(width, y);
    auto frame = box->frame();
    // A box that already has the right size is left alone, so the call from `layoutSubviews` does
    // not set off another resize.
    if (frame.size != preferredContentSize) {
        if (auto pc = presentationController()) {
            if (pc->containerView()) box->setFrame(pc->frameOfPresentedViewInContainerView());
        } else {
            // Without a presentation controller only the size is set; the position is left to
            // whoever placed the box.
            box->setBounds(Rect(0, 0, width, y));
        }
    }
}

void AlertController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Allows a choice again each time the alert is shown.
    acted_ = false;
    layoutBox();
}

void AlertController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (!textFields_.empty()) textFields_.front()->beginEditing();
}

void AlertController::performAction(const std::shared_ptr<AlertAction>& action) {
    // A null or disabled action does not use up the single choice.
    if (acted_ || !action || !action->enabled) return;
    // Set before the dismissal starts, so a second tap or key press while the alert closes does
    // nothing.
    acted_ = true;
    auto self = std::static_pointer_cast<AlertController>(shared_from_this());
    // Holds the alert and the action strongly, so both live until the handler has run after the
    // dismissal.
    auto run = [self, action] {
        if (action->handler) action->handler(*action);
    };
    if (presentingViewController()) dismissViewControllerAnimated(true, run);
    else run();
}

// The commands look up their action when the key is pressed, so a later change of the preferred or
// Escape action is respected. A key with no action to choose gets no command.
std::vector<std::shared_ptr<KeyCommand>> AlertController::keyCommands() const {
    std::weak_ptr<AlertController> weak =
        std::static_pointer_cast<AlertController>(std::const_pointer_cast<Object>(shared_from_this()));
    std::vector<std::shared_ptr<KeyCommand>> commands;
    if (auto preferred = preferredAction())
        commands.push_back(KeyCommand::create("\r", 0, [weak](KeyCommand&) {
            if (auto a = weak.lock()) a->performAction(a->preferredAction());
        }));
    if (cancelAction())
        commands.push_back(KeyCommand::create(KeyInputEscape, 0, [weak](KeyCommand&) {
            if (auto a = weak.lock()) a->performAction(a->cancelAction());
        }));
    return commands;
}

}  // namespace lumigra::platform
