/*
 * Ties one numeric setting to a slider, a title and a value label. The mapping turns the stored
 * value into a slider position and label text, and a slider position back into a snapped value.
 * Slider events all end in sliderMoved, which writes each step at once but holds back didChange
 * until the drag is over; reloadSetting goes the other way, from the stored value to the controls.
 */
#include "tools/screen/FloatToolSettingBinding.h"

#include "platform/graphics/Font.h"
#include "platform/view/controls/Label.h"
#include "tools/patterns/Pattern.h"
#include "tools/screen/FrameLayoutView.h"
#include "tools/screen/ToolSettingsViewController.h"
#include "tools/settings/Setting.h"
#include "tools/settings/ToolSettings.h"
#include "ui/controls/Slider.h"

#include <algorithm>

namespace lumigra {

using namespace platform;

std::shared_ptr<FloatToolSettingBinding> FloatToolSettingBinding::setting(std::shared_ptr<ToolSettings> settings,
                                                                          const std::string& identifier,
                                                                          std::optional<std::string> variant) {
    auto binding = std::shared_ptr<FloatToolSettingBinding>(new FloatToolSettingBinding(std::move(settings), identifier));
    binding->variant = std::move(variant);
    binding->mapping_.identifier = identifier;
    // The static factory of the same name hides the base class's accessor, so the call has to be
    // qualified.
    if (auto s = binding->ToolSettingBinding::setting()) binding->mapping_.unit = s->unit();
    // The pattern's largest scale is copied into the mapping here, once; without a pattern the
    // mapping keeps its default.
    if (auto pattern = binding->toolSettings() ? binding->toolSettings()->pattern() : nullptr)
        binding->mapping_.maxScale = pattern->maxScale();
    return binding;
}

std::shared_ptr<View> FloatToolSettingBinding::makeView(const std::string& style) {
    auto row = View::make<FrameLayoutView>();
    titleLabel_ = View::make<Label>();
    titleLabel_->setFont(Font::systemFont(13, FontWeight::medium).qfont());
    titleLabel_->setTextColor(ViewColor::gray(0.92));
    valueLabel_ = View::make<Label>();
    valueLabel_->setFont(Font::systemFont(13).qfont());
    valueLabel_->setTextColor(ViewColor::gray(0.7));
    valueLabel_->textAlignment = TextAlignment::Right;
    const bool vertical = style == "bar" || variant == std::optional<std::string>("right");
    slider_ = Slider::create(vertical);
    // The binding owns the slider and the slider owns its actions, so a strong pointer in them
    // would keep both alive for good.
    std::weak_ptr<FloatToolSettingBinding> weak = std::static_pointer_cast<FloatToolSettingBinding>(shared_from_this());
    slider_->addAction(
        [weak](Control& control) {
            if (auto binding = weak.lock()) binding->sliderMoved(static_cast<Slider&>(control).value(), control.isTracking());
        },
        ControlEventValueChanged);
    // A continuous slider sends no change when the finger lifts: the drag ends (and saves)
    // on the touch's end instead.
    slider_->addAction(
        [weak](Control& control) {
            if (auto binding = weak.lock()) binding->sliderMoved(static_cast<Slider&>(control).value(), false);
        },
        ControlEventTouchUpInside | ControlEventTouchUpOutside | ControlEventTouchCancel);
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{titleLabel_, valueLabel_, slider_})
        row->addSubview(view);
    row->placeSubviews = [this, vertical](FrameLayoutView& view) {
        const Rect b = view.bounds();
        if (vertical) {
            // A narrow column: the value over a slider that runs down the rest.
            titleLabel_->setHidden(true);
            valueLabel_->textAlignment = TextAlignment::Center;
            valueLabel_->setFrame({{0, 4}, {b.size.width, 16}});
            // In a column 60 wide and 200 high the slider is centred at x 15 and runs from y 24 to
            // 194. Below a height of 30 it shrinks to nothing instead of getting a negative
            // height.
            slider_->setFrame({{(b.size.width - 30) / 2, 24}, {30, std::max(0.0, b.size.height - 30)}});
            return;
        }
        // At a width of 320 the title spans x 20 to 220, the value 220 to 300 and the slider 20 to
        // 300 beneath them.
        titleLabel_->setFrame({{20, 4}, {b.size.width - 120, 16}});
        valueLabel_->setFrame({{b.size.width - 100, 4}, {80, 16}});
        slider_->setFrame({{20, 20}, {b.size.width - 40, b.size.height - 22}});
    };
    return row;
}

void FloatToolSettingBinding::reloadSetting() {
    ToolSettingBinding::reloadSetting();
    // The controls are null until makeView has run, and a reload before that must not touch them.
    if (slider_) slider_->setValue(mapping_.positionForValue(value()));
    if (valueLabel_) valueLabel_->setText(valueText());
}

std::string FloatToolSettingBinding::valueText() const { return mapping_.labelForValue(value()); }

void FloatToolSettingBinding::sliderMoved(long position, bool stillTracking) {
    auto screen = toolSettingsViewController();
    // The flag changes only at the edges of a drag, so the screen hears one start and one end.
    // Calls with true, true, false give trackingBegan on the first, nothing on the second and
    // trackingEnded on the third. A lone call with false tells the screen neither, yet still
    // writes and saves.
    if (!tracking_ && stillTracking) {
        tracking_ = true;
        if (screen) screen->trackingBegan();
    } else if (tracking_ && !stillTracking) {
        tracking_ = false;
        if (screen) screen->trackingEnded();
    }
    // The snapped position goes back to the slider, so the thumb rests on the stop whose value is
    // written.
    const SliderSnap snap = mapping_.valueForPosition(position);
    if (slider_ && snap.position != slider_->value()) slider_->setValue(snap.position);
    write(snap.value);
    // The text is made from the stored value, so this has to follow the write.
    if (valueLabel_) valueLabel_->setText(valueText());
    // A drag saves once, when it ends.
    if (needsSynchronization()) didChange();
}

}  // namespace lumigra
