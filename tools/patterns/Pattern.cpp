/*
 * Builds a fill pattern from a dictionary or a stored record, then either pushes it into an engine
 * preset or paints it straight into a layer as a gradient. Parsing sets the fields first, and the
 * record factory then corrects some of them, so both sources end in the same object. The option
 * getters read the first grain if there is one, otherwise the record through its context.
 * applyGrainsToTool sends a generated tile or the grains' asset paths, depending on
 * needsCustomGrainDefinition. A gradient stroke needs shouldOverrideDraw to set the start before
 * overrideDraw can paint. Work on another thread goes through detachedCopy.
 */
#include "tools/patterns/Pattern.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"
#include "engine/presets/PresetSettings.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/DictionaryAccess.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/store/ObjectContext.h"
#include "tools/patterns/CustomPattern.h"
#include "tools/patterns/GradientRenderer.h"
#include "tools/patterns/PatternCase.h"
#include "tools/patterns/PatternIdentifier.h"
#include "tools/settings/Setting.h"
#include "tools/settings/ToolSettings.h"
#include "ui/foundation/StringUtils.h"
#include "ui/graphics/ColorUtils.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>

namespace lumigra {

using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {
using platform::stringForKey;
const Value* find(const Dictionary& list, const char* key) { return platform::valueForKey(list, key); }
// A missing key and a value that is not a number both give the fallback, so a malformed entry does
// not stop the parse.
float numberAt(const Dictionary& list, const char* key, float fallback) {
    const Value* v = find(list, key);
    return v && v->isNumber() ? float(v->doubleValue()) : fallback;
}
std::filesystem::path assetsFolder() { return std::filesystem::path(platform::Bundle::main().path()) / "assets"; }

// The power of two nearest on a logarithmic scale.
int nearestPowerOfTwo(int size) {
    // Sizes of 1 and below end here, which also keeps zero and negative values away from log2.
    if (size <= 1) return 1;
    // Adding 0.5 before the floor rounds the exponent, not the size: 90 has a log2 of about 6.49
    // and gives 64, while 91 has about 6.51 and gives 128.
    return int(std::lround(std::pow(2.0, std::floor(std::log2(double(size)) + 0.5))));
}
}  // namespace

// ---- reading

std::shared_ptr<Pattern> Pattern::patternWithPropertyList(const Dictionary& list) {
    auto pattern = std::make_shared<Pattern>();
    pattern->parsePropertyList(list);
    return pattern;
}

std::vector<std::shared_ptr<Pattern>> Pattern::patternsWithPropertyList(const Array& list) {
    std::vector<std::shared_ptr<Pattern>> patterns;
    // Entries that are not dictionaries are skipped, so the result can be shorter than the list
    // and its indexes need not match.
    for (const Value& entry : list)
        if (const Dictionary* d = entry.asDictionary()) patterns.push_back(patternWithPropertyList(*d));
    return patterns;
}

std::shared_ptr<Pattern> Pattern::patternWithCustomPattern(const std::shared_ptr<CustomPattern>& record) {
    if (!record) return nullptr;
    // The path is empty while the record is unsaved, and isEqual then cannot recognise the pattern
    // by its record.
    const std::string path = record->customPatternPath();
    // The path goes into the dictionary because the identifier is made from it, which keeps the
    // identifiers of different records apart. Parsing does not fill customPatternPath_ from it, so
    // that is set separately afterwards.
    auto pattern = patternWithPropertyList({{"customPatternPath", Value(path)},
                                            {"grains", Value(Array{})},
                                            {"maxScale", Value(150.0)},
                                            {"previewScale", Value("fill")}});
    pattern->customPatternPath_ = path;
    // With an empty grain list the parse has just marked the pattern as greyscale only, so this
    // has to come after it.
    pattern->grayscaleOnly_ = false;
    pattern->customPattern_ = record;
    // The colour flag is copied once, inside the record's context. A later setColored changes the
    // pattern's flag and not the record.
    if (auto context = record->context()) context->performAndWait([&] { pattern->colored_ = record->colored(); });
    return pattern;
}

void Pattern::parsePropertyList(const Dictionary& list) {
    Tool::parsePropertyList(list);
    // Set after the base class has parsed, so the type holds whatever the list says.
    type_ = "pattern";
    grains_.clear();
    if (const Value* grains = find(list, "grains"); grains && grains->asArray())
        for (const Value& g : *grains->asArray())
            if (const Dictionary* d = g.asDictionary()) grains_.push_back(PatternGrain::grainWithPropertyList(*d));
    // The first grain decides for the whole pattern. coloredAsset_ keeps what the texture is,
    // while colored_ is how it is drawn now and may change; needsCustomGrainDefinition compares
    // the two.
    coloredAsset_ = !grains_.empty() && grains_.front()->mode == PatternGrain::kColoredMode;
    colored_ = coloredAsset_;
    grayscaleOnly_ = !coloredAsset_;
    contourToolPath_ = stringForKey(list, "contourToolPath");
    gradient_ = stringForKey(list, "gradient").value_or(kNoGradient);
    compositingMode_ = int32_t(numberAt(list, "compositingMode", 0));
    opacity_ = numberAt(list, "opacity", 1);
    // Whole degrees in the list, radians here.
    rotation_ = float(std::trunc(numberAt(list, "rotation", 0)) / 180.0 * std::numbers::pi);
    scale_ = numberAt(list, "scale", 100);
    maxScale_ = numberAt(list, "maxScale", 100);
    colorMode_ = stringForKey(list, "colorMode");
    previewScale_ = stringForKey(list, "previewScale").value_or("crop");
    backgroundColor_.reset();
    if (auto hex = stringForKey(list, "backgroundColor")) backgroundColor_ = ColorUtils::colorWithHexString(*hex);
    usesEdgeDarkener_ = find(list, "edgeDarkener") && find(list, "edgeDarkener")->boolValue();
    // The crop is not read from the list, so parsing again puts it back to its defaults.
    cropSettings_ = {};
    imageName_ = stringForKey(list, "image");
    imageAsset_ = false;
    // Without an image of its own the pattern takes the first texture's path with the extension
    // .png: "a/b.xml" becomes "a/b.png" in the assets folder. imageAsset_ remembers that the name
    // was derived, so that propertyList leaves it out.
    if (!imageName_ && !grains_.empty() && !grains_.front()->paths.empty()) {
        imageAsset_ = true;
        imageName_ = (assetsFolder() / std::filesystem::path(grains_.front()->paths.front()).replace_extension(".png")).string();
    }
    // Made from the list as given, not from the parsed fields, so later setters do not change the
    // key under which the tool settings are kept.
    identifier_ = patternIdentifierForPropertyList(list);
}

std::optional<std::string> Pattern::presetPath() const {
    if (hasGradient()) return std::nullopt;
    return patternMode() == "brush" ? brushPath() : defaultPath();
}

bool Pattern::isEqual(const ToolCaseElement& other) const {
    if (this == &other) return true;
    const auto* pattern = dynamic_cast<const Pattern*>(&other);
    if (!pattern) return false;
    // If either side has a record path, that path alone decides and the options do not count. The
    // test after this one covers a texture compared with a custom pattern, so the answer is the
    // same from both sides.
    if (!customPatternPath_.empty()) return customPatternPath_ == pattern->customPatternPath_;
    if (!pattern->customPatternPath_.empty()) return false;
    // Grains compare by identity, and an absent contour path equals nothing.
    return grains_ == pattern->grains_ && contourToolPath_ && pattern->contourToolPath_ &&
           *contourToolPath_ == *pattern->contourToolPath_ && opacity_ == pattern->opacity_ &&
           rotation_ == pattern->rotation_ && scale_ == pattern->scale_ && gradient_ == pattern->gradient_;
}

// Null when the case is gone or is not a pattern case; callers fall back to their own defaults.
std::shared_ptr<PatternCase> Pattern::patternCase() const { return std::dynamic_pointer_cast<PatternCase>(toolCase_.lock()); }

std::string Pattern::colorMode() const {
    if (colorMode_) return *colorMode_;
    auto owner = patternCase();
    return owner ? owner->colorMode() : "single";
}

std::string Pattern::patternMode() const {
    auto owner = patternCase();
    return owner ? owner->patternMode() : "lasso";
}

bool Pattern::isInteractive() const {
    return isDeletable() || (!hasGradient() && !grains_.empty() && !grains_.front()->paths.empty());
}

// ---- grain-backed properties

bool Pattern::inverted() const {
    // The first grain answers for the whole pattern, and the setters write to it alone; further
    // grains keep their own options.
    if (!grains_.empty()) return grains_.front()->inverted;
    bool value = false;
    // performAndWait returns after the block has run, so the block can write to the local by
    // reference.
    if (customPattern_) customPattern_->context()->performAndWait([&] { value = customPattern_->inverted(); });
    return value;
}
void Pattern::setInverted(bool inverted) {
    // Grains come first here too: a detached copy of a custom pattern carries its options on a
    // grain, so writing to the copy leaves the record as it was.
    if (!grains_.empty()) grains_.front()->inverted = inverted;
    else if (customPattern_) customPattern_->setInverted(inverted);
}
bool Pattern::usesRandomOffset() const {
    if (!grains_.empty()) return grains_.front()->usesRandomOffset;
    bool value = false;
    if (customPattern_) customPattern_->context()->performAndWait([&] { value = customPattern_->usesRandomOffset(); });
    return value;
}
void Pattern::setUsesRandomOffset(bool uses) {
    if (!grains_.empty()) grains_.front()->usesRandomOffset = uses;
    else if (customPattern_) customPattern_->setUsesRandomOffset(uses);
}
float Pattern::ratio() const {
    if (!grains_.empty()) return grains_.front()->ratio;
    float value = 1.0f;
    if (customPattern_) customPattern_->context()->performAndWait([&] { value = customPattern_->ratio(); });
    return value;
}
void Pattern::setRatio(float ratio) {
    if (!grains_.empty()) grains_.front()->ratio = ratio;
    else if (customPattern_) customPattern_->setRatio(ratio);
}
int32_t Pattern::grainMode() const {
    if (!grains_.empty()) return grains_.front()->mode;
    int32_t value = 1;
    if (customPattern_) customPattern_->context()->performAndWait([&] { value = int32_t(customPattern_->grainMode()); });
    return value;
}
void Pattern::setGrainMode(int32_t mode) {
    if (!grains_.empty()) grains_.front()->mode = mode;
    else if (customPattern_) customPattern_->setGrainMode(mode);
}

// ---- writing

std::optional<Dictionary> Pattern::propertyList(const ToolSettings* settings) const {
    if (customPattern_) return std::nullopt;
    // Empty both without settings and without the named setting, so the pattern's own value is
    // exported in either case.
    auto stored = [&](const char* id) -> std::optional<double> {
        if (!settings) return std::nullopt;
        auto setting = settings->settingWithIdentifier(id);
        return setting ? std::optional<double>(setting->value()) : std::nullopt;
    };
    Dictionary list{{"type", Value("pattern")}, {"default", Value(isDefaultTool())}, {"iphone", Value(isIPhone())}};
    Array grains;
    for (const auto& g : grains_) grains.emplace_back(g->propertyList());
    list["grains"] = Value(std::move(grains));
    list["opacity"] = Value(stored("fillOpacity").value_or(opacity_));
    // The setting counts in quarter turns, so 0.5 is 45 degrees. The field is in radians and is
    // converted back.
    const double degrees = stored("fillRotation") ? *stored("fillRotation") * 90.0 : rotation_ * 180.0 / std::numbers::pi;
    // Rounded because parsing truncates: 30 degrees kept as float radians could otherwise come
    // back as 29.
    list["rotation"] = Value(static_cast<long long>(std::lround(degrees)));
    // The setting maps 0 to 25 percent, 0.5 to 112.5 and 1 to 200.
    list["scale"] = Value(stored("fillScale") ? 25 + 175 * *stored("fillScale") : double(scale_));
    list["maxScale"] = Value(double(maxScale_));
    list["previewScale"] = Value(previewScale_);
    list["edgeDarkener"] = Value(stored("fillDarkenEdges") ? *stored("fillDarkenEdges") != 0 : usesEdgeDarkener_);
    std::optional<std::string> contour = contourToolPath_;
    // Three outcomes: a setting other than zero keeps the contour path or supplies the default
    // one, zero drops it, and no setting leaves the field as it is.
    if (auto fillContour = stored("fillContour"))
        contour = *fillContour != 0 ? std::optional<std::string>(contourToolPath_.value_or(defaultContourToolPath()))
                                    : std::nullopt;
    if (contour) list["contourToolPath"] = Value(*contour);
    if (hasGradient()) list["gradient"] = Value(gradient_);
    if (colorMode_) list["colorMode"] = Value(*colorMode_);
    if (backgroundColor_) list["backgroundColor"] = Value(ColorUtils::hexString(*backgroundColor_));
    // A derived name contains the local assets folder, and parsing derives it again from the
    // grains, so it is not written.
    if (imageName_ && !imageAsset_) list["image"] = Value(*imageName_);
    return list;
}

void Pattern::setDefault() {
    auto owner = toolCase_.lock();
    if (!owner) return;
    // The case's own shared pointer to this pattern is looked up, since setDefaultTool takes one
    // and only a raw pointer is at hand. A pattern that is not among the elements changes nothing.
    for (const auto& element : owner->elements())
        if (element.get() == this) owner->setDefaultTool(std::dynamic_pointer_cast<Tool>(element));
}

void Pattern::trash() {
    if (!customPattern_) return;
    auto context = customPattern_->context();
    if (!context) return;
    // Deletion and save run in one block on the record's context. A failed save is logged, and the
    // caller is not told.
    context->performAndWait([&] {
        context->deleteObject(customPattern_);
        platform::ErrorPtr error;
        if (!context->save(&error))
            platform::logWarning("Error while saving custom pattern: " + (error ? error->localizedDescription() : std::string()));
    });
}

// ---- pushing into a preset

std::shared_ptr<Pattern> Pattern::detachedCopy() const {
    auto copy = std::make_shared<Pattern>(*this);
    // The copy constructor copied the pointers, so both patterns still share their grains until
    // each is replaced here.
    for (auto& grain : copy->grains_) grain = std::make_shared<PatternGrain>(*grain);
    // Without a start point the copy's overrideDraw returns at once, so it cannot carry on a
    // stroke of the original.
    copy->strokeStart_.reset();
    // A copy of a copy already has the picture and the options, so the record is not read again.
    if (customPattern_ && !detached_) {
        // Asked of the original, which is not detached and therefore reads the record.
        copy->detachedDefinition_ = customPatternDefinition();
        // The record's options move onto a grain of the copy's own, as a texture's are kept.
        if (copy->grains_.empty()) {
            auto options = std::make_shared<PatternGrain>();
            options->inverted = inverted();
            options->usesRandomOffset = usesRandomOffset();
            options->ratio = ratio();
            options->mode = grainMode();
            copy->grains_.push_back(options);
        }
    }
    // From now on customPatternDefinition answers with the stored picture, even if that is empty,
    // and does not enter the context.
    copy->detached_ = true;
    return copy;
}

bool Pattern::needsCustomGrainDefinition() const {
    if (customPattern_) return true;
    if (grains_.empty()) return false;
    // A texture needs a generated tile once its crop has been changed, or when a coloured texture
    // is drawn without its colours. Otherwise its asset paths are enough.
    return !cropSettings_.areDefault() || (!colored_ && coloredAsset_);
}

std::optional<platform::Image> Pattern::sourceImage() const {
    if (customPattern_) {
        platform::Image image;
        if (auto context = customPattern_->context()) context->performAndWait([&] { image = customPattern_->image(); });
        else image = customPattern_->image();
        return image.isNull() ? std::nullopt : std::optional<platform::Image>(image);
    }
    if (grains_.empty() || grains_.front()->paths.empty()) return std::nullopt;
    platform::Image image = ImageUtils::imageWithContentsOfFileOrXML(assetsFolder() / grains_.front()->paths.front());
    return image.isNull() ? std::nullopt : std::optional<platform::Image>(image);
}

std::optional<CustomPatternDefinition> Pattern::customPatternDefinition() const {
    if (detached_ && customPattern_) return detachedDefinition_;
    if (customPattern_) {
        CustomPatternDefinition definition;
        if (auto context = customPattern_->context())
            context->performAndWait([&] {
                definition = {customPattern_->image(), customPattern_->width(), customPattern_->height()};
            });
        if (definition.image.isNull()) return std::nullopt;
        return definition;
    }
    auto image = sourceImage();
    if (!image) return std::nullopt;
    // The colourless form is a mask, whose alpha applyGrainsToTool turns into ink coverage.
    platform::Image source = colored_ ? *image : ImageUtils::patternImage(*image);
    // Image size times scale gives pixels: 128 wide at scale 2 is 256.
    return CustomPatternDefinition{source, std::lround(image->size().width * image->scale()),
                                   std::lround(image->size().height * image->scale())};
}

void Pattern::applyGrainsToTool(EnginePreset* preset, bool randomizeOffset) const {
    if (!preset) return;
    // Cleared before anything is added, so that the fill patterns of an earlier push do not remain
    // beside the new ones.
    presetClearFillPatterns(preset);
    presetSetOpacity(preset, opacity_);
    presetSetSize(preset, kDefaultBrushSize);
    if (needsCustomGrainDefinition()) {
        auto definition = customPatternDefinition();
        // The preset is already cleared by now, so a missing picture leaves it with opacity and
        // size set but no pattern added.
        if (!definition) return;
        const PatternCropSettings& crop = cropSettings_;
        // The crop is kept in percent and the image functions take fractions: a scale of 50
        // becomes 0.5.
        const float s = crop.scale / 100, h = crop.horizontalShift / 100, v = crop.verticalShift / 100, b = crop.blur / 100;
        platform::Image tile = ImageUtils::patternImageWithScale(definition->image, s, h, v, b);
        // The repeat size comes from the source's pixel size, not from the bitmap, because the
        // bitmap is stretched to powers of two below.
        const platform::Size repeat = ImageUtils::patternSizeForImageOfSize(
            platform::Size{double(definition->width), double(definition->height)}, s, b);
        int32_t mode = colored_ ? PatternGrain::kColoredMode : grainMode();
        // A coloured texture drawn without colour still has the coloured mode on its grain. That
        // mode means four bytes a pixel, while the mask built below has one, so it must not be
        // passed on.
        if (mode == PatternGrain::kColoredMode && !colored_) mode = 0;
        const QImage& tileBitmap = tile.bitmap();
        if (tileBitmap.isNull()) return;
        // Each side is rounded on its own, so the proportions can change: a 300 by 200 tile
        // becomes 256 by 256. The repeat size passed along keeps the intended shape.
        const int width = nearestPowerOfTwo(tileBitmap.width()), height = nearestPowerOfTwo(tileBitmap.height());
        std::vector<uint8_t> pixels;
        if (mode == PatternGrain::kColoredMode) {
            QImage bitmap(width, height, QImage::Format_RGBA8888_Premultiplied);
            // A new QImage has undefined contents, which would show through the clear parts of the
            // tile.
            bitmap.fill(Qt::transparent);
            QPainter painter(&bitmap);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(0, 0, width, height), tileBitmap);
            painter.end();
            pixels.resize(size_t(width) * height * 4);
            // Copied row by row so that the buffer is tightly packed, whatever the bitmap's
            // stride.
            for (int y = 0; y < height; ++y)
                std::memcpy(pixels.data() + size_t(y) * width * 4, bitmap.constScanLine(y), size_t(width) * 4);
        } else {
            // One byte a pixel, the engine's ink coverage. A texture's mask (black on
            // clear, from its grey levels) inks where the texture is light, as the texture
            // itself does: 255 × (1 − the mask's alpha). A user's pattern inks where it is
            // drawn (dark or opaque) and leaves its clear parts alone: the mask's alpha.
            const bool inkWhereDrawn = customPattern_ != nullptr;
            // Converted first, so that the fourth byte of a pixel is its alpha whatever format the
            // tile had.
            QImage scaled = tileBitmap.convertToFormat(QImage::Format_RGBA8888_Premultiplied)
                                .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            pixels.resize(size_t(width) * height);
            for (int y = 0; y < height; ++y) {
                const uint8_t* row = scaled.constScanLine(y);
                for (int x = 0; x < width; ++x) {
                    const uint8_t alpha = row[x * 4 + 3];
                    // A mask alpha of 200 gives a coverage of 200 for a user's pattern and 55 for
                    // a texture.
                    pixels[size_t(y) * width + x] = inkWhereDrawn ? alpha : uint8_t(255 - alpha);
                }
            }
        }
        // The record is tested before the grains because a detached copy has both, and its grain
        // holds options without paths.
        const std::string name = customPattern_ ? customPatternPath_ : grains_.front()->enginePaths();
        const bool invertedFlag = colored_ ? false : inverted();
        const float mix = ratio();
        // The same tile goes in twice, as a fill pattern and as grain 0. The two calls take mode
        // and mix in opposite order, and a swap would still compile because the numbers convert.
        presetAddFillPatternImage(preset, name.c_str(), width, height, pixels.data(), int32_t(repeat.width),
                                  int32_t(repeat.height), mode, mix, invertedFlag, randomizeOffset);
        presetSetGrainImage(preset, 0, name.c_str(), width, height, pixels.data(), int32_t(repeat.width),
                            int32_t(repeat.height), mix, mode, invertedFlag, randomizeOffset);
        return;
    }
    // Each grain becomes a fill pattern with its own ratio, but only the first one is also set as
    // grain 0 below.
    for (const auto& g : grains_)
        presetAddFillPattern(preset, g->enginePaths().c_str(), colored_ ? PatternGrain::kColoredMode : g->mode,
                             colored_ ? false : g->inverted, randomizeOffset, g->ratio);
    const PatternGrain* first = grains_.empty() ? nullptr : grains_.front().get();
    const std::string firstPaths = first ? first->enginePaths() : std::string();
    presetSetGrain(preset, 0, first ? firstPaths.c_str() : nullptr,
                   colored_ ? PatternGrain::kColoredMode : (first ? first->mode : 0),
                   colored_ ? !(first && first->inverted) : false, randomizeOffset, first ? first->ratio : 0.0f);
    const std::string mode = patternMode();
    // Brush mode leaves the fill flags alone; lasso, which is also the answer without a case,
    // takes the second value.
    if (mode != "brush") presetSetFillFlags(preset, mode == "bucket" ? 2 : 3);
}

