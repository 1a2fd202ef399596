/*
 * Builds, fills, lays out and handles input for a single preference row. The preference's type
 * fixes the row's kind once, at creation, and that decides which controls exist.
 * preparePreference() copies the stored state into the controls and can be repeated at will, while
 * the change methods go the other way: they settle the user's input, store it and then call
 * valueChangeHandler. Hooks such as valueText are set after creation, so the row has to be
 * prepared again for them to show.
 */
#include "app/preferences/screens/PreferenceRowView.h"

#include "app/preferences/screens/PreferenceSliderRule.h"
#include "app/services/ServiceBridge.h"
#include "ui/foundation/Localization.h"

#include <cmath>

namespace lumigra {

using platform::Value;
using platform::ViewColor;

namespace {
// Rounds to the nearest hundredth and drops the sign: 0.257 gives "26" and -0.05 gives "5".
std::string hundredths(double position) { return std::to_string(static_cast<long>(std::lround(std::fabs(position) * 100))); }
}  // namespace

// The words may stand anywhere in the type, and the combined case has to be tested first, or a
// compact slider would get 106 instead of 80.
double PreferenceRowView::heightForType(const std::string& type) {
    const bool slider = type.find("slider") != std::string::npos, compact = type.find("compact") != std::string::npos;
    if (slider && compact) return 80;
    if (slider) return 106;
    if (compact) return 54;
    return 80;
}

std::shared_ptr<PreferenceRowView> PreferenceRowView::rowWithPreference(std::shared_ptr<Preference> preference) {
    auto row = View::make<PreferenceRowView>();
    row->preference_ = std::move(preference);
    const std::string type = row->preference_->type().value_or("");
    // "switch" must match exactly, while "slider" may be part of a longer type. A missing or
    // unknown type becomes an option row.
    row->kind_ = type == "switch" ? Kind::Switch : type.find("slider") != std::string::npos ? Kind::Slider : Kind::Options;
    row->setBackgroundColor(ViewColor::white());
    row->title_ = View::make<platform::Label>();
    row->title_->setFont(platform::systemFont(16, true));
    row->subtitle_ = View::make<platform::Label>();
    row->subtitle_->setFont(platform::systemFont(13));
    row->subtitle_->setTextColor(ViewColor::rgb(110, 110, 115));
    // Three lines fit a row; a narrow panel needs them.
    row->subtitle_->setNumberOfLines(3);
    row->addSubview(row->title_);
    row->addSubview(row->subtitle_);
    // The row owns its controls and they own these actions, so a strong capture would form a
    // cycle.
    std::weak_ptr<PreferenceRowView> weak = row;
    if (row->kind_ == Kind::Switch) {
        row->switch_ = View::make<platform::Switch>();
        row->switch_->addAction([weak](platform::Control& c) {
            if (auto r = weak.lock()) r->switchDidChange(static_cast<platform::Switch&>(c).isOn());
        }, platform::ControlEventValueChanged);
        row->addSubview(row->switch_);
    } else if (row->kind_ == Kind::Slider) {
        row->slider_ = View::make<platform::Slider>();
        row->slider_->minimumValue = row->preference_->minimum();
        row->slider_->maximumValue = row->preference_->maximum();
        row->slider_->addAction([weak](platform::Control& c) {
            if (auto r = weak.lock()) r->sliderDidChange(static_cast<platform::Slider&>(c).value());
        }, platform::ControlEventValueChanged);
        row->addSubview(row->slider_);
    }
    // Slider rows get the image view too, but it stays hidden, since preparePreference() fills it
    // for option rows alone.
    if (row->kind_ != Kind::Switch) {
        row->value_ = View::make<platform::Label>();
        row->value_->setFont(platform::systemFont(15));
        row->value_->setTextColor(ViewColor::rgb(47, 111, 228));
        row->value_->textAlignment = platform::TextAlignment::Right;
        row->addSubview(row->value_);
        row->valueImage_ = View::make<platform::ImageView>();
        row->valueImage_->contentMode = platform::ContentMode::ScaleAspectFit;
        row->valueImage_->setHidden(true);
        row->addSubview(row->valueImage_);
    }
    row->preparePreference();
    return row;
}

// Needs the controls of the row's kind to exist already, which is why creation calls it last.
void PreferenceRowView::preparePreference() {
    const auto& p = *preference_;
    title_->setText(localizedValue(p.title().value_or("")));
    subtitle_->setText(p.subtitle() ? localizedValue(*p.subtitle()) : std::string());
    subtitle_->setHidden(!p.subtitle());
    // Dimmed while an ancestor is off; a parent that cannot be found counts as off.
    active_ = true;
    if (auto parentId = p.parentIdentifier()) {
        auto reached = Preference::preferenceWithIdentifier(*parentId);
        // Climbs while the preference reached is on and has a parent, so it stops at the first one
        // that is off or missing, or at the top. With the parent on and the grandparent off, it
        // ends at the grandparent and the row is dimmed.
        while (reached && reached->value().boolValue() && reached->parentIdentifier())
            reached = Preference::preferenceWithIdentifier(*reached->parentIdentifier());
        active_ = reached && reached->value().boolValue();
    }
    setAlpha(active_ ? 1.0 : 0.5);
    setUserInteractionEnabled(active_);
    switch (kind_) {
    case Kind::Switch: {
        const bool on = p.value().boolValue();
        switch_->setOn(on);
        // Once on, a preference that cannot be switched off stays on.
        switch_->setEnabled(!(on && !p.isDisableable()));
        break;
    }
    case Kind::Slider: {
        // A value that is not a number is shown as 0.
        const double position = p.value().numberAsDouble().value_or(0);
        slider_->setValue(position);
        value_->setText(hundredths(position));
        break;
    }
    case Kind::Options:
        // The hook has priority; without it a string value is localized and a value of another
        // type shows as empty text.
        value_->setText(valueText ? valueText(p) : (p.value().isString() ? localizedValue(*p.value().asString()) : std::string()));
        valueImage_->setImage(valueImage ? valueImage(p) : platform::ViewImage{});
        valueImage_->setHidden(valueImage_->image().isNull());
        break;
    }
    setNeedsLayout();
}

// The event goes out before the change is decided, so it also reports changes that are then
// refused.
void PreferenceRowView::switchDidChange(bool on) {
    ServiceBridge::sendEventWithName("ce_settings_switch_changed",
                                     platform::Dictionary{{"cp_name", Value(preference_->identifier().value_or(""))}, {"cp_switch", Value(on)}});
    // A refusal by the hook restores the stored state without calling valueChangeHandler, as does
    // switching off a preference that cannot be disabled.
    if (switchWillChange && !switchWillChange(on)) {
        switch_->setOn(preference_->value().boolValue());
    } else if (preference_->isDisableable() || on) {
        preference_->setValue(Value(on));
        if (valueChangeHandler) valueChangeHandler();
    } else {
        switch_->setOn(preference_->value().boolValue());
    }
}

void PreferenceRowView::sliderDidChange(double position) {
    // The settled position goes back to the slider as well as into the preference, so knob, text
    // and stored value agree. In a 0 to 1 range with a lower neighbour at 0.3, a drag to 0.1
    // settles at 0.35 and shows "35".
    const double settled = constrainedSliderPosition(position, *preference_);
    slider_->setValue(settled);
    value_->setText(hundredths(settled));
    preference_->setValue(Value(settled));
    if (valueChangeHandler) valueChangeHandler();
}

void PreferenceRowView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    View::touchesEnded(touches, event);
    // Checks active_ itself, so a dimmed row ignores the tap even if touches reach it.
    if (kind_ == Kind::Options && active_ && selectionHandler) selectionHandler();
}

