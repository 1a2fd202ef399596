/*
 * Shows and changes one on/off setting: either a named sync preference, or whether a single folder
 * is shared, which is stored as the folder not being hidden. One class builds both a full screen
 * and a small panel, and style_ also decides when the caller hears of it: a panel reports as its
 * switch turns, the full screen when it disappears. The switch writes through changeValue(), the
 * full screen's buttons through setAndClose(). install() offers the full screen to other code
 * through CloudServices.
 */
#include "library/screens/cloudsettings/CloudSettingsViewController.h"

#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "library/screens/common/LibraryStyle.h"
#include "library/sync/SyncedFolder.h"
#include "platform/view/layout/StackView.h"
#include "platform/view/presentation/PresentationController.h"
#include "ui/foundation/Localization.h"
#include "ui/foundation/StringUtils.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/cloud/CloudServices.h"
#include "ui/screens/presentation/CenteredPresentationController.h"
#include "ui/views/ToolkitSupport.h"

namespace lumigra::library {

using namespace platform;

namespace {

// The one key the owner message reads.
struct OwnerKeys : KeyValueCoding {
    std::string owner;
    // Supplies the folderOwner token of the title in loadPanel(); another key gets an empty value.
    KeyValue valueForKey(const std::string& key) const override {
        if (key == "folderOwner") return owner;
        return {};
    }
};

std::shared_ptr<Label> makeLabel(double size, bool bold, int lines) {
    auto label = View::make<Label>();
    label->setFont(systemFont(size, bold));
    label->textAlignment = TextAlignment::Center;
    label->setNumberOfLines(lines);
    return label;
}

// A label sized for its lines at the panel's width; the size gives way only while the
// panel has none yet.
void fitText(Label& label, double width) {
    // Measures the text the label holds now, so the text must be set before the call. The height
    // stays as measured even if the words change later.
    const auto fitted = label.sizeThatFits(Size(width, 1000));
    for (auto constraint : {label.widthAnchor().constraintEqualToConstant(width),
                            label.heightAnchor().constraintEqualToConstant(fitted.height)}) {
        constraint->setPriority(999);
        constraint->setActive(true);
    }
}

}  // namespace

// The factories fill in either the preference or the folder. Keep it so: isOn() looks at the
// folder first and changeValue() at the preference first, so with both set they would read one
// setting and write the other. The preferred size is set here because the load methods derive
// their text width from it.
CloudSettingsViewController::CloudSettingsViewController(CloudSettingsStyle style, std::optional<std::string> preference,
                                                         std::optional<Path> folder, std::shared_ptr<FilePresenter> presenter)
    : style_(style), preference_(std::move(preference)), folder_(std::move(folder)), presenter_(std::move(presenter)) {
    preferredContentSize = style == CloudSettingsStyle::Full ? Size(380, 230) : Size(320, 150);
}

std::shared_ptr<CloudSettingsViewController> CloudSettingsViewController::cloudSettingsViewControllerWithPreferenceIdentifier(
    const std::string& preferenceIdentifier) {
    auto screen = ViewController::make<CloudSettingsViewController>(CloudSettingsStyle::Full, preferenceIdentifier,
                                                                    std::nullopt, nullptr);
    ViewControllerUtils::useDefaultPresentation(*screen);
    return screen;
}

// Without a folder the panel edits the preference, and loadPanel() words its message for new
// folders.
std::shared_ptr<CloudSettingsViewController>
CloudSettingsViewController::cloudSettingsPanelViewControllerForShareFoldersPreference() {
    return ViewController::make<CloudSettingsViewController>(CloudSettingsStyle::Panel, std::string(kShareFoldersPreference),
                                                             std::nullopt, nullptr);
}

// The presenter is kept for changeValue(), which hands it to setFolderHidden() when the switch
// turns.
std::shared_ptr<CloudSettingsViewController> CloudSettingsViewController::cloudSettingsPanelViewControllerWithFolderURL(
    const Path& folder, std::shared_ptr<FilePresenter> presenter) {
    return ViewController::make<CloudSettingsViewController>(CloudSettingsStyle::Panel, std::nullopt, folder,
                                                             std::move(presenter));
}

bool CloudSettingsViewController::isFolderSharingAvailable() {
    return SyncedFolder::isSyncEnabled() && LibraryLayout::isCloudAvailable();
}

// The same callback serves both directions, so it runs at each turn of the switch without being
// told which way. A caller that needs the new state has to read it.
std::shared_ptr<CloudSettingsViewController> CloudSettingsViewController::presentPanelForFolder(
    ViewController& from, const Path& folder, std::shared_ptr<FilePresenter> presenter, std::function<void()> changed) {
    auto panel = cloudSettingsPanelViewControllerWithFolderURL(folder, std::move(presenter));
    panel->setEnableHandler(changed);
    panel->setDisableHandler(changed);
    style::presentCentredPanel(from, panel);
    return panel;
}

// Calling this again replaces the factory, while the presentation choice below is registered only
// once.
void CloudSettingsViewController::install() {
    CloudServices::shared().makeSettingsScreen =
        [](const std::string& preference, std::function<void(bool)> completion) -> std::shared_ptr<ViewController> {
        auto screen = cloudSettingsViewControllerWithPreferenceIdentifier(preference);
        // The two handlers fold into one completion that gets true for on and false for off. The
        // screen is a full one, so viewDidDisappear() picks which of them runs.
        screen->setEnableHandler([completion] {
            if (completion) completion(true);
        });
        screen->setDisableHandler([completion] {
            if (completion) completion(false);
        });
        return screen;
    };
    // A local static runs its initialiser the first time only, which keeps a second call from
    // registering the choice again.
    static const bool registered = [] {
        ViewControllerUtils::registerPresentationChoice(
            [](const std::shared_ptr<ViewController>& presented,
               const std::shared_ptr<ViewController>& presenting) -> std::shared_ptr<PresentationController> {
                auto settings = std::dynamic_pointer_cast<CloudSettingsViewController>(presented);
                // Returns null for other kinds of screen and for this class's panels, so only the
                // full style gets the dimmed, centred presentation made here.
                if (!settings || settings->style() != CloudSettingsStyle::Full) return nullptr;
                auto controller = CenteredPresentationController::create(presented, presenting);
                controller->setDimmingStyle(2);
                return controller;
            });
        return true;
    }();
    (void)registered;
}

// Shared is the opposite of hidden, which is why changeValue() negates the value for a folder.
// With neither a folder nor a preference the answer is off.
bool CloudSettingsViewController::isOn() const {
    if (folder_) return !LibraryLayout::isHiddenFolder(*folder_);
    return preference_ && SyncedFolder::preference(*preference_);
}

// Only the panel's title names the state; the full screen keeps the fixed one from
// loadFullScene().
void CloudSettingsViewController::updateTitle(bool on) {
    if (style_ == CloudSettingsStyle::Panel) titleLabel->setText(on ? "Share Folder is ON" : "Share Folder is OFF");
}

void CloudSettingsViewController::loadView() {
    auto root = View::make();
    root->setBackgroundColor(ViewColor::white());
    root->layer()->setCornerRadius(12);
    if (style_ == CloudSettingsStyle::Full) loadFullScene(*root);
    else loadPanel(*root);
    setView(root);
}

// The switch showing the setting; turning it changes the setting at once.
void CloudSettingsViewController::makeSwitch() {
    control = View::make<Switch>();
    // Set before the action is attached, so showing the stored value cannot write it back.
    control->setOn(isOn());
    // The screen owns the switch and the switch keeps the action, so a strong capture would keep
    // the screen alive.
    std::weak_ptr<CloudSettingsViewController> weak = self<CloudSettingsViewController>();
    control->addAction(
        [weak](Control& sender) {
            if (auto self = weak.lock()) self->changeValue(static_cast<Switch&>(sender).isOn());
        },
        ControlEventValueChanged);
}

// The switch changes the preference and leaves the screen open; each button sets a fixed value and
// closes it.
void CloudSettingsViewController::loadFullScene(View& root) {
    titleLabel = makeLabel(19, true, 1);
    titleLabel->setText(localizedValue("Cloud Sync"));
    messageLabel = makeLabel(14, false, 0);
    messageLabel->setText(localizedValue("Keep your drawings in your synced folder and find them on your other devices."));

    makeSwitch();
    std::weak_ptr<CloudSettingsViewController> weak = self<CloudSettingsViewController>();
    disableButton = Button::create();
    disableButton->setTitle(localizedValue("Not Now"), ControlStateNormal);
    disableButton->addAction(
        [weak](Control&) {
            if (auto self = weak.lock()) self->disable();
        },
        ControlEventTouchUpInside);
    enableButton = Button::create();
    enableButton->setTitle(localizedValue("Turn On"), ControlStateNormal);
    enableButton->addAction(
        [weak](Control&) {
            if (auto self = weak.lock()) self->enable();
        },
        ControlEventTouchUpInside);

    auto buttons = StackView::create(LayoutAxis::Horizontal);
    buttons->setSpacing(32);
    buttons->addArrangedSubview(disableButton);
    buttons->addArrangedSubview(enableButton);
    auto column = StackView::create(LayoutAxis::Vertical);
    column->setSpacing(16);
    column->setAlignment(StackAlignment::Center);
    column->addArrangedSubview(titleLabel);
    column->addArrangedSubview(messageLabel);
    column->addArrangedSubview(control);
    column->addArrangedSubview(buttons);
    // 380 less 48 leaves 332 for the text. Both labels have their text by now, as fitText()
    // requires.
    const double textWidth = preferredContentSize.width - 48;
    fitText(*titleLabel, textWidth);
    fitText(*messageLabel, textWidth);
    // The constraints below place the column, so those derived from its frame must be off or the
    // two sets would conflict.
    column->setTranslatesAutoresizingMaskIntoConstraints(false);
    root.addSubview(column);
    LayoutConstraint::activateConstraints({
        column->centerXAnchor().constraintEqualTo(root.centerXAnchor()),
        column->centerYAnchor().constraintEqualTo(root.centerYAnchor()),
    });
}

// Builds one of two forms: a switch with a title that follows it, or, for a folder owned
// elsewhere, a text naming the owner and no switch.
void CloudSettingsViewController::loadPanel(View& root) {
    titleLabel = makeLabel(17, true, 2);  // an owner's long name takes a second line
    messageLabel = makeLabel(14, false, 0);
    auto column = StackView::create(LayoutAxis::Vertical);
    column->setSpacing(14);
    column->setAlignment(StackAlignment::Center);
    column->addArrangedSubview(titleLabel);
    column->addArrangedSubview(messageLabel);

    // Ownership is judged from the folder's name alone. A panel without a folder counts as the
    // user's own, and testing that first keeps the empty optional from being read.
    const bool mine = !folder_ || isFileOwned(folder_->filename().string());
    if (mine) {
        messageLabel->setText(localizedValue(folder_ ? "Share this folder with your other devices"
                                                     : "Share new folders with your other devices"));
        makeSwitch();
        column->addArrangedSubview(control);
        // makeSwitch() has just read the setting, so the title starts in step with the switch.
        updateTitle(control->isOn());
    } else {
        // Another machine's folder: said whose, and nothing to change here.
        OwnerKeys keys;
        keys.owner = folderOwner(*folder_);
        titleLabel->setText(tokenizedString("This folder belongs to ${folderOwner}", &keys));
        messageLabel->setText(localizedValue("You can only change its settings on this device"));
        // Code that touches the switch must allow for null, as setAndClose() does.
        control = nullptr;
    }
    // Title and message wrap within the panel; the title keeps its width whichever state
    // it reads.
    const double textWidth = preferredContentSize.width - 40;
    fitText(*titleLabel, textWidth);
    fitText(*messageLabel, textWidth);
    column->setTranslatesAutoresizingMaskIntoConstraints(false);
    root.addSubview(column);
    // The last constraint caps the column at 32 less than the panel: 288 of 320, which still holds
    // the 280 of the text.
    LayoutConstraint::activateConstraints({
        column->centerXAnchor().constraintEqualTo(root.centerXAnchor()),
        column->centerYAnchor().constraintEqualTo(root.centerYAnchor()),
        column->widthAnchor().constraintLessThanOrEqualTo(root.widthAnchor(), -32),
    });
}

// Stores the value before calling the handler, so a handler that reads the setting finds the new
// one.
void CloudSettingsViewController::changeValue(bool on) {
    if (preference_) SyncedFolder::setPreference(*preference_, on);
    else if (folder_) LibraryLayout::setFolderHidden(*folder_, !on, presenter_);
    if (titleLabel) updateTitle(on);
    // The full screen reports once, when it goes away.
    if (style_ != CloudSettingsStyle::Panel) return;
    const auto& handler = on ? enableHandler_ : disableHandler_;
    if (handler) handler();
}

// Writes only a preference, since the buttons exist only on the full screen, which is made with
// one. It calls no handler: closing leads to viewDidDisappear(), which reads the stored value, so
// the write has to come before the dismissal.
void CloudSettingsViewController::setAndClose(bool on) {
    if (preference_) SyncedFolder::setPreference(*preference_, on);
    if (control) control->setOn(on);
    ViewControllerUtils::dismiss(*this);
}

void CloudSettingsViewController::enable() { setAndClose(true); }
void CloudSettingsViewController::disable() { setAndClose(false); }

// Reads the setting again instead of remembering a choice, so the switch, the buttons and the
// close keys all end in the same report. It also reports when nothing was changed.
void CloudSettingsViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // A panel has already reported from changeValue().
    if (style_ != CloudSettingsStyle::Full) return;
    // However the screen was closed, the caller hears the preference's final value.
    auto handler = isOn() ? enableHandler_ : disableHandler_;
    if (handler) handler();
}

std::vector<std::shared_ptr<KeyCommand>> CloudSettingsViewController::keyCommands() const {
    return ViewControllerUtils::closeKeyCommands(*this);
}

}  // namespace lumigra::library
