#include "canvas/screen/CanvasKeys.h"

#include "app/preferences/screens/SettingsEntry.h"

#include "canvas/layerspanel/LayersViewController.h"
#include "canvas/menubar/MenuBarPresenter.h"
#include "canvas/screen/CanvasViewController.h"

#include "canvas/screen/CanvasKeyExtensions.h"

#include "platform/view/input/KeyInput.h"
#include "ui/views/SmallExtensions.h"

namespace lumigra {

using platform::KeyCommand;
using platform::KeyModifierCommand;
using platform::KeyModifierShift;

std::vector<std::shared_ptr<KeyCommand>> CanvasKeys::keyCommands() const {
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    auto command = [&](const std::string& input, unsigned flags, const std::string& title,
                       std::function<void(CanvasViewController&)> action) {
        return ResponderUtils::keyCommandWithInput(input, flags, title, [weak, action](KeyCommand&) {
            if (auto screen = weak.lock()) action(*screen);
        });
    };
    std::vector<std::shared_ptr<KeyCommand>> commands{
        command("z", KeyModifierCommand, "Undo", [](CanvasViewController& s) { s.undoBridge().undo(&s); }),
        command("z", KeyModifierCommand | KeyModifierShift, "Redo", [](CanvasViewController& s) { s.undoBridge().redo(&s); }),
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
            if (s.canSenderInteract(nullptr)) s.imports().copyCurrentLayer();
        }),
        command("x", KeyModifierCommand, "Cut", [](CanvasViewController& s) {
            if (s.canSenderInteract(nullptr)) s.imports().cutCurrentLayer();
        }),
        command("v", KeyModifierCommand, "Paste", [](CanvasViewController& s) {
            if (s.canSenderInteract(nullptr)) s.imports().paste();
        }),
        command("w", KeyModifierCommand, "Close", [](CanvasViewController& s) {
            // The layers panel closes first (it stays over a hidden current layer, saying
            // why); the next press closes the drawing.
            if (s.presenters().isPresenting(CanvasPanelKinds::layers)) {
                LayersViewController::toggleOnCanvas(s.self<CanvasViewController>());
                return;
            }
            if (s.closeRequested) s.closeRequested();
        }),
        command(",", KeyModifierCommand, "Settings", [](CanvasViewController& s) { presentSettings(s, {s.canvasView()}); }),
    };
    for (const auto& extra : canvasExtraKeyCommands()) commands.push_back(command(extra.input, extra.modifierFlags, extra.title, extra.action));
    commands.insert(commands.end(), screen_.panelKeyCommands.begin(), screen_.panelKeyCommands.end());
    // The sticker bar's two answers from the keyboard, as a desktop user expects of a
    // floating selection: Return (or Enter) puts the sticker down, Escape throws it away.
    if (screen_.stickers().isPresentingStickerBar()) {
        commands.push_back(command("\r", 0, "Put down sticker", [](CanvasViewController& s) {
            if (s.canSenderInteract(nullptr)) s.stickers().validateSticker();
        }));
        commands.push_back(command(platform::KeyInputEscape, 0, "Throw away sticker", [](CanvasViewController& s) {
            if (s.canSenderInteract(nullptr)) s.stickers().cancelSticker();
        }));
    }
    for (const auto& provider : providers_)
        for (auto& extra : provider()) commands.push_back(std::move(extra));
    return commands;
}

std::vector<CanvasExtraKeyCommand>& canvasExtraKeyCommands() {
    static std::vector<CanvasExtraKeyCommand> commands;
    return commands;
}

bool CanvasKeys::pressesBegan(const std::vector<platform::KeyPress>& presses) {
    // F10 (a key without characters, so no key command) shows and hides the menu bar,
    // as it does a desktop window's.
    constexpr std::uint32_t kF10 = 0x43;
    for (const auto& press : presses) {
        if (press.keyCode == kF10 && !press.modifierFlags) MenuBarPresenter::toggleMenuBar(screen_);
        else screen_.canvasView()->keyPressed(press.keyCode, press.timestamp);
    }
    return true;
}

bool CanvasKeys::pressesEnded(const std::vector<platform::KeyPress>& presses) {
    for (const auto& press : presses) screen_.canvasView()->keyReleased(press.keyCode, press.timestamp);
    return true;
}

}  // namespace lumigra
