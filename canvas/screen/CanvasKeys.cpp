// Keyboard commands of the drawing screen (Ctrl plays Command), the sticker bar's keys
// while it is shown, and key presses that reach the engine's keyboard modes.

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
    std::vector<std::shared_ptr<KeyCommand>> commands{
        command("z", KeyModifierCommand, "Undo", [](CanvasViewController& s) { s.undo(&s); }),
        command("z", KeyModifierCommand | KeyModifierShift, "Redo", [](CanvasViewController& s) { s.redo(&s); }),
        command("0", KeyModifierCommand, "Fill the window", [](CanvasViewController& s) { s.canvasView()->sizeToFill(); }),
        command("1", KeyModifierCommand, "Fit in the window", [](CanvasViewController& s) { s.canvasView()->sizeToFit(); }),
        command("-", KeyModifierCommand, "Zoom out", [](CanvasViewController& s) { s.canvasView()->zoomOut(1.25); }),
        // "+" shares its key with "=" on most layouts: a laptop has no keypad, so Ctrl+=
        // and Ctrl+Shift+= zoom in as the keypad's Ctrl++ does.
        command("+", KeyModifierCommand, "Zoom in", [](CanvasViewController& s) { s.canvasView()->zoomIn(1.25); }),
        command("+", KeyModifierCommand | KeyModifierShift, "Zoom in",
                [](CanvasViewController& s) { s.canvasView()->zoomIn(1.25); }),
        command("=", KeyModifierCommand, "Zoom in", [](CanvasViewController& s) { s.canvasView()->zoomIn(1.25); }),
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
    // The sticker bar's two answers from the keyboard, as a desktop user expects of a
    // floating selection: Return (or Enter) puts the sticker down, Escape throws it away.
    if (isPresentingStickerBar()) {
        commands.push_back(command("\r", 0, "Put down sticker", [](CanvasViewController& s) {
            if (s.canSenderInteract(nullptr)) s.validateSticker();
        }));
        commands.push_back(command(platform::KeyInputEscape, 0, "Throw away sticker", [](CanvasViewController& s) {
            if (s.canSenderInteract(nullptr)) s.cancelSticker();
        }));
    }
    return commands;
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
