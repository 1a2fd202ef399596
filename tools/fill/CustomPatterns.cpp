/*
 * Turns pictures into stored pattern records and reports which pattern the case then has in use.
 * Adding, replacing and deleting share one path: check the input, change the record, then let
 * synchronized reread the custom category and answer the case's current tool. File import and the
 * sticker route only obtain an image and hand it to addCustomPattern, so its checks hold for them
 * too. Failures come back as text in the result, and the sticker route shows them to the user as
 * well.
 */
#include "tools/fill/CustomPatterns.h"

#include "app/coredata/CoreDataManager.h"
#include "canvas/screen/CanvasViewController.h"
#include "engine/sticker/CanvasSticker.h"
#include "engine/sticker/EngineSticker.h"
#include "tools/patterns/CustomPattern.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternCase.h"
#include "tools/patterns/PatternCategory.h"
#include "ui/graphics/ImageUtils.h"
#include "ui/foundation/Localization.h"

#include <GLES2/gl2.h>

namespace lumigra {

// The cast gives null when the case stored under "pattern" is of another type, so callers have a
// single null test for both situations.
std::shared_ptr<PatternCase> CustomPatterns::patternCase() {
    const auto& cases = ToolCase::currentToolCases();
    auto it = cases.find("pattern");
    return it == cases.end() ? nullptr : std::dynamic_pointer_cast<PatternCase>(it->second);
}

bool CustomPatterns::canCreatePattern() {
    auto pc = patternCase();
    return pc && pc->canCreatePattern();
}

namespace {

// Answers the tool that is current after the reread, not the pattern a caller worked on. If the
// reread leaves the case without a current tool, its default tool steps in first.
CustomPatternResult synchronized(const std::shared_ptr<PatternCase>& pc) {
    CustomPatternResult result;
    auto custom = pc ? pc->customCategory() : nullptr;
    if (!custom) return {nullptr, "There is no category for custom patterns."};
    custom->synchronize(pc);
    if (!pc->currentTool() && pc->defaultTool()) pc->setCurrentTool(pc->defaultTool());
    result.pattern = std::dynamic_pointer_cast<Pattern>(pc->currentTool());
    return result;
}

}  // namespace

CustomPatternResult CustomPatterns::addCustomPattern(const platform::Image& image, bool colored) {
    auto pc = patternCase();
    if (!pc || !pc->customCategory()) return {nullptr, "There is no category for custom patterns."};
    if (image.isNull() || image.pixelWidth() <= 0 || image.pixelHeight() <= 0) return {nullptr, "Unknown"};
    if (!pc->canCreatePattern()) return {nullptr, kTooManyPatterns};
    // Without a context nothing can be stored, so this is settled before the picture is converted.
    auto context = CoreDataManager::sharedManager().persistentContext();
    if (!context) return {nullptr, "The patterns cannot be stored: the store is not open."};
    const platform::Image patternImage = colored ? ImageUtils::coloredPatternImage(image) : ImageUtils::patternImage(image);
    // The call waits for the block, which keeps the captured locals valid and has the record in
    // place before synchronized rereads the category.
    context->performAndWait([&] {
        auto record = CustomPattern::insert(context, patternImage);
        if (!record) return;
        record->setGrainMode(0);
        record->setRatio(1.0f);
        record->setColored(colored);
    });
    return synchronized(pc);
}

CustomPatternResult CustomPatterns::importPatternFromFile(const std::filesystem::path& path) {
    const platform::Image image = platform::Image::fromFile(path);
    if (image.isNull()) return {nullptr, localizedFormat("The file \"%@\" is no picture that can be read.", {path.filename().string()})};
    return addCustomPattern(image, !image.bitmap().allGray());
}

CustomPatternResult CustomPatterns::replaceImage(const std::shared_ptr<Pattern>& pattern, const platform::Image& image) {
    if (!pattern || !pattern->customPattern()) return {nullptr, "Only your own patterns can be edited."};
    if (image.isNull()) return {nullptr, "Unknown"};
    auto record = pattern->customPattern();
    // The conversion follows the pattern's own kind, not the new picture: a colourful picture put
    // into an uncoloured pattern still becomes a mask.
    const platform::Image patternImage =
        pattern->isColored() ? ImageUtils::coloredPatternImage(image) : ImageUtils::patternImage(image);
    if (auto context = record->context()) context->performAndWait([&] { record->setImage(patternImage); });
    auto pc = patternCase();
    // Set before the reread because synchronized answers the current tool and knows nothing of the
    // pattern passed in.
    if (pc) pc->setCurrentTool(pattern);
    return synchronized(pc);
}

CustomPatternResult CustomPatterns::deletePattern(const std::shared_ptr<Pattern>& pattern) {
    if (!pattern || !pattern->isDeletable()) return {nullptr, "Only your own patterns can be deleted."};
    pattern->trash();
    return synchronized(patternCase());
}

void CustomPatterns::selectPatternTool(CanvasViewController& screen) {
    ToolCase::setCurrentToolCaseIdentifier("pattern");
    screen.tools().updateTool();
}

CustomPatternResult CustomPatterns::makePatternFromSticker(CanvasViewController& screen) {
    EngineCanvas* canvas = screen.canvasView()->canvas();
    if (!canvas) return {nullptr, "Unknown"};
    // The alert hook may be unset; the message is then dropped and the caller still finds the
    // error in the result.
    auto tell = [&](const std::string& title, const std::string& message) {
        if (screen.feedback().presentAlert) screen.feedback().presentAlert(title, message);
    };
    // addCustomPattern tests the limit again, but testing here spares reading the sticker's pixels
    // for nothing.
    if (!canCreatePattern()) {
        tell("Make pattern", kTooManyPatterns);
        return {nullptr, kTooManyPatterns};
    }
    platform::Image image;
    // Leaving the block early keeps the image null, so a missing sticker, another pixel format and
    // a failed lock all end in the same error below.
    screen.canvasView()->synchronizeBlock([&] {
        EngineSticker* sticker = ::canvasGetSticker(canvas);
        if (!sticker || sticker->format != GL_RGBA) return;
        // Four bytes per RGBA pixel: a 100 by 50 sticker spans 20,000 bytes. The unlock below
        // pairs with a successful lock only.
        const uint8_t* pixels = ::stickerLockPixels(sticker);
        if (!pixels) return;
        // Top row first, premultiplied, as the image wants them.
        image = ImageUtils::imageWithPixels(
            std::span<const uint8_t>(pixels, std::size_t(sticker->width) * sticker->height * 4), int(sticker->width),
            int(sticker->height));
        ::stickerUnlockPixels(sticker);
    });
    if (image.isNull()) {
        tell("Make pattern", "Unknown");
        return {nullptr, "Unknown"};
    }
    // Always stored as coloured, so even a grey sticker keeps its look, unlike a grey file, which
    // becomes a mask.
    CustomPatternResult result = addCustomPattern(image, true);
    if (!result.ok()) {
        tell("Make pattern", result.error);
        return result;
    }
    // The cut or lift is undone: the drawing is as it was before the sticker was made.
    screen.stickers().cancelSticker();
    tell("Make pattern", "A pattern was created and is available from the pattern selector.");
    return result;
}

}  // namespace lumigra
