/*
 * Builds the panel that starts an import and reports which source was used. The options hold the
 * screen weakly and act only if it still exists when they are chosen. Choosing a picker source
 * sets the panel's dismissal handler and records the choice; the picker itself opens later, when
 * that handler runs. Paste needs no second window, so it imports at once.
 */
#include "canvas/screen/CanvasImportOptions.h"

#include "canvas/screen/CanvasAnalytics.h"
#include "canvas/screen/CanvasViewController.h"
#include "ui/foundation/Localization.h"
#include "ui/optionpanel/OptionPanelViewController.h"

#include <functional>

namespace lumigra {

using platform::Value;

namespace {

void sendImportEvent(CanvasViewController& screen, const char* type) {
    screen.feedback().sendEvent("ce_import_new_document", CanvasAnalytics::withProject({{"cp_import_type", Value(type)}}));
}

// A source whose picker opens once the panel is gone.
std::shared_ptr<Option> pickerOption(const std::weak_ptr<CanvasViewController>& weak, const char* title, const char* type,
                                     std::function<void(CanvasViewController&)> pick) {
    // The callback keeps the type as a bare pointer, so callers must pass a string literal or
    // other text that outlives the panel.
    return Option::optionWithTitle(localizedValue(title), std::nullopt, [weak, type, pick](Option& option) {
        auto screen = weak.lock();
        if (!screen) return;
        if (auto owner = option.optionPanelViewController())
            owner->dismissalHandler = [weak, pick](OptionPanelViewController&) {
                // Looked up again, as the screen can go away while the panel is closing.
                if (auto shown = weak.lock()) pick(*shown);
            };
        sendImportEvent(*screen, type);
    });
}

}  // namespace

std::shared_ptr<OptionPanelViewController> CanvasImportOptions::panel(CanvasViewController& screen) {
    auto panel = OptionPanelViewController::optionPanelViewControllerWithTitle(localizedValue("Import"));
    std::weak_ptr<CanvasViewController> weak = screen.self<CanvasViewController>();
    panel->addOption(pickerOption(weak, "Photo", "photo", [](CanvasViewController& s) { s.menus().pickImageFromPictures(); }));
    panel->addOption(pickerOption(weak, "Files", "file", [](CanvasViewController& s) { s.menus().pickImageFromDocuments(); }));
    // Tested once, while the panel is built, so the entry does not follow later pasteboard
    // changes.
    if (screen.imports().canPaste())
        panel->addOption(Option::optionWithTitle(localizedValue("Paste"), std::nullopt, [weak](Option&) {
            auto screen = weak.lock();
            // The event is sent only after a paste that succeeded, whereas the pickers record the
            // choice itself.
            if (!screen || !screen->imports().paste()) return;
            // The usage records spell this source without its e.
            screen->feedback().sendEvent("ce_import_new_document", {{"cp_import_type", Value("pastboard")}});
        }));
    return panel;
}

}  // namespace lumigra
