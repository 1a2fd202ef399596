#pragma once

// The kinds of panel shown over the canvas and the rules that keep them apart. Each
// kind is a slot of the canvas screen's registry (CanvasPresenterRegistry.h): one panel
// at a time, or for a keyed kind one per key (a colour key, a tool case, a settings
// style). A kind's rules say what presenting it again does, which kinds it closes when
// it comes, and which engine state changes close it. The built-in kinds are listed in
// registry order; a panel module may register a kind of its own.

#include <cstdint>
#include <string>
#include <vector>

namespace lumigra {

namespace CanvasPanelKinds {
// Keyed kinds.
inline const std::string colorBar = "color-bar";          // key: "color0", "color1"
inline const std::string toolChooser = "tool-chooser";    // key: tool-case identifier
inline const std::string toolSettings = "tool-settings";  // key: "bar", "panel", "popup", "sliderspopup"
// One at a time.
inline const std::string menuBar = "menu-bar";
inline const std::string stickerBar = "sticker-bar";
inline const std::string compactPanel = "compact-panel";
inline const std::string rulerOverlay = "ruler-overlay";
inline const std::string rulerBar = "ruler-bar";
inline const std::string rulerGuide = "ruler-guide";
inline const std::string rulerOptions = "ruler-options";
inline const std::string textOverlay = "text-overlay";
inline const std::string textBar = "text-bar";
inline const std::string zenColor = "zen-color";
inline const std::string colorComparison = "color-comparison";
inline const std::string colorEyedropper = "color-eyedropper";
}  // namespace CanvasPanelKinds

// The engine state changes that may close panels: the engine asks to start a stroke
// (state 7) or a tap (8), or it entered a state that takes the canvas away from the
// panels (9 colour pick, 10 gesture recognizer, 15 and above: settling, stickers).
enum CanvasStateTrigger : uint32_t {
    kCanvasStrokeTrigger = 1,
    kCanvasTapTrigger = 2,
    kCanvasOtherStateTrigger = 4,
    kCanvasAnyStateTrigger = 7,
};
// Which trigger a state is (0 for states that close nothing: idle and busy ones).
uint32_t canvasStateTrigger(int32_t state, bool asking);

struct CanvasPanelSlot {
    std::string kind;
    std::string key;  // empty for kinds shown once
    friend bool operator==(const CanvasPanelSlot&, const CanvasPanelSlot&) = default;
};

struct CanvasPanelRules {
    std::string kind;
    bool keyed = false;
    // Presenting into a filled slot: nothing happens (ignore), or the panel there leaves
    // without animation and the new one comes (replace).
    enum class Again { ignore, replace } again = Again::ignore;
    // Kinds closed (animated) once this one is shown.
    std::vector<std::string> closes;
    // CanvasStateTrigger bits on which the panel is told to close (its presenter's
    // closeForCanvasState, which may reduce or hide it instead).
    uint32_t closingTriggers = 0;

    // The rules of a kind (built-in or registered); none for an unknown kind.
    static const CanvasPanelRules* forKind(const std::string& kind);
    // Adds (or replaces) a kind; new kinds come after the built-in ones.
    static void registerKind(CanvasPanelRules rules);
    // Every kind in registry order.
    static std::vector<CanvasPanelRules> allKinds();
};

}  // namespace lumigra
