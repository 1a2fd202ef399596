/*
 * Turns the chosen tool case and tool into presets in the engine's finger and stylus slots, and
 * keeps colours, size, opacity and settings in step with them. A choice goes through updateTool to
 * loadToolInBackground, whose block has willUnloadTool let the old tool go on the main thread,
 * fills the slots, then posts didLoadTool to the main thread. Colours live in the document, the
 * mixer tells which of the two is in use, and they can be stored per tool case. Slots and preset
 * colours are written under the engine's locks, since a load may run on a worker queue.
 */
#include "canvas/screen/CanvasToolLoader.h"

#include "canvas/screen/CanvasAnalytics.h"

#include "canvas/screen/CanvasViewController.h"

#include "canvas/screen/CanvasToolHooks.h"

#include "app/help/HelpCounters.h"
#include "app/preferences/Preferences.h"
#include "app/preferences/UserDefaultsKeys.h"
#include "app/stylus/StylusesManager.h"
#include "documents/Document.h"
#include "documents/model/DocumentColor.h"
#include "engine/presets/PresetSettings.h"
#include "engine/tools/CanvasTools.h"
#include "engine/tools/StrokeEndDrying.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/view/core/MainThread.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/help/HelpServices.h"

#include <array>

namespace lumigra {

using platform::Color;

using platform::Value;

namespace {

// A worker may hold the screen when its last other owner lets go: the screen and its
// views must still end on the main thread.
void releaseOnMainThread(std::shared_ptr<CanvasViewController>& screen) {
    if (!screen || platform::isMainThread()) {
        screen.reset();
        return;
    }
    // The task does nothing itself: the screen moves into its capture and is let go when the main
    // queue is done with the task.
    platform::DispatchQueue::main()->async([keep = std::move(screen)] {});
}

const char* kToolsColors = "tools-colors";

bool colorPerTool() {
    auto preference = Preference::preferenceWithIdentifier("color-per-tool");
    return preference && preference->value().boolValue();
}

// What one engine call puts into the slots of mask: a preset (none empties them) and its
// stroke sounds.
struct ToolSlotLoad {
    int mask = 0;
    std::optional<std::string> presetPath;
    ToolCaseSounds sounds;
};

const char* pathOrNone(const std::optional<std::string>& path) { return path ? path->c_str() : nullptr; }

// Sounds first, then the preset, as the engine wants them.
void loadIntoSlots(EngineCanvas* canvas, const ToolSlotLoad& load) {
    canvasSetToolSounds(canvas, pathOrNone(load.sounds.forwardFilePath), pathOrNone(load.sounds.backwardFilePath),
                        load.mask);
    canvasSetTool(canvas, pathOrNone(load.presetPath), load.mask);
}

}  // namespace

// Null when the current identifier has no entry among the cases, so callers check it.
std::shared_ptr<ToolCase> CanvasToolLoader::toolCase() const {
    const auto& cases = ToolCase::currentToolCases();
    auto it = cases.find(ToolCase::currentToolCaseIdentifier());
    return it == cases.end() ? nullptr : it->second;
}

std::shared_ptr<Tool> CanvasToolLoader::tool() const {
    if (overrideTool) return overrideTool;
    auto toolCase = this->toolCase();
    return toolCase ? toolCase->tool() : nullptr;
}

// A basic tool gives its own path only if its type is "tool" and the path is not empty; a tool of
// another kind asks the presetPath hook. With no path, the load empties both slots.
std::optional<std::string> CanvasToolLoader::toolPath() const {
    auto tool = this->tool();
    auto basic = std::dynamic_pointer_cast<BasicTool>(tool);
    if (basic && basic->type() == "tool" && !basic->path().empty()) return basic->path();
    if (tool && !basic && canvasToolHooks().presetPath) return canvasToolHooks().presetPath(*tool);
    return std::nullopt;
}

void CanvasToolLoader::selectToolCase(const std::string& identifier) {
    ToolCase::setCurrentToolCaseIdentifier(identifier);
    updateTool();
}

void CanvasToolLoader::selectTool(const std::shared_ptr<Tool>& tool) {
    if (auto toolCase = tool ? tool->toolCase() : nullptr) toolCase->setCurrentTool(tool);
    updateTool();
}

CanvasToolHooks& canvasToolHooks() {
    static CanvasToolHooks hooks;
    return hooks;
}

// The hook runs ahead of the load. A tool that is not loadable leaves the slots as they are, yet
// the hook and the analytics still hear of the change.
void CanvasToolLoader::updateTool() {
    if (canvasToolHooks().toolWillChange) canvasToolHooks().toolWillChange(screen_);
    auto tool = this->tool();
    if (tool && tool->isLoadable()) loadToolInBackground(true);
    CanvasAnalytics::toolDidChange(tool.get(), ToolCase::currentToolCaseIdentifier());
}

namespace {
// The bubbles a tool brings or retires as it is chosen: the first wet watercolour tells
// how to dry it; choosing the pixel pen, or another watercolour, shows the user has
// found what "tools.rotring.pixel" and "tools.watercolor-stain" point out.
void updateToolHelpBubbles(CanvasViewController& screen, const std::shared_ptr<Tool>& tool) {
    auto basic = std::dynamic_pointer_cast<BasicTool>(tool);
    // Retired for good: the user has found the tool the bubble was about.
    auto retire = [&screen](const char* identifier) {
        if (auto& info = HelpServices::shared().helpBubbleInfo)
            if (auto counter = std::dynamic_pointer_cast<StoredHelpBubbleCounter>(info(identifier)))
                counter->info()->disable();
        ViewControllerUtils::dismissHelpBubbleWithIdentifier(screen, identifier);
    };
    // The exact paths are tested before the case, so the wet watercolour gets its own hint and
    // never falls through to retire the stain bubble.
    if (basic && basic->path() == "xmls/watercolor.06.xml")
        ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(screen, "tools.watercolor-wet", nullptr);
    else if (basic && basic->path() == "xmls/pixelator.01.xml")
        retire("tools.rotring.pixel");
    else if (auto toolCase = tool ? tool->toolCase() : nullptr; toolCase && toolCase->identifier() == "watercolor")
        retire("tools.watercolor-stain");
}
}  // namespace

// The path and the case are taken now, on the caller's thread, so a queued load brings the preset
// that was current when it was asked for, even if another tool is picked meanwhile. The screen is
// held weakly, so a waiting load does not keep it alive.
void CanvasToolLoader::loadToolInBackground(bool background) {
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    auto tool = this->tool();
    updateToolHelpBubbles(screen_, tool);
    auto path = toolPath();
    auto toolCase = tool ? tool->toolCase() : nullptr;
    auto block = [weak, path, toolCase] {
        // Holds the screen just for the check, so the worker keeps no hold on it while it waits
        // for the main thread below.
        auto canvasExists = [&weak] {
            auto screen = weak.lock();
            const bool exists = screen && screen->canvasView()->canvas();
            releaseOnMainThread(screen);
            return exists;
        };
        // Without a canvas the load ends here, before willUnloadTool, and didLoadTool is not
        // called either.
        if (!canvasExists()) return;
        if (platform::isMainThread()) {
            if (auto screen = weak.lock()) screen->tools().willUnloadTool();
        } else {
            // The worker waits, because the sticker and the wet paint must be dealt with before
            // the slots change. Code on the main thread must therefore not wait for this queue, or
            // each would wait for the other. A block already on the main thread makes the call
            // directly for the same reason.
            platform::DispatchQueue::main()->sync([&] {
                if (auto screen = weak.lock()) screen->tools().willUnloadTool();
            });
        }
        std::vector<ToolSlotLoad> loads;
        const ToolCaseSounds sounds = toolCase ? toolCase->sounds() : ToolCaseSounds{};
        if (!path) {
            loads.push_back({kToolSlotFinger | kToolSlotStylus, std::nullopt, {}});
        } else {
            int mask = kToolSlotFinger | kToolSlotStylus;
            // While a stylus is in use, the finger (the mouse) does what the stylus settings say.
            const auto& styluses = StylusesManager::sharedManager();
            const std::string fingerAction = styluses.currentFingerAction();
            // With a stylus in use and "Eraser" chosen, two loads result: the eraser's preset for
            // the finger slot, then the tool for the stylus slot. An action that is neither of the
            // two named here leaves fingerPath empty, so the finger slot is emptied. Without a
            // stylus, or with "Tool without pressure", a single load fills both slots.
            if (styluses.currentStylusIdentifier() && fingerAction != "Tool without pressure") {
                std::optional<std::string> fingerPath;
                ToolCaseSounds fingerSounds;
                if (fingerAction == "Eraser") {
                    const auto& cases = ToolCase::currentToolCases();
                    auto eraser = cases.find("eraser");
                    if (eraser != cases.end()) {
                        if (auto basic = std::dynamic_pointer_cast<BasicTool>(eraser->second->defaultTool()))
                            fingerPath = basic->path();
                        fingerSounds = eraser->second->sounds();
                    }
                }
                loads.push_back({kToolSlotFinger, fingerPath, fingerSounds});
                mask = kToolSlotStylus;
            }
            loads.push_back({mask, path, sounds});
        }
        for (const auto& load : loads) {
            auto screen = weak.lock();
            if (!screen) return;
            // The canvas is read again under the lock before each engine call: it may
            // have been destroyed (or replaced) while this load waited.
            CanvasView::classSynchronizeBlock([&] {
                EngineCanvas* canvas = screen->canvasView()->canvas();
                if (!canvas) return;
                canvasSynchronized(canvas, [&] { loadIntoSlots(canvas, load); });
            });
            releaseOnMainThread(screen);
        }
        // Posted even when the block runs on the main thread, so there didLoadTool comes after
        // loadToolInBackground has returned.
        platform::DispatchQueue::main()->async([weak] {
            auto screen = weak.lock();
            if (!screen) return;
            CanvasView::classSynchronizeBlock([&] {
                if (EngineCanvas* canvas = screen->canvasView()->canvas())
                    canvasReleaseActiveToolWhenStrokeEnds(canvas);
            });
            screen->tools().didLoadTool();
        });
    };
    if (!background) {
        block();
        return;
    }
    // One queue for every load, in the order asked: picks in quick succession end with
    // the last one in the slots, never with an earlier load that finished late.
    static const auto queue = platform::DispatchQueue::makeSerial("lumigra.tool-load");
    queue->async(std::move(block));
}

// Runs on the main thread before the slots change, when tool() already gives the new choice while
// loadedToolCase_ still names the old one.
void CanvasToolLoader::willUnloadTool() {
    if (toolSettings) toolSettings->unbind();
    toolSettings.reset();
    auto tool = this->tool();
    auto toolCase = tool ? tool->toolCase() : nullptr;
    // Changing tools within one case leaves wet paint alone: "watercolor" to "watercolor" does not
    // dry, "watercolor" to "eraser" does. With no loaded case known, it dries too.
    if (loadedToolCase_.empty() || !toolCase || toolCase->identifier() != loadedToolCase_) screen_.editing().dryCanvasIfNeeded();
    loadedToolCase_.clear();
    screen_.editing().putStickerIfNeeded();
}

void CanvasToolLoader::didLoadTool() {
    auto tool = this->tool();
    auto toolCase = tool ? tool->toolCase() : nullptr;
    loadedToolCase_ = toolCase ? toolCase->identifier() : "";
    platform::logInfo("tool loaded: " + (loadedToolCase_.empty() ? std::string("none") : loadedToolCase_));
    // False brings back the colours stored for this case; true would overwrite them with those in
    // use.
    updateColorAndLoadDrawingTool(false);
    updateToolSettings();
    if (canvasToolHooks().toolDidLoad) canvasToolHooks().toolDidLoad(screen_);
    // Sizes and opacities set without bound settings live in toolAdjustments_ and have to be
    // written into the newly loaded preset.
    if (!toolSettings) applyToolAdjustments();
    // Touches kept while the first tool loaded paint with it now.
    screen_.canvasView()->releaseHeldTouches();
    // Left until after the load, as willUnloadTool would put a floating sticker down.
    screen_.stickers().importStickerIfNeeded();
    // Colours and settings are in place before the notification and the observer, so listeners
    // find the tool ready.
    platform::NotificationCenter::defaultCenter().post(kToolDidLoadNotification, &screen_);
    if (toolDidLoadObserver) toolDidLoadObserver();
}

// ---- tool settings

bool CanvasToolLoader::areToolSettingsEditable() {
    // More than a query: past this check it rebinds toolSettings to the preset in the stylus slot.
    // While the sticker bar shows, it leaves the binding untouched and answers false.
    if (screen_.stickers().isPresentingStickerBar()) return false;
    EnginePreset* preset = nullptr;
    CanvasView::classSynchronizeBlock([&] {
        if (EngineCanvas* canvas = screen_.canvasView()->canvas())
            preset = canvasSynchronized(canvas, [&] { return canvasGetStylusTool(canvas); });
    });
    if (toolSettings) toolSettings->unbind();
    toolSettings = toolSettingsBinder()(tool(), preset);
    return toolSettings && toolSettings->areEditable();
}

void CanvasToolLoader::updateToolSettings() {
    if (!areToolSettingsEditable()) screen_.presenters().dismissKind(CanvasPanelKinds::toolSettings, true);
}

// ---- size and opacity

void CanvasToolLoader::applyToolAdjustments() {
    const auto path = toolPath();
    EngineCanvas* canvas = screen_.canvasView()->canvas();
    if (!path || !canvas) return;
    const ToolAdjustments& adjustments = toolAdjustments_[*path];
    if (!adjustments.size && !adjustments.opacity) return;
    canvasSynchronized(canvas, [&] {
        for (EnginePreset* preset : {canvasGetStylusTool(canvas), canvasGetFingerTool(canvas)}) {
            if (!preset) continue;
            if (adjustments.size) presetSetSize(preset, float(*adjustments.size));
            if (adjustments.opacity) presetSetOpacity(preset, float(*adjustments.opacity));
        }
    });
}

void CanvasToolLoader::setToolSize(double size) {
    const auto path = toolPath();
    if (!path) return;
    // Bound settings take the value and nothing goes into toolAdjustments_; otherwise it is kept
    // there under the preset's path and applied at once. A size of 1.4 becomes 1.0 either way.
    if (toolSettings) return toolSettings->setValue("size", std::clamp(size, 0.0, 1.0));
    toolAdjustments_[*path].size = std::clamp(size, 0.0, 1.0);
    applyToolAdjustments();
}

void CanvasToolLoader::setToolOpacity(double opacity) {
    const auto path = toolPath();
    if (!path) return;
    if (toolSettings) return toolSettings->setValue("opacity", std::clamp(opacity, 0.0, 1.0));
    toolAdjustments_[*path].opacity = std::clamp(opacity, 0.0, 1.0);
    applyToolAdjustments();
}

namespace {
// A value of the pencil slot's preset, read under the engine lock; none without one.
std::optional<double> stylusPresetValue(EngineCanvas* canvas, float (*read)(EnginePreset*)) {
    if (!canvas) return std::nullopt;
    return canvasSynchronized(canvas, [&]() -> std::optional<double> {
        EnginePreset* preset = canvasGetStylusTool(canvas);
        return preset ? std::optional<double>(read(preset)) : std::nullopt;
    });
}
}  // namespace

std::optional<double> CanvasToolLoader::toolSize() const {
    return stylusPresetValue(screen_.canvasView()->canvas(), &presetGetSize);
}

std::optional<double> CanvasToolLoader::toolOpacity() const {
    return stylusPresetValue(screen_.canvasView()->canvas(), &presetGetOpacity);
}

// ---- colours

Color CanvasToolLoader::currentColor() const {
    auto document = screen_.document();
    if (!document) return Color::black();
    // A mixer value above 0 picks the second colour: 0.4 gives color1, 0 gives color0.
    return colorMixer.value > 0 ? document->color1() : document->color0();
}

void CanvasToolLoader::setCurrentColor(const Color& color) {
    auto document = screen_.document();
    if (!document) return;
    if (colorMixer.value > 0) document->setColor1(color);
    else document->setColor0(color);
    colorMixer.erasing = false;
    updateColor();
}

void CanvasToolLoader::updateColorAndLoadDrawingTool(bool loadDrawingTool) {
    if (loadDrawingTool) {
        // Choosing a colour while erasing goes back to drawing.
        auto toolCase = this->toolCase();
        if (toolCase && !toolCase->isDrawingToolCase()) {
            auto& useDrawingTool = canvasToolHooks().useDrawingTool;
            if (!useDrawingTool || !useDrawingTool(screen_)) selectToolCase(ToolCase::currentDrawingToolCaseIdentifier());
        }
        // Done after the switch, so the colours are filed under the drawing case, where the
        // didLoadTool that follows reads them back. Filed earlier, they would go to the case being
        // left, and the drawing case's old colours would return.
        storeToolColor();
    } else {
        loadToolColor();
    }
    // A two-colour pattern paints its background where its texture is empty: its own
    // colour (then the stroke takes the colour in use), else the mixer's first colour
    // (then the stroke takes the second). A one-colour pattern clears it; every other tool
    // keeps the background its preset has.
    Color stroke = currentColor();
    std::array<float, 4> background{0, 0, 0, 0};
    auto tool = this->tool();
    const ToolColourMode mode =
        tool && canvasToolHooks().colourMode ? canvasToolHooks().colourMode(*tool) : ToolColourMode{};
    if (auto document = screen_.document(); mode.twoColours && document) {
        // With color0 white, color1 red and no own background, the background is white and the
        // stroke red, whatever the mixer says. With a blue background of its own, the stroke stays
        // the colour in use.
        const Color fill = mode.ownBackground.value_or(document->color0());
        background = {float(fill.red()), float(fill.green()), float(fill.blue()), float(fill.alpha())};
        if (!mode.ownBackground) stroke = document->color1();
    }
    CanvasView::classSynchronizeBlock([&] {
        EngineCanvas* canvas = screen_.canvasView()->canvas();
        if (!canvas) return;
        canvasSynchronized(canvas, [&] {
            EnginePreset* preset = canvasGetStylusTool(canvas);
            if (!preset) return;
            presetSetColor(preset, float(stroke.red()), float(stroke.green()), float(stroke.blue()));
            if (mode.setsBackground) {
                presetSetFillBackgroundColor(preset, background[0], background[1], background[2], background[3]);
                presetSetGrainBackgroundColor(preset, background[0], background[1], background[2], background[3]);
            }
            presetSetErasing(preset, colorMixer.erasing);
        });
    });
}

void CanvasToolLoader::storeToolColor() {
    auto document = screen_.document();
    auto toolCase = this->toolCase();
    if (!document || !toolCase || !colorPerTool()) return;
    auto& defaults = platform::UserDefaults::standard();
    // The whole dictionary is read and written back with one entry replaced, so the other cases
    // keep their colours.
    platform::Dictionary all = defaults.dictionaryForKey(formattedKey(kToolsColors)).value_or(platform::Dictionary{});
    // The mixer's position is reduced to a name: a value of 0.4 is stored as "color1".
    all[toolCase->identifier()] = Value(platform::Dictionary{
        {"value", Value(colorMixer.value > 0 ? "color1" : "color0")},
        {"color0", Value(colorHexString(document->color0()))},
        {"color1", Value(colorHexString(document->color1()))},
    });
    defaults.setObject(formattedKey(kToolsColors), Value(all));
}

void CanvasToolLoader::loadToolColor() {
    auto document = screen_.document();
    auto toolCase = this->toolCase();
    if (!document || !toolCase || !colorPerTool()) return;
    auto all = platform::UserDefaults::standard().dictionaryForKey(formattedKey(kToolsColors));
    if (!all) return;
    auto entry = all->find(toolCase->identifier());
    if (entry == all->end() || !entry->second.asDictionary()) return;
    const Value& stored = entry->second;
    auto color0 = stored["color0"].asString() ? colorWithHexString(*stored["color0"].asString()) : std::nullopt;
    auto color1 = stored["color1"].asString() ? colorWithHexString(*stored["color1"].asString()) : std::nullopt;
    // Both colours must be readable before anything is touched, so a damaged entry changes neither
    // the document nor the mixer.
    if (!color0 || !color1) return;
    colorMixer.erasing = false;
    const bool usesColor0 = stored["value"].asString() && *stored["value"].asString() == "color0";
    // The colour set last is the one in use.
    if (usesColor0) {
        document->setColor1(*color1);
        document->setColor0(*color0);
        colorMixer.value = 0;
    } else {
        // Nothing to do when the same colours are already in use; this also leaves a mixer value
        // such as 0.4 where it is rather than moving it to 1.
        if (document->color0() == *color0 && document->color1() == *color1 && colorMixer.value > 0) return;
        document->setColor0(*color0);
        document->setColor1(*color1);
        colorMixer.value = 1;
    }
}

void CanvasToolLoader::resetToolsColors() {
    // Forgets the stored colours only while the preference is off; while it is on they are still
    // in use.
    if (!colorPerTool()) platform::UserDefaults::standard().removeObject(formattedKey(kToolsColors));
}

// ---- engine events

void CanvasToolLoader::colorWasPicked(platform::Point, platform::Color color, bool) { setCurrentColor(color); }

bool CanvasToolLoader::overrideDraw(float x, float y, bool initialization, float* opacity, int32_t* mode) {
    auto tool = this->tool();
    if (!tool) return false;
    // A call with initialization asks the tool whether it takes over; the other calls hand it the
    // point and return true without asking again.
    if (!initialization) {
        tool->overrideDraw(x, y);
        return true;
    }
    if (!tool->shouldOverrideDraw(x, y, opacity, mode)) return false;
    // The stored blending: the darkening modes draw as 1, overlay as 2, the rest plain.
    const int stored = toolSettings ? int(toolSettings->value("compositingMode").value_or(0)) : 0;
    // Replaces whatever shouldOverrideDraw left in mode: a stored 5 gives 1, 2 gives 2 and 3 gives
    // 0, as do missing settings.
    if (mode) *mode = stored == 1 || stored == 5 ? 1 : stored == 2 ? 2 : 0;
    return true;
}

}  // namespace lumigra
