#include "tools/patterns/PatternPreviewRequest.h"

#include "platform/foundation/AppPaths.h"
#include "tools/patterns/CustomPattern.h"
#include "tools/patterns/Pattern.h"
#include "tools/settings/Setting.h"
#include "tools/settings/ToolSettings.h"
#include "ui/foundation/StringUtils.h"

#include <QImage>

namespace lumigra {

using platform::Dictionary;
using platform::Value;

namespace {

// Bumped whenever the way previews are drawn changes: the files drawn the old way are then
// never taken for the new ones.
constexpr int kDrawingVersion = 2;  // 2: flooded by the engine through the preview view

}  // namespace

std::optional<PatternPreviewRequest> PatternPreviewRequest::forPattern(const Pattern& pattern, const ToolSettings* settings) {
    if (!pattern.isInteractive()) return std::nullopt;
    auto source = pattern.sourceImage();
    if (!source || source->isNull()) return std::nullopt;
    // Everything the preview view fills with: without stored settings the pattern's own
    // values, with them every stored value (the view reads them all).
    Dictionary made{{"identifier", Value(pattern.identifier())},
                    {"colored", Value(pattern.isColored())},
                    {"inverted", Value(pattern.inverted())},
                    {"grainMode", Value(int(pattern.grainMode()))},
                    {"opacity", Value(double(pattern.opacity()))},
                    {"scale", Value(double(pattern.scale()))},
                    {"rotation", Value(double(pattern.rotation()))},
                    {"crop", Value(pattern.cropSettings().propertyList())},
                    {"size", Value(kSize)},
                    {"drawing", Value(kDrawingVersion)}};
    if (settings) {
        Dictionary values;
        for (const auto& setting : settings->settings()) values[setting->identifier()] = Value(setting->value());
        made["settings"] = Value(values);
    }
    if (pattern.customPattern()) {
        const QImage& bitmap = source->bitmap();
        const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(bitmap.constBits()), bitmap.sizeInBytes());
        made["pixels"] = Value(std::to_string(qHash(bytes)));
    }
    PatternPreviewRequest request;
    request.key = sha1(compactJSON(Value(made)));
    request.path = std::filesystem::path(platform::AppPaths::cacheDirectory()) / "pattern-previews" / (request.key + ".png");
    return request;
}

}  // namespace lumigra
