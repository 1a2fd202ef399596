#pragma once

// Stickers on the drawing screen: placing a picture as the floating sticker (at once, or
// after the next tool load while there is no canvas), and the sticker bar that fits,
// throws away or puts down whatever sticker floats, however it was made. It answers the
// engine's sticker events: a sticker the engine made (a lasso cut, a layer lift, an
// undo that brings one back) gets the bar; one it let go takes the bar away.

#include "canvas/view/CanvasEventHandlers.h"
#include "platform/view/core/View.h"

#include <memory>

namespace lumigra {

class CanvasViewController;
class Sticker;

class CanvasStickerController : public CanvasStickerHandler {
public:
    explicit CanvasStickerController(CanvasViewController& screen) : screen_(screen) {}

    // Places the sticker as the floating sticker. Without a canvas it waits, and is
    // placed after the next tool load. False (the user told why) when it cannot be
    // placed; the drawing is then as it was.
    bool importSticker(std::shared_ptr<Sticker> sticker);
    void importStickerIfNeeded();
    const std::shared_ptr<Sticker>& pendingSticker() const { return sticker_; }

    // The sticker bar, shown while a sticker floats (one at most; presenting it again
    // does nothing). Pattern creation picks the bar offered for cut or lifted stickers.
    bool isPresentingStickerBar() const;
    void presentStickerBarWithSourceView(const std::shared_ptr<platform::View>& sourceView, bool allowPatternCreation,
                                         bool colorMixerHidden, bool animated);
    void presentStickerBarWithSourceView(const std::shared_ptr<platform::View>& sourceView, bool allowPatternCreation,
                                         bool animated);
    void presentStickerBarWithSourceView(const std::shared_ptr<platform::View>& sourceView, bool animated);
    void dismissStickerBarAnimated(bool animated);
    // The colour mixer stand-in's visibility: hidden while the bar of a sticker that is
    // not coloured is shown.
    bool isColorMixerHidden() const { return colorMixerHidden_; }
    // The bar left (however it was closed): the colour mixer shows again.
    void stickerBarWasRemoved() { colorMixerHidden_ = false; }

    // The bar's actions. Fit: the sticker fitted to the paper and centred (one undo step).
    // Cancel: the sticker's own moves and the step that made it are undone. Validate:
    // the sticker is put down into the current layer.
    void fitSticker();
    void cancelSticker();
    void validateSticker();

    // CanvasStickerHandler.
    void stickerWasCreated(bool allowPatternCreation) override;
    void stickerWasDeleted() override;

private:
    CanvasViewController& screen_;
    std::shared_ptr<Sticker> sticker_;  // waiting for a canvas
    bool colorMixerHidden_ = false;
};

}  // namespace lumigra
