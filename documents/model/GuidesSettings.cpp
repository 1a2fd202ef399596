/*
 * Holds a drawing's guide choice, hands it to the engine canvas and paints a preview of it. Types
 * outside the known list are stored as they are but yield neither a file name nor an image, so
 * text from a drawing does not reach a path. Equality and the hash both rest on the rounded scale
 * key.
 */
#include "documents/model/GuidesSettings.h"

#include "engine/drawstate/CanvasGuides.h"
#include "platform/graphics/NamedColors.h"
#include "platform/graphics/ResourceRoot.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

namespace lumigra {

GuidesSettings GuidesSettings::settingsWith(std::optional<std::string> type, double scale, bool hidden) {
    GuidesSettings settings;
    settings.type_ = type ? std::move(*type) : kNoGuides;
    // The two ends differ: 0.4 falls back to 1 instead of rising to 0.5, while 3 is cut to 2.
    settings.scale_ = scale < minimumScale() ? defaultScale() : std::min(scale, maximumScale());
    settings.hidden_ = hidden;
    return settings;
}

void GuidesSettings::updateTypeWithFileName(const char* fileName) {
    // stem() strips the last extension only, so "guides/squares.4lines.xml" gives back
    // "squares.4lines", a known type.
    type_ = fileName && *fileName ? std::filesystem::path(fileName).stem().string() : kNoGuides;
}

const std::vector<std::string>& GuidesSettings::knownTypes() {
    static const std::vector<std::string> types = {"squares", "squares.4lines", "45", "55", "calligraphic"};
    return types;
}

bool GuidesSettings::isKnownType(const std::string& type) {
    const auto& types = knownTypes();
    return std::find(types.begin(), types.end(), type) != types.end();
}

std::optional<std::string> GuidesSettings::guidesFileName() const {
    if (!isKnownType(type_)) return std::nullopt;
    return "guides/" + type_ + ".xml";
}

void GuidesSettings::applyToCanvas(EngineCanvas* canvas) const {
    if (!canvas) return;
    const auto file = guidesFileName();
    // Without a file the texture is set to null, and the scale, opacity and hidden flag are still
    // passed on.
    canvasSetGuidesTexture(canvas, file ? file->c_str() : nullptr);
    canvasSetGuidesScale(canvas, static_cast<float>(scale_));
    canvasSetGuidesOpacity(canvas, static_cast<float>(defaultOpacity()));
    canvasSetGuidesHidden(canvas, hidden_);
}

std::optional<QImage> GuidesSettings::layerImageWithSize(int width, int height) const {
    if (!isKnownType(type_) || width <= 0 || height <= 0) return std::nullopt;
    // The preview's own image of the pattern: the overlay's tile is too faint to read on
    // a panel row.
    const QImage tile((platform::graphicsResourceRoot() / "assets/guides" / ("guides." + type_ + ".png")).string().c_str());
    if (tile.isNull()) return std::nullopt;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The tiling is centred: the pattern starts half a leftover tile in.
    QBrush pattern(tile);
    // A width of 250 with a 100-pixel tile leaves 50, so the pattern shifts by 25 and both edges
    // show a quarter tile.
    pattern.setTransform(QTransform::fromTranslate(std::fmod(double(width), tile.width()) / 2,
                                                   std::fmod(double(height), tile.height()) / 2));
    painter.fillRect(QRectF(0, 0, width, height), pattern);
    // Source-in keeps the lines' coverage and gives them the guides colour.
    const platform::Color tint = platform::namedColor("options.guides").value_or(platform::Color::rgb(0.18, 0.44, 0.89));
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(0, 0, width, height), tint.withAlpha(layerOpacity()).toQColor());
    // The painter is still in scope at the return, so painting is ended before the image is handed
    // out.
    painter.end();
    return image;
}

long long GuidesSettings::scaleKey() const {
    // A scale of 1 gives 100000, and so does 1.000004, while 1.00002 gives 100002.
    return std::llround(static_cast<double>(static_cast<float>(scale_)) / 0.00001);
}

std::size_t GuidesSettings::hash() const {
    // The hidden flag stays out, as in operator==; adding it would let equal settings hash
    // differently.
    return std::hash<std::string>{}(type_) * 31 + std::hash<long long>{}(scaleKey());
}

}  // namespace lumigra
