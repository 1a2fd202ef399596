/*
 * Shows one badge over a dimmed background and plays it through on a fixed timeline. loadView
 * builds the views and fills them from the badge, the layout pass places them in a 320 by 320
 * content view, viewWillAppear parks that content above the screen and viewDidAppear starts the
 * show. Timers on the frame clock and delayed animations are all scheduled together as fractions
 * of one duration. Their closures hold the controller weakly, so a screen that goes away early
 * leaves them nothing to do.
 */
#include "cloud/screens/CommunityBadgeViewController.h"

#include "platform/view/animation/FrameClock.h"
#include "platform/view/animation/ViewAnimation.h"

namespace lumigra::cloud {

using namespace platform;

std::shared_ptr<CommunityBadgeViewController> CommunityBadgeViewController::communityBadgeViewController(
    std::shared_ptr<const Badge> badge) {
    return ViewController::make<CommunityBadgeViewController>(std::move(badge));
}

void CommunityBadgeViewController::loadView() {
    auto root = View::make();
    root->setBackgroundColor(ViewColor::black().withAlpha(0.6));
    content_ = View::make();
    medal_ = View::make<ImageView>();
    ribbon_ = View::make<ImageView>();
    rankContainer_ = View::make();
    rankLabel_ = View::make<Label>();
    titleLabel_ = View::make<Label>();
    subtitleLabel_ = View::make<Label>();
    for (auto label : {rankLabel_, titleLabel_, subtitleLabel_}) {
        label->textAlignment = TextAlignment::Center;
        label->setTextColor(ViewColor::white());
    }
    titleLabel_->setFont(systemFont(24, true));
    subtitleLabel_->setFont(systemFont(16));
    rankLabel_->setFont(systemFont(14, true));
    rankContainer_->addSubview(rankLabel_);
    // The list mixes a plain view, image views and labels, so its element type is spelled out. The
    // ribbon comes after the medal to lie over it: the medal ends at y 160 and the ribbon starts
    // at 150.
    for (auto v : std::vector<std::shared_ptr<View>>{medal_, ribbon_, rankContainer_, titleLabel_, subtitleLabel_}) content_->addSubview(v);
    root->addSubview(content_);

    // Filled from the badge: a badge without a rank hides the rank.
    rankLabel_->setText(badge_->rank.value_or(""));
    rankContainer_->setHidden(!badge_->rank);
    titleLabel_->setText(badge_->title);
    subtitleLabel_->setText(badge_->subtitle);
    ribbon_->setImage(ViewImage{badge_->ribbonImage(2), 2});
    for (const auto& frame : badge_->animationImages(2)) medal_->animationImages.push_back(ViewImage{frame, 2});
    // The first frame is the still picture for the times when the medal isn't turning. The check
    // matters because front() on an empty vector is undefined.
    if (!medal_->animationImages.empty()) medal_->setImage(medal_->animationImages.front());
    setView(root);
}

void CommunityBadgeViewController::viewDidLayoutSubviews() {
    const Rect b = view()->bounds();
    // Placed by bounds and center, not by a frame, because setCenterOffset keeps a translation on
    // this view and the slide must stay separate from its resting place.
    content_->setBounds(Rect(0, 0, 320, 320));
    content_->setCenter(Point(b.size.width / 2, b.size.height / 2));
    medal_->setFrame(Rect(80, 0, 160, 160));
    ribbon_->setFrame(Rect(50, 150, 220, 60));
    rankContainer_->setFrame(Rect(130, 214, 60, 20));
    rankLabel_->setFrame(Rect(0, 0, 60, 20));
    titleLabel_->setFrame(Rect(0, 236, 320, 32));
    subtitleLabel_->setFrame(Rect(0, 270, 320, 24));
}

// The badge moves by a translation, so its slides animate like any other change.
void CommunityBadgeViewController::setCenterOffset(double offset) {
    centerOffset_ = offset;
    content_->setTransform(AffineTransform::translation(0, offset));
}

void CommunityBadgeViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // content_ is null until loadView has run, and setCenterOffset uses it.
    loadViewIfNeeded();
    setCenterOffset(-view()->bounds().size.height);  // waiting one screen above its place
}

void CommunityBadgeViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    startAnimation();
}

void CommunityBadgeViewController::startAnimation() {
    const double d = kBadgeAnimationDuration;
    std::weak_ptr<CommunityBadgeViewController> weak = self<CommunityBadgeViewController>();
    // One pass through the frames takes 0.2 * 5 = 1 second. The medal turns from second 1 to
    // second 4.
    medal_->animationDuration = 0.2 * d;
    // On the frame clock, like the animations, so the whole show keeps one time.
    auto& clock = FrameClock::shared();
    clock.schedule(0.2 * d, [weak] { if (auto s = weak.lock()) s->medal_->startAnimating(); });
    clock.schedule(0.8 * d, [weak] { if (auto s = weak.lock()) s->medal_->stopAnimating(); });
    // Takes the start before the length, while animate takes the length first and then the delay.
    auto step = [weak](double start, double length, std::function<void(CommunityBadgeViewController&)> change,
                       std::function<void(bool)> done = {}) {
        ViewAnimation::animate(length, start, {}, [weak, change] { if (auto s = weak.lock()) change(*s); }, std::move(done));
    };
    auto scaleRibbon = [](double s) { return [s](CommunityBadgeViewController& c) { c.ribbon_->setTransform(AffineTransform::scale(s, s)); }; };
    step(0, 0.06 * d, [](CommunityBadgeViewController& c) { c.setCenterOffset(0); });
    // The pop runs as a chain, each step starting where the one before ends: up to 1.5 from 0.3 s
    // to 0.6 s, down to 0.87 by 0.8 s, back to normal size by 0.9 s. Changing one length means
    // moving the later starts too.
    step(0.06 * d, 0.06 * d, scaleRibbon(1.5));
    step(0.12 * d, 0.04 * d, scaleRibbon(0.87));
    step(0.16 * d, 0.02 * d, [](CommunityBadgeViewController& c) { c.ribbon_->setTransform(AffineTransform()); });
    // Shrinks to almost nothing from 4 s to 4.3 s. A scale of exactly 0 would give a matrix
    // without an inverse.
    step(0.8 * d, 0.06 * d, scaleRibbon(0.001));
    // Slides out from 4.5 s to 4.8 s, which leaves 0.2 s before the closing timer at 5 s.
    step(0.9 * d, 0.06 * d, [](CommunityBadgeViewController& c) { c.setCenterOffset(c.view()->bounds().size.height); });
    // The whole show lasts D; then the screen closes itself.
    clock.schedule(d, [weak] { if (auto s = weak.lock()) s->dismissViewControllerAnimated(false); });
}

}  // namespace lumigra::cloud
