#pragma once

// An author's page: name, drawings posted and votes received, the badges earned (a tap
// plays the badge), and a strip of the author's drawings centred one at a time, each
// with its vote bar and title. It opens on a splash of the drawing it came from while
// the author and the drawings load; previews replace thumbnails for the drawings on
// screen. Command-W or the back button returns to the gallery; the arrow keys move along.

#include "cloud/gallery/CommunityAuthor.h"
#include "cloud/screens/CommunityUserFilesLayout.h"
#include "platform/view/collection/CollectionView.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"

namespace lumigra::cloud {

class CommunityUserViewController : public platform::ViewController, public CommunityAuthor::Listener {
public:
    static std::shared_ptr<CommunityUserViewController> communityUserViewController(std::shared_ptr<CommunityGallery> gallery,
                                                                                    CommunityImage sourceImage);
    std::string className() const override { return "CommunityUserViewController"; }

    const std::shared_ptr<CommunityAuthor>& author() const { return author_; }
    // Says why the author's drawings are missing, when they are.
    const std::shared_ptr<platform::Label>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<platform::CollectionView>& collectionView() const { return collectionView_; }
    const std::shared_ptr<platform::ImageView>& splashImageView() const { return splash_; }
    const std::shared_ptr<platform::Label>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<platform::Label>& postCountLabel() const { return postCountLabel_; }
    const std::shared_ptr<platform::Label>& voteCountLabel() const { return voteCountLabel_; }
    const std::shared_ptr<platform::Button>& votesBadgeButton() const { return votesBadgeButton_; }
    const std::shared_ptr<platform::Button>& postsBadgeButton() const { return postsBadgeButton_; }

    void navigateToCommunity();
    // Plays the badge of the button (votes or posts) when there is one.
    void presentBadge(const platform::Button& sender);
    void scrollToItem(long item, bool animated);
    std::optional<long> currentItem() const;

    // For the transitions.
    bool areImagesDownloaded() const { return author_->areImagesDownloaded(); }
    std::optional<CommunityImage> mainImage() const;
    platform::Rect mainImageFrame() const;
    std::vector<std::shared_ptr<platform::View>> imagesViews() const;
    std::vector<std::shared_ptr<platform::View>> otherImagesViews() const;
    std::vector<std::shared_ptr<platform::View>> supplementaryViews() const;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

    void authorDidArrive() override;
    void authorImagesDidLoad(const std::optional<CloudError>& error) override;
    void authorImageDidUpdate(std::size_t index) override;

protected:
    CommunityUserViewController(std::shared_ptr<CommunityGallery> gallery, CommunityImage sourceImage);
    friend class platform::ViewController;

private:
    std::shared_ptr<platform::CollectionReusableView> supplementaryForItem(const std::string& kind, IndexPath path);
    void showUserInfo();
    void showCollectionView();
    void fetchPreviewForVisibleItems();
    std::vector<std::shared_ptr<platform::View>> cellCopies(bool exceptCurrent) const;

    std::shared_ptr<CommunityGallery> gallery_;
    std::shared_ptr<CommunityAuthor> author_;
    std::shared_ptr<platform::Button> backButton_, votesBadgeButton_, postsBadgeButton_;
    std::shared_ptr<platform::Label> userNameLabel_, postCountLabel_, voteCountLabel_, messageLabel_;
    std::shared_ptr<platform::View> countsView_;
    std::shared_ptr<platform::CollectionView> collectionView_;
    std::shared_ptr<platform::ImageView> splash_;
    bool stripShown_ = false;
};

}  // namespace lumigra::cloud