void PreferenceRowView::layoutSubviews() {
    View::layoutSubviews();
    const double w = bounds().size.width, h = bounds().size.height, inset = 20;
    const double controlWidth = kind_ == Kind::Switch ? 51 : kind_ == Kind::Options ? 160 : 44;
    // What is left after both insets, the control and a gap of 10: an option row 320 wide leaves
    // 320 - 40 - 160 - 10 = 110 for the texts.
    const double textWidth = w - 2 * inset - controlWidth - 10;
    if (kind_ == Kind::Slider) {
        title_->setFrame({inset, 12, textWidth, 22});
        subtitle_->setFrame({inset, 34, textWidth, subtitle_->isHidden() ? 0 : 34});
        value_->setFrame({w - inset - 44, 12, 44, 22});
        slider_->setFrame({inset, h - 46, w - 2 * inset, 34});
        return;
    }
    const double subtitleHeight = subtitle_->isHidden() ? 0 : subtitle_->sizeThatFits({textWidth, 1e6}).height;
    // Centres title and subtitle as one block: at height 80 with a 16-point subtitle, the title
    // starts at (80 - 22 - 16) / 2 = 21.
    const double top = (h - 22 - subtitleHeight) / 2;
    title_->setFrame({inset, top, textWidth, 22});
    subtitle_->setFrame({inset, top + 22, textWidth, subtitleHeight});
    if (switch_) switch_->setFrame({w - inset - 51, (h - 31) / 2, 51, 31});
    if (value_) value_->setFrame({w - inset - controlWidth, (h - 22) / 2, controlWidth, 22});
    if (valueImage_ && !valueImage_->isHidden()) {
        // Left of the value's text, which reads from the right edge.
        const double textWidth = value_->sizeThatFits({controlWidth, 22}).width;
        // 44 is the 36-point picture plus a gap of 8 before the text.
        valueImage_->setFrame({w - inset - textWidth - 44, (h - 36) / 2, 36, 36});
    }
}

}  // namespace lumigra
