// Keyboard commands of the drawing screen (Ctrl plays Command) and key presses that
// reach the engine's keyboard modes.

#include "canvas/screen/CanvasViewController.h"

#include "platform/view/input/KeyInput.h"
#include "ui/views/SmallExtensions.h"

namespace lumigra {

using platform::KeyCommand;
using platform::KeyModifierCommand;
using platform::KeyModifierShift;

std::vector<std::shared_ptr<KeyCommand>> CanvasViewController::keyCommands() const {
    std::weak_ptr<CanvasViewController> weak =
        std::const_pointer_cast<CanvasViewController>(self<CanvasViewController>());
    auto command = [&](const std::string& input, unsigned flags, const std::string& title,
                       std::function<void(CanvasViewController&)> action) {
        return ResponderUtils::keyCommandWithInput(input, flags, title, [weak, action](KeyCommand&) {
            if (auto screen = weak.lock()) action(*screen);
        });
    };
    return {
        command("z", KeyModifierCommand, "Undo", [](CanvasViewController& s) { s.undo(&s); }),
        command("z", KeyModifierCommand | KeyModifierShift, "Redo", [](CanvasViewController& s) { s.redo(&s); }),
        command("0", KeyModifierCommand, "Resize to fill", [](CanvasViewController& s) { s.canvasView()->sizeToFill(); }),
        command("1", KeyModifierCommand, "Resize to fit",
                [](CanvasViewController& s) { s.canvasView()->setDefaultWindowSizeAnimated(true); }),
        command("-", KeyModifierCommand, "Zoom out", [](CanvasViewController& s) { s.canvasView()->zoomOut(1.25); }),
        command("+", KeyModifierCommand, "Zoom in", [](CanvasViewController& s) { s.canvasView()->zoomIn(1.25); }),
        command("c", KeyModifierCommand, "Copy", [](CanvasViewController& s) {
            if (s.canSenderInteract(nullptr)) s.copyCurrentLayer();
        }),
        command("x", KeyModifierCommand, "Cut", [](CanvasViewController& s) {
            if (s.canSenderInteract(nullptr)) s.cutCurrentLayer();
        }),
        command("v", KeyModifierCommand, "Paste", [](CanvasViewController& s) {
            if (s.canSenderInteract(nullptr)) s.paste();
        }),
        command("w", KeyModifierCommand, "Close", [](CanvasViewController& s) {
            if (s.closeRequested) s.closeRequested();
        }),
    };
}

bool CanvasViewController::pressesBegan(const std::vector<platform::KeyPress>& presses) {
    for (const auto& press : presses) canvasView_->keyPressed(press.keyCode, press.timestamp);
    return true;
}

bool CanvasViewController::pressesEnded(const std::vector<platform::KeyPress>& presses) {
    for (const auto& press : presses) canvasView_->keyReleased(press.keyCode, press.timestamp);
    return true;
}

}  // namespace lumigra
