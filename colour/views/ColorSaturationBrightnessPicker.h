#pragma once

// The saturation-brightness field of one hue: saturation grows to the right, brightness
// upwards; a 44-point disc of the chosen colour, outlined in white, marks the choice. A
// touch puts the choice under the finger, a scroll moves it. The field's picture is kept
// until the hue or the size changes, so dragging only redraws the disc over it.

#include "ui/controls/Slider.h"

#include <QImage>

namespace lumigra {

class ColorSaturationBrightnessPicker : public ScrollableControl {
public:
    static std::shared_ptr<ColorSaturationBrightnessPicker> picker();
    static constexpr double kMarkerDiameter = 44;

    double hue() const { return hue_; }
    // A new hue drops the kept picture.
    void setHue(double hue);
    double saturation() const { return saturation_; }
    void setSaturation(double saturation) { saturation_ = saturation; }
    // The HSB brightness.
    double lightness() const { return lightness_; }
    void setLightness(double lightness) { lightness_ = lightness; }
    bool isDragging() const { return dragging_; }

    // The field's picture at a size in pixels: row y from brightness 1 at the top to 0 at
    // the bottom, each a gradient from grey to the full colour.
    static QImage fieldImage(double hue, int width, int height);

    bool beginTracking(const platform::Touch& touch, const platform::Event& event) override;
    bool continueTracking(const platform::Touch& touch, const platform::Event& event) override;
    void endTracking(const platform::Touch* touch, const platform::Event* event) override;
    void cancelTracking(const platform::Event* event) override;
    void scrollWheel(platform::Point delta) override;
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer&) override { return false; }
    void draw(QPainter& painter, const platform::Rect& rect) override;

protected:
    ColorSaturationBrightnessPicker() = default;
    void didCreate() override;
    friend class platform::View;

private:
    void track(const platform::Touch& touch);
    double hue_ = 0, saturation_ = 0, lightness_ = 1;
    bool dragging_ = false;
    QImage field_;
};

}  // namespace lumigra
