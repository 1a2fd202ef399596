#pragma once

// The stylus page: a paged row of stylus cards ("Styluses": the generic pressure pen
// and the tablet pens a Linux desktop meets) over a lower half that follows the card
// shown: the stylus settings for the pressure pen, the setting-up notes of a Wacom
// tablet or of a touch-screen stylus for theirs. Left and Right page the cards.

#include "app/stylus/Stylus.h"
#include "platform/view/controllers/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace lumigra {

class StylusCardView;
namespace platform {
class Button;
class ScrollView;
class PageControl;
}  // namespace platform

class InfoStylusViewController : public platform::ViewController {
public:
    std::string className() const override { return "InfoStylusViewController"; }
    static std::shared_ptr<InfoStylusViewController> stylusViewController();

    static constexpr double kCardWidth = 320, kCardHeight = 332;
    // A card's width: fixed, or the whole row on a vertical display.
    static double itemWidth(double rowWidth);
    // The nearest whole page for a horizontal offset, within the cards.
    static int pageForOffset(double offset, double rowWidth, int cards);

    std::vector<std::shared_ptr<Stylus>> dataSource() const;
    // The screen below the cards for a card: the stylus settings for the pressure pen,
    // the matching notes for the others.
    static std::shared_ptr<platform::ViewController> childViewControllerForStylus(const Stylus& stylus);

    int currentPage() const;
    void showPage(int page, bool animated);
    void scrollViewDidScroll();
    void setCurrentChildViewController(const std::shared_ptr<platform::ViewController>& child);
    const std::shared_ptr<platform::ViewController>& currentChildViewController() const { return child_; }
    const std::shared_ptr<platform::PageControl>& pageControl() const { return pageControl_; }
    const std::vector<std::shared_ptr<StylusCardView>>& cards() const { return cards_; }
    // Shown while the page is a panel of a stack, as on the info list and the general
    // preferences: it takes the page away.
    const std::shared_ptr<platform::Button>& closeButton() const { return close_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

private:
    int previousPage_ = 0;
    std::shared_ptr<platform::ScrollView> strip_;
    std::shared_ptr<platform::PageControl> pageControl_;
    std::shared_ptr<platform::Button> close_;
    std::vector<std::shared_ptr<StylusCardView>> cards_;
    std::shared_ptr<platform::ViewController> child_;
};

}  // namespace lumigra
