#pragma once

// Plays a badge once: it slides in from above, its ribbon pops, its medal turns, the
// ribbon shrinks away, the badge slides out below and the screen closes itself, all in
// five seconds. Another presentation from the same screen closes it at once.

#include "cloud/community/Badge.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"

namespace lumigra::cloud {

class CommunityBadgeViewController : public platform::ViewController {
public:
    static constexpr double kBadgeAnimationDuration = 5;
    static std::shared_ptr<CommunityBadgeViewController> communityBadgeViewController(std::shared_ptr<const Badge> badge);
    std::string className() const override { return "CommunityBadgeViewController"; }
    bool isDismissable() const override { return true; }

    const std::shared_ptr<const Badge>& badge() const { return badge_; }
    const std::shared_ptr<platform::View>& contentView() const { return content_; }
    const std::shared_ptr<platform::View>& rankContainerView() const { return rankContainer_; }
    const std::shared_ptr<platform::ImageView>& animatedImageView() const { return medal_; }
    const std::shared_ptr<platform::ImageView>& ribbonImageView() const { return ribbon_; }
    // The vertical offset of the badge from the middle of the screen.
    double centerOffset() const { return centerOffset_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

protected:
    explicit CommunityBadgeViewController(std::shared_ptr<const Badge> badge) : badge_(std::move(badge)) {}
    friend class platform::ViewController;

private:
    void setCenterOffset(double offset);
    void startAnimation();
    std::shared_ptr<const Badge> badge_;
    std::shared_ptr<platform::View> content_, rankContainer_;
    std::shared_ptr<platform::ImageView> medal_, ribbon_;
    std::shared_ptr<platform::Label> rankLabel_, titleLabel_, subtitleLabel_;
    double centerOffset_ = 0;
};

}  // namespace lumigra::cloud
