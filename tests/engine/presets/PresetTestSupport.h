#pragma once

// A headless canvas that reads presets from text, and a log collector.

#include "engine/presets/EnginePreset.h"
#include "engine/core/EngineTestHost.h"
#include "engine/elements/CapturedLog.h"

#include <string>

namespace lumigra::testing {

class PresetFixture : public CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        canvasResize(canvas, 64, 64);
    }

    // Reads a document under the engine lock with the canvas's context current.
    EnginePreset* read(const std::string& xml)
    {
        return canvasSynchronized(canvas, [&] {
            return presetCreateFromXML(canvas, reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        });
    }

    void release(EnginePreset* preset)
    {
        canvasSynchronized(canvas, [&] { presetRelease(preset); });
    }
};

} // namespace lumigra::testing
