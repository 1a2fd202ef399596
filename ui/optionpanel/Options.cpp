/*
 * Builds the rows of an option panel and turns taps on them into state changes and handler calls.
 * Each maker creates the object, fills in its fields and then calls loadRow, which creates the
 * views and ends in the virtual viewDidLoadRow that copies the fields into them. A tap on a row's
 * button reaches select, where a subclass updates its own state before Option::select runs the
 * handler and, if dismissPanel is set, closes the panel. Slider rows have no such button: their
 * value changes go to valueHandler instead.
 */
#include "ui/optionpanel/Options.h"

#include "platform/view/controls/SystemSymbols.h"
#include "ui/foundation/ObjectUtils.h"
#include "ui/optionpanel/OptionPanelViewController.h"
#include "ui/views/ButtonExtensions.h"

#include <algorithm>

namespace lumigra {

using platform::View;

namespace {
// A subview filling its row, kept in place by autoresizing.
template <class T>
void optionFill(const std::shared_ptr<View>& row, const std::shared_ptr<T>& child, platform::Rect frame) {
    child->setFrame(frame);
    child->autoresizingMask = platform::FlexibleWidth | platform::FlexibleHeight;
    row->addSubview(child);
}
}  // namespace

std::shared_ptr<Option> Option::optionWithTitle(const std::string& title, const OptionalImage& image,
                                                const std::optional<std::string>& nibFileName, Handler handler) {
    // A missing name is an error here, not a request for the default look; the overload without
    // the parameter supplies "Option".
    if (!nibFileName) throw methodNotImplementedException("Option", "optionWithTitle:image:nibFileName:handler:");
    return make<Option>(title, image, std::move(handler), *nibFileName);
}

std::shared_ptr<Option> Option::optionWithTitle(const std::string& title, const OptionalImage& image, Handler handler) {
    return optionWithTitle(title, image, std::string("Option"), std::move(handler));
}

void Option::loadRow(const std::string&) {
    view = View::withFrame(platform::Rect(0, 0, 300, 50));
    innerButton = platform::Button::create(platform::ButtonType::Custom);
    innerButton->setTitleColor(platform::ViewColor::gray(0.1), platform::ControlStateNormal);
    // The option owns the button and the button keeps this closure, so a strong pointer would form
    // a cycle that frees neither. shared_from_this needs a shared_ptr that already owns the
    // option, so loadRow can't be called from a constructor.
    std::weak_ptr<Option> weak = std::static_pointer_cast<Option>(shared_from_this());
    innerButton->addTarget(nullptr, "select:", platform::ControlEventTouchUpInside, [weak](platform::Control&) {
        if (auto self = weak.lock()) self->select();
    });
    // The button goes in before viewDidLoadRow runs, so a switch or check mark added there lies in
    // front of it.
    optionFill(view, innerButton, view->bounds());
    viewDidLoadRow();
}

void Option::viewDidLoadRow() {
    innerButton->setTitle(title, platform::ControlStateNormal);
    if (image) innerButton->setImage(*image, platform::ControlStateNormal);
    fitTitle();
}

void Option::fitTitle() {
    // Slider rows have no inner button, yet setTitleLeading can be called on them too.
    if (!innerButton) return;
    ButtonUtils::fitTitleWithImage(*innerButton);
    // The leading keeps the row's content clear of its first points: the title is laid
    // out in the rest of the row. Taken off the title's own rectangle instead, it would
    // cut that many points off the title.
    auto content = innerButton->contentEdgeInsets;
    // Only the left inset is replaced; the other three stay as fitTitleWithImage left them.
    content.left = titleLeading_;
    innerButton->setContentEdgeInsets(content);
}

// The handler runs before dismissPanel is read, so it can still decide whether this choice closes
// the panel. An option without a living panel just runs its handler.
void Option::select() {
    if (handler) handler(*this);
    if (dismissPanel)
        if (auto panel = optionPanelViewController()) panel->dismissViewControllerAnimated(true);
}

std::shared_ptr<TogglableOption> TogglableOption::optionWithDisabledValue(TogglableOptionValue disabled,
                                                                          TogglableOptionValue enabled, bool isEnabled,
                                                                          Handler handler) {
    auto option = std::shared_ptr<TogglableOption>(new TogglableOption());
    option->disabledValue = std::move(disabled);
    option->enabledValue = std::move(enabled);
    // Stored directly, because loadRow ends in viewDidLoadRow, which passes this value to
    // setEnabled once the button exists.
    option->enabled_ = isEnabled;
    option->handler = std::move(handler);
    option->dismissPanel = false;
    option->loadRow("Option~togglable");
    return option;
}

void TogglableOption::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!innerButton) return;
    const auto& shown = enabled ? enabledValue : disabledValue;
    const auto& other = enabled ? disabledValue : enabledValue;
    innerButton->setTitle(shown.title, platform::ControlStateNormal);
    // A value without an image sets an empty one, so the image of the previous state doesn't
    // linger.
    innerButton->setImage(shown.image.value_or(platform::ViewImage{}), platform::ControlStateNormal);
    // The pressed look falls back to the other state's image. With image A for off, B for on and
    // no highlighted images, an off row shows A and previews B while pressed.
    innerButton->setImage(shown.highlightedImage.value_or(other.image.value_or(platform::ViewImage{})),
                          platform::ControlStateHighlighted);
    if (shown.image) fitTitle();
}

