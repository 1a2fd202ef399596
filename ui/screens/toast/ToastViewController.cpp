#include "ui/screens/toast/ToastViewController.h"

#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/layout/StackView.h"
#include "platform/view/navigation/NavigationController.h"
#include "ui/screens/stack/StackViewController.h"
#include "ui/views/PassthroughView.h"
#include "ui/views/ToolkitSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumigra {

using platform::View;
using platform::ViewController;

namespace {

// Fades `controller`'s view out after `delay` and dismisses it without animation.
void fadeOutAndDismiss(ViewController& controller, double delay) {
    std::weak_ptr<ViewController> weak = std::static_pointer_cast<ViewController>(controller.shared_from_this());
    auto view = controller.view();
    // The screen below stays usable during the fade (our animation blocks without this
    // option hold back touches everywhere, not just on the fading view).
    platform::AnimationOptions options;
    options.allowUserInteraction = true;
    platform::ViewAnimation::animate(
        AnimationTiming::defaultAnimationDuration(), delay, options, [view] { view->setAlpha(0); },
        [weak](bool) {
            if (auto c = weak.lock()) c->dismissViewControllerAnimated(false);
        });
}

}  // namespace

std::shared_ptr<ToastViewController> ToastViewController::toastViewControllerWithTitle(
    std::string title, std::optional<std::string> subtitle, std::optional<platform::ViewImage> image) {
    auto toast = ViewController::make<ToastViewController>();
    toast->title = std::move(title);
    toast->subtitle = std::move(subtitle);
    toast->image = std::move(image);
    return toast;
}

QFont ToastViewController::titleFont() const { return platform::systemFont(subtitle ? 17 : 24); }

std::function<std::shared_ptr<ViewController>(const std::shared_ptr<ViewController>&)>&
ToastViewController::keyCommandContainer() {
    static std::function<std::shared_ptr<ViewController>(const std::shared_ptr<ViewController>&)> hook;
    return hook;
}

std::shared_ptr<ViewController> ToastViewController::screenBelow() const {
    auto below = presentingViewController();
    if (!below) return nullptr;
    if (auto& hook = keyCommandContainer())
        if (auto inner = hook(below)) below = inner;
    if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(below))
        if (auto top = nav->topViewController()) return top;
    if (auto stack = std::dynamic_pointer_cast<StackViewController>(below))
        if (auto top = stack->topViewController()) return top;
    return below;
}

std::vector<std::shared_ptr<platform::KeyCommand>> ToastViewController::keyCommands() const {
    auto below = screenBelow();
    return below ? below->keyCommands() : std::vector<std::shared_ptr<platform::KeyCommand>>{};
}

// A key held across the toast (Ctrl after Ctrl+Z) is let go while it shows: the release
// belongs to the screen below as much as the press did.
bool ToastViewController::pressesBegan(const std::vector<platform::KeyPress>& presses) {
    auto below = screenBelow();
    return below && below->pressesBegan(presses);
}

bool ToastViewController::pressesEnded(const std::vector<platform::KeyPress>& presses) {
    auto below = screenBelow();
    return below && below->pressesEnded(presses);
}

