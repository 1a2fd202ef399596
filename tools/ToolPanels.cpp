/*
 * Fills the hooks and factories through which screens, tool settings and the share export reach
 * the fill, pattern and tool bar code. Settings entities and the case maker are registered before
 * the stored settings are installed. Each screen that loads then gets its tool bar and takes over
 * the shared gradient target, so the screen loaded last receives the strokes.
 */
#include "tools/ToolPanels.h"

#include "canvas/screen/CanvasViewController.h"
#include "documents/Document.h"
#include "documents/share/DocumentActivityItemSource.h"
#include "tools/patterns/Pattern.h"
#include "tools/fill/FillPanels.h"
#include "tools/patterns/PatternCase.h"
#include "tools/patterns/ShapeCase.h"
#include "tools/patterns/TextCase.h"
#include "tools/settings/StoredToolSettings.h"
#include "tools/settings/ToolSettings.h"
#include "tools/toolbar/ToolBarViewController.h"

namespace lumigra {

namespace {

// Gradient strokes paint into the canvas of the screen that loaded them, in its colours.
void pointPatternsAt(CanvasViewController& screen) {
    // The closure sits in a static slot, so it holds the screen weakly and does not keep it alive.
    // Once the screen is gone the target comes back without a canvas.
    std::weak_ptr<CanvasViewController> weak = screen.self<CanvasViewController>();
    Pattern::overrideTarget() = [weak]() -> Pattern::OverrideTarget {
        Pattern::OverrideTarget target;
        auto screen = weak.lock();
        if (!screen) return target;
        target.canvas = screen->canvasView()->canvas();
        target.colors.current = screen->tools().currentColor();
        if (auto document = screen->document()) {
            target.colors.color0 = document->color0();
            target.colors.color1 = document->color1();
        }
        return target;
    };
}

}  // namespace

void installToolPanels() {
    ToolSettings::registerEntities();
    // An identifier outside these three gives null, so callers must be ready for no case.
    FillCase::maker() = [](const std::string& identifier) -> std::shared_ptr<FillCase> {
        if (identifier == "pattern") return PatternCase::make();
        if (identifier == "text") return TextCase::make();
        if (identifier == "shape") return ShapeCase::make();
        return nullptr;
    };
    StoredToolSettings::install();
    // The share sheet's patterns export writes the pattern case's list as it stands.
    DocumentActivityItemSource::setPatternsPropertyListProvider([]() -> std::optional<platform::Value> {
        // Looked up at export time, so the list is current; without a pattern case there is
        // nothing to export.
        const auto& cases = ToolCase::currentToolCases();
        auto found = cases.find("pattern");
        auto patterns = found == cases.end() ? nullptr : std::dynamic_pointer_cast<PatternCase>(found->second);
        if (!patterns) return std::nullopt;
        return platform::Value(patterns->propertyList());
    });
    // The earlier hook runs first, so its work is done before the tool bar is added.
    CanvasViewController::viewDidLoadHook().replaceOnce([](const auto& previous, CanvasViewController& screen) {
        previous(screen);
        ToolBarViewController::install(screen);
        pointPatternsAt(screen);
    });
    installFillPanels();
    // A second tap on the fill case opens the fill panel.
    ToolBarViewController::presentFillPanelHook().replaceOnce(
        [](const auto&, CanvasViewController& screen, const std::shared_ptr<platform::View>& sourceView) {
            presentFillPanel(screen.self<CanvasViewController>(), sourceView);
        });
}

}  // namespace lumigra
