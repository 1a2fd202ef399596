/*
 * Connects the fill tools to the drawing screen through global hooks and opens the fill panel. The
 * hooks receive a plain tool and use a cast to pick out patterns, leaving other tools with neutral
 * answers. Opening first looks for a panel already on screen, then settles on a fill case, and
 * finally presents a new panel in a slot that depends on the window's shape. Search and
 * presentation must agree on the slot kinds and keys, or a shown panel would not be found again.
 */
#include "tools/fill/FillPanels.h"

#include "canvas/screen/CanvasAnalytics.h"
#include "canvas/screen/CanvasKeyExtensions.h"
#include "canvas/screen/CanvasToolHooks.h"
#include "canvas/screen/CanvasViewController.h"
#include "canvas/stickers/StickerBarPatternAction.h"
#include "documents/Document.h"
#include "engine/tools/CanvasTools.h"
#include "platform/view/input/KeyInput.h"
#include "tools/fill/CustomPatterns.h"
#include "tools/fill/FillToolPanelPresenter.h"
#include "tools/fill/FillToolPanelViewController.h"
#include "tools/fill/TextOverlays.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternCategory.h"
#include "tools/settings/ToolSettings.h"

namespace lumigra {

namespace {

const char* kFillPanelKey = "fill";

}  // namespace

// Meant for a single call: the hooks would merely be overwritten, but the key command is appended
// and would be listed twice.
void installFillPanels() {
    canvasToolHooks().presetPath = [](const Tool& tool) -> std::optional<std::string> {
        auto pattern = dynamic_cast<const Pattern*>(&tool);
        return pattern ? pattern->presetPath() : std::nullopt;
    };
    // A pattern tool is counted by its category and its first grain.
    CanvasAnalytics::extraToolParameters() = [](const Tool& tool) -> std::optional<platform::Dictionary> {
        auto pattern = dynamic_cast<const Pattern*>(&tool);
        if (!pattern) return std::nullopt;
        auto category = pattern->category();
        const auto& grains = pattern->grains();
        // Guards each step before front() is used, since calling it on an empty list is undefined.
        // A pattern without a grain path reports a null value, so both keys are present for every
        // pattern.
        const bool hasGrain = !grains.empty() && grains.front() && !grains.front()->paths.empty();
        return platform::Dictionary{
            {"cp_category", category ? platform::Value(category->name()) : platform::Value(nullptr)},
            {"cp_grain", hasGrain ? platform::Value(grains.front()->paths.front()) : platform::Value(nullptr)}};
    };
    // Three outcomes: another tool gets the default mode, a pattern sets the background, and a
    // pattern in "double" mode also brings a second colour of its own.
    canvasToolHooks().colourMode = [](const Tool& tool) {
        ToolColourMode mode;
        auto pattern = dynamic_cast<const Pattern*>(&tool);
        if (!pattern) return mode;
        mode.setsBackground = true;
        if (pattern->colorMode() != "double") return mode;
        mode.twoColours = true;
        mode.ownBackground = pattern->backgroundColor();
        return mode;
    };
    canvasToolHooks().toolWillChange = [](CanvasViewController& screen) { textToolDidChange(screen); };
    stickerBarMakePatternHandler() = [](CanvasViewController& screen) {
        CustomPatterns::makePatternFromSticker(screen);
    };
    canvasExtraKeyCommands().push_back({"f", platform::KeyModifierCommand, "Fill panel", [](CanvasViewController& screen) {
                                               presentFillPanel(screen.self<CanvasViewController>());
                                           }});
}

std::shared_ptr<FillToolPanelViewController> presentedFillPanel(const CanvasViewController& screen) {
    // Both slots are searched, whatever the window's present shape. The cast passes over a child
    // that is not a fill panel.
    for (const auto& kind : {CanvasPanelKinds::toolChooser, CanvasPanelKinds::compactPanel}) {
        auto presenter = screen.presenters().presenter(kind, kind == CanvasPanelKinds::toolChooser ? kFillPanelKey : "");
        if (auto panel = presenter ? std::dynamic_pointer_cast<FillToolPanelViewController>(presenter->childViewController())
                                   : nullptr)
            return panel;
    }
    return nullptr;
}

void presentFillPanel(const std::shared_ptr<CanvasViewController>& screen,
                      const std::shared_ptr<platform::View>& sourceView, const std::optional<std::string>& fillCase) {
    if (!screen) return;
    if (auto shown = presentedFillPanel(*screen)) {
        // Only a case named by the caller switches the shown panel; without one it is left as it
        // is.
        if (fillCase) shown->tool(*fillCase);
        return;
    }
    const auto& cases = ToolCase::currentToolCases();
    std::shared_ptr<ToolCase> toolCase;
    // An unknown name is no error: the choice falls to the current fill case, then to "pattern",
    // and nothing opens if that is missing too.
    if (fillCase && cases.count(*fillCase)) toolCase = cases.at(*fillCase);
    if (!toolCase) toolCase = ToolCase::fillCase();
    if (!toolCase && cases.count("pattern")) toolCase = cases.at("pattern");
    if (!toolCase) return;
    // Remembered, so a later opening without a named case returns to this one. This happens before
    // presenting and stays even if no panel appears.
    ToolCase::setFillCase(toolCase);
    const bool compact = platform::isVerticalDisplay(screen->traitCollection());
    auto panel = std::dynamic_pointer_cast<FillToolPanelViewController>(
        ToolChooserViewController::toolChooserViewControllerWithIdentifier("fill", true));
    if (!panel) return;
    // The fill group's panel opens on the fill case chosen, laid out for this window.
    panel->setToolCase(toolCase);
    panel->setPreferredSizeClass(compact ? "compact" : "regular");
    const CanvasPanelSlot slot = compact ? CanvasPanelSlot{CanvasPanelKinds::compactPanel, ""}
                                         : CanvasPanelSlot{CanvasPanelKinds::toolChooser, kFillPanelKey};
    // The case is applied only once the panel is really presented; if that fails, the tool in use
    // is not changed from here.
    if (screen->presenters().present(
            CanvasChildPresenter::presenter<FillToolPanelPresenter>(screen, panel, slot, sourceView), true))
        panel->applyToolCaseAnimated(false);
}

}  // namespace lumigra
