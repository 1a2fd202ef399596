/*
 * Turns control events into whole colours and spreads a given colour over the controls. Neither
 * page stores the colour it edits: a handler takes current(), replaces the part its control stands
 * for and passes the result to report(). The editor that owns the page stores that colour and
 * calls showColor, which brings the page's other controls in line.
 */
#include "colour/editor/ColorEditorPages.h"

#include "colour/model/ColorConversions.h"
#include "ui/foundation/Localization.h"

namespace lumigra {

using namespace platform;

namespace {
template <class Page>
std::weak_ptr<Page> weakPage(Page* page) {
    // shared_from_this needs a page that a shared_ptr already owns, so this is called from
    // didCreate and not from a constructor.
    return std::static_pointer_cast<Page>(page->shared_from_this());
}
}  // namespace

// MARK: HSL page

std::shared_ptr<ColorHSLPage> ColorHSLPage::page() { return View::make<ColorHSLPage>(); }

void ColorHSLPage::didCreate() {
    ColorEditorPage::didCreate();
    huePicker_ = ColorHuePicker::huePicker();
    fieldPicker_ = ColorSaturationBrightnessPicker::picker();
    // The pickers belong to the page, so a strong pointer in their actions would make page and
    // picker keep each other alive.
    auto weak = weakPage(this);
    huePicker_->addAction([weak](Control&) { if (auto p = weak.lock()) p->hueDidChange(); }, ControlEventValueChanged);
    fieldPicker_->addAction([weak](Control&) { if (auto p = weak.lock()) p->saturationLightnessDidChange(); },
                            ControlEventValueChanged);
    addSubview(fieldPicker_);
    addSubview(huePicker_);
}

void ColorHSLPage::layoutSubviews() {
    ColorEditorPage::layoutSubviews();
    const Size size = bounds().size;
    const double strip = 44, gap = 12;
    huePicker_->setFrame({{0, 0}, {size.width, strip}});
    // The field gets what the strip and gap leave: a page 300 high gives it 244, and one under 56
    // high gives it 0 instead of a negative height.
    fieldPicker_->setFrame({{0, strip + gap}, {size.width, std::max(0.0, size.height - strip - gap)}});
}

void ColorHSLPage::showColor(const Color& color) {
    const HSB hsb = hsbOfColor(color);
    huePicker_->setHue(hsb.hue);
    fieldPicker_->setSaturation(hsb.saturation);
    fieldPicker_->setLightness(hsb.brightness);
    fieldPicker_->setHue(hsb.hue);
}

void ColorHSLPage::hueDidChange() {
    // Starting from the colour being edited keeps its saturation and brightness; the hue alone
    // comes from the strip.
    HSB hsb = hsbOfColor(current());
    hsb.hue = huePicker_->hue();
    report(colorOfHSB(hsb));
}

void ColorHSLPage::saturationLightnessDidChange() {
    HSB hsb = hsbOfColor(current());
    // The hue comes from the edited colour, not from the strip, and the last component is set to
    // 1, where hueDidChange passes it through.
    report(colorOfHSB({hsb.hue, fieldPicker_->saturation(), fieldPicker_->lightness(), 1}));
}

// MARK: RGB page

std::shared_ptr<ColorRGBPage> ColorRGBPage::page() { return View::make<ColorRGBPage>(); }

void ColorRGBPage::didCreate() {
    ColorEditorPage::didCreate();
    auto weak = weakPage(this);
    const char* names[3] = {"R", "G", "B"};
    // With the old text selected, the first key typed replaces it.
    auto selectAllOnBegin = [](TextField& field) { field.editing().selectAll(); };
    auto returnEnds = [](TextField&) { return true; };
    for (int c = 0; c < 3; ++c) {
        auto label = View::make<Label>();
        label->setText(std::string(names[c]));
        label->setTextColor(ViewColor::white());
        auto slider = Slider::create();
        slider->minValue = 0;
        slider->maxValue = 255;
        // The channel number is captured by value, so each row's callbacks keep their own index
        // after the loop has moved on.
        slider->addAction([weak, c](Control&) { if (auto p = weak.lock()) p->channelSliderDidChange(c); },
                          ControlEventValueChanged);
        auto field = TextField::create();
        field->borderStyle = TextBorderStyle::RoundedRect;
        field->keyboardType = KeyboardType::NumberPad;
        field->didBeginEditing = selectAllOnBegin;
        field->shouldReturn = returnEnds;
        // Typed text is taken when editing ends, not at each key, so a half-typed number doesn't
        // change the colour.
        field->didEndEditing = [weak, c](TextField&) { if (auto p = weak.lock()) p->channelFieldDidEndEditing(c); };
        labels_[std::size_t(c)] = label;
        sliders_[std::size_t(c)] = slider;
        fields_[std::size_t(c)] = field;
        addSubview(label);
        addSubview(slider);
        addSubview(field);
    }
    hexLabel_ = View::make<Label>();
    hexLabel_->setText(localizedValue("Hex"));
    hexLabel_->setTextColor(ViewColor::white());
    hexField_ = TextField::create();
    hexField_->borderStyle = TextBorderStyle::RoundedRect;
    hexField_->didBeginEditing = selectAllOnBegin;
    hexField_->shouldReturn = returnEnds;
    hexField_->didEndEditing = [weak](TextField&) { if (auto p = weak.lock()) p->hexFieldDidEndEditing(); };
    addSubview(hexLabel_);
    addSubview(hexField_);
}

void ColorRGBPage::layoutSubviews() {
    ColorEditorPage::layoutSubviews();
    const double width = bounds().size.width, row = 44, label = 40, field = 64, gap = 8;
    for (std::size_t c = 0; c < 3; ++c) {
        const double y = double(c) * (row + gap);
        labels_[c]->setFrame({{0, y}, {label, row}});
        // The slider fills the space between label and field. At a width of 300 it runs from 40 to
        // 228, and the field starts 8 points later at 236.
        sliders_[c]->setFrame({{label, y}, {std::max(0.0, width - label - field - gap), row}});
        fields_[c]->setFrame({{width - field, y + 6}, {field, row - 12}});
    }
    // The hex row is the fourth one, at y 156 with rows 52 points apart.
    const double y = 3 * (row + gap);
    hexLabel_->setFrame({{0, y}, {label, row}});
    hexField_->setFrame({{width - 120, y + 6}, {120, row - 12}});
}

void ColorRGBPage::showColor(const Color& color) {
    const auto bytes = rgbBytesOfColor(color);
    for (std::size_t c = 0; c < 3; ++c) {
        sliders_[c]->setValue(bytes[c]);
        fields_[c]->setText(std::to_string(bytes[c]));
    }
    hexField_->setText(hexTextOfColor(color));
}

void ColorRGBPage::channelSliderDidChange(int channel) {
    // The conversion to int drops the fraction, so a slider at 127.9 gives 127; the other two
    // channels stay as they are in the current colour.
    report(colorWithChannel(current(), channel, int(sliders_[std::size_t(channel)]->value())));
}

void ColorRGBPage::channelFieldDidEndEditing(int channel) {
    const auto& field = fields_[std::size_t(channel)];
    const int value = channelOfText(field->text());
    // The field is rewritten with the number actually used before the colour is reported, so it
    // shows that number even when nobody listens to colorChanged.
    field->setText(std::to_string(value));
    report(colorWithChannel(current(), channel, value));
}

void ColorRGBPage::hexFieldDidEndEditing() {
    // Text that is no colour stays in the field and changes nothing.
    if (auto color = colorOfHexText(hexField_->text())) report(*color);
}

}  // namespace lumigra
