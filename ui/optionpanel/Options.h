/*
 * Declares options as objects that own their row's views, their state and the callback run when
 * the user acts. An option holds only a weak link to its panel, through which it reads the
 * selection style, finds the rest of its group and asks for dismissal. Constructors are protected,
 * so outside callers get options from the static makers, which return them with the row already
 * built. Setting a state from code updates the views without running the handler; a tap does both.
 */
#pragma once

// The rows of an option panel: a plain option, a two-state toggle, a switch, a choice
// within a group (check mark or sliding tab) and a slider. Each row is built in code
// (the stand-in for its nib) with a full-row button that chooses it.

#include "platform/view/controls/Button.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"
#include "platform/view/controls/SimpleControls.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lumigra {

// Only declared here, because the panel's header includes this one.
class OptionPanelViewController;
using OptionalImage = std::optional<platform::ViewImage>;

class Option : public platform::Object {
public:
    using Handler = std::function<void(Option&)>;
    // The designated maker: `nibFileName` names the row's look ("Option",
    // "Option~togglable", …); none raises the abstract-method exception.
    static std::shared_ptr<Option> optionWithTitle(const std::string& title, const OptionalImage& image,
                                                   const std::optional<std::string>& nibFileName, Handler handler);
    static std::shared_ptr<Option> optionWithTitle(const std::string& title, const OptionalImage& image, Handler handler);

    // Copied into the views while the row is built; assigning title or image later doesn't change
    // what the row shows.
    std::string title;
    OptionalImage image;
    // Read after the handler has run. The makers turn it off for toggles, switches and grouped
    // choices.
    bool dismissPanel = true;
    Handler handler;
    double titleLeading() const { return titleLeading_; }
    void setTitleLeading(double leading) { titleLeading_ = leading; fitTitle(); }
    std::shared_ptr<platform::View> view;
    // Null for slider rows, which use their own label and slider.
    std::shared_ptr<platform::Button> innerButton;
    // Null while the option belongs to no panel and once that panel is gone, so callers must
    // check.
    std::shared_ptr<OptionPanelViewController> optionPanelViewController() const { return panel_.lock(); }

    virtual void select();
    virtual void fitTitle();

protected:
    friend class OptionPanelViewController;
    Option() = default;
    // Builds the row for the look's name, then applies the option's state to it.
    virtual void loadRow(const std::string& nibFileName);
    virtual void viewDidLoadRow();
    // Fills the fields before loadRow, which reads them. Subclasses befriend Option so that their
    // protected constructors can be reached from here.
    template <class T>
    static std::shared_ptr<T> make(const std::string& title, const OptionalImage& image, Handler handler,
                                   const std::string& nib) {
        auto option = std::shared_ptr<T>(new T());
        option->title = title;
        option->image = image;
        option->handler = std::move(handler);
        option->loadRow(nib);
        return option;
    }
    // Weak because the panel holds its options by shared_ptr; a strong pointer back would keep
    // both alive.
    std::weak_ptr<OptionPanelViewController> panel_;
    double titleLeading_ = 0;
};

struct TogglableOptionValue {
    std::string title;
    OptionalImage image, highlightedImage;
    static TogglableOptionValue valueWithTitle(std::string title, OptionalImage image, OptionalImage highlighted = {}) {
        return {std::move(title), std::move(image), std::move(highlighted)};
    }
};

class TogglableOption : public Option {
public:
    static std::shared_ptr<TogglableOption> optionWithDisabledValue(TogglableOptionValue disabled,
                                                                    TogglableOptionValue enabled, bool isEnabled,
                                                                    Handler handler);
    // Title and images for each state. They replace the base title and image, which this kind of
    // row doesn't show.
    TogglableOptionValue disabledValue, enabledValue;
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    void select() override;

protected:
    friend class Option;
    TogglableOption() = default;
    // Leaves out the base version, which would put the unset base title on the button.
    void viewDidLoadRow() override { setEnabled(enabled_); }

private:
    bool enabled_ = false;
};

class SwitchOption : public Option {
public:
    static std::shared_ptr<SwitchOption> optionWithTitle(const std::string& title, const OptionalImage& image,
                                                         bool enabled, Handler handler);
    bool isEnabled() const { return enabled_; }
    // Sets the switch without calling the handler.
    void setEnabled(bool enabled);
    std::shared_ptr<platform::Switch> control;
    void select() override;
    // Runs when the switch itself is moved, whereas select handles taps on the rest of the row.
    void valueChanged();

protected:
    friend class Option;
    SwitchOption() = default;
    void loadRow(const std::string& nib) override;
    void viewDidLoadRow() override;

private:
    bool enabled_ = false;
};

class SelectableOption : public Option {
public:
    static std::shared_ptr<SelectableOption> optionWithTitle(const std::string& title, const OptionalImage& image,
                                                             std::optional<std::string> group, bool selected,
                                                             Handler handler);
    bool isSelected() const { return selected_; }
    // Selecting also deselects the others of the group and tells the panel; deselecting changes
    // this row alone, so a group can end up with no choice.
    void setSelected(bool selected);
    const std::optional<std::string>& group() const { return group_; }
    std::shared_ptr<platform::ImageView> checkMarkView;
    void select() override;
    void deselectOtherOptions();

protected:
    friend class Option;
    SelectableOption() = default;
    void loadRow(const std::string& nib) override;
    void viewDidLoadRow() override;

private:
    bool selected_ = false;
    std::optional<std::string> group_;
};

class SlidableOption : public Option {
public:
    using ValueHandler = std::function<void(SlidableOption&, double)>;
    static std::shared_ptr<SlidableOption> optionWithTitle(const std::string& title, const OptionalImage& image,
                                                           double value, ValueHandler handler);
    double value() const;
    void setValue(double value);
    bool isTracking() const;
    // Null after the row is built if the option has no image.
    std::shared_ptr<platform::ImageView> imageView;
    std::shared_ptr<platform::Label> titleLabel;
    std::shared_ptr<platform::Slider> slider;
    // Receives the new value on every change event. The inherited handler isn't set by this maker.
    ValueHandler valueHandler;
    void valueChanged();

protected:
    friend class Option;
    SlidableOption() = default;
    void loadRow(const std::string& nib) override;
    void viewDidLoadRow() override;
};

}  // namespace lumigra
