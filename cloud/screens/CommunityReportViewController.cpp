/*
 * Shows one drawing with a box for a reason, and either sends the report or closes. loadView
 * builds the views and ties the buttons to cancel and report, and viewDidLayoutSubviews places
 * everything from the panel's current size. Registering the presentation is a separate step that
 * makes the panel appear centred.
 */
#include "cloud/screens/CommunityReportViewController.h"

#include "cloud/screens/CommunityFileCell.h"
#include "platform/view/controls/Label.h"
#include "ui/foundation/Localization.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/presentation/CenteredPresentationController.h"

namespace lumigra::cloud {

using namespace platform;

std::shared_ptr<CommunityReportViewController> CommunityReportViewController::communityReportViewController(
    std::shared_ptr<CommunityGallery> gallery, CommunityImage image) {
    return ViewController::make<CommunityReportViewController>(std::move(gallery), std::move(image));
}

CommunityReportViewController::CommunityReportViewController(std::shared_ptr<CommunityGallery> gallery, CommunityImage image)
    : gallery_(std::move(gallery)), image_(std::move(image)) {
    preferredContentSize = Size(300, 540);
}

void CommunityReportViewController::registerPresentation() {
    // The static's initialiser runs on the first call only, so repeated calls do not register the
    // choice again. The choice returns null for other controllers, so it claims only this panel.
    static const bool once = [] {
        ViewControllerUtils::registerPresentationChoice(
            [](const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting)
                -> std::shared_ptr<PresentationController> {
                if (!std::dynamic_pointer_cast<CommunityReportViewController>(presented)) return nullptr;
                return CenteredPresentationController::create(presented, presenting);
            });
        return true;
    }();
    (void)once;
}

void CommunityReportViewController::loadView() {
    auto root = View::make();
    root->setBackgroundColor(ViewColor::white());
    root->layer()->setCornerRadius(14);
    root->setClipsToBounds(true);
    // The buttons belong to the view this controller owns. A strong pointer in their actions would
    // form a cycle and keep the panel alive after closing.
    std::weak_ptr<CommunityReportViewController> weak = self<CommunityReportViewController>();

    titleLabel_ = View::make<Label>();
    titleLabel_->setText(localizedValue("Report this drawing"));
    titleLabel_->setFont(systemFont(18, true));
    titleLabel_->textAlignment = TextAlignment::Center;
    root->addSubview(titleLabel_);

    imageView_ = View::make<ImageView>();
    imageView_->contentMode = ContentMode::ScaleAspectFit;
    imageView_->setBackgroundColor(ViewColor::gray(0.95));
    // The preview when it was fetched, else the thumbnail.
    const std::string file = image_.largestPictureFile();
    QImage picture(QString::fromStdString(file));
    // A missing or unreadable file gives a null image, and the default picture is shown instead.
    imageView_->setImage(picture.isNull() ? CommunityFileCell::defaultImage() : ViewImage{picture, 2});
    root->addSubview(imageView_);

    reason_ = TextView::create();
    reason_->textContainerInset = EdgeInsets{18, 18, 18, 18};
    reason_->setBackgroundColor(ViewColor::gray(0.97));
    reason_->layer()->setCornerRadius(8);
    root->addSubview(reason_);

    // The helper may capture by reference because it is used only inside loadView. The action it
    // stores outlives this call, so that one holds copies of the weak pointer and the method
    // pointer.
    auto button = [&](const std::string& title, bool strong, void (CommunityReportViewController::*action)()) {
        auto b = Button::create(ButtonType::Custom);
        b->setTitle(localizedValue(title), ControlStateNormal);
        b->setTitleColor(strong ? ViewColor::rgb(226, 62, 87) : ViewColor::gray(0.3), ControlStateNormal);
        b->titleLabel()->setFont(systemFont(17, strong));
        b->addAction([weak, action](Control&) { if (auto s = weak.lock()) ((*s).*action)(); }, ControlEventTouchUpInside);
        root->addSubview(b);
        return b;
    };
    cancelButton_ = button("Cancel", false, &CommunityReportViewController::cancel);
    reportButton_ = button("Report", true, &CommunityReportViewController::report);
    setView(root);
}

void CommunityReportViewController::viewDidLayoutSubviews() {
    const Rect b = view()->bounds();
    titleLabel_->setFrame(Rect(0, 16, b.size.width, 28));
    imageView_->setFrame(Rect(18, 56, b.size.width - 36, (b.size.width - 36) * 0.75));
    // In a panel of 300 by 540 the picture is 264 by 198 and ends at 254, so the text starts at
    // 268. It gets 540 - 268 - 74 = 198 and ends at 466, which is 18 above the buttons at 484. At
    // that width the floor of 60 applies below a height of 402.
    const double textTop = 56 + (b.size.width - 36) * 0.75 + 14;
    reason_->setFrame(Rect(18, textTop, b.size.width - 36, std::max(60.0, b.size.height - textTop - 74)));
    cancelButton_->setFrame(Rect(0, b.size.height - 56, b.size.width / 2, 44));
    reportButton_->setFrame(Rect(b.size.width / 2, b.size.height - 56, b.size.width / 2, 44));
}

void CommunityReportViewController::cancel() { dismissViewControllerAnimated(true); }

void CommunityReportViewController::report() {
    // Without a record there is no name to report, so nothing is sent, but the panel still closes.
    // The reason is empty if the view was never loaded.
    if (image_.record()) gallery_->report(image_.record()->recordName, reason_ ? reason_->text() : std::string());
    dismissViewControllerAnimated(true);
}

}  // namespace lumigra::cloud
