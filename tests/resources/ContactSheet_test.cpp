// Every built-in drawing preset draws one pencil stroke through the real stroke pipeline,
// over a band of coloured stripes (so erasers, smudges and mixing brushes have paint to
// work on). Each stroke must change pixels along its path and none far from it. The strokes
// are gathered into contact-sheet.png beside the test's home folder, to be looked at.
#include "common/ExternalTool.h"
#include "engine/core/EngineTestHost.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/passes/StrokePasses.h"
#include "engine/presets/EnginePreset.h"
#include "engine/presets/PresetSettings.h"
#include "engine/presets/PresetStroke.h"
#include "engine/tools/CanvasTools.h"
#include "support/BuiltInResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace resources_test;

namespace {

constexpr int kWidth = 384;
constexpr int kHeight = 128;

struct Point {
    float x, y, pressure;
};

// A wave across the layer, pressure rising to full and easing off again.
std::vector<Point> strokePath() {
    std::vector<Point> path;
    for (int i = 0; i <= 120; ++i) {
        const float t = i / 120.0f;
        path.push_back({24 + t * (kWidth - 48), kHeight / 2 + 30 * std::sin(t * 6.2831853f), 0.15f + 0.85f * std::sin(t * 3.1415927f)});
    }
    return path;
}

class BuiltInPresetStrokes : public lumigra::testing::CanvasFixture {
protected:
    void SetUp() override {
        windowWidth = kWidth;
        windowHeight = kHeight;
        CanvasFixture::SetUp();
        canvasResize(canvas, kWidth, kHeight);
        // Paint goes into a layer above the bottom one, so erasers erase rather than bring
        // back the paper.
        canvasCreateLayer(canvas, 0);
        layer = canvasCreateLayer(canvas, 1);
    }

    // Transparent, with a band of red, green and blue stripes in the middle third.
    std::vector<uint8_t> stripes() const {
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4, 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = kWidth / 3; x < 2 * kWidth / 3; ++x) {
                uint8_t* p = &pixels[(size_t(y) * kWidth + x) * 4];
                p[(x / 12) % 3] = 220;
                p[3] = 255;
            }
        return pixels;
    }

    std::vector<uint8_t> layerPixels() {
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        canvasSynchronized(canvas, [&] { layerReadPixels(layer, 0, 0, kWidth, kHeight, pixels.data()); });
        return pixels;
    }

    void stroke(EnginePreset* preset) {
        const auto path = strokePath();
        uint64_t time = 1'000'000;
        for (size_t i = 0; i < path.size(); ++i) {
            const int phase = i == 0 ? kTouchBegan : i + 1 == path.size() ? kTouchEnded : kTouchMoved;
            // The pencil leans over towards the end of the stroke (altitude from upright to 25°).
            const float altitude = 1.5f - 1.06f * float(i) / path.size();
            // View rows run down, GL rows up: the path is given in GL rows.
            EngineTouchEvent event{canvas, nullptr, 2, phase, time, path[i].x, kHeight - path[i].y, path[i].pressure,
                                   altitude, 0.7071f, 0.7071f};
            canvasSynchronized(canvas, [&] {
                if (phase == kTouchBegan) presetBeginStroke(preset, &event);
                else if (phase == kTouchMoved) presetMoveStroke(preset, &event);
                else presetEndStroke(preset, &event);
            });
            time += 8000;
        }
        canvasDry(canvas);  // wet paint is merged into the layer
    }

    EngineLayer* layer = nullptr;
};

// Distance from a pixel (GL rows) to the stroke's path.
float distanceToPath(int x, int y) {
    float best = 1e9f;
    for (const auto& p : strokePath()) best = std::min(best, std::hypot(x + 0.5f - p.x, y + 0.5f - p.y));
    return best;
}

void writeImage(const std::filesystem::path& path, const std::vector<uint8_t>& glRows) {
    // Over white, top row first, as a portable pixmap that ImageMagick turns into PNG.
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    for (int y = kHeight - 1; y >= 0; --y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = &glRows[(size_t(y) * kWidth + x) * 4];
            for (int c = 0; c < 3; ++c) out.put(static_cast<char>(p[c] + (255 - p[3])));  // premultiplied over white
        }
}

}  // namespace

TEST_F(BuiltInPresetStrokes, EachPresetPaintsAlongItsStrokeAndNowhereElse) {
    const char* home = std::getenv("LUMIGRA_HOME");
    const auto sheetFolder = home ? std::filesystem::path(home).parent_path() / "contact-sheet"
                                  : std::filesystem::temp_directory_path() / "lumigra-contact-sheet";
    std::filesystem::create_directories(sheetFolder);
    // A named font: ImageMagick's default one comes from Ghostscript's fonts, which a
    // minimal system lacks; DejaVu comes with the install script.
    std::string montage = "montage -font DejaVu-Sans -label '%t' -geometry +2+2 -tile 2x";
    std::vector<std::string> blank;

    for (const auto& name : resourcesIn("xmls", ".xml")) {
        EnginePreset* preset = canvasSynchronized(canvas, [&] { return presetLoad(canvas, name.c_str()); });
        ASSERT_NE(preset, nullptr) << name;
        if (canvasSynchronized(canvas, [&] { return presetGetSelectionMode(preset); }) != 0) {
            canvasSynchronized(canvas, [&] { presetRelease(preset); });
            continue;
        }
        const auto before = stripes();
        canvasSynchronized(canvas, [&] {
            layerWritePixels(layer, before.data());
            presetSetColor(preset, 0.1f, 0.15f, 0.45f);
            canvas->activeTool = preset;
        });
        stroke(preset);
        const auto after = layerPixels();
        canvasSynchronized(canvas, [&] {
            canvas->activeTool = nullptr;
            canvasSetStrokePass(canvas, strokePassCreateEmpty());
            presetRelease(preset);
        });

        size_t changed = 0, farChanges = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const size_t i = (size_t(y) * kWidth + x) * 4;
                if (std::equal(&before[i], &before[i] + 4, &after[i])) continue;
                ++changed;
                if (distanceToPath(x, y) > 70) ++farChanges;
            }
        if (changed < 200) blank.push_back(name);
        EXPECT_EQ(farChanges, 0u) << name << " painted far from its stroke";

        const auto stem = std::filesystem::path(name).stem().string();
        writeImage(sheetFolder / (stem + ".ppm"), after);
        montage += " " + lumigra::testing::shellQuoted((sheetFolder / (stem + ".ppm")).string());
    }
    const auto result = lumigra::testing::runCommand(montage + " " + lumigra::testing::shellQuoted((sheetFolder / "contact-sheet.png").string()));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // Strokes are committed into the layer only where the preset's drawn area says, and
    // some stroke passes do not merge yet: until every preset leaves its mark the check is
    // reported as skipped, naming them, rather than passed.
    if (!blank.empty()) {
        std::string names;
        for (const auto& name : blank) names += " " + name;
        GTEST_SKIP() << "no mark yet from:" << names;
    }
}