// ---- gradient strokes

std::function<Pattern::OverrideTarget()>& Pattern::overrideTarget() {
    // One target shared by all patterns. It is empty until assigned, and overrideDraw does nothing
    // until then.
    static std::function<OverrideTarget()> target;
    return target;
}

bool Pattern::shouldOverrideDraw(float x, float y, float*, int32_t*) {
    if (!hasGradient()) return false;
    // Fixes the start for the whole stroke; the overrideDraw calls that follow move only the end
    // point.
    strokeStart_ = std::make_pair(x, y);
    return true;
}

void Pattern::overrideDraw(float x, float y) {
    if (!strokeStart_ || !overrideTarget()) return;
    const OverrideTarget target = overrideTarget()();
    EngineLayer* layer = target.canvas ? canvasGetOverrideDrawLayer(target.canvas) : nullptr;
    if (!layer) return;
    // There is no return between a successful lock and the unlock below; one added there would
    // leave the layer locked.
    uint8_t* data = layerLockPixels(layer, false);
    if (!data) return;
    // The last value marks the rows as bottom-up. The renderer does the flip, so the stroke points
    // stay top-down.
    PixelBufferView view{data, int(layerGetPixelWidth(layer)), int(layerGetPixelHeight(layer)), layerGetBytesPerRow(layer),
                         int(layerGetBytesPerPixel(layer)), true};
    const bool solid = gradient_ == "solid-linear" || gradient_ == "solid-radial";
    // The other gradients fade the current colour: with an opaque colour and a linear stroke from
    // x 0 to 100, a pixel at 25 gets an alpha of about 0.25. "dots" uses just the second colour.
    const platform::Color first = solid ? target.colors.color0 : target.colors.current.withAlpha(0);
    const platform::Color second = solid ? target.colors.color1 : target.colors.current;
    // The renderer overwrites every pixel, so repeated calls during a stroke replace the last
    // gradient instead of piling up.
    GradientRenderer::render(view, gradient_, first, second, {strokeStart_->first, strokeStart_->second, x, y});
    layerUnlockPixels(layer);
}

}  // namespace lumigra
