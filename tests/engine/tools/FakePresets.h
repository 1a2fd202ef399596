/*
 * Replaces the engine's table of preset functions with one backed by a map of named fakes, and
 * puts the old table back on destruction. The callbacks capture nothing and find the map through
 * one static pointer, so only one instance may be alive at a time. A test adds its presets before
 * the engine loads them by path.
 */
#pragma once

// Stand-in tool presets: loaded by name, reference-counted, with a wet flag and a drawn
// area, served to the engine through the preset access table for the test's duration.

#include "engine/tools/PresetAccess.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace lumigra::testing {

struct FakePreset {
    std::string name;
    int references = 0;
    int32_t wet = 0;
    float dirtyRect[4] = {0, 0, -1, -1};
};

class FakePresets {
public:
    FakePresets() : saved_(presetAccess()) {
        current() = this;
        PresetAccess access;
        // An unknown path gives null; a found preset gains a reference, which the caller has to
        // release.
        access.load = [](EngineCanvas*, const char* path) -> EnginePreset* {
            auto found = current()->presets.find(path);
            if (found == current()->presets.end()) return nullptr;
            ++found->second->references;
            return as(found->second.get());
        };
        access.retain = [](EnginePreset* p) { ++of(p)->references; };
        // Reaching zero deletes nothing, so a test can still read the count.
        access.release = [](EnginePreset* p) { --of(p)->references; };
        access.wet = [](EnginePreset* p) { return of(p)->wet; };
        access.getDirtyRect = [](EnginePreset* p, float rect[4]) { std::memcpy(rect, of(p)->dirtyRect, 4 * sizeof(float)); };
        access.setDirtyRect = [](EnginePreset* p, const float rect[4]) {
            std::memcpy(of(p)->dirtyRect, rect, 4 * sizeof(float));
        };
        installPresetAccess(access);
    }
    ~FakePresets() {
        // Restored first, so no callback can meet the cleared pointer.
        installPresetAccess(saved_);
        current() = nullptr;
    }

    FakePreset& add(const std::string& name, int32_t wet = 0) {
        // Adding a name again destroys the earlier preset and leaves pointers to it dangling.
        auto& slot = presets[name];
        slot = std::make_unique<FakePreset>();
        slot->name = name;
        slot->wet = wet;
        return *slot;
    }

    static EnginePreset* as(FakePreset* preset) { return reinterpret_cast<EnginePreset*>(preset); }
    static FakePreset* of(EnginePreset* preset) { return reinterpret_cast<FakePreset*>(preset); }

    std::map<std::string, std::unique_ptr<FakePreset>> presets;

private:
    static FakePresets*& current() {
        static FakePresets* instance = nullptr;
        return instance;
    }
    PresetAccess saved_;
};

}  // namespace lumigra::testing
