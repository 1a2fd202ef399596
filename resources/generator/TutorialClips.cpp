// The pictures and sound of the tutorial clips: for each tutorial, a short drawing that
// builds up stroke by stroke on warm paper, one PNG per frame, and a soft pencil-on-paper
// rustle as long as the clip. The build encodes each folder into "tutorials/<id>.mp4"
// with FFmpeg; the app ships them as the records of its own community store.
#include "resources/generator/Generators.h"
#include "resources/generator/PngWriter.h"
#include "resources/generator/Random.h"
#include "resources/generator/SoundSynthesis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace lumigra::generator {

namespace {

struct Point {
    double x, y;
};
struct Stroke {
    std::vector<Point> points;
    float colour[3];
    double width;
    bool varyingWidth = false;  // a pressure stroke: thin at its ends, full in the middle
};
struct Clip {
    const char* identifier;
    std::vector<Stroke> strokes;  // drawn in order over the clip
};

std::vector<Point> curve(int count, const std::function<Point(double)>& at) {
    std::vector<Point> points;
    for (int i = 0; i <= count; ++i) points.push_back(at(double(i) / count));
    return points;
}

std::vector<Clip> clips() {
    const double w = kTutorialClipWidth, h = kTutorialClipHeight;
    std::vector<Clip> list;
    // A first drawing: a hill, a sun and a wavy line under them.
    list.push_back({"first-drawing",
                    {{curve(40, [&](double t) { return Point{20 + t * (w - 40), h * 0.7 - std::sin(t * kPi) * h * 0.3}; }),
                      {0.20f, 0.45f, 0.25f}, 6},
                     {curve(48, [&](double t) { return Point{w * 0.75 + 28 * std::cos(t * 2 * kPi), h * 0.25 + 28 * std::sin(t * 2 * kPi)}; }),
                      {0.95f, 0.65f, 0.10f}, 5},
                     {curve(40, [&](double t) { return Point{20 + t * (w - 40), h * 0.85 + 6 * std::sin(t * 6 * kPi)}; }),
                      {0.25f, 0.40f, 0.85f}, 4}}});
    // Layers: three overlapping blocks of colour.
    auto block = [&](double x, double y, float r, float g, float b) {
        std::vector<Point> points;
        for (int row = 0; row < 6; ++row) {
            points.push_back({x, y + row * 12});
            points.push_back({x + 110, y + row * 12});
        }
        return Stroke{points, {r, g, b}, 13};
    };
    list.push_back({"layers", {block(30, 40, 0.85f, 0.30f, 0.30f), block(100, 80, 0.30f, 0.60f, 0.85f), block(170, 120, 0.95f, 0.80f, 0.25f)}});
    // Rulers: straight lines, a grid drawn along a ruler.
    std::vector<Stroke> lines;
    for (int i = 0; i < 4; ++i) lines.push_back({{{40, 40.0 + i * 50}, {w - 40, 40.0 + i * 50}}, {0.15f, 0.15f, 0.20f}, 3});
    for (int i = 0; i < 4; ++i) lines.push_back({{{60.0 + i * 70, 30}, {60.0 + i * 70, h - 30}}, {0.15f, 0.15f, 0.20f}, 3});
    list.push_back({"rulers", lines});
    // The pen: strokes whose width follows the pressure.
    std::vector<Stroke> pen;
    for (int i = 0; i < 3; ++i)
        pen.push_back({curve(40, [&, i](double t) { return Point{30 + t * (w - 60), 60.0 + i * 60 + 18 * std::sin(t * 3 * kPi)}; }),
                       {0.10f, 0.10f, 0.12f}, 12, true});
    list.push_back({"stylus", pen});
    return list;
}

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Stamps round dabs along the stroke up to `fraction` of its length, with soft edges.
void paint(Raster& canvas, const Stroke& stroke, double fraction) {
    double length = 0;
    for (size_t i = 1; i < stroke.points.size(); ++i) length += distance(stroke.points[i - 1], stroke.points[i]);
    const double end = length * std::clamp(fraction, 0.0, 1.0);
    double travelled = 0;
    for (size_t i = 1; i < stroke.points.size() && travelled < end; ++i) {
        const Point a = stroke.points[i - 1], b = stroke.points[i];
        const double segment = distance(a, b);
        for (double s = 0; s <= segment && travelled + s <= end; s += 0.75) {
            const double t = segment > 0 ? s / segment : 0, along = (travelled + s) / std::max(length, 1.0);
            const Point p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            const double radius = stroke.width / 2 * (stroke.varyingWidth ? 0.25 + 0.75 * std::sin(along * kPi) : 1.0);
            for (int y = int(p.y - radius - 2); y <= int(p.y + radius + 2); ++y)
                for (int x = int(p.x - radius - 2); x <= int(p.x + radius + 2); ++x) {
                    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) continue;
                    const double cover = std::clamp(radius + 0.5 - std::hypot(x + 0.5 - p.x, y + 0.5 - p.y), 0.0, 1.0);
                    if (cover <= 0) continue;
                    for (int c = 0; c < 3; ++c) {
                        float& v = canvas.at(x, y, c);
                        // Dabs cover rather than add up, so overlaps keep the colour.
                        v = mixValue(v, stroke.colour[c], float(cover));
                    }
                }
        }
        travelled += segment;
    }
}

Raster frame(const Clip& clip, double progress) {
    Raster canvas(kTutorialClipWidth, kTutorialClipHeight, 3);
    const float paper[3] = {0.98f, 0.96f, 0.92f};
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            for (int c = 0; c < 3; ++c) canvas.at(x, y, c) = paper[c];
    // Each stroke takes an equal share of the clip; the first one is already begun.
    const double n = double(clip.strokes.size()), shown = 0.15 + progress * (n - 0.15);
    for (size_t i = 0; i < clip.strokes.size(); ++i) paint(canvas, clip.strokes[i], shown - double(i));
    return canvas;
}

std::vector<double> rustle(double seconds, std::uint64_t seed) {
    Random random(seed);
    Biquad low = Biquad::highPass(900), high = Biquad::lowPass(5000);
    std::vector<double> samples(size_t(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / kRate;
        // A stroke's worth of sound every half second, fading in and out.
        const double envelope = 0.5 - 0.5 * std::cos(2 * kPi * t * 2);
        samples[i] = high(low(random.uniform(-1, 1))) * envelope * 0.6;
    }
    return samples;
}

}  // namespace

void generateTutorialClipSources(const std::filesystem::path& folder) {
    std::uint64_t seed = 0x7475746f;
    for (const auto& clip : clips()) {
        const auto dir = folder / clip.identifier;
        for (int i = 0; i < kTutorialClipFrames; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%03d.png", i);
            writePng(dir / name, frame(clip, double(i) / (kTutorialClipFrames - 1)));
        }
        writeAiff(dir / "sound.aiff", rustle(double(kTutorialClipFrames) / kTutorialClipFrameRate, seed++));
    }
}

}  // namespace lumigra::generator