void ToastViewController::loadView() {
    // The scene: a small dark rounded box in the middle of a pass-through screen, holding
    // the image, the title and the subtitle one above the other. The box is as wide as its
    // text needs (never a band across the window), and white on near-black reads over
    // any drawing.
    auto root = View::make<PassthroughView>();
    auto box = platform::StackView::create(platform::LayoutAxis::Vertical);
    box->setAlignment(platform::StackAlignment::Center);
    box->setSpacing(8);
    box->setLayoutMargins({16, 24, 16, 24});
    box->setLayoutMarginsRelativeArrangement(true);
    box->setBackgroundColor(platform::ViewColor::gray(0.08, 0.92));
    box->layer()->setCornerRadius(16);
    box->setUserInteractionEnabled(false);
    imageView = View::make<platform::ImageView>();
    imageView->contentMode = platform::ContentMode::ScaleAspectFit;
    titleLabel = View::make<platform::Label>();
    subtitleLabel = View::make<platform::Label>();
    subtitleLabel->setFont(platform::systemFont(15));
    for (auto& label : {titleLabel, subtitleLabel}) {
        label->setTextColor(platform::ViewColor::white());
        label->textAlignment = platform::TextAlignment::Center;
    }
    // The title is one line as wide as its text; a subtitle wraps within a readable
    // measure (a label that wraps takes whatever width it is given).
    titleLabel->setNumberOfLines(1);
    subtitleLabel->setNumberOfLines(0);
    for (auto& v : std::vector<std::shared_ptr<View>>{imageView, titleLabel, subtitleLabel}) box->addArrangedSubview(v);
    box->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(box);
    platform::LayoutConstraint::activateConstraints({
        box->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        box->centerYAnchor().constraintEqualTo(root->centerYAnchor()),
        box->widthAnchor().constraintLessThanOrEqualTo(root->widthAnchor(), -40),
        titleLabel->widthAnchor().constraintLessThanOrEqualTo(root->widthAnchor(), -88),
        subtitleLabel->widthAnchor().constraintLessThanOrEqualToConstant(kSubtitleWidth),
        imageView->widthAnchor().constraintLessThanOrEqualToConstant(64),
        imageView->heightAnchor().constraintLessThanOrEqualToConstant(64),
    });
    // As wide as the widest part needs (set once the texts are known); the window's
    // width still caps it.
    boxWidth_ = box->widthAnchor().constraintEqualToConstant(0);
    boxWidth_->setPriority(750);
    boxWidth_->setActive(true);
    box_ = box;
    setView(root);
}

void ToastViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    loadViewIfNeeded();
    titleLabel->setText(title);
    titleLabel->setFont(titleFont());
    // Absent parts leave the scene, so no empty line or image area remains.
    if (subtitle) {
        subtitleLabel->setText(subtitle);
    } else if (subtitleLabel) {
        subtitleLabel->removeFromSuperview();
        subtitleLabel.reset();
    }
    if (image) {
        imageView->setImage(*image);
    } else if (imageView) {
        imageView->removeFromSuperview();
        imageView.reset();
    }
    double content = std::ceil(titleLabel->sizeThatFits({0, 0}).width);
    if (subtitleLabel)
        content = std::max(content, std::min(kSubtitleWidth, std::ceil(subtitleLabel->sizeThatFits({0, 0}).width)));
    if (imageView) content = std::max(content, std::min(64.0, imageView->image().size().width));
    boxWidth_->setConstant(content + 48);
}

void ToastViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    fadeOutAndDismiss(*this, toastAnimationDelay);
}

std::shared_ptr<BirdAnimationViewController> BirdAnimationViewController::birdAnimationViewController() {
    return ViewController::make<BirdAnimationViewController>();
}

std::function<platform::ViewImage(const std::string&)>& BirdAnimationViewController::imageLoader() {
    static std::function<platform::ViewImage(const std::string&)> loader;
    return loader;
}

void BirdAnimationViewController::loadView() {
    auto root = View::make<PassthroughView>();
    imageView = View::make<platform::ImageView>();
    imageView->contentMode = platform::ContentMode::Center;
    imageView->autoresizingMask = platform::FlexibleWidth | platform::FlexibleHeight;
    imageView->setUserInteractionEnabled(false);
    titleLabel = View::make<platform::Label>();
    titleLabel->setHidden(true);
    root->addSubview(imageView);
    root->addSubview(titleLabel);
    setView(root);
}

void BirdAnimationViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    imageView->animationImages.clear();
    for (int i = 0; i < frameCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Bird.flying_%02d", i);
        imageView->animationImages.push_back(imageLoader() ? imageLoader()(name) : platform::ViewImage{});
    }
    imageView->animationDuration = frameCount / framesPerSecond;
}

void BirdAnimationViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    imageView->setFrame(view()->bounds());
    imageView->startAnimating();
    fadeOutAndDismiss(*this, animationDuration);
}

}  // namespace lumigra
