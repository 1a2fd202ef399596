/*
 * Shows a panel whose switch edits one of two settings, chosen by whether folder_ holds a path:
 * that folder's hidden marker, or the general choice to share folders. loadView builds the switch
 * for the user's own folder and for the preference, and only text for a folder that isFileOwned
 * turns down. The switch leads to changeValue, which writes the setting, then the title, then
 * calls the handler, so a handler that reads the setting again comes after the write.
 */
#include "library/screens/FolderSharingViewController.h"

#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "library/sync/SyncedFolder.h"
#include "platform/view/alerts/AlertPresentation.h"
#include "platform/view/layout/StackView.h"
#include "platform/view/presentation/PresentationController.h"
#include "ui/foundation/Localization.h"
#include "ui/foundation/StringUtils.h"

namespace lumigra::library {

using namespace platform;

namespace {

// The one key the owner message reads.
struct OwnerKeys : KeyValueCoding {
    std::string owner;
    KeyValue valueForKey(const std::string& key) const override {
        // Has to match the ${folderOwner} token in loadView's message; any other key gets an empty
        // value.
        if (key == "folderOwner") return owner;
        return {};
    }
};

}  // namespace

FolderSharingViewController::FolderSharingViewController(std::optional<Path> folder, std::shared_ptr<FilePresenter> presenter)
    : folder_(std::move(folder)), presenter_(std::move(presenter)) {
    preferredContentSize = Size(320, 150);
}

std::shared_ptr<FolderSharingViewController> FolderSharingViewController::panelForFolder(const Path& folder,
                                                                                         std::shared_ptr<FilePresenter> presenter) {
    // The constructor is protected, so panels are made through the befriended ViewController.
    // loadView also needs the panel to be held by a shared_ptr, for shared_from_this.
    return ViewController::make<FolderSharingViewController>(std::optional<Path>(folder), std::move(presenter));
}

std::shared_ptr<FolderSharingViewController> FolderSharingViewController::panelForShareFoldersPreference() {
    return ViewController::make<FolderSharingViewController>(std::optional<Path>(), nullptr);
}

bool FolderSharingViewController::isAvailable() {
    return SyncedFolder::isSyncEnabled() && LibraryLayout::isCloudAvailable();
}

std::shared_ptr<FolderSharingViewController> FolderSharingViewController::presentForFolder(
    ViewController& from, const Path& folder, std::shared_ptr<FilePresenter> presenter, std::function<void()> changed) {
    auto panel = panelForFolder(folder, std::move(presenter));
    // Both handlers get the same function, so it runs whichever way the switch goes.
    panel->setEnableHandler(changed);
    panel->setDisableHandler(changed);
    // Made once and shared by all panels shown this way. The lambda captures nothing and is handed
    // its panel as an argument, so the delegate keeps no closed panel alive.
    static auto delegate = std::make_shared<FadingTransitioningDelegate>(
        [](AlertPresentationController& controller, const std::shared_ptr<ViewController>& presented) {
            controller.dimmingAlpha = 0.2;
            FadingTransitioningDelegate::dismissOnTapOutside(controller, presented);
        });
    panel->transitioningDelegate = delegate;
    panel->modalPresentationStyle = ModalPresentationStyle::Custom;
    from.presentViewController(panel, true);
    return panel;
}

bool FolderSharingViewController::isShared() const {
    // The stored state is the opposite of the switch: a hidden folder is one that is not shared.
    if (folder_) return !LibraryLayout::isHiddenFolder(*folder_);
    return SyncedFolder::sharesFolders();
}

void FolderSharingViewController::updateTitle(bool on) {
    titleLabel->setText(localizedValue(on ? "Share Folder is ON" : "Share Folder is OFF"));
}

void FolderSharingViewController::loadView() {
    auto root = View::make();
    root->setBackgroundColor(ViewColor::white());
    root->layer()->setCornerRadius(12);
    titleLabel = View::make<Label>();
    titleLabel->setFont(systemFont(17, true));
    titleLabel->textAlignment = TextAlignment::Center;
    messageLabel = View::make<Label>();
    messageLabel->setNumberOfLines(0);
    messageLabel->textAlignment = TextAlignment::Center;

    auto column = StackView::create(LayoutAxis::Vertical);
    column->setSpacing(14);
    column->setAlignment(StackAlignment::Center);
    column->addArrangedSubview(titleLabel);
    column->addArrangedSubview(messageLabel);

    // Without a folder this is the preference, which is always the user's own. The test order
    // keeps *folder_ from being read when empty, and the else branch below can rely on a folder
    // being there.
    const bool mine = !folder_ || isFileOwned(folder_->filename().string());
    if (mine) {
        messageLabel->setText(localizedValue(folder_ ? "Share this folder with your other devices"
                                                     : "Share new folders with your other devices"));
        control = View::make<Switch>();
        // Set before the action is added, so showing the present state cannot run changeValue and
        // write it back.
        control->setOn(isShared());
        // The panel holds the switch and the switch holds its action; a strong pointer in there
        // would close the circle and the panel would never be freed.
        std::weak_ptr<FolderSharingViewController> weak =
            std::static_pointer_cast<FolderSharingViewController>(shared_from_this());
        control->addAction(
            [weak](Control& sender) {
                if (auto self = weak.lock()) self->changeValue(static_cast<Switch&>(sender).isOn());
            },
            ControlEventValueChanged);
        column->addArrangedSubview(control);
        updateTitle(control->isOn());
    } else {
        // Another machine's folder: said whose, and nothing to change here.
        OwnerKeys keys;
        keys.owner = folderOwner(*folder_);
        titleLabel->setText(tokenizedString("This folder belongs to ${folderOwner}", &keys));
        messageLabel->setText(localizedValue("You can only change its settings on this device"));
        control = nullptr;
    }
    // The message wraps within the panel: its lines are measured at the panel's width.
    messageLabel->setFont(systemFont(14));
    // 320 - 40 leaves 280 for the text. That fits the column's limit below, which is 320 - 32 =
    // 288 at the preferred size; a smaller deduction than 32 here would set the two constraints
    // against each other.
    const double textWidth = preferredContentSize.width - 40;
    // Measured only after the text and font are set, since both decide the height that is then
    // fixed; a later change of either needs a new measurement.
    const auto fitted = messageLabel->sizeThatFits(Size(textWidth, 1000));
    messageLabel->widthAnchor().constraintEqualToConstant(textWidth)->setActive(true);
    messageLabel->heightAnchor().constraintEqualToConstant(fitted.height)->setActive(true);
    column->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(column);
    LayoutConstraint::activateConstraints({
        column->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        column->centerYAnchor().constraintEqualTo(root->centerYAnchor()),
        column->widthAnchor().constraintLessThanOrEqualTo(root->widthAnchor(), -32),
    });
    setView(root);
}

void FolderSharingViewController::changeValue(bool on) {
    // on means shared, so the marker gets the negated value: switching on passes false for hidden.
    if (folder_) LibraryLayout::setFolderHidden(*folder_, !on, presenter_);
    else SyncedFolder::setSharesFolders(on);
    // The label exists only once loadView has run; before that the setting is still written and
    // the handler still called.
    if (titleLabel) updateTitle(on);
    const auto& handler = on ? enableHandler_ : disableHandler_;
    if (handler) handler();
}

}  // namespace lumigra::library
