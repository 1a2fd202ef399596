#pragma once

// The three auxiliary pages and the views their strips reuse: the tutorials (a play
// button on each card opens its video), the tool previews (a picture, a title and a
// subtitle on the tool's colour) and the adverts (a card with its badge and a button
// under it that opens the app's page in the desktop's browser).

#include "app/auxiliary/AuxiliaryItemsViewController.h"
#include "platform/view/collection/CollectionView.h"
#include "platform/view/controls/ImageView.h"

#include <functional>
#include <memory>

namespace lumigra {

class TutorialVideoPlayback;

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

// The picture for an entry's asset name: an image of the assets, else a drawn picture.
platform::ViewImage auxiliaryPicture(const std::string& name);

class AuxiliaryItemCell : public platform::CollectionViewCell {
public:
    std::shared_ptr<platform::ImageView> imageView, flagView;
    std::shared_ptr<platform::Label> titleLabel, subtitleLabel;
    std::shared_ptr<platform::View> captionBand;  // darkens the picture under the texts
    std::shared_ptr<platform::Button> playButton;
    // Shown instead of the play button while the card's video is being fetched.
    std::shared_ptr<platform::Label> activityIndicatorView;
    std::function<void()> tapped, played;
    bool isLoading() const { return loading_; }
    void setLoading(bool loading);
    void layoutSubviews() override;

protected:
    void didCreate() override;
    friend class platform::View;

private:
    bool loading_ = false;
};

class AuxiliaryButtonView : public platform::CollectionReusableView {
public:
    std::shared_ptr<platform::Button> button;
    std::function<void()> tapped;
    void layoutSubviews() override;

protected:
    void didCreate() override;
    friend class platform::View;
};

class AuxiliaryTutorialsViewController : public AuxiliaryItemsViewController {
public:
    std::string className() const override { return "AuxiliaryTutorialsViewController"; }
    ~AuxiliaryTutorialsViewController() override;
    // Plays the video of the centred tutorial (a neighbour is first brought to the centre):
    // the card shows its loading state while the video is fetched from the community
    // database, then the player zooms out of it. Scrolling stops the fetch.
    void playItem(IndexPath indexPath);
    // The item whose video is being fetched, if any.
    std::optional<long> loadingItem() const { return loadingItem_; }
    TutorialVideoPlayback& playback() { return *playback_; }
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;
    void viewWillDisappear(bool animated) override;

protected:
    AuxiliaryTutorialsViewController();
    void configureCell(platform::CollectionViewCell& cell, IndexPath indexPath) const override;
    void scrollViewDidScroll() override;
    friend class platform::ViewController;

private:
    void setItemLoading(long item, bool loading);
    std::unique_ptr<TutorialVideoPlayback> playback_;
    std::optional<long> loadingItem_;
    platform::Point fetchOffset_;
};

class AuxiliaryToolsViewController : public AuxiliaryItemsViewController {
public:
    std::string className() const override { return "AuxiliaryToolsViewController"; }

protected:
    AuxiliaryToolsViewController() : AuxiliaryItemsViewController(AuxiliaryPage::named("tools")) {}
    friend class platform::ViewController;
};

class AuxiliaryAdvertsViewController : public AuxiliaryItemsViewController {
public:
    std::string className() const override { return "AuxiliaryAdvertsViewController"; }
    // Opens the advert's page in the desktop's browser (http and https only); false
    // when it has none.
    bool openAdvertURL(IndexPath indexPath) const;
    // Where links go (tests look instead of opening a browser).
    static std::function<bool(const std::string& url)>& urlOpener();
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

protected:
    AuxiliaryAdvertsViewController() : AuxiliaryItemsViewController(AuxiliaryPage::named("adverts")) {}
    std::shared_ptr<AuxiliaryItemsLayout> makeLayout() const override;
    std::vector<std::string> kindsOfSupplementaryViewAtIndexPath(IndexPath indexPath) const override;
    void didTapButtonOfItem(IndexPath indexPath) override { openAdvertURL(indexPath); }
    bool hasBlendedBackground() const override { return false; }
    void configureCell(platform::CollectionViewCell& cell, IndexPath indexPath) const override;
    friend class platform::ViewController;
};

}  // namespace lumigra
