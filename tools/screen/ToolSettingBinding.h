#pragma once

// Ties one stored setting of a tool to one control of the settings screen: a slider with
// its value for amounts (FloatToolSettingBinding), a button, a row of buttons or a menu for
// modes and switches (MultiStateToolSettingBinding). A change is written into the setting,
// which pushes it into the engine preset at once; the store is saved when the change is
// done (a slider's drag saves once, when it ends), and the screen is told.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lumigra {

namespace platform {
class Label;
class View;
}  // namespace platform

class Setting;
class ToolSettings;
class ToolSettingsViewController;

class ToolSettingBinding : public std::enable_shared_from_this<ToolSettingBinding> {
public:
    virtual ~ToolSettingBinding();

    const std::string& identifier() const { return identifier_; }
    const std::shared_ptr<ToolSettings>& toolSettings() const { return settings_; }
    std::shared_ptr<Setting> setting() const;
    double value() const;

    // Setting the screen loads the binding's view for the screen's style.
    void setToolSettingsViewController(const std::shared_ptr<ToolSettingsViewController>& screen);
    std::shared_ptr<ToolSettingsViewController> toolSettingsViewController() const { return screen_.lock(); }
    const std::shared_ptr<platform::View>& view() const { return view_; }

    // Placement in the sliders pop-up: "right", "bottom" or none.
    std::optional<std::string> variant;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // The binding is enabled only while the parent switch has the given value.
    void setParent(const std::string& parentIdentifier, bool enabledWithParent);
    const std::optional<std::string>& parent() const { return parent_; }
    void updateEnabled();

    // Follows changes of the stored value made elsewhere.
    void subscribe();
    void unsubscribe();

    virtual bool isFloat() const = 0;
    virtual bool needsSynchronization() const { return true; }
    virtual void reloadSetting();

protected:
    ToolSettingBinding(std::shared_ptr<ToolSettings> settings, std::string identifier);
    virtual std::shared_ptr<platform::View> makeView(const std::string& style) = 0;
    // Writes the value (reaching the engine at once).
    void write(double value);
    // The change is done: save, and tell the screen.
    void didChange();

    std::shared_ptr<platform::Label> titleLabel_;

private:
    std::shared_ptr<ToolSettings> settings_;
    std::string identifier_;
    std::weak_ptr<ToolSettingsViewController> screen_;
    std::shared_ptr<platform::View> view_;
    bool enabled_ = true;
    std::optional<std::string> parent_;
    bool enabledWithParent_ = true;
    int observer_ = 0;
};

}  // namespace lumigra
