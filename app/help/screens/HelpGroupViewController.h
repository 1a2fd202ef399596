#pragma once

// The help cards screen: one help group as cards of 300 × 460 points, one card centred
// per page, with a page control, the arrow keys, Escape and Ctrl+W, an optional link per
// card (opened in the desktop's browser) and, under a card with a preference, a switch
// for it, and a button to the online help. It opens at the card last seen and stores the
// card shown each time it changes. It slides in from the right and out to the left.

#include "app/coredata/DisplayInfo.h"
#include "app/help/HelpGroup.h"
#include "platform/view/controllers/ViewController.h"

#include <functional>
#include <memory>

namespace lumigra {

class HelpCardView;
namespace platform {
class Button;
class PageControl;
class Switch;
class Label;
}  // namespace platform

class HelpGroupViewController : public platform::ViewController {
public:
    std::string className() const override { return "HelpGroupViewController"; }
    static std::shared_ptr<HelpGroupViewController> helpGroupViewControllerWithInfo(std::shared_ptr<HelpGroupInfo> info);

    const std::vector<std::shared_ptr<Help>>& helps() const { return helps_; }
    const std::shared_ptr<HelpGroupInfo>& info() const { return info_; }
    bool shouldDisableDimming() const;
    long currentPage() const { return page_; }
    void showPage(long page);
    void preferenceValueChanged(bool on, const Help& help);
    // Opens the online help in the browser: the phone page on the phone-like layout.
    void onlineHelp();
    static std::string onlineHelpAddress();
    const std::shared_ptr<platform::Button>& onlineHelpButton() const { return onlineHelpButton_; }

    // Run after the screen has gone.
    std::function<void(HelpGroupViewController&)> dismissalHandler;
    // Opens an outside page; the desktop's browser by default (http and https only).
    static std::function<void(const std::string& url)>& urlOpener();

    const std::shared_ptr<HelpCardView>& cardView() const { return card_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

    // Shows the cards screen over its presenter with a dimmed window behind (no tap
    // outside closes it). Run once at launch.
    static void registerPresentation();

private:
    void fillCard();
    void close();
    std::shared_ptr<HelpGroupInfo> info_;
    std::vector<std::shared_ptr<Help>> helps_;
    long page_ = 0;
    std::shared_ptr<HelpCardView> card_;
    std::shared_ptr<platform::PageControl> pageControl_;
    std::shared_ptr<platform::Button> onlineHelpButton_;
    std::shared_ptr<platform::View> preferenceRow_;
    std::shared_ptr<platform::Switch> preferenceSwitch_;
    std::shared_ptr<platform::Label> preferenceTitle_;
};

}  // namespace lumigra
