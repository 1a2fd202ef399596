#include "tools/patterns/PatternPreviewRequest.h"

#include "platform/foundation/AppPaths.h"
#include "tools/patterns/CustomPattern.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternIdentifier.h"
#include "tools/settings/ToolSettings.h"
#include "ui/foundation/StringUtils.h"
#include "ui/graphics/ImageUtils.h"

#include <QPainter>

#include <numbers>

namespace lumigra {

using platform::Dictionary;
using platform::Value;

std::optional<PatternPreviewRequest> PatternPreviewRequest::forPattern(const Pattern& pattern, const ToolSettings* settings) {
    if (!pattern.isInteractive()) return std::nullopt;
    auto source = pattern.sourceImage();
    if (!source) return std::nullopt;
    PatternPreviewRequest request;
    request.source = *source;
    request.colored = pattern.isColored();
    request.inverted = pattern.inverted();
    request.scalePercent = pattern.scale();
    request.rotation = pattern.rotation();
    request.crop = pattern.cropSettings();
    if (settings) {
        if (auto v = settings->valueOf("fillScale")) request.scalePercent = float(25 + 175 * *v);
        if (auto v = settings->valueOf("fillRotation")) request.rotation = float(*v * std::numbers::pi / 2);
        if (auto v = settings->valueOf("patternColored")) request.colored = *v != 0;
        if (auto v = settings->valueOf("patternInverted")) request.inverted = *v != 0;
        if (auto v = settings->valueOf("patternCropScale")) request.crop.scale = float(*v);
        if (auto v = settings->valueOf("patternCropHorizontalShift")) request.crop.horizontalShift = float(*v);
        if (auto v = settings->valueOf("patternCropVerticalShift")) request.crop.verticalShift = float(*v);
        if (auto v = settings->valueOf("patternCropBlur")) request.crop.blur = float(*v);
    }
    // What makes the preview, so that any change to it names a new file: the definition,
    // the values above and, for a user's picture, its pixels.
    Dictionary made{{"identifier", Value(pattern.identifier())},
                    {"colored", Value(request.colored)},
                    {"inverted", Value(request.inverted)},
                    {"scale", Value(double(request.scalePercent))},
                    {"rotation", Value(double(request.rotation))},
                    {"crop", Value(request.crop.propertyList())},
                    {"size", Value(kSize)}};
    if (pattern.customPattern()) {
        const QImage& bitmap = source->bitmap();
        const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(bitmap.constBits()), bitmap.sizeInBytes());
        made["pixels"] = Value(std::to_string(qHash(bytes)));
    }
    request.key = sha1(compactJSON(Value(made)));
    request.path = std::filesystem::path(platform::AppPaths::cacheDirectory()) / "pattern-previews" / (request.key + ".png");
    return request;
}

QImage PatternPreviewRequest::render() const {
    QImage out(kSize, kSize, QImage::Format_RGBA8888_Premultiplied);
    out.fill(Qt::transparent);
    platform::Image tile = crop.areDefault() ? source
                                             : ImageUtils::patternImageWithScale(source, crop.scale / 100, crop.horizontalShift / 100,
                                                                                 crop.verticalShift / 100, crop.blur / 100);
    QImage bitmap = tile.bitmap().convertToFormat(QImage::Format_RGBA8888);
    if (bitmap.isNull()) return out;
    if (!colored) {
        // Grey levels are the paint the fill lays: black ink whose opacity follows them.
        for (int y = 0; y < bitmap.height(); ++y) {
            uchar* row = bitmap.scanLine(y);
            for (int x = 0; x < bitmap.width(); ++x, row += 4) {
                const int grey = (row[0] * 11 + row[1] * 16 + row[2] * 5) / 32;
                const int ink = (inverted ? 255 - grey : grey) * row[3] / 255;
                row[0] = row[1] = row[2] = 0;
                row[3] = uchar(ink);
            }
        }
    }
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QBrush brush(bitmap);
    QTransform transform;
    transform.translate(kSize / 2.0, kSize / 2.0);
    transform.rotateRadians(-rotation);
    transform.scale(scalePercent / 100.0 / 2, scalePercent / 100.0 / 2);
    brush.setTransform(transform);
    painter.fillRect(out.rect(), brush);
    return out;
}

}  // namespace lumigra
