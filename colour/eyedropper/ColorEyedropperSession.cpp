/*
 * Turns the reports of one press into a loupe and, at its end, a stored colour. While no loupe is
 * held, a report only creates one, whatever its continuous flag, so the held loupe is the whole
 * state of a pick.
 */
#include "colour/eyedropper/ColorEyedropperSession.h"

#include "colour/mixer/ColorMixerViewController.h"
#include "colour/model/ColorMixing.h"
#include "documents/Document.h"

namespace lumigra {

using platform::Color;

void ColorEyedropperSession::didPickColor(const Color& color, platform::Point location, bool continuously) {
    if (!loupe_) {
        loupe_ = ColorEyedropperViewController::colorEyedropperViewController();
        if (presentLoupe) presentLoupe(loupe_);
    } else if (!continuously) {
        // Hiding empties loupe_, so the update at the bottom is skipped for the final report.
        hide();
        auto document = canvas_ ? canvas_->document() : nullptr;
        auto mixer = canvas_ ? canvas_->colorMixer() : nullptr;
        if (document) {
            const std::string key = mixer ? mixer->colorKey() : std::string(kColor1Key);
            if (key == kColor0Key) document->setColor0(color);
            else document->setColor1(color);
        }
        if (mixer) mixer->setErasing(false);
        if (canvas_) canvas_->updateColorAndLoadDrawingTool(true);
    }
    if (loupe_) loupe_->updateWithColor(color, location, screenWidth ? screenWidth() : 1024);
}

void ColorEyedropperSession::pressDidEnd() { hide(); }

void ColorEyedropperSession::hide() {
    if (!loupe_) return;
    // The member is emptied before the callback, so a nested hide() finds nothing to dismiss.
    auto loupe = std::move(loupe_);
    loupe_.reset();
    if (dismissLoupe) dismissLoupe(loupe);
}

}  // namespace lumigra
