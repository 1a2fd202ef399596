/*
 * Shows a setting that takes one of a fixed list of values as a button, which either steps through
 * the states or opens a menu of them. Taps and menu handlers both end in choose, which updates the
 * button, writes the state's value and reports the change. Reloading goes through show alone, so
 * it never writes. The current index links the two paths and is where the next tap starts from.
 */
#include "tools/screen/MultiStateToolSettingBinding.h"

#include "platform/view/controls/Button.h"
#include "platform/graphics/Font.h"
#include "platform/view/controls/Label.h"
#include "tools/screen/FrameLayoutView.h"
#include "tools/settings/Setting.h"
#include "tools/settings/ToolSettings.h"
#include "ui/foundation/Localization.h"

#include <cmath>

namespace lumigra {

using namespace platform;

std::shared_ptr<MultiStateToolSettingBinding> MultiStateToolSettingBinding::setting(
    std::shared_ptr<ToolSettings> settings, const std::string& identifier, std::vector<ToolSettingState> states,
    std::map<double, double> overriddenValues) {
    // Refusing an empty list here is what lets show fall back to index 0 and toggle divide by the
    // number of states.
    if (states.empty()) return nullptr;
    auto binding = std::shared_ptr<MultiStateToolSettingBinding>(new MultiStateToolSettingBinding(std::move(settings), identifier));
    binding->states_ = std::move(states);
    binding->overridden_ = std::move(overriddenValues);
    // Set before any view exists, so a toggle without a button still steps on from the stored
    // value.
    binding->index_ = binding->indexOfValue(binding->value());
    return binding;
}

std::shared_ptr<MultiStateToolSettingBinding> MultiStateToolSettingBinding::boolSetting(std::shared_ptr<ToolSettings> settings,
                                                                                       const std::string& identifier) {
    // The false state comes first, so a value that matches neither state shows as false.
    return setting(std::move(settings), identifier, {ToolSettingState::falseState(), ToolSettingState::trueState()});
}

std::shared_ptr<MultiStateToolSettingBinding> MultiStateToolSettingBinding::compositingModeSetting(
    std::shared_ptr<ToolSettings> settings) {
    // A stored darken (1) or lighten (2) shows as the darken state.
    return setting(std::move(settings), "compositingMode", ToolSettingState::compositingModeStates(), {{1, 5}, {2, 5}});
}

std::shared_ptr<MultiStateToolSettingBinding> MultiStateToolSettingBinding::grainModeSetting(std::shared_ptr<ToolSettings> settings) {
    return setting(std::move(settings), "patternGrainMode", ToolSettingState::grainModeStates());
}

// Replaces an overridden value first, then looks for its state: with the compositing overrides a
// stored 1 becomes 5, and the index of the state with value 5 is returned. The override lookup
// needs an exact match, while states match within 1e-9. No value, or one without a state, gives
// the first state.
std::size_t MultiStateToolSettingBinding::indexOfValue(std::optional<double> value) const {
    if (!value) return 0;
    double v = *value;
    if (auto it = overridden_.find(v); it != overridden_.end()) v = it->second;
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (std::fabs(states_[i].value - v) < 1e-9) return i;
    return 0;
}

std::shared_ptr<View> MultiStateToolSettingBinding::makeView(const std::string&) {
    auto row = View::make<FrameLayoutView>();
    titleLabel_ = View::make<Label>();
    titleLabel_->setFont(Font::systemFont(13, FontWeight::medium).qfont());
    titleLabel_->setTextColor(ViewColor::gray(0.92));
    button_ = Button::create(ButtonType::System);
    button_->setTitleColor(ViewColor::rgb(120, 180, 255), ControlStateNormal);
    // The button belongs to the binding, so its action holds the binding weakly to avoid a cycle.
    std::weak_ptr<MultiStateToolSettingBinding> weak = std::static_pointer_cast<MultiStateToolSettingBinding>(shared_from_this());
    if (usesMenu()) {
        button_->showsMenuAsPrimaryAction = true;
    } else {
        button_->addAction(
            [weak](Control&) {
                if (auto binding = weak.lock()) binding->toggle();
            },
            ControlEventTouchUpInside);
    }
    row->addSubview(titleLabel_);
    row->addSubview(button_);
    row->placeSubviews = [this](FrameLayoutView& view) {
        const Rect b = view.bounds();
        // At a width of 320 the title spans x 20 to 160 and the button 160 to 300.
        titleLabel_->setFrame({{20, 0}, {b.size.width * 0.5 - 20, b.size.height}});
        button_->setFrame({{b.size.width * 0.5, 0}, {b.size.width * 0.5 - 20, b.size.height}});
    };
    return row;
}

// Changes only the index and the button, never the stored value. An index out of range shows the
// first state, and without a button the index is still kept.
void MultiStateToolSettingBinding::show(std::size_t index) {
    index_ = index < states_.size() ? index : 0;
    if (!button_) return;
    button_->setTitle(localizedValue(states_[index_].title), ControlStateNormal);
    if (usesMenu()) button_->menu = menu();
}

void MultiStateToolSettingBinding::reloadSetting() {
    ToolSettingBinding::reloadSetting();
    // An overridden value is shown as its replacement but stays stored as it was until the user
    // chooses a state.
    show(indexOfValue(value()));
}

// Wraps round at the end: with three states, index 2 goes back to 0.
void MultiStateToolSettingBinding::toggle() { choose((index_ + 1) % states_.size()); }

void MultiStateToolSettingBinding::choose(std::size_t index) {
    // An index out of range is dropped here, not turned into the first state as in show, since
    // this path would store it.
    if (index >= states_.size()) return;
    show(index);
    write(states_[index].value);
    // Menu choices are saved and told like taps, so none is lost on the next launch.
    didChange();
}

std::shared_ptr<Menu> MultiStateToolSettingBinding::menu() const {
    auto menu = std::make_shared<Menu>();
    const double current = value();
    // This method is const, so the weak pointer is to a const object and the handler casts that
    // away before choosing. Held weakly, the binding can go while the menu still exists; the
    // handler then does nothing.
    std::weak_ptr<const ToolSettingBinding> weak = weak_from_this();
    for (std::size_t i = 0; i < states_.size(); ++i) {
        MenuAction action;
        action.title = localizedValue(states_[i].title);
        action.state = std::fabs(states_[i].value - current) < 1e-9 ? MenuAction::State::On : MenuAction::State::Off;
        action.handler = [weak, i] {
            if (auto binding = std::const_pointer_cast<ToolSettingBinding>(weak.lock()))
                std::static_pointer_cast<MultiStateToolSettingBinding>(binding)->choose(i);
        };
        menu->children.push_back(std::move(action));
    }
    return menu;
}

}  // namespace lumigra
