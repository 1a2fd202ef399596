// Every built-in preset read by the engine's own reader: it loads with no warning, and a
// drawing tool's size and opacity sliders read back what they were set to.
#include "engine/core/EngineTestHost.h"
#include "engine/elements/CapturedLog.h"
#include "engine/presets/EnginePreset.h"
#include "engine/presets/PresetSettings.h"
#include "support/BuiltInResources.h"

#include <gtest/gtest.h>

using namespace resources_test;

namespace {

class BuiltInPresetLoading : public lumigra::testing::CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        canvasResize(canvas, 64, 64);
    }
    EnginePreset* load(const std::string& name) {
        return canvasSynchronized(canvas, [&] { return presetLoad(canvas, name.c_str()); });
    }
    void release(EnginePreset* preset) {
        canvasSynchronized(canvas, [&] { presetRelease(preset); });
    }
};

}  // namespace

TEST_F(BuiltInPresetLoading, EveryPresetLoadsWithoutAWarning) {
    for (const auto& name : resourcesIn("xmls", ".xml")) {
        lumigra::testing::CapturedLog log;
        EnginePreset* preset = load(name);
        ASSERT_NE(preset, nullptr) << name;
        for (const auto& line : log.lines()) ADD_FAILURE() << name << ": " << line;
        EXPECT_NE(canvasSynchronized(canvas, [&] { return presetGetTipName(preset); }), nullptr) << name;
        release(preset);
    }
}

TEST_F(BuiltInPresetLoading, SizeAndOpacitySlidersReadBackWhatTheySet) {
    for (const auto& name : resourcesIn("xmls", ".xml")) {
        EnginePreset* preset = load(name);
        ASSERT_NE(preset, nullptr) << name;
        if (canvasSynchronized(canvas, [&] { return presetGetSelectionMode(preset); }) == 0) {
            // The smudge keeps its width in whole pixels, so its size reads back within a pixel
            // of its range (about 0.01); everything else reads back exactly.
            for (const float value : {0.2f, 0.75f}) {
                canvasSynchronized(canvas, [&] {
                    presetSetSize(preset, value);
                    presetSetOpacity(preset, value);
                });
                EXPECT_NEAR(canvasSynchronized(canvas, [&] { return presetGetSize(preset); }), value, 0.015) << name;
                EXPECT_NEAR(canvasSynchronized(canvas, [&] { return presetGetOpacity(preset); }), value, 1e-3) << name;
            }
        }
        release(preset);
    }
}
