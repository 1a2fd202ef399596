#pragma once

// A setting with a fixed set of values: up to three states toggle with one button (a tap
// moves to the next), more are offered in a menu. A choice is written, saved and told to
// the screen, from the button and from the menu alike.

#include "tools/screen/ToolSettingBinding.h"
#include "tools/screen/ToolSettingState.h"

#include <map>
#include <vector>

namespace lumigra {

namespace platform {
class Button;
struct Menu;
}  // namespace platform

class MultiStateToolSettingBinding : public ToolSettingBinding {
public:
    static constexpr std::size_t kMaximumNumberOfTogglingStates = 3;

    // An empty list of states is refused (nullptr).
    static std::shared_ptr<MultiStateToolSettingBinding> setting(std::shared_ptr<ToolSettings> settings,
                                                                 const std::string& identifier,
                                                                 std::vector<ToolSettingState> states,
                                                                 std::map<double, double> overriddenValues = {});
    static std::shared_ptr<MultiStateToolSettingBinding> boolSetting(std::shared_ptr<ToolSettings> settings,
                                                                     const std::string& identifier);
    static std::shared_ptr<MultiStateToolSettingBinding> compositingModeSetting(std::shared_ptr<ToolSettings> settings);
    static std::shared_ptr<MultiStateToolSettingBinding> grainModeSetting(std::shared_ptr<ToolSettings> settings);

    bool isFloat() const override { return false; }
    void reloadSetting() override;

    std::size_t indexOfValue(std::optional<double> value) const;
    std::size_t index() const { return index_; }
    const std::vector<ToolSettingState>& states() const { return states_; }
    bool usesMenu() const { return states_.size() > kMaximumNumberOfTogglingStates; }
    // A tap on the button: the next state.
    void toggle();
    // A choice from the menu (or any direct choice).
    void choose(std::size_t index);
    std::shared_ptr<platform::Menu> menu() const;

protected:
    using ToolSettingBinding::ToolSettingBinding;
    std::shared_ptr<platform::View> makeView(const std::string& style) override;

private:
    void show(std::size_t index);
    std::vector<ToolSettingState> states_;
    std::map<double, double> overridden_;
    std::size_t index_ = 0;
    std::shared_ptr<platform::Button> button_;
};

}  // namespace lumigra
