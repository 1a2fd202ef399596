// The saturation-brightness field follows the finger: every move redraws it, at the
// largest size it is shown (the zen panel across a vertical display, or the editor's
// page), on a two-pixels-per-point screen. A move keeps the field's picture and draws the
// marker over it; a new hue builds the picture again.

#include "colour/views/ColorSaturationBrightnessPicker.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

using lumigra::ColorSaturationBrightnessPicker;

// The largest field: a panel as wide as a vertical display may be (under 600 points,
// less the margins) and the editor page's height.
constexpr double kWidth = 568, kHeight = 420, kScale = 2;

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "lumigra-bench-colour";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

std::shared_ptr<ColorSaturationBrightnessPicker> field() {
    application();
    auto picker = ColorSaturationBrightnessPicker::picker();
    picker->setFrame({{0, 0}, {kWidth, kHeight}});
    picker->setHue(0.6);
    return picker;
}

void redraw(ColorSaturationBrightnessPicker& picker, QImage& target) {
    QPainter painter(&target);
    painter.scale(kScale, kScale);
    picker.draw(painter, picker.bounds());
}

void BM_FieldRedrawWhileDragging(benchmark::State& state) {
    auto picker = field();
    QImage target(int(kWidth * kScale), int(kHeight * kScale), QImage::Format_ARGB32_Premultiplied);
    redraw(*picker, target);
    double t = 0;
    for (auto _ : state) {
        t += 0.01;
        picker->setSaturation(t - int(t));
        picker->setLightness(1 - (t - int(t)));
        // Each move sets the colour again; its hue is the same.
        picker->setHue(0.6);
        redraw(*picker, target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_FieldRedrawWhileDragging)->Unit(benchmark::kMillisecond);

void BM_FieldRedrawForANewHue(benchmark::State& state) {
    auto picker = field();
    QImage target(int(kWidth * kScale), int(kHeight * kScale), QImage::Format_ARGB32_Premultiplied);
    double hue = 0;
    for (auto _ : state) {
        hue += 0.01;
        picker->setHue(hue - int(hue));
        redraw(*picker, target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_FieldRedrawForANewHue)->Unit(benchmark::kMillisecond);

}  // namespace
