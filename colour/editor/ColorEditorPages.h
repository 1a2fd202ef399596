#pragma once

// The two pages of the colour editor. The HSL page: a hue strip over a
// saturation-brightness field. The RGB page: a slider and a number field per channel
// and a hex field. Each shows the colour it is given and reports the colour its
// controls make; a grey reads as hue 0, since every value is read back from the colour.

#include "colour/views/ColorHuePicker.h"
#include "colour/views/ColorSaturationBrightnessPicker.h"
#include "platform/graphics/Color.h"
#include "platform/view/controls/Label.h"
#include "platform/view/core/View.h"
#include "platform/view/text/TextField.h"
#include "ui/controls/Slider.h"

#include <array>
#include <functional>
#include <memory>

namespace lumigra {

class ColorEditorPage : public platform::View {
public:
    // The colour the page's controls made; `current` is the colour being edited.
    std::function<void(const platform::Color& color)> colorChanged;
    std::function<platform::Color()> currentColor;
    virtual void showColor(const platform::Color& color) = 0;

protected:
    ColorEditorPage() = default;
    platform::Color current() const { return currentColor ? currentColor() : platform::Color::black(); }
    void report(const platform::Color& color) {
        if (colorChanged) colorChanged(color);
    }
};

class ColorHSLPage : public ColorEditorPage {
public:
    static std::shared_ptr<ColorHSLPage> page();
    void showColor(const platform::Color& color) override;
    void hueDidChange();
    void saturationLightnessDidChange();
    const std::shared_ptr<ColorHuePicker>& huePicker() const { return huePicker_; }
    const std::shared_ptr<ColorSaturationBrightnessPicker>& fieldPicker() const { return fieldPicker_; }
    void layoutSubviews() override;

protected:
    ColorHSLPage() = default;
    void didCreate() override;
    friend class platform::View;

private:
    std::shared_ptr<ColorHuePicker> huePicker_;
    std::shared_ptr<ColorSaturationBrightnessPicker> fieldPicker_;
};

class ColorRGBPage : public ColorEditorPage {
public:
    static std::shared_ptr<ColorRGBPage> page();
    void showColor(const platform::Color& color) override;
    void channelSliderDidChange(int channel);
    // What ending the edit of a field does.
    void channelFieldDidEndEditing(int channel);
    void hexFieldDidEndEditing();
    const std::shared_ptr<Slider>& slider(int channel) const { return sliders_[std::size_t(channel)]; }
    const std::shared_ptr<platform::TextField>& field(int channel) const { return fields_[std::size_t(channel)]; }
    const std::shared_ptr<platform::TextField>& hexField() const { return hexField_; }
    void layoutSubviews() override;

protected:
    ColorRGBPage() = default;
    void didCreate() override;
    friend class platform::View;

private:
    std::array<std::shared_ptr<platform::Label>, 3> labels_;
    std::array<std::shared_ptr<Slider>, 3> sliders_;
    std::array<std::shared_ptr<platform::TextField>, 3> fields_;
    std::shared_ptr<platform::Label> hexLabel_;
    std::shared_ptr<platform::TextField> hexField_;
};

}  // namespace lumigra
