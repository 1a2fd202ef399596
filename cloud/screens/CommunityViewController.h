#pragma once

// The community gallery: a row of category tabs over a grid of published drawings, each
// with its bar of buttons (vote, unpost in "My Drawings", import, report in "New").
// Tapping a drawing opens its author's page; pages load as the grid scrolls towards its
// end. What is shown comes from a `CommunityGallery`; the screen only shows it. A status
// line says when the gallery is loading or could not be reached; when the service refused
// for too many requests, the screen says when to try again (over the drawings, a notice
// at the bottom that goes once the wait is over).
//
// The copies of cells and bars it hands out are for the animated transitions.

#include "cloud/gallery/CommunityGallery.h"
#include "cloud/screens/CommunityButtonsBar.h"
#include "cloud/screens/CommunityCellStock.h"
#include "cloud/screens/CommunityFileCell.h"
#include "cloud/screens/CommunityFilesLayout.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/Label.h"
#include "ui/controls/TabControl.h"
#include "ui/screens/transitions/InteractiveTransition.h"

namespace lumigra::cloud {

class CommunityViewController : public platform::ViewController,
                                public CommunityGallery::Listener,
                                public InteractiveTransitionController {
public:
    static std::shared_ptr<CommunityViewController> communityViewController(std::shared_ptr<CommunityGallery> gallery = nullptr);
    std::string className() const override { return "CommunityViewController"; }

    const std::shared_ptr<CommunityGallery>& gallery() const { return gallery_; }
    const std::shared_ptr<platform::CollectionView>& collectionView() const { return collectionView_; }
    // The grid's cells and bars made ahead while it rests.
    const std::shared_ptr<CommunityCellStock>& cellStock() const { return cellStock_; }
    const std::shared_ptr<TabControl>& tabControl() const { return tabControl_; }
    const std::shared_ptr<platform::View>& headerView() const { return headerView_; }
    const std::shared_ptr<platform::View>& emptyResultView() const { return emptyResultView_; }
    const std::shared_ptr<platform::Label>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<platform::Label>& noticeLabel() const { return noticeLabel_; }
    static constexpr double kHeaderHeight = 64;
    double tabControlSpacing() const;

    // Actions.
    void selectCategory(const std::string& identifier);
    void navigateToFolders();
    void selectItem(std::size_t index);
    void navigateToCommunityUserForImage(std::size_t index);
    void presentReportForImage(std::size_t index);
    // Requests the next page when the grid has been scrolled to its end.
    void scrollViewDidScroll();

    // For the transitions: copies of the visible cells in window coordinates, sorted by
    // the x of their centre (then by y, descending), and snapshots of the visible bars.
    std::vector<std::shared_ptr<platform::View>> imagesViews() const;
    std::vector<std::shared_ptr<platform::View>> imagesViewsExceptingImage(const std::optional<CommunityImage>& image) const;
    std::shared_ptr<platform::View> imageViewForImage(const CommunityImage& image) const;
    std::optional<CommunityImage> selectedImage() const;
    std::shared_ptr<platform::View> selectedImageView() const;
    std::vector<std::shared_ptr<platform::View>> supplementaryViews() const;

    // InteractiveTransitionController (the gallery never starts a transition by a gesture).
    std::shared_ptr<InteractiveTransition> interactiveTransition() const override { return interactiveTransition_.lock(); }
    void setInteractiveTransition(const std::shared_ptr<InteractiveTransition>& t) override { interactiveTransition_ = t; }
    bool wantsInteractiveStart() const override { return false; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

    // CommunityGallery::Listener
    void galleryCategoriesReady() override;
    void galleryDidReset() override;
    void galleryDidInsert(std::size_t index) override;
    void galleryDidRemove(std::size_t index) override;
    void galleryDidUpdate(std::size_t index) override;
    void galleryLoadingChanged(bool loading) override;
    void galleryDidFail(const CloudError& error) override;

protected:
    explicit CommunityViewController(std::shared_ptr<CommunityGallery> gallery);
    friend class platform::ViewController;

private:
    std::shared_ptr<platform::CollectionReusableView> barForItem(IndexPath indexPath);
    void configureBar(CommunityButtonsBar& bar, std::size_t index);
    void importImage(std::size_t index);
    void unpostImage(std::size_t index);
    void updateStatus();
    // The header's and the empty page's texts in the current language (again after it changes).
    void readTexts();
    void setupLayout();
    void showSelectedTab();
    std::shared_ptr<platform::View> copyOfCell(const CommunityFileCell& cell) const;

    std::shared_ptr<CommunityGallery> gallery_;
    std::shared_ptr<platform::View> headerView_, emptyResultView_;
    std::shared_ptr<platform::ScrollView> tabScrollView_;
    std::shared_ptr<TabControl> tabControl_;
    std::shared_ptr<platform::Button> closeButton_;
    std::shared_ptr<platform::CollectionView> collectionView_;
    std::shared_ptr<CommunityCellStock> cellStock_;
    std::shared_ptr<platform::Label> statusLabel_, noticeLabel_, emptyTitle_, emptySubtitle_;
    platform::NotificationObserver languageObserver_;
    std::optional<std::string> selectedName_;
    std::string failure_;
    std::optional<int> failureWait_;  // seconds the service asked to be left alone
    int noticeShown_ = 0;             // which notice the timer that hides it belongs to
    bool verticalLayout_ = false, fillingTabs_ = false;
    std::weak_ptr<InteractiveTransition> interactiveTransition_;
};

}  // namespace lumigra::cloud
