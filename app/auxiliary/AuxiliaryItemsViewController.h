#pragma once

// A full-window auxiliary page the library opens for its folders "tutorials", "tools"
// and "adverts": one large item centred at a time with its title above and its
// subtitle or button below, a background that blends from the current item's colour to
// the next one's while the user swipes, and the folder cover parked just left of the
// first item. A tap on a neighbour brings it to the centre; Escape, Ctrl+W and a
// rightward pan close the page. Subclasses say what each item shows and does.

#include "app/auxiliary/AuxiliaryItemsLayout.h"
#include "app/auxiliary/AuxiliaryPage.h"
#include "app/auxiliary/AuxiliaryPanClose.h"
#include "platform/view/controllers/ViewController.h"
#include "ui/screens/transitions/TransitionRequest.h"

#include <functional>
#include <memory>
#include <optional>

namespace lumigra {

namespace platform {
class Button;
class CollectionView;
class ImageView;
class PanGestureRecognizer;
class GestureRecognizer;
}  // namespace platform
class DrawablesBlendingView;
class GestureDrivenNavigation;

class AuxiliaryItemsViewController : public platform::ViewController, public TransitionRequest {
public:
    // The page of a library folder ("tutorials", "tools", "adverts"), or nothing.
    static std::shared_ptr<AuxiliaryItemsViewController> auxiliaryPageWithIdentifier(const std::string& identifier);

    const AuxiliaryPage& page() const { return page_; }
    std::optional<IndexPath> currentIndexPath() const;
    std::optional<IndexPath> nextIndexPath() const;
    void scrollToIndexPath(IndexPath indexPath, bool animated);
    // Runs `block` on the centred item; a neighbour is first brought to the centre.
    void performBlockForItemAtIndexPath(const std::optional<IndexPath>& indexPath, const std::function<void(IndexPath)>& block);
    void navigateToFolders();
    // The pan's close, as the pan recogniser drives it (tests call these directly): on a
    // stack whose transitions follow gestures the page goes back into its cover as far
    // as the finger has gone, and let go moving left it comes back.
    void panBegan(double touchX);
    void panChanged(double touchX);
    void panEnded(double velocityX);
    double panProgress() const { return panProgress_; }
    const std::shared_ptr<platform::CollectionView>& collectionView() const { return collectionView_; }
    // The visible way back to the screen the page was opened from.
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<DrawablesBlendingView>& backgroundView() const { return backgroundView_; }
    std::shared_ptr<AuxiliaryItemsLayout> layout() const;
    // What the library's transitions fly: the folder picture parked beside the items,
    // the item cells in sight (in the page's order) and the titles, subtitles and
    // buttons in sight.
    const std::shared_ptr<platform::ImageView>& folderImageView() const { return folderImageView_; }
    std::vector<std::shared_ptr<platform::View>> itemsViews() const;
    std::vector<std::shared_ptr<platform::View>> supplementaryViews() const;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

protected:
    explicit AuxiliaryItemsViewController(const AuxiliaryPage& page) : page_(page) {}
    // What a subclass changes.
    virtual std::shared_ptr<AuxiliaryItemsLayout> makeLayout() const;
    virtual std::vector<std::string> kindsOfSupplementaryViewAtIndexPath(IndexPath indexPath) const;
    virtual void didTapButtonOfItem(IndexPath) {}
    virtual void didTapItem(IndexPath) {}
    virtual bool hasBlendedBackground() const { return true; }
    virtual void configureCell(platform::CollectionViewCell& cell, IndexPath indexPath) const;
    virtual void scrollViewDidScroll();
    void updateBackgroundView();
    void updateFolderImageViewPosition();
    // Titles fade with their distance from the centre.
    void updateTitlesAlpha();

    const AuxiliaryPage& page_;
    std::shared_ptr<platform::CollectionView> collectionView_;
    std::shared_ptr<DrawablesBlendingView> backgroundView_;
    std::shared_ptr<platform::ImageView> folderImageView_;
    std::shared_ptr<platform::PanGestureRecognizer> pan_;
    std::shared_ptr<platform::Button> closeButton_;
    long currentRow_ = 0, nextRow_ = 0;
    AuxiliaryPanClose panClose_;
    double panProgress_ = 0;
    std::weak_ptr<GestureDrivenNavigation> closeDriver_;  // the pop the pan drives, while it does
    friend class platform::ViewController;
};

}  // namespace lumigra