void TogglableOption::select() {
    // The state flips first, so the handler already reads the new isEnabled.
    setEnabled(!enabled_);
    Option::select();
}

std::shared_ptr<SwitchOption> SwitchOption::optionWithTitle(const std::string& title, const OptionalImage& image,
                                                            bool enabled, Handler handler) {
    auto option = std::shared_ptr<SwitchOption>(new SwitchOption());
    option->title = title;
    option->image = image;
    option->handler = std::move(handler);
    option->dismissPanel = false;
    option->enabled_ = enabled;
    option->loadRow("Option~switch");
    return option;
}

void SwitchOption::loadRow(const std::string& nib) {
    // The switch must exist before the base loadRow, which calls viewDidLoadRow, where it is
    // dereferenced.
    control = View::make<platform::Switch>();
    Option::loadRow(nib);
}

void SwitchOption::viewDidLoadRow() {
    // In the 300 point row the switch spans 233 to 284, leaving 16 points at the right; the
    // flexible left margin keeps that gap when the row widens.
    control->setFrame(platform::Rect(view->bounds().size.width - 67, 10, 51, 31));
    control->autoresizingMask = platform::FlexibleLeftMargin;
    view->addSubview(control);
    std::weak_ptr<SwitchOption> weak = std::static_pointer_cast<SwitchOption>(shared_from_this());
    control->addTarget(nullptr, "valueChanged:", platform::ControlEventValueChanged, [weak](platform::Control&) {
        if (auto self = weak.lock()) self->valueChanged();
    });
    setEnabled(enabled_);
    Option::viewDidLoadRow();
}

void SwitchOption::setEnabled(bool enabled) {
    // The flag is written before the control, so if setOn reports a change, valueChanged finds
    // both equal and the handler isn't run.
    enabled_ = enabled;
    if (control) control->setOn(enabled, false);
}

void SwitchOption::select() {
    setEnabled(!enabled_);
    Option::select();
}

void SwitchOption::valueChanged() {
    // Equal values mean the change came from setEnabled, not from the user moving the switch.
    if (control->isOn() == enabled_) return;
    enabled_ = control->isOn();
    // This must be the base version. SwitchOption::select would flip the flag again: a switch
    // moved from off to on would end up off.
    Option::select();
}

std::shared_ptr<SelectableOption> SelectableOption::optionWithTitle(const std::string& title, const OptionalImage& image,
                                                                    std::optional<std::string> group, bool selected,
                                                                    Handler handler) {
    auto option = std::shared_ptr<SelectableOption>(new SelectableOption());
    option->title = title;
    option->image = image;
    option->handler = std::move(handler);
    option->selected_ = selected;
    option->group_ = std::move(group);
    // A choice without a group closes the panel; one within a group leaves it open.
    option->dismissPanel = !option->group_;
    option->loadRow("Option~selectable");
    return option;
}

void SelectableOption::loadRow(const std::string& nib) {
    checkMarkView = View::make<platform::ImageView>();
    checkMarkView->setImage(platform::systemSymbolImage("checkmark", 17, platform::ViewColor::rgb(0, 122, 255)));
    checkMarkView->contentMode = platform::ContentMode::Center;
    Option::loadRow(nib);
}

