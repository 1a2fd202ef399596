#include "documents/model/GuidesSettings.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/drawstate/CanvasGuides.h"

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
    if (!canvas) return;
    // The canvas's setters load the overlay's texture and recompose the paper.
    const std::optional<std::string> file = guidesFileName();
    canvasSetGuidesTexture(canvas, file ? file->c_str() : nullptr);
    canvasSetGuidesScale(canvas, static_cast<float>(scale_));
    canvasSetGuidesOpacity(canvas, 0.3f);
    canvasSetGuidesHidden(canvas, hidden_);
}

}  // namespace lumigra
