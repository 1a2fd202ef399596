#include "documents/model/GuidesSettings.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/EngineGuides.h"

#include <algorithm>
#include <filesystem>

namespace lumigra {

GuidesSettings GuidesSettings::settingsWith(std::optional<std::string> type, double scale, bool hidden) {
    GuidesSettings settings;
    settings.type_ = type ? std::move(*type) : kNoGuides;
    settings.scale_ = scale < 0.5 ? defaultScale() : std::min(scale, 2.0);
    settings.hidden_ = hidden;
    return settings;
}

void GuidesSettings::updateTypeWithFileName(const char* fileName) {
    type_ = fileName && *fileName ? std::filesystem::path(fileName).stem().string() : kNoGuides;
}

std::optional<std::string> GuidesSettings::guidesFileName() const {
    if (type_ == kNoGuides) return std::nullopt;
    return "guides/" + type_ + ".png";
}

void GuidesSettings::applyToCanvas(EngineCanvas* canvas) const {
    if (!canvas || !canvas->guides) return;
    // The guides record is the engine's own; it is changed under the engine lock.
    canvasLocked([&] {
        EngineGuides* guides = canvas->guides;
        guides->scale = static_cast<float>(scale_);
        guides->opacity = 0.3f;
        guides->hidden = hidden_;
        // The overlay's texture is loaded by the canvas's guides drawing once it exists;
        // until then the canvas shows no texture whatever the type.
    });
}

}  // namespace lumigra
