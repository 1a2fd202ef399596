#pragma once

// A help bubble: a 50-point card in the colour "bubble.background" with an optional
// icon, one or two lines of text and, when the bubble belongs to a help group, a help
// button that opens its cards. A tap on the text ends the bubble for good; the help
// button opens the cards and ends it for this time only.

#include "app/coredata/DisplayInfo.h"
#include "platform/view/controllers/ViewController.h"
#include "ui/views/BubbleChildPresenter.h"

namespace lumigra {

class HelpBubbleViewController : public platform::ViewController, public Bubblable {
public:
    std::string className() const override { return "HelpBubbleViewController"; }
    static std::shared_ptr<HelpBubbleViewController> helpBubbleViewControllerWithInfo(std::shared_ptr<HelpBubbleInfo> info);

    static constexpr double kBubbleHeight = 50, kTitleFontSize = 16, kTitlePadding = 10, kSeparatorWidth = 1;

    std::string helpBubbleIdentifier() const;
    const std::shared_ptr<HelpBubbleInfo>& info() const { return info_; }

    platform::ViewColor bubbleBackgroundColor() const override;
    bool presenterShouldDisplayTargetForView(const BubbleChildPresenter& presenter, const platform::View& sourceView) override;

    // Tap: never again. Help: the group's cards, and the bubble goes for now.
    void tap();
    void help();

    void loadView() override;

private:
    void dismissFromParent();
    std::shared_ptr<HelpBubbleInfo> info_;
};

}  // namespace lumigra
