/*
 * Finds or creates the stored set of a tool, fills in missing settings, and carries values between
 * the record, the engine preset and the pattern object. settingsForTool is the way in: a stored
 * set is pushed whole into the preset, while a new one reads its first values from it. After that,
 * setSettingValue writes one value, forwards it and tells the observers. The list of settings is
 * fetched on first use and then kept in settings_, which insertSetting extends. The tool is held
 * weakly and the preset as a bare pointer, so neither is kept alive by the set.
 */
#include "tools/settings/ToolSettings.h"

#include "app/coredata/CoreDataManager.h"
#include "canvas/view/CanvasView.h"
#include "engine/presets/PresetSettings.h"
#include "platform/foundation/Log.h"
#include "tools/patterns/CustomPattern.h"
#include "tools/patterns/Pattern.h"
#include "tools/settings/PresetPush.h"
#include "tools/settings/Setting.h"
#include "tools/settings/SettingDefinitions.h"

#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

namespace lumigra {

using platform::AttributeType;
using platform::EntityDescription;
using platform::Predicate;
using platform::Value;

namespace {
// The mutex guards both the list and the counter. Tokens start at 1, which leaves −1 free for
// ToolSettingsChangeWatch to mean no watch; the map's order makes observers run in the order they
// were added.
struct Observers {
    std::mutex mutex;
    std::map<int, ToolSettings::ChangeObserver> list;
    int next = 1;
};
// Never destroyed: a watch kept by a long-lived object (the pattern preview generator's
// view) may stop among the exit-time destructors, after this one would have gone.
Observers& observers() {
    static auto* o = new Observers;
    return *o;
}

void underEngineLock(const std::function<void()>& block) { CanvasView::classSynchronizeBlock(block); }

// A pattern's fill rotation as the settings keep it: quarter turns in [−1, 1].
double quarterTurns(float radians) {
    // Angles above half a turn become negative by taking off one full turn: 3π/2 becomes −π/2 and
    // gives −1, while π/2 gives 1. pushAll multiplies by π/2 to get radians back.
    double r = radians;
    if (r > std::numbers::pi) r -= 2 * std::numbers::pi;
    return r / (std::numbers::pi / 2);
}
}  // namespace

void ToolSettings::registerEntities() {
    CoreDataManager::registerEntity(EntityDescription{kSetEntity, {{"identifier", AttributeType::String, {}}}, "", nullptr});
    CoreDataManager::registerEntity(EntityDescription{
        kEntity, {{"identifier", AttributeType::String, {}}}, kSetEntity, [] { return std::make_shared<ToolSettings>(); }});
    // A setting is tied to its set by the identifier string in "settingSet", which insertSetting
    // writes and loadSettings filters on.
    CoreDataManager::registerEntity(EntityDescription{Setting::kEntity,
                                                      {{"identifier", AttributeType::String, {}},
                                                       {"title", AttributeType::String, {}},
                                                       {"unit", AttributeType::String, {}},
                                                       {"value", AttributeType::Double, {}},
                                                       {"settingSet", AttributeType::String, {}}},
                                                      "",
                                                      [] { return std::make_shared<Setting>(); }});
    CustomPattern::registerEntity();
}

// The type string picks the branch and the cast must agree with it; a tool that fails either test
// ends at the empty key.
std::string ToolSettings::identifierForTool(const Tool& tool) {
    if (tool.type() == "tool")
        if (const auto* basic = dynamic_cast<const BasicTool*>(&tool)) return basic->path();
    if (tool.type() == "pattern")
        if (const auto* pattern = dynamic_cast<const Pattern*>(&tool)) return pattern->identifier();
    return {};
}

platform::FetchRequest ToolSettings::fetchRequestForPath(const std::string& identifier) {
    return {kEntity, Predicate::equal("identifier", identifier), {}, 1};
}

std::string ToolSettings::identifier() const {
    Value v = value("identifier");
    return v.isString() ? *v.asString() : std::string();
}

// Null both for a tool that is no pattern and for one that has since been destroyed, so callers
// then treat the set like a brush's.
std::shared_ptr<Pattern> ToolSettings::pattern() const { return std::dynamic_pointer_cast<Pattern>(tool()); }

// ---- the factory

std::shared_ptr<ToolSettings> ToolSettings::settingsForTool(const std::shared_ptr<Tool>& tool, EnginePreset* preset,
                                                            bool createIfNull) {
    if (!tool) return nullptr;
    const std::string key = identifierForTool(*tool);
    auto pattern = std::dynamic_pointer_cast<Pattern>(tool);
    // Done before the store is touched, so the preset carries the pattern's values even when the
    // fetch fails, and so the defaults read from the preset further down are the pattern's.
    if (pattern && preset) underEngineLock([&] { PresetPush::pushPatternDefaults(*pattern, preset); });

    auto context = CoreDataManager::sharedManager().persistentContext();
    if (!context) {
        platform::logWarning("An error occured while fetching tool settings in CoreData: the store is not loaded");
        return nullptr;
    }
    platform::ErrorPtr error;
    auto found = context->fetchAs<ToolSettings>(fetchRequestForPath(key), &error);
    // A null result means the fetch failed, an empty one that nothing is stored. Only the second
    // may go on to create a set; creating after a failure could double an existing record.
    if (!found) {
        platform::logWarning("An error occured while fetching tool settings in CoreData: " +
                             (error ? error->localizedDescription() : std::string()));
        return nullptr;
    }
    std::shared_ptr<ToolSettings> settings;
    if (!found->empty()) {
        settings = found->front();
        settings->tool_ = tool;
        // Settings the record lacks are added before the push, while the preset still holds the
        // pattern's own values to take them from.
        if (pattern) settings->ensurePatternSettings(preset);
        // Without a preset, the record keeps whatever binding it already has.
        if (!preset) return settings;
        settings->setEngineTool(nullptr);
        // Must be set before pushAll, which returns at once when no preset is bound.
        settings->engineTool_ = preset;
        underEngineLock([&] { settings->pushAll(); });
        return settings;
    }
    if (!createIfNull) return nullptr;
    settings = context->insert<ToolSettings>(kEntity);
    if (!settings) return nullptr;
    // The key and the tool have to be in place before readDefaults: insertSetting copies the key
    // into every setting, and pattern() finds the pattern through tool_.
    settings->setValue("identifier", key);
    settings->tool_ = tool;
    // An empty list marks the new set as loaded, so the first look-up doesn't query the store.
    settings->settings_.emplace();
    underEngineLock([&] { settings->readDefaults(preset); });
    // Binding pushes nothing by itself; from here on, single changes reach the preset.
    settings->setEngineTool(preset);
    return settings;
}

void ToolSettings::readDefaults(EnginePreset* preset) {
    // Getters answer their fallback for no preset, so a set made without one still holds
    // a value for every setting; a pattern's own values come first.
    auto pattern = this->pattern();
    const bool fromPattern = pattern && !preset;
    insertSetting("textureEnabled", presetGetTextureEnabled(preset) ? 1 : 0);
    insertSetting("texture", presetGetTexture(preset));
    insertSetting("contrast", presetGetContrast(preset));
    insertSetting("compositingMode", fromPattern ? pattern->compositingMode() : presetGetCompositingMode(preset));
    insertSetting("colorBlending", presetGetColorBlending(preset) ? 1 : 0);
    if (!pattern) {
        insertSetting("opacity", presetGetOpacity(preset));
        insertSetting("size", presetGetSize(preset));
        return;
    }
    // Only whether there is a contour is stored, as 0 or 1; the path itself stays with the pattern
    // or the preset.
    const bool contour = preset ? presetGetContourPath(preset) != nullptr : pattern->contourToolPath().has_value();
    insertSetting("fillContour", contour ? 1 : 0);
    insertSetting("fillDarkenEdges", preset ? presetGetDarkenEdges(preset) : pattern->usesEdgeDarkener());
    const double fillOpacity = preset ? presetGetFillOpacity(preset) : pattern->opacity();
    insertSetting("fillOpacity", fillOpacity);
    // The pattern's scale is mapped from 25–200 to 0–1: 25 gives 0 and 200 gives 1. The preset's
    // getter is stored as it comes.
    insertSetting("fillScale", preset ? presetGetFillScale(preset) : (pattern->scale() - 25) / 175);
    insertSetting("fillRotation", quarterTurns(preset ? presetGetFillRotation(preset) : pattern->rotation()));
    // Both opacities start from the same amount, the state that setSettingValue later keeps up.
    insertSetting("opacity", fillOpacity);
    insertSetting("size", Pattern::kDefaultBrushSize);
    // Adds the options that live on the pattern object. The fill settings inserted above already
    // exist and are left alone.
    ensurePatternSettings(nullptr);
}

// Adds only what is missing; a stored value is never overwritten, and its initial-value function
// isn't even run.
void ToolSettings::ensurePatternSettings(EnginePreset* preset) {
    auto pattern = this->pattern();
    if (!pattern) return;
    // Builds a deferred read: the engine lock is taken only if the setting turns out to be
    // missing. The pattern's value stands in when there is no preset.
    auto fromPresetOr = [&](auto presetValue, double patternValue) -> std::function<double()> {
        return [=] {
            double v = patternValue;
            if (preset) underEngineLock([&] { v = presetValue(); });
            return v;
        };
    };
    settingWithIdentifier("fillContour", fromPresetOr([preset] { return presetGetContourPath(preset) ? 1.0 : 0.0; },
                                                      pattern->contourToolPath() ? 1 : 0));
    settingWithIdentifier("fillDarkenEdges", fromPresetOr([preset] { return presetGetDarkenEdges(preset) ? 1.0 : 0.0; },
                                                          pattern->usesEdgeDarkener() ? 1 : 0));
    settingWithIdentifier("fillRotation", fromPresetOr([preset] { return quarterTurns(presetGetFillRotation(preset)); },
                                                       quarterTurns(pattern->rotation())));
    settingWithIdentifier("patternInverted", [&] { return pattern->inverted() ? 1.0 : 0.0; });
    settingWithIdentifier("patternColored", [&] { return pattern->isColored() ? 1.0 : 0.0; });
    // Stored the opposite way round from the pattern: a pattern that uses random offset gives 0.
    settingWithIdentifier("patternRandomOffsetDisabled", [&] { return pattern->usesRandomOffset() ? 0.0 : 1.0; });
    // The stored mix is the complement of the pattern's ratio: a ratio of 0.25 is kept as 0.75.
    settingWithIdentifier("patternFillRatio", [&] { return 1.0 - pattern->ratio(); });
    settingWithIdentifier("patternGrainMode", [&] { return double(pattern->grainMode()); });
    settingWithIdentifier("patternCropScale", [&] { return double(pattern->cropSettings().scale); });
    settingWithIdentifier("patternCropHorizontalShift", [&] { return double(pattern->cropSettings().horizontalShift); });
    settingWithIdentifier("patternCropVerticalShift", [&] { return double(pattern->cropSettings().verticalShift); });
    settingWithIdentifier("patternCropBlur", [&] { return double(pattern->cropSettings().blur); });
}

// ---- settings

void ToolSettings::loadSettings() const {
    if (settings_) return;
    // The list counts as loaded from here on; without a context or after a failed fetch it stays
    // empty and isn't asked for again.
    settings_.emplace();
    auto context = this->context();
    if (!context) return;
    platform::ErrorPtr error;
    auto found = context->fetchAs<Setting>({Setting::kEntity, Predicate::equal("settingSet", identifier())}, &error);
    if (!found) {
        platform::logWarning("An error occured while fetching tool settings in CoreData: " +
                             (error ? error->localizedDescription() : std::string()));
        return;
    }
    *settings_ = std::move(*found);
}

std::vector<std::shared_ptr<Setting>> ToolSettings::settings() const {
    loadSettings();
    // Returns a copy of the list that shares its records, so a caller can loop over it while
    // settings are being added.
    return *settings_;
}

std::shared_ptr<Setting> ToolSettings::settingWithIdentifier(const std::string& identifier) const {
    loadSettings();
    for (const auto& setting : *settings_)
        if (setting->identifier() == identifier) return setting;
    return nullptr;
}

std::shared_ptr<Setting> ToolSettings::settingWithIdentifier(const std::string& identifier,
                                                             const std::function<double()>& initialValue) {
    if (auto existing = settingWithIdentifier(identifier)) return existing;
    // With no function to supply a value, this is a plain look-up.
    if (!initialValue) return nullptr;
    insertSetting(identifier, initialValue());
    // Looked up again because the insertion may have done nothing, for instance without a context;
    // the result is then null.
    return settingWithIdentifier(identifier);
}

void ToolSettings::insertSetting(const std::string& identifier, double value) {
    auto context = this->context();
    // The look-up prevents a second setting with the same identifier, and it also loads settings_,
    // which the push_back at the end relies on.
    if (!context || settingWithIdentifier(identifier)) return;
    auto setting = context->insert<Setting>(Setting::kEntity);
    if (!setting) return;
    setting->setIdentifier(identifier);
    // An identifier missing from the tables is still stored, only without title or unit.
    if (auto definition = settingDefinition(identifier)) {
        setting->setTitle(definition->title);
        if (definition->hasUnit) setting->setUnit(definition->unit);
    }
    setting->setStoredValue(value);
    setting->setSettingSetIdentifier(this->identifier());
    settings_->push_back(setting);
}

std::optional<double> ToolSettings::valueOf(const std::string& identifier) const {
    auto setting = settingWithIdentifier(identifier);
    return setting ? std::optional<double>(setting->value()) : std::nullopt;
}

void ToolSettings::setSettingValue(const std::string& identifier, double value) {
    auto setting = settingWithIdentifier(identifier);
    // A setting the set doesn't have is not created here; the call ends with no push and no
    // notice.
    if (!setting) return;
    setting->setStoredValue(value);
    // Unbound, only pattern options go further than the record, onto the pattern object. Other
    // values wait there until a preset is bound and pushAll runs.
    if (engineTool_) underEngineLock([&] { push(identifier, value); });
    else if (auto owner = pattern(); owner && PresetPush::isPatternOption(identifier))
        PresetPush::apply(nullptr, owner.get(), identifier, value);
    // Observers are copied out and called without the mutex, so one may add or remove observers
    // from its own call. One removed during the round can still be called once more.
    std::vector<ChangeObserver> calls;
    {
        std::lock_guard lock(observers().mutex);
        for (const auto& [token, observer] : observers().list) calls.push_back(observer);
    }
    for (const auto& observer : calls) observer(*this, identifier);
    // A pattern's opacity and fill opacity are one amount; the second write stops here
    // because the values are then equal.
    if (pattern() && (identifier == "opacity" || identifier == "fillOpacity")) {
        const std::string other = identifier == "opacity" ? "fillOpacity" : "opacity";
        // With opacity set to 0.4 and fillOpacity at 0.8, the nested call writes 0.4 to
        // fillOpacity and finds opacity already equal. Observers hear of both, opacity first.
        if (auto twin = settingWithIdentifier(other); twin && twin->value() != value) setSettingValue(other, value);
    }
}

// ---- binding and pushing

void ToolSettings::setEngineTool(EnginePreset* preset) {
    // Changes the pointer only. The set doesn't own the preset, so it has to be unbound before the
    // preset is freed; setSettingValue and areEditable would otherwise still use it.
    if (preset == engineTool_) return;
    engineTool_ = preset;
}

void ToolSettings::pushAll() {
    if (!engineTool_) return;
    static const char* const common[] = {"opacity", "size", "textureEnabled", "texture", "contrast", "compositingMode",
                                         "colorBlending"};
    // Missing settings are skipped, which leaves the preset's own value standing.
    for (const char* id : common)
        if (auto v = valueOf(id)) PresetPush::apply(engineTool_, nullptr, id, *v);
    auto pattern = this->pattern();
    if (!pattern) return;
    auto v = [&](const char* id, double fallback) { return valueOf(id).value_or(fallback); };
    // ensurePatternSettings doesn't add fillScale, so a stored set may lack it; the preset's
    // present scale is then used.
    presetSetGrainScale(engineTool_, float(v("fillScale", presetGetFillScale(engineTool_))));
    presetSetGrainRotation(engineTool_, float(v("fillRotation", 0) * std::numbers::pi / 2));
    PresetPush::apply(engineTool_, pattern.get(), "fillContour", v("fillContour", 0));
    for (const char* id : {"fillDarkenEdges", "fillOpacity", "fillScale", "fillRotation"})
        if (auto value = valueOf(id)) PresetPush::apply(engineTool_, nullptr, id, *value);
    // The options must be on the pattern before its grains are applied, since the grains are made
    // from the pattern.
    PresetPush::setPatternValues(*pattern, *this);
    pattern->applyGrainsToTool(engineTool_);
    // The grains reset opacity and size; the stored ones hold.
    for (const char* id : {"opacity", "size"})
        if (auto value = valueOf(id)) PresetPush::apply(engineTool_, nullptr, id, *value);
}

void ToolSettings::push(const std::string& identifier, double value) {
    // The temporary shared pointer lasts until the call returns, so the pattern can't vanish while
    // the value is applied.
    PresetPush::apply(engineTool_, pattern().get(), identifier, value);
}

bool ToolSettings::areEditable() const {
    // With no preset there is no selection mode to ask for, so an unbound set can be edited.
    if (!engineTool_) return true;
    int32_t mode = 0;
    underEngineLock([&] { mode = presetGetSelectionMode(engineTool_); });
    return mode != 2;
}

int ToolSettings::addChangeObserver(ChangeObserver observer) {
    std::lock_guard lock(observers().mutex);
    // Tokens only count up and aren't handed out again, so removing an old one can't hit a newer
    // observer.
    const int token = observers().next++;
    observers().list[token] = std::move(observer);
    return token;
}

void ToolSettings::removeChangeObserver(int token) {
    std::lock_guard lock(observers().mutex);
    // Erasing a token that is already gone does nothing.
    observers().list.erase(token);
}

}  // namespace lumigra
