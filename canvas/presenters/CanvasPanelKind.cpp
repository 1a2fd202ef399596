#include "canvas/presenters/CanvasPanelKind.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace lumigra {

namespace {

using Again = CanvasPanelRules::Again;
namespace K = CanvasPanelKinds;

std::vector<CanvasPanelRules> builtInKinds() {
    const uint32_t any = kCanvasAnyStateTrigger;
    const uint32_t strokeOrTap = kCanvasStrokeTrigger | kCanvasTapTrigger;
    return {
        {K::colorBar, true, Again::ignore, {}, any},
        {K::toolChooser, true, Again::ignore, {}, any},
        // The current tool's settings close with the others; a settings presenter that
        // is not for the current tool (the bar) keeps itself open (closeForCanvasState).
        {K::toolSettings, true, Again::ignore, {}, any},
        {K::menuBar, false, Again::ignore, {}, any},
        {K::stickerBar, false, Again::ignore, {}, 0},
        // A tool-case or tool panel in its compact form: one at a time, the colour bars
        // make way for it.
        {K::compactPanel, false, Again::replace, {K::colorBar}, any},
        // Hidden while a stroke is drawn, shown again at rest (its presenter's hooks).
        {K::rulerOverlay, false, Again::replace, {}, kCanvasStrokeTrigger},
        // Reduced rather than closed (their presenters' closeForCanvasState).
        {K::rulerBar, false, Again::replace, {}, any},
        {K::rulerGuide, false, Again::replace, {}, any},
        {K::rulerOptions, false, Again::replace, {}, any},
        {K::textOverlay, false, Again::replace, {}, strokeOrTap},
        {K::textBar, false, Again::ignore, {}, strokeOrTap},
        {K::zenColor, false, Again::ignore, {}, any},
        {K::colorComparison, false, Again::ignore, {}, 0},
        {K::colorEyedropper, false, Again::ignore, {}, 0},
    };
}

struct KindTable {
    std::mutex mutex;
    // A deque: registering a kind never moves the rules handed out by forKind.
    std::deque<CanvasPanelRules> kinds = [] {
        auto built = builtInKinds();
        return std::deque<CanvasPanelRules>(built.begin(), built.end());
    }();
};

KindTable& table() {
    static KindTable kinds;
    return kinds;
}

}  // namespace

uint32_t canvasStateTrigger(int32_t state, bool asking) {
    if (asking) return state == 7 ? kCanvasStrokeTrigger : state == 8 ? kCanvasTapTrigger : 0;
    // Idle (0–3, 6) and busy states (4, 5, 7, 8, 11–14) close nothing once entered.
    constexpr uint32_t kQuietStates = 0x79B0 | 0x4F;
    if (state >= 0 && state < 15 && ((kQuietStates >> state) & 1u)) return 0;
    return kCanvasOtherStateTrigger;
}

const CanvasPanelRules* CanvasPanelRules::forKind(const std::string& kind) {
    auto& kinds = table();
    std::lock_guard lock(kinds.mutex);
    auto it = std::find_if(kinds.kinds.begin(), kinds.kinds.end(), [&](const auto& r) { return r.kind == kind; });
    // Entries are never removed and a replacement keeps its place: the pointer stays good
    // (its contents change only when a kind is registered again, which happens at start).
    return it == kinds.kinds.end() ? nullptr : &*it;
}

void CanvasPanelRules::registerKind(CanvasPanelRules rules) {
    auto& kinds = table();
    std::lock_guard lock(kinds.mutex);
    auto it = std::find_if(kinds.kinds.begin(), kinds.kinds.end(), [&](const auto& r) { return r.kind == rules.kind; });
    if (it != kinds.kinds.end()) *it = std::move(rules);
    else kinds.kinds.push_back(std::move(rules));
}

std::vector<CanvasPanelRules> CanvasPanelRules::allKinds() {
    auto& kinds = table();
    std::lock_guard lock(kinds.mutex);
    return {kinds.kinds.begin(), kinds.kinds.end()};
}

}  // namespace lumigra
