#pragma once

// One row of a preferences screen, its look chosen by the preference's type: "switch"
// (a switch), a type containing "slider" (a slider with its value in hundredths), and
// any other type an option row that shows the value and opens a chooser when tapped.
// A row whose parent preference (or one of its ancestors) is off is dimmed and inert.

#include "app/preferences/Preferences.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"
#include "platform/view/controls/SimpleControls.h"

#include <functional>
#include <memory>

namespace lumigra {

class PreferenceRowView : public platform::View {
public:
    enum class Kind { Switch, Slider, Options };
    static std::shared_ptr<PreferenceRowView> rowWithPreference(std::shared_ptr<Preference> preference);
    // 80 by default; a slider 106, a compact row 54, a compact slider 80.
    static double heightForType(const std::string& type);

    const std::shared_ptr<Preference>& preference() const { return preference_; }
    Kind kind() const { return kind_; }
    bool isActive() const { return active_; }

    // Reads the preference again (value, dimming).
    void preparePreference();
    // What a switch or slider does when the user moves it.
    void switchDidChange(bool on);
    void sliderDidChange(double position);

    // Asked before a switch's change is stored: false keeps the stored value (the switch
    // goes back), for a preference another screen sets.
    std::function<bool(bool on)> switchWillChange;
    // After a stored change; and, for an option row, the tap.
    std::function<void()> valueChangeHandler, selectionHandler;
    // The option row's shown value (the language's short name, for instance).
    std::function<std::string(const Preference&)> valueText;
    // A picture beside the option row's value (the current app icon).
    std::function<platform::ViewImage(const Preference&)> valueImage;

    const std::shared_ptr<platform::Switch>& switchControl() const { return switch_; }
    const std::shared_ptr<platform::Slider>& slider() const { return slider_; }
    const std::shared_ptr<platform::Label>& valueLabel() const { return value_; }

    void layoutSubviews() override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

private:
    std::shared_ptr<Preference> preference_;
    Kind kind_ = Kind::Options;
    bool active_ = true;
    std::shared_ptr<platform::Label> title_, subtitle_, value_;
    std::shared_ptr<platform::ImageView> valueImage_;
    std::shared_ptr<platform::Switch> switch_;
    std::shared_ptr<platform::Slider> slider_;
};

}  // namespace lumigra
