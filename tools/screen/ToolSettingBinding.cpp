/*
 * Holds what the controls of the settings screen share: finding the setting by its identifier,
 * enabling the control by a parent switch, following outside changes, and writing and saving.
 * Subclasses supply the view through makeView, then call write for each new value and didChange
 * once the change is complete. The screen is held weakly, so a binding does not keep it alive.
 */
#include "tools/screen/ToolSettingBinding.h"

#include "app/coredata/CoreDataManager.h"
#include "platform/foundation/Log.h"
#include "platform/view/controls/Label.h"
#include "tools/screen/ToolSettingsViewController.h"
#include "tools/settings/Setting.h"
#include "tools/settings/ToolSettings.h"
#include "ui/foundation/Localization.h"

namespace lumigra {

ToolSettingBinding::ToolSettingBinding(std::shared_ptr<ToolSettings> settings, std::string identifier)
    : settings_(std::move(settings)), identifier_(std::move(identifier)) {}

ToolSettingBinding::~ToolSettingBinding() { unsubscribe(); }

std::shared_ptr<Setting> ToolSettingBinding::setting() const {
    return settings_ ? settings_->settingWithIdentifier(identifier_) : nullptr;
}

double ToolSettingBinding::value() const {
    auto s = setting();
    return s ? s->value() : 0;
}

// The order matters: makeView creates the controls, reloadSetting fills them, and setEnabled then
// applies to the new view a state that may have been set before there was one. A null screen
// leaves the present view as it is.
void ToolSettingBinding::setToolSettingsViewController(const std::shared_ptr<ToolSettingsViewController>& screen) {
    screen_ = screen;
    if (!screen) return;
    const bool enabled = enabled_;
    view_ = makeView(screen->style());
    reloadSetting();
    setEnabled(enabled);
}

void ToolSettingBinding::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!view_) return;
    view_->setUserInteractionEnabled(enabled);
    view_->setAlpha(enabled ? 1.0 : 0.5);
}

void ToolSettingBinding::setParent(const std::string& parentIdentifier, bool enabledWithParent) {
    parent_ = parentIdentifier;
    enabledWithParent_ = enabledWithParent;
    updateEnabled();
}

// A parent without a value counts as off. With the parent at 0, a binding set with
// enabledWithParent false is enabled and one set with true is dimmed. Without a parent the binding
// is simply enabled, which replaces an earlier setEnabled(false).
void ToolSettingBinding::updateEnabled() {
    if (!parent_ || !settings_) {
        setEnabled(true);
        return;
    }
    const bool parentOn = settings_->valueOf(*parent_).value_or(0) != 0;
    setEnabled(parentOn == enabledWithParent_);
}

void ToolSettingBinding::subscribe() {
    if (observer_) return;
    // The pointer is empty until a shared_ptr owns the binding, so subscribing from a constructor
    // would follow nothing.
    std::weak_ptr<ToolSettingBinding> weak = weak_from_this();
    observer_ = ToolSettings::addChangeObserver([weak](ToolSettings& settings, const std::string& identifier) {
        auto binding = weak.lock();
        // Observers are registered for the whole ToolSettings class, so changes to other tools'
        // sets arrive here and must be dropped.
        if (!binding || &settings != binding->settings_.get()) return;
        if (identifier == binding->identifier_ && binding->needsSynchronization()) binding->reloadSetting();
        if (binding->parent_ && identifier == *binding->parent_) binding->updateEnabled();
    });
}

void ToolSettingBinding::unsubscribe() {
    if (!observer_) return;
    ToolSettings::removeChangeObserver(observer_);
    observer_ = 0;
}

void ToolSettingBinding::reloadSetting() {
    if (!titleLabel_) return;
    auto s = setting();
    // A setting that cannot be found shows its raw identifier as the title.
    titleLabel_->setText(s ? localizedValue(s->title()) : identifier_);
}

void ToolSettingBinding::write(double value) {
    if (settings_) settings_->setSettingValue(identifier_, value);
}

// A failed save is just logged; the screen is told either way, because write has already changed
// the setting.
void ToolSettingBinding::didChange() {
    platform::ErrorPtr error;
    if (!CoreDataManager::sharedManager().saveContextWithError(&error))
        platform::logWarning("An error occured while trying to save persistent tool settings: " +
                             (error ? error->localizedDescription() : std::string()));
    if (auto screen = screen_.lock()) screen->settingValueDidChange(identifier_);
}

}  // namespace lumigra