void SelectableOption::viewDidLoadRow() {
    // In the 300 point row the mark spans 260 to 290, ending 10 points from the right edge.
    checkMarkView->setFrame(platform::Rect(view->bounds().size.width - 40, 0, 30, view->bounds().size.height));
    checkMarkView->autoresizingMask = platform::FlexibleLeftMargin | platform::FlexibleHeight;
    // The mark lies over the button, so it must let touches through or taps on it would not choose
    // the row.
    checkMarkView->setUserInteractionEnabled(false);
    view->addSubview(checkMarkView);
    // Hidden even when selected_ starts out true; a call to setSelected is what reveals it.
    checkMarkView->setHidden(true);
    Option::viewDidLoadRow();
}

void SelectableOption::setSelected(bool selected) {
    selected_ = selected;
    auto panel = optionPanelViewController();
    // Style 0 marks the choice with the check mark, as does an option that has no panel. In other
    // styles the mark stays hidden.
    const bool checkmarkStyle = !panel || panel->selectionStyle() == 0;
    if (checkMarkView) checkMarkView->setHidden(!(selected && checkmarkStyle));
    if (selected) {
        // This calls setSelected(false) on the others, which skips this branch, so the calls don't
        // recurse further.
        deselectOtherOptions();
        if (panel) panel->optionWasSelected(*this);
    }
}

void SelectableOption::deselectOtherOptions() {
    auto panel = optionPanelViewController();
    if (!panel) return;
    for (auto& other : panel->options()) {
        // The exact type match is what makes the static cast below valid; rows of other kinds are
        // left alone.
        if (other.get() == this || typeid(*other) != typeid(*this)) continue;
        auto same = std::static_pointer_cast<SelectableOption>(other);
        // Two absent groups compare equal, so all ungrouped options of the same type exclude each
        // other as if they shared one group.
        if (same->group_ == group_) same->setSelected(false);
    }
}

void SelectableOption::select() {
    // Tapping the chosen row again keeps it chosen and still runs the handler.
    setSelected(true);
    Option::select();
}

std::shared_ptr<SlidableOption> SlidableOption::optionWithTitle(const std::string& title, const OptionalImage& image,
                                                                double value, ValueHandler handler) {
    auto option = std::shared_ptr<SlidableOption>(new SlidableOption());
    option->title = title;
    option->image = image;
    option->valueHandler = std::move(handler);
    option->loadRow("Option~slidable");
    // The value can only be set after loadRow, since setValue dereferences the slider created
    // there.
    option->setValue(value);
    return option;
}

// Replaces the base version entirely and doesn't call it.
void SlidableOption::loadRow(const std::string&) {
    view = View::withFrame(platform::Rect(0, 0, 300, 50));
    imageView = View::make<platform::ImageView>();
    imageView->setFrame(platform::Rect(15, 13, 24, 24));
    titleLabel = View::make<platform::Label>();
    titleLabel->setFrame(platform::Rect(48, 0, 100, 50));
    slider = View::make<platform::Slider>();
    // The slider spans 150 to 285, clear of the label that ends at 148, and takes up any extra
    // width of the row.
    slider->setFrame(platform::Rect(150, 10, 135, 30));
    slider->autoresizingMask = platform::FlexibleWidth;
    for (auto& v : std::vector<std::shared_ptr<View>>{imageView, titleLabel, slider}) view->addSubview(v);
    std::weak_ptr<SlidableOption> weak = std::static_pointer_cast<SlidableOption>(shared_from_this());
    slider->addTarget(nullptr, "valueChanged:", platform::ControlEventValueChanged, [weak](platform::Control&) {
        if (auto self = weak.lock()) self->valueChanged();
    });
    viewDidLoadRow();
}

void SlidableOption::viewDidLoadRow() {
    titleLabel->setText(title);
    if (image) {
        imageView->setImage(*image);
    } else if (imageView) {
        // Without an image the view is dropped and the pointer becomes null; the title keeps its
        // place at 48.
        imageView->removeFromSuperview();
        imageView.reset();
    }
}

// Rounded to single precision, so a stored 0.1 may read back as about 0.1000000015. Compare with a
// tolerance.
double SlidableOption::value() const { return double(float(slider->value())); }
void SlidableOption::setValue(double value) { slider->setValue(value); }
bool SlidableOption::isTracking() const { return slider->isTracking(); }

void SlidableOption::valueChanged() {
    const double v = value();
    if (valueHandler) valueHandler(*this, v);
}

}  // namespace lumigra
