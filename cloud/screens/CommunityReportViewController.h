#pragma once

// The report panel, centred over the gallery: the drawing, a text view for the reason,
// Cancel and Report. Report sends the complaint (its text is never logged) and closes;
// the drawing then leaves the user's gallery.

#include "cloud/gallery/CommunityGallery.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/text/TextView.h"

namespace lumigra::cloud {

class CommunityReportViewController : public platform::ViewController {
public:
    static std::shared_ptr<CommunityReportViewController> communityReportViewController(std::shared_ptr<CommunityGallery> gallery,
                                                                                        CommunityImage image);
    std::string className() const override { return "CommunityReportViewController"; }

    const CommunityImage& image() const { return image_; }
    const std::shared_ptr<platform::ImageView>& reportedImageView() const { return imageView_; }
    const std::shared_ptr<platform::TextView>& reasonTextView() const { return reason_; }
    const std::shared_ptr<platform::Button>& reportButton() const { return reportButton_; }
    // Shows the panel centred over a dimmed screen (once per process).
    static void registerPresentation();
    void cancel();
    void report();

    void loadView() override;
    void viewDidLayoutSubviews() override;

protected:
    CommunityReportViewController(std::shared_ptr<CommunityGallery> gallery, CommunityImage image);
    friend class platform::ViewController;

private:
    std::shared_ptr<CommunityGallery> gallery_;
    CommunityImage image_;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::TextView> reason_;
    std::shared_ptr<platform::Button> cancelButton_, reportButton_;
};

}  // namespace lumigra::cloud
