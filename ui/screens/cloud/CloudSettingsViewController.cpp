/*
 * Shows a small card with one switch bound to a boolean preference and a Done button, and reports
 * the outcome when the card goes away. The switch reads and writes the preference through the
 * functions in CloudServices, which may be empty. On disappearing, the screen reads the preference
 * again and runs either the enable or the disable handler.
 */
#include "ui/screens/cloud/CloudSettingsViewController.h"

#include "platform/view/controls/Label.h"
#include "platform/view/layout/StackView.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/cloud/CloudServices.h"
#include "ui/views/ToolkitSupport.h"

namespace lumigra {

using namespace platform;

CloudServices& CloudServices::shared() {
    // A single instance for the whole program; its functions stay empty until assigned, hence the
    // checks before each call here.
    static CloudServices services;
    return services;
}

CloudSettingsViewController::CloudSettingsViewController(std::string preferenceIdentifier)
    : preferenceIdentifier_(std::move(preferenceIdentifier)) {
    preferredContentSize = Size(360, 160);
}

std::shared_ptr<CloudSettingsViewController> CloudSettingsViewController::cloudSettingsViewControllerWithPreferenceIdentifier(
    const std::string& preferenceIdentifier) {
    return ViewController::make<CloudSettingsViewController>(preferenceIdentifier);
}

void CloudSettingsViewController::loadView() {
    auto root = View::make();
    root->setBackgroundColor(ViewColor::white());
    root->layer()->setCornerRadius(12);

    auto label = View::make<Label>();
    label->setText(localizedValue("Cloud Sync"));
    preferenceSwitch = View::make<Switch>();
    auto& services = CloudServices::shared();
    // Without an installed reader the switch starts off. The value is set before the action is
    // attached, so this first setting cannot be written back as a change.
    preferenceSwitch->setOn(services.preferenceValue && services.preferenceValue(preferenceIdentifier_));
    std::string identifier = preferenceIdentifier_;
    preferenceSwitch->addAction(
        [identifier](Control& control) {
            // Looked up at each toggle, so a setter installed after the view was loaded is still
            // used.
            auto& set = CloudServices::shared().setPreferenceValue;
            if (set) set(identifier, static_cast<Switch&>(control).isOn());
        },
        ControlEventValueChanged);

    doneButton = Button::create();
    doneButton->setTitle(localizedValue("Done"), ControlStateNormal);
    // The screen owns the button through its view, so a strong pointer in the action would form a
    // cycle and keep both alive.
    std::weak_ptr<ViewController> weak = std::static_pointer_cast<ViewController>(shared_from_this());
    doneButton->addAction(
        [weak](Control&) {
            if (auto self = weak.lock()) ViewControllerUtils::dismiss(*self);
        },
        ControlEventTouchUpInside);

    auto row = StackView::create(LayoutAxis::Horizontal);
    row->setSpacing(12);
    row->addArrangedSubview(label);
    row->addArrangedSubview(preferenceSwitch);
    auto column = StackView::create(LayoutAxis::Vertical);
    column->setSpacing(20);
    column->setAlignment(StackAlignment::Center);
    column->addArrangedSubview(row);
    column->addArrangedSubview(doneButton);
    column->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(column);
    // Only the centre is pinned; the column takes its size from its contents.
    LayoutConstraint::activateConstraints({
        column->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        column->centerYAnchor().constraintEqualTo(root->centerYAnchor()),
    });
    setView(root);
}

void CloudSettingsViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    auto& services = CloudServices::shared();
    // The stored preference decides, not the switch: if no setter was there to save a change to
    // on, the disable handler may still run.
    bool on = services.preferenceValue && services.preferenceValue(preferenceIdentifier_);
    // Each handler answers one closing of the screen.
    auto handler = std::move(on ? enableHandler_ : disableHandler_);
    enableHandler_ = nullptr;
    disableHandler_ = nullptr;
    if (handler) handler();
}

}  // namespace lumigra
