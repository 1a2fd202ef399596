#pragma once

// The stored settings of one tool (opacity, size, texture, contrast, blending, colour
// blending and, for patterns, the fill and pattern options), a record of the object store
// named after the tool: a brush by its preset path, a pattern by its identifier, every
// other tool (texts and shapes) by the one shared empty key. Look-ups compare the key
// exactly. While bound to the engine preset loaded for the tool, every change of a value
// is pushed into that preset at once, under the engine lock.

#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct EnginePreset;

namespace lumigra {

class Pattern;
class Setting;
class Tool;

class ToolSettings : public platform::ManagedObject {
public:
    static constexpr const char* kSetEntity = "SettingSet";
    static constexpr const char* kEntity = "ToolSettings";

    // The entities of tool settings and custom patterns; registered before the store opens.
    static void registerEntities();

    // The key of the tool's set: the preset path of a brush, the identifier of a pattern
    // (gradient patterns included), the empty key for every other tool.
    static std::string identifierForTool(const Tool& tool);

    // The tool's set. With a preset, the stored values are pushed into it and the set is
    // bound to it; a set made here takes its first values from the preset (and, for a
    // pattern, from the pattern). nullptr when the fetch fails or the store is not loaded,
    // or when nothing is stored and createIfNull is off.
    static std::shared_ptr<ToolSettings> settingsForTool(const std::shared_ptr<Tool>& tool, EnginePreset* preset,
                                                         bool createIfNull);
    static std::shared_ptr<ToolSettings> settingsForTool(const std::shared_ptr<Tool>& tool, EnginePreset* preset) {
        return settingsForTool(tool, preset, true);
    }
    // The stored set or nullptr: never creates, never binds.
    static std::shared_ptr<ToolSettings> settingsForTool(const std::shared_ptr<Tool>& tool) {
        return settingsForTool(tool, nullptr, false);
    }
    static platform::FetchRequest fetchRequestForPath(const std::string& identifier);

    std::string identifier() const;
    std::string path() const { return identifier(); }

    std::shared_ptr<Setting> settingWithIdentifier(const std::string& identifier) const;
    // Makes the setting (title and unit from the table, value from init) when missing.
    std::shared_ptr<Setting> settingWithIdentifier(const std::string& identifier,
                                                   const std::function<double()>& initialValue);
    std::vector<std::shared_ptr<Setting>> settings() const;
    std::optional<double> valueOf(const std::string& identifier) const;

    // Writes a value; while bound it reaches the preset at once (and a pattern's opacity
    // and fill opacity follow each other). Observers hear of it. Not saved here.
    void setSettingValue(const std::string& identifier, double value);

    void setEngineTool(EnginePreset* preset);
    EnginePreset* engineTool() const { return engineTool_; }
    std::shared_ptr<Tool> tool() const { return tool_.lock(); }
    std::shared_ptr<Pattern> pattern() const;
    // Not editable while bound to a cut preset.
    bool areEditable() const;

    // Every change of any set's value, with the set and the identifier (previews, the
    // screen and the tool sample follow it).
    using ChangeObserver = std::function<void(ToolSettings& settings, const std::string& identifier)>;
    static int addChangeObserver(ChangeObserver observer);
    static void removeChangeObserver(int token);

private:
    void loadSettings() const;
    void pushAll();
    void push(const std::string& identifier, double value);
    void insertSetting(const std::string& identifier, double value);
    void ensurePatternSettings(EnginePreset* preset);
    void readDefaults(EnginePreset* preset);

    std::weak_ptr<Tool> tool_;
    EnginePreset* engineTool_ = nullptr;
    mutable std::optional<std::vector<std::shared_ptr<Setting>>> settings_;
};

}  // namespace lumigra
